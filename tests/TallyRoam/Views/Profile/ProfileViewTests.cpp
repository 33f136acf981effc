/*
 * Runs the real profile widget against an AppModel that loads its saves from a temporary folder,
 * and checks what appears and where clicks lead. ProfilePage sets up folder, model and shown
 * window in that order. After a change to the model the tests process Qt's events before they look
 * at the page again, and widgets it may have rebuilt are fetched anew. The last test draws the
 * page in each mix of language, theme and size, and can save the pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Profile/ProfileView.hpp"
#include "TallyRoam/Views/Profile/ProfileWardrobeView.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/Profile/ProfileFixture.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The pet's profile over a real data folder, on screen.
struct ProfilePage {
    // Declaration order matters here: members are destroyed in reverse, so the window goes before
    // the model it points to, and the model before the defaults and the folder it was given.
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<LocalizedRoot> root;
    ProfileView* view = nullptr;

    // Either record may be left out. The application object has to exist before any widget, and
    // the saves have to be on disk before the model is created over that folder. The last event
    // round lets the shown page settle before a test reads it.
    ProfilePage(std::optional<JourneyState> journey, std::optional<CareState> care) {
        ensureApplication();
        writeSaves(data(), journey, care);
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = data(),
                                                             .now = fixedNow,
                                                             .applicationContent = shippedContent()});
        model->setNow(fixedNow());
        view = new ProfileView(model.get());
        root = std::make_unique<LocalizedRoot>(model.get(), view);
        root->resize(900, 1400);
        root->show();
        QCoreApplication::processEvents();
    }
    fs::path data() const { return folder.path() / "data"; }
    // Matches a whole text, not a part of one, so a label with anything added around the expected
    // words does not count as shown.
    bool shows(const std::string& text) const {
        const std::vector<std::string> texts = view->texts();
        return std::ranges::find(texts, text) != texts.end();
    }
};

TEST(ProfileView, WithoutAJourneyOrAPetRecordThePageIsEmpty) {
    ProfilePage page(journeyFrom("kyoto"), petRecord("snail"));
    ASSERT_FALSE(page.view->isEmpty());
    ASSERT_NE(page.view->backButton(), nullptr);
    // Copies, not references: the model's own values are about to be cleared, and these are put
    // back afterwards to show that the page recovers.
    const JourneyState journey = *page.model->state();
    const CareState care = *page.model->care();
    page.model->setState(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.view->isEmpty());
    EXPECT_EQ(page.view->backButton(), nullptr);
    page.model->setState(journey);
    // The journey is back at this point, so only the lack of a pet record can keep the page empty.
    page.model->setCare(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.view->isEmpty());
    page.model->setCare(care);
    QCoreApplication::processEvents();
    EXPECT_FALSE(page.view->isEmpty());
}

// The day counts fall on both sides of day 20, where the room hint must go, and on the first and
// last stages.
TEST(ProfileView, TheStripHighlightsTheStageAndTheRoomHintLastsUntilTheTeenYears) {
    const L10n en(Language::en);
    struct Case {
        int days;
        Stage stage;
        bool arrangementHint;
    };
    for (const Case& c : {Case{0, Stage::egg, true}, Case{19, Stage::juvenile, true},
                          Case{20, Stage::teen, false}, Case{340, Stage::legend, false}}) {
        SCOPED_TRACE(c.days);
        ProfilePage page(journeyFrom("kyoto"), petWithDays(c.days));
        EXPECT_EQ(page.view->highlightedStage(), c.stage);
        EXPECT_EQ(page.shows(en("profile.arrangementUnlock")), c.arrangementHint);
        EXPECT_EQ(page.shows(en("profile.legend")), c.stage == Stage::legend);
        EXPECT_TRUE(page.shows(en("profile.stillLearning")));
        // From 60 days on the hint depends on the recorded identity too, so it is checked only
        // below that.
        if (c.days < 60) {  // a traveller settles on an identity
            EXPECT_TRUE(page.shows(en("profile.identityHint")));
        }
    }
    ProfilePage page(journeyFrom("kyoto"), petWithDays(3));
    // The strip is the same at any age. "1 day" against "0 days" also covers the singular form.
    EXPECT_EQ(page.view->stageTexts(),
              (std::vector<std::string>{"Egg 0 days", "Hatchling 1 day", "Youngster 5 days", "Teen 20 days",
                                        "Traveller 60 days", "Veteran 170 days", "Legend 340 days"}));
}

TEST(ProfileView, HabitMetersRoundTheirBarDown) {
    struct Case {
        int track;
        std::int64_t score;
        int bar;
    };
    // The bar is track * score / 100 without the fraction: 150 * 33 / 100 = 49.5 gives 49. Scores
    // are held to 0 to 100, so 120 fills the track and no more, and -5 gives 0, not a negative
    // width.
    for (const Case& c : {Case{150, 0, 0}, Case{150, 100, 150}, Case{150, 33, 49}, Case{150, 120, 150},
                          Case{150, -5, 0}, Case{0, 50, 0}})
        EXPECT_EQ(ProfileView::meterWidth(c.track, c.score), c.bar) << c.track << " " << c.score;
}

TEST(ProfileView, LearnedLinesOpenTheirLetterOnceDeliveredAndBackReturnsToTheRoom) {
    ProfilePage page(journeyFrom("kyoto"), petWithDays(8));
    // The state is changed as a copy and handed back through setState, which is how the page
    // learns of the new letters.
    JourneyState journey = *page.model->state();
    journey.letters.push_back(taughtLetter(101, journey, 30));
    journey.letters.push_back(taughtLetter(102, journey, -5));  // written, not delivered yet
    page.model->setState(journey);
    QCoreApplication::processEvents();
    // Good only for the checks right below; later steps ask the view for its buttons again, since
    // a changed display may replace them.
    const std::vector<HomeButton*>& lines = page.view->learnedButtons();
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0]->objectName(), "102");  // newest first
    EXPECT_FALSE(lines[0]->isEnabled());
    EXPECT_TRUE(lines[1]->isEnabled());
    // Calls the opening step directly, as a disabled button would swallow the click. It must
    // refuse the undelivered letter itself and leave the tab alone.
    EXPECT_FALSE(ProfileView::openCollectionLetter(*page.model, 102));
    EXPECT_EQ(page.model->tab(), MainTab::home);

    page.model->setHomePage(HomePage::profile);
    // Index 1 is the older, delivered letter 101, because the newest comes first.
    QTest::mouseClick(page.view->learnedButtons()[1], Qt::LeftButton);
    EXPECT_EQ(page.model->tab(), MainTab::mail);
    EXPECT_EQ(page.model->selectedLetterID(), 101);

    // Once its time comes the second line can be opened too.
    page.model->setNow(fixedNow().advanced(6 * 3600.0));
    // Six hours on is past letter 102's delivery in five, so its line has to become enabled
    // without any change to the letters.
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.view->learnedButtons()[0]->isEnabled());

    page.model->setHomePage(HomePage::profile);
    // The letter click had led to the mail tab. After the back click both the tab and the page
    // within it must be right, so both are checked.
    QTest::mouseClick(page.view->backButton(), Qt::LeftButton);
    EXPECT_EQ(page.model->tab(), MainTab::home);
    EXPECT_EQ(page.model->homePage(), HomePage::room);
}

TEST(ProfileView, ASettledIdentityShowsItsNameAndTheLetterOnceItArrived) {
    const L10n en(Language::en);
    JourneyState journey = journeyFrom("kyoto");
    Letter settled = taughtLetter(107, journey, -2);  // arrives in two hours
    settled.kind = Letter::Kind::identity;
    // Without lessons the letter can reach the page only through its settlement, not as a learned
    // line.
    settled.learnedTexts = {};
    settled.identitySettlement = IdentitySettlement{.stage = Stage::traveler,
                                                    .identity = TravellerIdentity::gourmet,
                                                    .previousIdentity = std::nullopt,
                                                    .scores = {},
                                                    .names = {{"en", "Food lover"}}};
    journey.letters.push_back(settled);
    CareState care = petWithDays(60);
    // The name needs this record as well as the letter: 60 days make the pet a traveller, and the
    // recorded identity has to match the one in the settlement.
    care.identity = "gourmet";
    ProfilePage page(journey, care);
    EXPECT_TRUE(page.shows("Food lover"));
    EXPECT_TRUE(page.shows(en("identity.basis.gourmet")));
    EXPECT_FALSE(page.shows(en("profile.identityHint")));
    // The name shows before the letter arrives, but there is no button yet, not even a disabled
    // one.
    EXPECT_EQ(page.view->openLetterButton(), nullptr);

    page.model->setNow(fixedNow().advanced(3 * 3600.0));
    QCoreApplication::processEvents();
    // Stops here if the button is absent, since the click below needs a real widget.
    ASSERT_NE(page.view->openLetterButton(), nullptr);
    QTest::mouseClick(page.view->openLetterButton(), Qt::LeftButton);
    EXPECT_EQ(page.model->tab(), MainTab::mail);
    EXPECT_EQ(page.model->selectedLetterID(), 107);
}

// The pictures to look at, in both languages, light and dark, narrow and wide. Written only when
// TALLYROAM_PROFILE_PNG names a folder.
TEST(ProfileView, RendersInBothLanguagesAndThemes) {
    JourneyState journey = journeyFrom("kyoto");
    journey.route = {"osaka", "nara", "osaka"};
    journey.totalKm = 812.4;
    CareState care = petWithDays(12);
    care.habits.talkative = 42;
    care.habits.observant = 8;
    // Three pieces owned and one worn, so the wardrobe part of the page has both kinds to draw.
    care.wardrobe =
        WardrobeState::make({"trial-hat", "trial-scarf", "beret"}, {{WardrobeSlot::neck, "trial-scarf"}});
    ProfilePage page(journey, care);
    journey = *page.model->state();
    journey.letters.push_back(taughtLetter(101, journey, 50));
    journey.letters.push_back(taughtLetter(102, journey, 20));
    page.model->setState(journey);
    // Null when the variable is unset; the pictures are then still drawn and checked, but nothing
    // is written.
    const char* folder = std::getenv("TALLYROAM_PROFILE_PNG");
    for (Language language : {Language::en, Language::zhHans})
        for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
            for (QSize size : {QSize(640, 1300), QSize(1100, 1150)}) {
                // A copy of the model's environment, so language and theme change for this picture
                // alone and the model keeps its own.
                ViewEnvironment environment = page.model->viewEnvironment();
                environment.language = language;
                environment.theme = shippedTheme(scheme);
                const QImage image = PngExport::capture(new ProfileView(page.model.get()), size, environment,
                                                        {.settle = 20ms});
                ASSERT_FALSE(image.isNull());
                if (folder) {
                    // Width alone tells the two sizes apart, 640 and 1100, so the eight pictures
                    // get eight different names.
                    const std::string name = std::string("profile-") + std::string(rawValue(language)) + "-" +
                                             (scheme == ThemeScheme::dark ? "dark" : "light") + "-" +
                                             std::to_string(size.width()) + ".png";
                    // Binary mode keeps the PNG bytes unchanged on systems that translate line
                    // ends, and the temporary stream closes the file at the end of the statement.
                    std::ofstream(fs::path(folder) / name, std::ios::binary) << PngExport::encode(image);
                }
            }
}

}  // namespace
}  // namespace roam::app
