/*
 * Puts pet moment cards on screen in front of a model and checks what they show, record and
 * animate. A test builds a MomentModel from a journey and a care state, MomentCard shows one card
 * for it, and the results are read back from the view and the model. A card shown outside snapshot
 * mode pins and records its moment if that is the one petMoment reports as due. Timed steps run on
 * ManualTimers, so an animation moves on only when a test fires a timer. The model must be
 * declared before the card and the timers, if used, as well, since the card is given plain
 * pointers to both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Localization/L10nKeys.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/Moments/MomentFixture.hpp"
// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Views/Moments/PetMomentView.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"
#include "tests/TallyRoam/Views/ManualTimers.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QApplication>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;

// A pet six days old whose juvenile stage has not been celebrated yet.
CareState juvenileDue() {
    CareState care = petWithDays("snail", 6);
    // A list that is present but empty, not a missing one. The tests that expect nothing to be
    // recorded compare against exactly this value.
    care.seenPetStages = std::vector<std::string>{};
    return care;
}

// The card on screen inside the model's window root.
struct MomentCard {
    // Leave `timers` null where the test does not step through an animation. The moment is passed
    // in rather than looked up, so a test can show a card that is not the one due.
    MomentCard(MomentModel& world, PetMoment moment, ViewTimers* timers = nullptr) {
        view = new PetMomentView(world.model.get(), std::move(moment), {.timers = timers});
        root = std::make_unique<LocalizedRoot>(world.model.get(), view);
        root->resize(560, 900);
        root->show();
        // Showing a window leaves events in the queue. They are run here, so whatever the card
        // does on being shown has happened before the constructor returns and the test makes its
        // first check.
        QCoreApplication::processEvents();
    }
    std::unique_ptr<LocalizedRoot> root;
    // Plain pointer for the tests to reach into the card. It is handed to the root above and is
    // not deleted here, so it must not be used once `root` is gone.
    PetMomentView* view = nullptr;
};

// Builds the result of an identity being settled, with the name taken from the shipped catalogue
// and no scores. `previous` is a raw string, not a TravellerIdentity, so a test can also pass a
// name that no identity has.
IdentitySettlement settled(TravellerIdentity identity, std::optional<std::string> previous) {
    const CityCatalog& catalog = shippedCatalog();
    return {.stage = Stage::traveler,
            .identity = identity,
            .previousIdentity = std::move(previous),
            .scores = {},
            .names = catalog.identities().entry(identity)->name};
}

// The portrait an identity card is expected to show: the journey's pet in its teen form, at rest,
// wearing the outfit of `identity`. With nullopt the pet wears no outfit. Tests compare whole
// images, so form, frame and outfit must all match.
QImage teen(const JourneyState& journey, std::optional<TravellerIdentity> identity) {
    return Sprites::image(
        {.pet = journey.pet, .form = PetForm::teen, .identity = identity, .frame = PetFrame::rest},
        shippedCatalog().pets());
}

TEST(PetMomentView, AGrowthCardPinsAndRecordsItsMomentOnScreenAndGoesWhenDismissed) {
    MomentModel world(journeyFrom("kyoto"), juvenileDue());
    const std::optional<PetMoment> due = petMoment(*world.model);
    // Confirms that the growth is due before the card is built, because only then may the card
    // record it.
    ASSERT_EQ(due, PetMoment::growth(Stage::juvenile));
    MomentCard card(world, *due);
    ASSERT_FALSE(card.view->isEmpty());

    const L10n en(Language::en);
    const PetMomentContent::Card& content = *shippedCatalog().petMoments().card(Stage::juvenile);
    // The order matters as well as the words: pet name, title, stage label, body. The line below
    // that takes back() as the body relies on it.
    EXPECT_EQ(card.view->texts(),
              (std::vector<std::string>{world.model->petName(), *LetterComposer::localized(content.title, en),
                                        en("stage.juvenile"), *LetterComposer::localized(content.body, en)}));
    EXPECT_EQ(card.view->portraitLabel().toStdString(), en("stage.juvenile"));
    // The body reads in the pixel font (and is read out as it reads), as the name, title and caption do.
    EXPECT_EQ(textsOutsideThePixelFont(*card.view), std::vector<std::string>{});
    const QString body = QString::fromStdString(card.view->texts().back());
    const auto shown = card.view->findChildren<QWidget*>();
    // The widget is found by its accessible name, which has to equal the visible body text. A body
    // that is read out differently from how it is drawn is therefore not found, and the assertion
    // after this fails.
    const auto bodyText =
        std::ranges::find_if(shown, [&](QWidget* w) { return w->accessibleName() == body; });
    ASSERT_NE(bodyText, shown.end());
    EXPECT_EQ((*bodyText)->font().families().value(0).toStdString(), PixelFont::family);
    EXPECT_EQ((*bodyText)->font().pixelSize(), PixelFont::glyphCell);
    const QImage juvenile = Sprites::image({.pet = world.model->state()->pet, .form = PetForm::juvenile},
                                           shippedCatalog().pets());
    EXPECT_EQ(card.view->portrait(), juvenile);

    // Seen and saved, yet still on show until dismissed.
    EXPECT_EQ(world.model->displayedPetMoment(), due);
    // A reference into the model's care state, so it shows what the model holds now. The next line
    // stops the test if the list is missing, because it is dereferenced right after.
    const auto& seen = world.model->care()->seenPetStages;
    ASSERT_TRUE(seen.has_value());
    EXPECT_NE(std::ranges::find(*seen, "juvenile"), seen->end());
    // The juvenile stage is already in the seen list here, yet petMoment still answers with it:
    // the displayed moment outweighs the record until the click below.
    EXPECT_EQ(petMoment(*world.model), due);
    world.model->finishSaves();  // the record is written on the save worker
    EXPECT_NE(fileBytes(world.data() / "care.json").find("juvenile"), std::string::npos);

    QTest::mouseClick(card.view->continueButton(), Qt::LeftButton);
    EXPECT_EQ(world.model->displayedPetMoment(), std::nullopt);
    // With the pin released and the stage recorded, nothing is due, so the same card does not come
    // back.
    EXPECT_EQ(petMoment(*world.model), std::nullopt);
}

TEST(PetMomentView, ACardRecordsNothingInSnapshotModeOrForAnotherMoment) {
    {
        // The third argument turns snapshot mode on. The juvenile card is the one due here, so the
        // mode alone keeps it from being pinned and recorded.
        MomentModel snapshot(journeyFrom("kyoto"), juvenileDue(), true);
        MomentCard card(snapshot, PetMoment::growth(Stage::juvenile));
        ASSERT_FALSE(card.view->isEmpty());
        EXPECT_EQ(snapshot.model->displayedPetMoment(), std::nullopt);
        EXPECT_EQ(snapshot.model->care()->seenPetStages, std::vector<std::string>{});
    }
    MomentModel world(journeyFrom("kyoto"), juvenileDue());
    // Not a snapshot this time, but the card is for teen while juvenile is due. Showing it must
    // neither record teen nor use up the juvenile moment.
    MomentCard other(world, PetMoment::growth(Stage::teen));
    EXPECT_EQ(world.model->displayedPetMoment(), std::nullopt);
    EXPECT_EQ(world.model->care()->seenPetStages, std::vector<std::string>{});
    EXPECT_EQ(petMoment(*world.model), PetMoment::growth(Stage::juvenile)) << "still due";
}

TEST(PetMomentView, EitherButtonDoesNothingWhileNoMomentIsShown) {
    MomentModel world(journeyFrom("kyoto"), petWithDays("snail", 6));
    world.model->navigate(MainTab::mail);  // the home room is not on show: no moment
    ASSERT_EQ(petMoment(*world.model), std::nullopt);
    MomentCard card(world, PetMoment::growth(Stage::juvenile));
    // Copied after the card is shown, so the comparison at the end covers the two clicks and
    // nothing before them.
    const CareState before = *world.model->care();
    QTest::mouseClick(card.view->skipButton(), Qt::LeftButton);
    QTest::mouseClick(card.view->continueButton(), Qt::LeftButton);
    EXPECT_EQ(*world.model->care(), before);
}

TEST(PetMomentView, WithoutAJourneyTheCardIsEmpty) {
    MomentModel world(journeyFrom("kyoto"), petWithDays("snail", 6));
    // The journey is taken away before the card is built, so the card finds no state from the
    // start.
    world.model->setState(std::nullopt);
    MomentCard card(world, PetMoment::growth(Stage::juvenile));
    EXPECT_TRUE(card.view->isEmpty());
    // An empty card has no buttons at all, so check isEmpty() before clicking one.
    EXPECT_EQ(card.view->skipButton(), nullptr);
}

TEST(PetMomentView, AnIdentityPortraitWaitsHopsAndLandsInItsNewOutfit) {
    MomentModel world(journeyFrom("kyoto"), petWithDays("snail", 80));
    ManualTimers timers;
    // The earlier identity goes in as the stored text "sketcher"; the card has to find the
    // matching identity to get the old name and outfit.
    MomentCard card(world, PetMoment::identity(settled(TravellerIdentity::gourmet, "sketcher")), &timers);
    const JourneyState& journey = *world.model->state();
    const L10n en(Language::en);
    const IdentityContent& identities = shippedCatalog().identities();
    const std::string gourmet =
        *LetterComposer::localized(identities.entry(TravellerIdentity::gourmet)->name, en);
    const std::string sketcher =
        *LetterComposer::localized(identities.entry(TravellerIdentity::sketcher)->name, en);
    ASSERT_GE(card.view->texts().size(), 3u);
    // The third text is the stage label on a growth card. On an identity card it is the change
    // itself, old name, arrow, new name.
    EXPECT_EQ(card.view->texts()[2], sketcher + " \u2192 " + gourmet);
    EXPECT_EQ(card.view->portraitLabel().toStdString(), gourmet);

    EXPECT_FALSE(card.view->dressed());
    EXPECT_FALSE(card.view->hopping());
    EXPECT_EQ(card.view->portrait(), teen(journey, TravellerIdentity::sketcher)) << "the old outfit first";
    // One timer carries the whole sequence at a time: 900 ms in the old outfit, then 160 ms of
    // hopping, then the new outfit and no timer left.
    ASSERT_EQ(timers.active(), 1u);
    EXPECT_EQ(timers.made.back()->schedule().interval, 900ms);
    timers.made.back()->fire();
    EXPECT_TRUE(card.view->hopping());
    EXPECT_FALSE(card.view->dressed());
    // made.back() is read again after each firing, so the check holds whether the hop made a new
    // timer or set the old one anew.
    EXPECT_EQ(timers.made.back()->schedule().interval, 160ms);
    timers.made.back()->fire();
    EXPECT_TRUE(card.view->dressed());
    EXPECT_FALSE(card.view->hopping());
    EXPECT_EQ(card.view->portrait(), teen(journey, TravellerIdentity::gourmet));
    EXPECT_EQ(timers.active(), 0u);
}

TEST(PetMomentView, AnUnknownOrMissingPreviousIdentityShowsNoOldOutfitAndTheNewNameAlone) {
    MomentModel world(journeyFrom("kyoto"), petWithDays("snail", 80));
    const std::string gourmet = *LetterComposer::localized(
        shippedCatalog().identities().entry(TravellerIdentity::gourmet)->name, L10n(Language::en));
    // Three ways of having no usable earlier identity: none at all, a word that is no identity,
    // and "Sketcher", which differs from the known "sketcher" only in its capital. The last one
    // shows that the match is case-sensitive.
    for (const std::optional<std::string>& previous :
         {std::optional<std::string>(), std::optional<std::string>("wizard"),
          std::optional<std::string>("Sketcher")}) {
        ManualTimers timers;
        MomentCard card(world, PetMoment::identity(settled(TravellerIdentity::gourmet, previous)), &timers);
        ASSERT_GE(card.view->texts().size(), 3u);
        EXPECT_EQ(card.view->texts()[2], gourmet) << previous.value_or("none");
        // No timer has been fired, so this is the portrait the card starts with: the teen pet
        // without an outfit, not yet in the gourmet one.
        EXPECT_EQ(card.view->portrait(), teen(*world.model->state(), std::nullopt))
            << previous.value_or("none");
    }
}

TEST(PetMomentView, WithReducedMotionOrInSnapshotModeThePetIsDressedAtOnceAndAGrowthCardNeverAnimates) {
    const PetMoment identity = PetMoment::identity(settled(TravellerIdentity::pathfinder, "liaison"));
    {
        MomentModel world(journeyFrom("kyoto"), petWithDays("snail", 80));
        // The monitor is shared by the whole process. The setting is on only while the card is
        // built and shown, and goes back before the checks so that it does not reach later tests.
        DisplaySleepMonitor::shared().setReducesMotion(true);
        ManualTimers timers;
        MomentCard card(world, identity, &timers);
        DisplaySleepMonitor::shared().setReducesMotion(false);
        EXPECT_TRUE(card.view->dressed());
        EXPECT_FALSE(card.view->hopping());
        // No timer was made at all, which is stronger than none being active: the wait and the hop
        // are skipped, not cut short.
        EXPECT_TRUE(timers.made.empty());
        EXPECT_EQ(card.view->portrait(), teen(*world.model->state(), TravellerIdentity::pathfinder));
    }
    {
        MomentModel snapshot(journeyFrom("kyoto"), petWithDays("snail", 80), true);
        ManualTimers timers;
        MomentCard card(snapshot, identity, &timers);
        ASSERT_FALSE(card.view->isEmpty());
        EXPECT_TRUE(card.view->dressed());
        EXPECT_TRUE(timers.made.empty());
    }
    MomentModel world(journeyFrom("kyoto"), juvenileDue());
    ManualTimers timers;
    MomentCard growth(world, PetMoment::growth(Stage::teen), &timers);
    EXPECT_TRUE(timers.made.empty());
    // A growth card has no outfit to change into, so dressed() stays false for good. It does not
    // mean that an animation is still to come.
    EXPECT_FALSE(growth.view->dressed());
}

// The pictures to look at: growth and identity cards, both languages, light and dark, small and large.
TEST(PetMomentView, RendersInBothLanguagesAndThemes) {
    JourneyState journey = journeyFrom("kyoto");
    journey.pet = PetID{"pigeon"};
    // Snapshot mode matters here: an identity card is dressed at once, so the picture shows the
    // new outfit without any timer being fired.
    MomentModel world(journey, petWithDays("pigeon", 80), true);
    struct Shot {
        const char* name;
        PetMoment moment;
    };
    const std::array shots{
        Shot{"juvenile", PetMoment::growth(Stage::juvenile)}, Shot{"teen", PetMoment::growth(Stage::teen)},
        Shot{"identity", PetMoment::identity(settled(TravellerIdentity::collector, "gourmet"))}};
    // Three cards, two languages, two themes and two sizes give 24 pictures.
    for (const Shot& shot : shots)
        for (Language language : {Language::en, Language::zhHans})
            for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
                for (QSize size : {QSize(480, 860), QSize(900, 820)}) {
                    // Language and theme are changed in a copy of the environment. The model stays
                    // as it was, so one world serves all the pictures.
                    ViewEnvironment environment = world.model->viewEnvironment();
                    environment.language = language;
                    environment.theme = shippedTheme(scheme);
                    const QImage image = PngExport::capture(new PetMomentView(world.model.get(), shot.moment),
                                                            size, environment, {.settle = 20ms});
                    ASSERT_FALSE(image.isNull());
                    // The name holds the card, language, theme and width. The height can be left
                    // out because the two sizes already differ in width, 480 and 900, so no
                    // picture overwrites another.
                    keepPicture(image, std::string("moment-") + shot.name + "-" +
                                           std::string(rawValue(language)) + "-" +
                                           (scheme == ThemeScheme::dark ? "dark" : "light") + "-" +
                                           std::to_string(size.width()));
                }
}

}  // namespace
}  // namespace roam::app
