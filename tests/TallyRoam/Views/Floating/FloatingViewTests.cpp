#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Presence/FloatingReactions.hpp"
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Floating/FloatingInteraction.hpp"
#include "TallyRoam/Views/Floating/FloatingLayout.hpp"
#include "TallyRoam/Views/Floating/FloatingView.hpp"
#include "TallyRoam/Views/Sprites/SpriteView.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Scanning/SteppedClock.hpp"
#include "tests/TallyRoam/Views/ManualTimers.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

enum class State { walking, riding, home, asleep, reacting };

const char* name(State state) {
    switch (state) {
    case State::walking:
        return "walking";
    case State::riding:
        return "riding";
    case State::home:
        return "home";
    case State::asleep:
        return "asleep";
    case State::reacting:
        return "reacting";
    }
    return "";
}

// The first vehicle of the shipped roster that has a sprite, as the pet would ride it.
std::optional<FloatingScene> ridingScene(const CityCatalog& catalog) {
    for (const RideVehicle& vehicle : catalog.vehicles().all())
        if (const PixelSprite* sprite = catalog.vehicles().sprite(vehicle.id))
            return FloatingScene{FloatingScene::Riding{
                .ride = FloatingScene::Ride(vehicle.id, vehicle.terrain, *sprite, catalog.pets().palette())}};
    return std::nullopt;
}

// A floating card over a travelled journey, put into one of the pet's states.
struct Card {
    Card(State state, Language language, FloatingScale scale) {
        AppModel& model = *world.model;
        model.setLanguagePreference(language == Language::zhHans ? LanguagePreference::zhHans : LanguagePreference::en);
        model.setFloatingScale(scale);
        JourneyState journey = *model.state();
        switch (state) {
        case State::walking:
        case State::riding:
        case State::reacting:
            journey.phase = JourneyPhase::outbound;
            model.setIsMoving(state != State::reacting);
            break;
        case State::home:
            journey.phase = JourneyPhase::home;
            break;
        case State::asleep: {
            world.time = world.time.advanced(9000);  // 23:30, late enough for the nightcap
            model.setNow(world.time);
            journey.usageEvents = journey.usageEvents.value_or(UsageEvents{});
            journey.usageEvents->nightcap = NightcapEvent{
                .date = "2026-03-12",
                .observedAt = world.time.advanced(-600),
                .note = {.id = "late", .contentVersion = 1,
                         .texts = LocalizedText{{"en", "Still up? I’ll keep you company."},
                                                {"zh-Hans", "还没睡呀？我陪着你。"}}}};
            break;
        }
        }
        model.setState(journey);
        view = new FloatingView(model, interaction, {.speech = &speech, .reactions = &reactions});
        if (state == State::riding)
            view->setScenePreview(ridingScene(*model.catalog()));
        if (state == State::reacting)
            reactions.reactToFloatingClick(std::nullopt, &interaction, true);
    }

    FlowWorld world{6};
    ManualTimers timers;
    SteppedClock reactionTimers{world.time};
    FloatingSpeech speech{*world.model, {}};
    FloatingReactions reactions{*world.model, speech,
                                {.clock = world.clock,
                                 .timers = &reactionTimers,
                                 .bond = nullptr,
                                 .journey = nullptr,
                                 .readingFactor = FloatingLayout::readingFactor,
                                 .reducesMotion = {}}};
    FloatingInteraction interaction{{}, {.timers = &timers, .uptime = [] { return 0.0; }, .buttonsHeld = {}}};
    FloatingView* view = nullptr;  // owned by the root it is rendered in
};

// Whether any pixel in the rectangle differs from the colour at its corner.
bool drawsIn(const QImage& image, const QRect& area) {
    const QRgb first = image.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// Every state in both languages, light and dark, at the smallest and largest size: the card has its
// size, the pet and the text column are drawn. With TALLYROAM_FLOATING_SHOTS set, the pictures are kept
// there to be looked at.
TEST(FloatingView, EveryStateDrawsThePetAndItsTextInBothLanguages) {
    const char* shots = std::getenv("TALLYROAM_FLOATING_SHOTS");
    for (const State state : {State::walking, State::riding, State::home, State::asleep, State::reacting})
        for (const Language language : {Language::en, Language::zhHans})
            for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
                for (const FloatingScale scale : {FloatingScale::standard, FloatingScale::large}) {
                    SCOPED_TRACE(::testing::Message() << name(state) << " " << rawValue(language));
                    Card card(state, language, scale);
                    const QSizeF size = card.view->surfaceSize();
                    const QSizeF normal = FloatingLayout::normalSize(petForm(*card.world.model), scale);
                    if (state == State::reacting)
                        EXPECT_GE(size.width(), normal.width());
                    else
                        EXPECT_EQ(size, normal);
                    const double f = FloatingLayout::factor(scale);
                    const QImage image = render(card.view, size.toSize(), environment(scheme, language));
                    EXPECT_TRUE(drawsIn(image, QRect(QPoint(int(8 * f), int(8 * f)), QSize(int(28 * f), int(28 * f)))))
                        << "the pet";
                    const int inset = static_cast<int>(FloatingLayout::textInset(petForm(*card.world.model), scale));
                    EXPECT_TRUE(drawsIn(image, QRect(inset, int(6 * f), int(size.width()) - inset - int(8 * f),
                                                     int(size.height() - 12 * f))))
                        << "the text";
                    if (shots != nullptr) {
                        std::filesystem::create_directories(shots);
                        const std::string file = std::string(shots) + "/" + name(state) + "-" +
                                                 std::string(rawValue(language)) + "-" +
                                                 (scheme == ThemeScheme::light ? "light" : "dark") + "-" +
                                                 std::string(rawValue(scale)) + ".png";
                        image.save(QString::fromStdString(file));
                    }
                }
}

TEST(FloatingView, TheSpokenLineFollowsTheReactionAndAOneOffLineWins) {
    Card card(State::reacting, Language::en, FloatingScale::standard);
    const std::vector<FloatingLine> lines = card.speech.floatingLines();
    EXPECT_EQ(card.reactions.shownLine(&card.interaction), lines.front());
    card.interaction.setSpecialLine(FloatingLine{"A word from a partner", {"Tea House"}});
    const QSizeF tagged = card.view->surfaceSize();
    EXPECT_GT(tagged.height(), FloatingLayout::normalSize(petForm(*card.world.model), FloatingScale::standard).height());
    delete card.view;
}

TEST(FloatingView, TheNightcapAndTheHopReachThePet) {
    Card asleep(State::asleep, Language::en, FloatingScale::standard);
    EXPECT_TRUE(asleep.view->pet()->input().nightcap);
    delete asleep.view;
    Card walking(State::walking, Language::en, FloatingScale::medium);
    EXPECT_TRUE(walking.view->pet()->input().moving);
    EXPECT_EQ(walking.view->pet()->input().scale, 3);
    const int rest = walking.view->pet()->y();
    walking.world.model->setFloatingJump(true);
    EXPECT_EQ(walking.view->pet()->y(), rest - 6);
    delete walking.view;
}

// The card's pet on screen in a window of its own, so its scene counts as visible.
struct ShownCard {
    explicit ShownCard(Card& card) : root(new LocalizedRoot(card.world.model.get(), card.view)) {
        root->resize(card.view->sizeHint());
        root->show();
    }
    ~ShownCard() { delete root; }
    LocalizedRoot* root;
};

// The newest timer still running: the show's wait or its current frame.
ManualTimers::Timer* latestActive(ManualTimers& timers, std::size_t from) {
    for (std::size_t i = timers.made.size(); i > from; --i)
        if (timers.made[i - 1]->isActive())
            return timers.made[i - 1];
    return nullptr;
}

// A snack show on the day of arrival: it waits for its ready time, plays its five frames while the pet
// stays down, then ends; the day's show is taken, so a second card does not play it again.
TEST(FloatingView, ARoadShowWaitsForItsTimePlaysItsFramesOnceAndKeepsThePetDown) {
    Card card(State::home, Language::en, FloatingScale::standard);
    AppModel& model = *card.world.model;
    JourneyState journey = *model.state();
    journey.phase = JourneyPhase::staying;
    journey.phaseSince = card.world.time.advanced(-60);  // arrived a minute ago: ready in another one
    model.setState(journey);
    const std::size_t before = card.timers.made.size();
    ShownCard shown(card);
    ASSERT_TRUE(waitUntil([&] { return card.view->roadShowRequest().has_value(); }, std::chrono::seconds(20)));
    EXPECT_EQ(card.view->roadShowRequest()->performance, RoadPerformance::snack);

    ManualTimers::Timer* wait = latestActive(card.timers, before);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->schedule().interval, std::chrono::milliseconds(60'000)) << "until two minutes after arriving";
    card.world.time = card.world.time.advanced(60);
    model.setNow(card.world.time);
    const int rest = card.view->pet()->y();
    model.setFloatingJump(true);
    wait->fire();
    std::vector<RoadShowFrame> frames;
    for (ManualTimers::Timer* step = latestActive(card.timers, before); step != nullptr && frames.size() < 10;
         step = latestActive(card.timers, before)) {
        ASSERT_TRUE(card.view->pet()->input().roadShow);
        frames.push_back(*card.view->pet()->input().roadShow);
        EXPECT_EQ(card.view->pet()->y(), rest) << "no hop during a show";
        step->fire();
    }
    ASSERT_EQ(frames.size(), 5U);
    EXPECT_EQ(frames.front(), (RoadShowFrame{RoadShowFrame::Kind::snack, 0}));
    EXPECT_EQ(frames.back(), (RoadShowFrame{RoadShowFrame::Kind::snack, 4}));
    EXPECT_FALSE(card.view->pet()->input().roadShow) << "the show ends";
    EXPECT_FALSE(card.interaction.roadShowFrame());
    EXPECT_FALSE(card.reactions.takeRoadShow(*card.view->roadShowRequest())) << "taken for the day";
}

// A show that has lost its request (the pet left) ends at once and takes its frame with it.
TEST(FloatingView, AShowEndsWithItsRequest) {
    Card card(State::home, Language::en, FloatingScale::standard);
    AppModel& model = *card.world.model;
    JourneyState journey = *model.state();
    journey.phase = JourneyPhase::staying;
    journey.phaseSince = card.world.time.advanced(-600);  // ready already
    model.setState(journey);
    const std::size_t before = card.timers.made.size();
    ShownCard shown(card);
    ASSERT_TRUE(waitUntil([&] { return card.view->roadShowRequest().has_value(); }, std::chrono::seconds(20)));
    latestActive(card.timers, before)->fire();
    ASSERT_TRUE(card.view->pet()->input().roadShow);

    journey.phase = JourneyPhase::returning;  // no snack on the way home
    journey.phaseSince = card.world.time;
    model.setState(journey);
    EXPECT_FALSE(card.view->roadShowRequest());
    EXPECT_FALSE(card.interaction.roadShowFrame());
    EXPECT_FALSE(card.view->pet()->input().roadShow);
}

}  // namespace
}  // namespace roam::app
