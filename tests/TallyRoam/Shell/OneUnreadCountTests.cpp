// Every surface of the pet counts the mail one way, the mailbox's: with every letter of the journey read
// and only a stray reply waiting on its own, the card, the notch, the road strip, the status menu and the
// widget all show one letter unread.

#include <gtest/gtest.h>

// The flows' fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Flows/FlowFixture.hpp"

#include "RoamCore/Records/Usage/Format.hpp"
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"
#include "TallyRoam/Flows/Widget/WidgetWriter.hpp"
#include "TallyRoam/Shell/StatusMenu.hpp"
#include "TallyRoam/Views/Floating/FloatingView.hpp"
#include "TallyRoam/Views/Notch/NotchCollapsedViews.hpp"
#include "TallyRoam/Views/Notch/NotchMetrics.hpp"
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Panels/FloatingLayout.hpp"
#include "TallyRoam/Views/RoadStrip/RoadStripViews.hpp"
#include "tests/TallyRoam/Views/ManualTimers.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// A stray letter's reply, delivered at `at` on a day of its own, which no letter of the journey carries.
StrayLetter strayReply(Instant at) {
    StrayLetter stray =
        StrayLetter::make("bottle", "2026-02-01", {}, {}, {}, {{"en", "A reply."}, {"zh-Hans", "回信。"}});
    stray.replyDate = "2026-02-01";
    stray.delivery = StrayLetter::Delivery{
        .day = {.start = at.advanced(-60), .duration = 120}, .deliverAt = at, .read = false};
    return stray;
}

TEST(OneUnreadCount, AStrayLetterAloneShowsAsOneOnEverySurface) {
    FlowWorld world(6);
    AppModel& model = *world.model;
    const L10n l10n(model.language());
    ManualTimers timers;
    FloatingInteraction interaction{{}, {.timers = &timers, .uptime = [] { return 0.0; }, .buttonsHeld = {}}};
    FloatingInteraction stripInteraction{
        {}, {.timers = &timers, .uptime = [] { return 0.0; }, .buttonsHeld = {}}};
    RoadStripBackdropView strip(model, stripInteraction, {});
    strip.setAnimates(true);

    // Every letter read; the stray reply comes a minute from now.
    JourneyState journey = *model.state();
    for (Letter& letter : journey.letters)
        letter.read = true;
    journey.strayLetters = std::vector<StrayLetter>{strayReply(model.now().advanced(60))};
    model.setState(journey);
    ASSERT_EQ(model.digest().unreadCount, 0);
    EXPECT_FALSE(stripInteraction.showsEnvelope());

    // It comes: the strip's pet cheers as the card's would.
    model.setNow(model.now().advanced(60));
    ASSERT_EQ(model.digest().unreadCount, 1) << "the mailbox's count: the stray reply";
    EXPECT_TRUE(stripInteraction.showsEnvelope()) << "the strip";
    EXPECT_EQ(stripInteraction.cue().has_value() ? stripInteraction.cue()->kind : PetCue::Kind::wonder,
              PetCue::Kind::cheer);

    // The card draws its unread mark; the notch has its mail chip and says one unread.
    FloatingSpeech speech(model, {});
    auto* card = new FloatingView(model, interaction, {.speech = &speech, .timers = &timers});
    render(card, FloatingLayout::normalSize(PetForm::hatchling, FloatingScale::standard).toSize(),
           environment(ThemeScheme::light));
    EXPECT_TRUE(interaction.mailMarkFrame().has_value()) << "the card";
    const NotchMetrics metrics =
        NotchMetrics::measure(QRectF(0, 28, 1280, 772), QRectF(0, 0, 1280, 800)).fitting(model);
    EXPECT_EQ(metrics.rightChipWidth, NotchMetrics::mailChipWidth) << "the notch";
    NotchLeftChip chip(model);
    EXPECT_TRUE(chip.accessibleName().endsWith(QString::fromStdString(l10n("compact.mail", "1"))))
        << chip.accessibleName().toStdString();

    // The status menu's line of the day and the widget's badge.
    const std::vector<StatusMenuEntry> menu = statusMenu(statusMenuState(model), l10n);
    const std::string oneNew = l10n("menu.newMail", Format::grouped(1));
    EXPECT_TRUE(std::any_of(menu.begin(), menu.end(), [&](const StatusMenuEntry& entry) {
        return entry.title.ends_with(oneNew);
    })) << "the status menu";
    const std::optional<WidgetSnapshot> widget = journeyWidgetSnapshot(model);
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->mail, l10n("compact.mail", "1")) << "the widget";
}

}  // namespace
}  // namespace roam::app
