// The settings page over a real model, real user defaults and a real data folder, driven with clicks.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Json.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/LoginItem.hpp"
#include "TallyRoam/Services/Encounters/EncounterWork.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/PopupPalette.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Settings/EncounterSheets.hpp"
#include "TallyRoam/Views/Settings/SettingsBlocks.hpp"
#include "TallyRoam/Views/Settings/SettingsView.hpp"
#include "tests/TallyRoam/Flows/Hub/CorrespondenceFixture.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <QAbstractButton>
#include <QMenu>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A model over saved state and a defaults file, as one start of the application makes them.
struct Start {
    // The model keeps a raw pointer to these defaults, so they are declared first: members are
    // destroyed in reverse order, and the model goes while the defaults still exist.
    std::unique_ptr<FileUserDefaults> defaults;
    std::unique_ptr<AppModel> model;
    Start(const fs::path& data, const fs::path& defaultsFile) {
        // Qt needs an application object before any widget is made, so this comes ahead of
        // everything a test builds on the model.
        ensureApplication();
        defaults = std::make_unique<FileUserDefaults>(defaultsFile);
        // The clock is fixedNow rather than the system's, so dates and proposed file names come
        // out the same on every run.
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = defaults.get(),
                                                             .directory = data,
                                                             .themes = shippedThemes(),
                                                             .now = fixedNow,
                                                             .applicationContent = shippedContent()});
    }
};

// One settings page in its own top-level root, with the file dialogs replaced by canned answers.
// The chooser's lambdas capture this, so a Page has to stay where it was constructed; the tests
// keep it as a local and declare whatever it points to before it.
struct Page {
    SettingsRuntime runtime;
    std::unique_ptr<LocalizedRoot> root;
    // The answer of the open dialog. It is read when the dialog would appear, so a test may set it
    // after the page is built; empty stands for a cancelled dialog.
    std::optional<fs::path> picked;
    // The answer of the save dialog, under the same rules as picked.
    std::optional<fs::path> savePlace;
    std::string proposed;
    // How often the page asked for a confirmation. Zero shows that a path ended before the user
    // was asked anything.
    int confirmations = 0;

    explicit Page(AppModel& model, LoginItemSetting* login = nullptr,
                  const std::function<void(SettingsRuntime&)>& wire = {}) {
        runtime.loginItem = login;
        // wire runs before the view is constructed, so the view starts with the test's callbacks.
        // It also runs before the chooser is assigned below, so a chooser set in wire would be
        // overwritten.
        if (wire)
            wire(runtime);
        // saveFile records the name it was offered even when the answer is a cancel. confirm uses
        // the comma operator to count the question and then answer yes, so a test that reaches it
        // goes ahead with the action.
        runtime.chooser = FileChooser{
            .saveFile =
                [this](const std::string&, const std::string& name) {
                    proposed = name;
                    return savePlace;
                },
            .openFile = [this](const std::string&) { return picked; },
            .confirm = [this](const std::string&, const std::string&, const std::string&,
                              const std::string&) { return ++confirmations, true; },
        };
        root = std::make_unique<LocalizedRoot>(&model, new SettingsView(model, runtime));
        // Tall enough to lay out the rows that the tests click; the home city test makes it taller
        // still.
        root->resize(640, 2400);
        root->show();
        settle();
    }
    // processEvents leaves deferred deletions pending when no event loop is running, so they are
    // sent explicitly; otherwise widgets already replaced by a rebuild could still be found by
    // name. Three rounds are run because handling one event can post the next. It does not wait
    // for work that finishes later.
    static void settle() {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Finds a descendant by object name, takes the first one that has the wanted type and no
    // hidden ancestor below the root, and returns null if there is none. isVisibleTo asks about
    // hiding, not about scrolling, so a row outside the visible area still counts as shown.
    template <class T>
    T* shown(const QString& name) const {
        // The pixel views carry no meta-object of their own: they are told apart by their C++ type.
        for (QWidget* widget : root->findChildren<QWidget*>(name))
            if (auto* typed = dynamic_cast<T*>(widget); typed != nullptr && widget->isVisibleTo(root.get()))
                return typed;
        return nullptr;
    }
    // A missing button is a fatal failure, but ASSERT only returns from this helper: the calling
    // test carries on with its next line.
    void click(const char* name) {
        auto* button = shown<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        // The click lands 4 pixels from the right edge at half height; a row of 300 by 40 is hit
        // at (296, 20). A row therefore has to react at its far end, not only on its label.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 4, button->height() / 2));
        settle();
    }
    // Picks an entry by its zero-based position, triggering the menu's action directly without
    // opening the list. The picker must be shown at that moment, so rows that appear only after
    // another choice have to be chosen after it.
    void choose(const char* picker, int index) {
        auto* box = shown<PixelPicker>(picker);
        ASSERT_NE(box, nullptr) << picker;
        ASSERT_LT(index, box->menu()->actions().size()) << picker;
        box->menu()->actions().at(index)->trigger();
        settle();
    }
    // A button of one of the page's dialogs (separate windows, so not "shown" in the page).
    void answer(const char* dialog, const char* button) {
        // findChild also returns hidden dialogs, hence the separate check that the window is
        // visible before a button in it is pressed.
        auto* window = root->findChild<QDialog*>(dialog);
        ASSERT_NE(window, nullptr) << dialog;
        ASSERT_TRUE(window->isVisible()) << dialog;
        QAbstractButton* found = nullptr;
        for (QWidget* widget : window->findChildren<QWidget*>(button))
            if (auto* typed = dynamic_cast<QAbstractButton*>(widget))
                found = typed;
        ASSERT_NE(found, nullptr) << button;
        QTest::mouseClick(found, Qt::LeftButton, {}, QPoint(found->width() / 2, found->height() / 2));
        settle();
    }
    // Uses isVisible, not isVisibleTo: a dialog is a window of its own, so what counts is whether
    // it is open on screen. Closed dialogs of the same name may remain as children and are passed
    // over.
    bool dialogShown(const char* dialog) const {
        for (QDialog* window : root->findChildren<QDialog*>(dialog))
            if (window->isVisible())
                return true;
        return false;
    }
    // False for a switch that is off and also for one that is not shown, so an expected false
    // means something only where the row is known to be there, as after a click on it.
    bool checked(const char* name) const {
        auto* button = shown<QAbstractButton>(name);
        return button != nullptr && button->isChecked();
    }
    // An absent label and an empty one both give an empty string, which lets tests compare with ""
    // to say that nothing is explained.
    std::string text(const char* name) const {
        auto* label = shown<PixelLabel>(name);
        return label != nullptr ? label->shownText().toStdString() : std::string();
    }
};

// Parses the file on disk instead of asking the model, so it shows what the next start will read.
Json storedDefaults(const fs::path& file) {
    return parseJson(fileBytes(file));
}

// Each row of the table is changed through the page, looked up in the defaults file, and then read
// back by a second model over the same folder.
TEST(SettingsPage, EveryRowIsStoredAndHoldsAfterARestart) {
    // act changes the setting through the page, key is the entry that must appear in the defaults
    // file, and holds tells whether a model has the new value. holds is used three times: false
    // before, true after, true again after the restart.
    struct Case {
        const char* name;
        std::function<void(Page&)> act;
        const char* key;
        std::function<bool(const AppModel&)> holds;
    };
    // The numbers are positions in the pickers, so reordering a list changes what a case selects.
    // For the delivery time, entry 47 at half-hour steps from midnight is 47 × 30 = 1410 minutes,
    // which is 23:30, the last of the 48 entries.
    const std::vector<Case> cases = {
        {"language", [](Page& p) { p.choose("settings.language", 2); }, "language",
         [](const AppModel& m) { return m.languagePreference() == LanguagePreference::en; }},
        {"appearance", [](Page& p) { p.choose("settings.appearance", 1); }, "appearance",
         [](const AppModel& m) { return m.appearancePreference().kind == AppearancePreference::Kind::dark; }},
        {"notch", [](Page& p) { p.click("settings.notch"); }, "notchEnabled",
         [](const AppModel& m) { return !m.notchEnabled(); }},
        {"floating", [](Page& p) { p.click("settings.floating"); }, "floatingEnabled",
         [](const AppModel& m) { return !m.floatingEnabled(); }},
        {"floating scale", [](Page& p) { p.choose("floating.scale.setting", 2); }, "floatingScale",
         [](const AppModel& m) { return m.floatingScale() == FloatingScale::large; }},
        {"road strip rows",
         [](Page& p) {
             // The style has to be chosen first, because the other three pickers are shown only
             // while the road strip is selected and choose fails on a hidden one.
             p.choose("roadStrip.style.setting", 1);
             p.choose("roadStrip.position.setting", 1);
             p.choose("roadStrip.width.setting", 1);
             p.choose("roadStrip.height.setting", 0);
         },
         "roadStripHeight",
         [](const AppModel& m) {
             // Only the height's key is looked up in the file, so this combined check is what
             // proves that all four values come back after a restart.
             return m.floatingStyle() == FloatingStyle::roadStrip &&
                    m.roadStripPosition() == RoadStripPosition::top &&
                    m.roadStripWidth() == RoadStripWidth::full && m.roadStripHeight() == RoadStripHeight::low;
         }},
        {"morning letters", [](Page& p) { p.click("settings.morningMail"); }, "morningNotifications",
         [](const AppModel& m) { return !m.morningNotificationsEnabled(); }},
        {"delivery time", [](Page& p) { p.choose("settings.deliveryTime", 47); }, "deliveryTime",
         [](const AppModel& m) { return m.deliveryTime().rawValue() == "23:30"; }},
        {"city content", [](Page& p) { p.click("settings.cityContent"); }, "cityContentEnabled",
         [](const AppModel& m) { return !m.cityContentEnabled(); }},
        {"sponsor content", [](Page& p) { p.click("settings.sponsorContent"); }, "sponsorContentEnabled",
         [](const AppModel& m) { return !m.sponsorContentEnabled(); }},
        {"wish places", [](Page& p) { p.click("settings.wishResolve"); }, "wishResolveEnabled",
         [](const AppModel& m) { return !m.wishResolveEnabled(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh folder for each case keeps one setting's stored value from affecting the default
        // that the next case starts with.
        TemporaryFolder folder;
        writeSaves(folder.path() / "data", journeyFrom("kyoto"), petRecord("pigeon"));
        const fs::path file = folder.path() / "config" / "defaults.json";
        {
            Start first(folder.path() / "data", file);
            // Without this a case that selects the value already in force would pass even if the
            // page stored nothing.
            ASSERT_FALSE(test.holds(*first.model)) << "the default already holds";
            Page page(*first.model);
            test.act(page);
            EXPECT_TRUE(test.holds(*first.model));
            // Checked while the first model is still alive, so the value must be written when it
            // changes, not when the application closes. The config folder is not made by this
            // test, so saving must also create the parent folder.
            ASSERT_TRUE(fs::exists(file));
            EXPECT_TRUE(storedDefaults(file).contains(test.key));
        }
        // The block above has ended, so the first page, model and defaults are gone and the new
        // ones can know the value only from disk.
        Start again(folder.path() / "data", file);
        EXPECT_TRUE(test.holds(*again.model));
    }
}

// Covers three starts over one folder: the move on the first day, a restart on that same day, and
// a start one day later when the choice is closed.
TEST(SettingsPage, TheHomeCityMovesOnlyOnTheJourneysFirstDayAndHoldsAfterARestart) {
    TemporaryFolder folder;
    JourneyState journey = journeyFrom("kyoto");
    // Both dates become today's key by the fixed clock, because the home group is offered only on
    // the day of departure.
    journey.startDate = journey.openDate =
        DayKey::string(fixedNow(), Calendar::current());  // it set out today
    writeSaves(folder.path() / "data", journey, petRecord("pigeon"));
    const fs::path file = folder.path() / "defaults.json";
    std::string tokyo;
    const auto byCountry = shippedCatalog().citiesByCountry(Language::en);
    // The id is looked up by the English name so the test does not depend on how the catalogue
    // writes its ids. If no city matches, the string stays empty and the assertion below stops the
    // test.
    for (const City& city : byCountry.at("JP"))
        if (city.names.at("en") == "Tokyo")
            tokyo = city.id;
    ASSERT_FALSE(tokyo.empty());
    {
        Start first(folder.path() / "data", file);
        Page page(*first.model);
        page.root->resize(640, 3600);  // the whole page, the home group under the others
        Page::settle();
        auto* view = dynamic_cast<SettingsView*>(page.root->content());
        ASSERT_NE(view, nullptr);
        ASSERT_NE(page.shown<SettingsCard>("settings.home"), nullptr);
        ASSERT_NE(view->homeList(), nullptr);
        // The list opens at the country of the present home city: the journey starts from Kyoto,
        // so the rows of Japan, Tokyo among them, are there without choosing a country.
        EXPECT_EQ(view->homeList()->country(), "JP");
        ASSERT_NE(view->homeList()->cityRow(tokyo), nullptr);
        QTest::mouseClick(view->homeList()->cityRow(tokyo), Qt::LeftButton);
        Page::settle();
        EXPECT_EQ(first.model->state()->homeCityId, tokyo);
        EXPECT_TRUE(view->homeList()->cityRow(tokyo)->isChecked());
        auto* map = page.shown<QWidget>("homeMap");
        ASSERT_NE(map, nullptr);
        // The map's accessible name must follow the move, so a screen reader hears the new city
        // and not the one the page was opened with.
        EXPECT_EQ(map->accessibleName().toStdString(), L10n(Language::en)("onboarding.homeMap", "Tokyo"));
    }
    Start again(folder.path() / "data", file);
    EXPECT_EQ(again.model->state()->homeCityId, tokyo);

    // The next day the home city is settled: the group is gone.
    FileUserDefaults defaults(file);
    // Built by hand because Start fixes the clock. This one runs 86400 seconds, one day, ahead, so
    // the same saved journey no longer has today as its start date.
    AppModel nextDay({.defaults = &defaults,
                      .directory = folder.path() / "data",
                      .themes = shippedThemes(),
                      .now = [] { return fixedNow().advanced(86400); },
                      .applicationContent = shippedContent()});
    Page later(nextDay);
    EXPECT_EQ(later.shown<SettingsCard>("settings.home"), nullptr);
}

TEST(SettingsPage, TheFloatingStyleSwapsTheScaleRowForTheRoadStripRows) {
    TemporaryFolder folder;
    writeSaves(folder.path() / "data", journeyFrom("kyoto"), petRecord("pigeon"));
    Start start(folder.path() / "data", folder.path() / "defaults.json");
    Page page(*start.model);
    // Collects the visible pickers in the fixed order of this list, so comparing the whole vector
    // checks at once which rows are there and which are not.
    const auto rows = [&] {
        std::vector<std::string> shown;
        for (const char* name : {"floating.scale.setting", "roadStrip.position.setting",
                                 "roadStrip.width.setting", "roadStrip.height.setting"})
            if (page.shown<PixelPicker>(name) != nullptr)
                shown.push_back(name);
        return shown;
    };
    EXPECT_EQ(rows(), std::vector<std::string>{"floating.scale.setting"});
    page.choose("roadStrip.style.setting", 1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"roadStrip.position.setting", "roadStrip.width.setting",
                                                "roadStrip.height.setting"}));
    // Switching back is tested too, since rows that are only ever added would pass the first
    // change and leave both sets on the page.
    page.choose("roadStrip.style.setting", 0);
    EXPECT_EQ(rows(), std::vector<std::string>{"floating.scale.setting"});
    EXPECT_EQ(page.shown<PixelPicker>("settings.deliveryTime")->menu()->actions().size(), 48);
    // The built-in day and night themes are the light and dark choices, never options of their own.
    EXPECT_EQ(page.shown<PixelPicker>("settings.appearance")->menu()->actions().size(), 3);
    // A theme that is not loaded shows its id and stays selected.
    start.model->setAppearancePreference(AppearancePreference::theme("harbour-fog"));
    Page::settle();
    EXPECT_EQ(page.shown<PixelPicker>("settings.appearance")->current(), "harbour-fog");
}

// A drop-down list is a window of its own: in the dark appearance it opens in the theme's colours, not
// the platform's white.
TEST(SettingsPage, TheDropDownListsOpenInTheThemesColours) {
    TemporaryFolder folder;
    writeSaves(folder.path() / "data", journeyFrom("kyoto"), petRecord("pigeon"));
    Start start(folder.path() / "data", folder.path() / "defaults.json");
    // The appearance is set before the page exists, so the pickers and their menus are dark from
    // the start.
    start.model->setAppearancePreference({AppearancePreference::Kind::dark, {}});
    Page page(*start.model);
    const AppTheme& theme = start.model->viewEnvironment().theme;
    for (const char* name : {"settings.language", "settings.appearance", "roadStrip.style.setting"}) {
        SCOPED_TRACE(name);
        auto* picker = page.shown<PixelPicker>(name);
        ASSERT_NE(picker, nullptr);
        // A real click is used here instead of choose, because the list itself has to open. The
        // picker must show its menu without blocking, or the click would not return until the list
        // was closed.
        QTest::mouseClick(picker, Qt::LeftButton);
        Page::settle();
        QMenu* list = picker->menu();
        ASSERT_TRUE(list->isVisible());
        EXPECT_EQ(list->palette().color(QPalette::Window),
                  ThemeColors::color(theme, ThemeToken::surfaceRaised));
        EXPECT_EQ(list->palette().color(QPalette::WindowText), ThemeColors::color(theme, ThemeToken::text));
        // Lightness runs from 0 to 255, so below 128 is the darker half. The comparisons above
        // would also hold for a light theme applied consistently; this one shows that the theme in
        // force is a dark one.
        EXPECT_LT(list->palette().color(QPalette::Window).lightness(), 128) << "dark";
        // An open popup takes mouse input for itself, so it is closed before the next picker is
        // clicked.
        list->hide();
    }
}

TEST(SettingsPage, TheLoginSwitchWritesAndRemovesTheAutostartEntry) {
    TemporaryFolder folder;
    writeSaves(folder.path() / "data", journeyFrom("kyoto"), petRecord("pigeon"));
    Start start(folder.path() / "data", folder.path() / "defaults.json");
    // The entry goes into the temporary folder, so the test leaves the autostart folder of the
    // account that runs it alone.
    const fs::path autostartFolder = folder.path() / "autostart";
    XdgAutostart autostart(autostartFolder, "/usr/bin/tallyroam");
    LoginItemSetting login(&autostart);
    Page page(*start.model, &login);
    const fs::path entry = autostartFolder / XdgAutostart::entryName;

    page.click("settings.login");
    EXPECT_TRUE(fs::exists(entry));
    EXPECT_TRUE(page.shown<QAbstractButton>("settings.login")->isChecked());
    EXPECT_EQ(page.text("loginExplanation"), "");
    page.click("settings.login");
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(page.shown<QAbstractButton>("settings.login")->isChecked());

    // An entry that cannot be written shows the switch off and says why.
    fs::create_directories(entry / "inside");
    page.click("settings.login");
    EXPECT_FALSE(page.shown<QAbstractButton>("settings.login")->isChecked());
    EXPECT_EQ(page.text("loginExplanation"), L10n(Language::en)("settings.loginFailed"));
}

// The bad files are derived from a real export, so each one differs from an acceptable archive in
// a single known way.
TEST(SettingsPage, ABadArchiveIsRefusedInWordsAndBothSavesStayAsTheyWere) {
    TemporaryFolder folder;
    const fs::path data = folder.path() / "data";
    writeSaves(data, journeyFrom("kyoto"), petRecord("pigeon"));
    Start start(data, folder.path() / "defaults.json");
    const fs::path good = folder.path() / "good.json";
    start.model->exportSave(good);
    ASSERT_FALSE(start.model->archiveError());
    const std::string archive = fileBytes(good);
    Json forged = parseJson(archive);
    // Still well-formed JSON, but with an empty journey: it passes parsing and must be stopped by
    // the check of the save's contents.
    forged["journey"] = Json::object();
    Json tooNew = parseJson(archive);
    // A version above the current one has its own message, so the user learns that the save is
    // newer and not that it is damaged.
    tooNew["journey"]["version"] = JourneyState::currentVersion + 5;

    struct Case {
        const char* name;
        std::function<void(const fs::path&)> write;
        const char* key;
    };
    const std::vector<Case> cases = {
        {"truncated", [&](const fs::path& f) { writeBytes(f, archive.substr(0, archive.size() / 2)); },
         "archive.invalid"},
        {"forged", [&](const fs::path& f) { writeBytes(f, dumpJson(forged)); }, "archive.invalidSave"},
        {"too new", [&](const fs::path& f) { writeBytes(f, dumpJson(tooNew)); }, "archive.newerSave"},
        {"oversized",
         [&](const fs::path& f) {
             // resize_file pads the valid archive with zero bytes to one byte over the limit.
             // Those bytes would not parse either, so expecting the size message means that the
             // size is judged before the contents.
             writeBytes(f, archive);
             fs::resize_file(f, SaveStore::maximumArchiveBytes + 1);
         },
         "archive.tooLarge"},
        {"wrong kind", [&](const fs::path& f) { writeBytes(f, fileBytes(data / "care.json")); },
         "archive.invalid"},
    };
    // Taken as raw bytes before the first import, so even a rewrite with equal contents but other
    // formatting would be noticed.
    const std::string journey = fileBytes(data / "journey.json");
    const std::string care = fileBytes(data / "care.json");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The page is new for each case but the model is shared, so each refusal has to replace
        // the error left by the one before.
        Page page(*start.model);
        page.picked = folder.path() / (std::string(test.name) + ".json");
        test.write(*page.picked);
        page.click("settings.import");
        // The archive is checked before the user is asked to replace the saves, so a bad file does
        // not get as far as the question.
        EXPECT_EQ(page.confirmations, 0);
        const std::string words = page.text("archiveError");
        const L10n l10n(Language::en);
        // Some of these messages name the file at fault and some do not, so the text is accepted
        // with or without that argument.
        EXPECT_TRUE(words == l10n(test.key) || words == l10n(test.key, std::string("journey.json"))) << words;
        ASSERT_TRUE(start.model->recoveryError().has_value());
        EXPECT_EQ(start.model->recoveryError()->kind(), AppError::Kind::restore);
        EXPECT_EQ(fileBytes(data / "journey.json"), journey);
        EXPECT_EQ(fileBytes(data / "care.json"), care);
        // A refused import must leave the application usable: the error is reported, but the model
        // is not locked.
        EXPECT_FALSE(start.model->isLocked());
    }
}

TEST(SettingsPage, ExportProposesTheDaysNameAndWritesOnlyWhereTheUserChose) {
    TemporaryFolder folder;
    const fs::path data = folder.path() / "data";
    writeSaves(data, journeyFrom("kyoto"), petRecord("pigeon"));
    Start start(data, folder.path() / "defaults.json");
    Page page(*start.model);
    // savePlace is still empty here, so the dialog counts as cancelled: the name has been
    // proposed, and no error may be shown for a user who changed their mind.
    page.click("settings.export");  // cancelled
    EXPECT_EQ(page.proposed, "roam-save-2026-03-14.json");
    EXPECT_FALSE(start.model->archiveError());

    page.savePlace = folder.path() / "out.json";
    page.click("settings.export");
    ASSERT_TRUE(fs::exists(*page.savePlace));
    // The export is put through the store's own archive check, which throws on a file it would
    // refuse, so the written file is one that can be imported.
    EXPECT_NO_THROW(start.model->store().validateArchive(*page.savePlace));

    // Exporting over the live save would replace the journey with an archive, so this destination
    // has to be refused in words.
    page.savePlace = data / "journey.json";  // the store's own file
    page.click("settings.export");
    EXPECT_EQ(page.text("archiveError"), L10n(Language::en)("archive.protectedDestination"));
}

TEST(SettingsPage, TheEncounterRowsShowWhileOfferedOrWhileTheUserIsStillInStrayLetters) {
    using State = StrayLetterChoice::State;
    // available is the hub's offer, choice the user's stray letter state with empty for none made,
    // hubSameRide the hub's switch for same rides and sameRideOn the user's own. rows lists what
    // must be visible, in the order in which the loop below asks, not the order on the page.
    struct Case {
        const char* name;
        bool available;
        std::optional<State> choice;
        bool hubSameRide;
        bool sameRideOn;
        std::vector<std::string> rows;
    };
    // The same ride row needs the offer and either of its two switches: with hubSameRide false and
    // sameRideOn true it stays, so the user can still turn it off. Without the offer, the states
    // joined and leaving keep the stray letters row, while off or no choice shows nothing.
    const std::vector<Case> cases = {
        {"nothing offered", false, std::nullopt, false, false, {}},
        {"stray letters off", false, State::off, false, false, {}},
        {"offered", true, std::nullopt, false, false, {"settings.encounters", "settings.strayLetters"}},
        {"offered with same rides",
         true,
         std::nullopt,
         true,
         false,
         {"settings.encounters", "settings.sameRide", "settings.strayLetters"}},
        {"same ride still on",
         true,
         std::nullopt,
         false,
         true,
         {"settings.encounters", "settings.sameRide", "settings.strayLetters"}},
        {"joined, no longer offered",
         false,
         State::joined,
         false,
         false,
         {"settings.encounters", "settings.strayLetters"}},
        {"leaving",
         false,
         State::leaving,
         false,
         false,
         {"settings.encounters", "settings.strayLetters", "settings.strayLettersLeaving"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TemporaryFolder folder;
        writeSaves(folder.path() / "data", journeyFrom("kyoto"), petRecord("pigeon"));
        Start start(folder.path() / "data", folder.path() / "defaults.json");
        AppModel& model = *start.model;
        if (test.choice)
            model.setStrayLetterChoice(StrayLetterChoice{.state = *test.choice});
        // Encounters are turned off in each case, which shows that the rows do not depend on this
        // switch and sets up the dimming check at the end.
        model.setEncountersEnabled(false);
        model.updateHubBook([&](HubBook& book) { book.hubSameRideEnabled = test.hubSameRide; });
        model.setSameRideEnabled(test.sameRideOn);
        Page page(model, nullptr, [&](SettingsRuntime& runtime) {
            runtime.encounters.available = [&] { return test.available; };
            runtime.encounters.setStrayLettersParticipating = [](bool) {};
        });
        std::vector<std::string> rows;
        // Asked for as plain widgets, because the leaving note is a label and not a button like
        // the switches.
        for (const char* name : {"settings.encounters", "settings.sameRide", "settings.strayLetters",
                                 "settings.strayLettersLeaving"})
            if (page.shown<QWidget>(name) != nullptr)
                rows.push_back(name);
        EXPECT_EQ(rows, test.rows);
        // The rows before them stay whatever the encounters do.
        EXPECT_NE(page.shown<QAbstractButton>("settings.wishResolve"), nullptr);
        // With encounters off the rows under the switch are dimmed.
        for (const char* name : {"settings.sameRide", "settings.strayLetters"}) {
            // Rows that a case does not show are skipped here; whether they should be there was
            // settled by the comparison above.
            if (auto* row = page.shown<QAbstractButton>(name)) {
                EXPECT_FALSE(row->isEnabled()) << name;
            }
        }
    }
}

TEST(SettingsPage, TheEncountersSwitchAsksFirstAndOnlyTheAnswerChangesIt) {
    TemporaryFolder folder;
    const fs::path data = folder.path() / "data";
    const fs::path file = folder.path() / "defaults.json";
    writeSaves(data, journeyFrom("kyoto"), petRecord("pigeon"));
    {
        Start start(data, file);
        AppModel& model = *start.model;
        model.updateHubBook([&](HubBook& book) {
            book.snapshotEncountersAvailable = true;
        });  // the hub's offer, without a hub
        model.setEncountersEnabled(false);
        EncounterWork work(model, nullptr, nullptr, nullptr);
        // Notes the deleteRecords answer of each opt-out in order, before passing it on, since
        // both ways of turning off leave the model's switch in the same state.
        std::vector<bool> disabled;
        Page page(model, nullptr, [&](SettingsRuntime& runtime) {
            runtime.encounters = {.available = [&] { return work.encountersAvailable(); },
                                  .requestEnabled = [&](bool on) { work.requestEncountersEnabled(on); },
                                  .confirmConsent = [&] { work.confirmEncounterConsent(); },
                                  .disable =
                                      [&](bool deleteRecords) {
                                          disabled.push_back(deleteRecords);
                                          work.disableEncounters(deleteRecords);
                                      },
                                  .setStrayLettersParticipating = {}};
        });

        page.click("settings.encounters");
        EXPECT_TRUE(page.dialogShown("encounterConsent"));
        EXPECT_FALSE(page.checked("settings.encounters")) << "the switch waits for the answer";
        page.answer("encounterConsent", "encounter.cancel");
        EXPECT_FALSE(page.dialogShown("encounterConsent"));
        EXPECT_FALSE(model.showingEncounterConsent());
        EXPECT_FALSE(model.encountersEnabled());

        // The cancelled attempt left nothing behind, so a second click asks again from the start.
        page.click("settings.encounters");
        page.answer("encounterConsent", "encounter.confirmConsent");
        EXPECT_FALSE(page.dialogShown("encounterConsent"));
        EXPECT_TRUE(model.encountersEnabled());
        EXPECT_TRUE(page.checked("settings.encounters"));

        // Turning off asks too; the way back leaves encounters on.
        page.click("settings.encounters");
        EXPECT_TRUE(page.dialogShown("encounterOptOut"));
        EXPECT_TRUE(page.checked("settings.encounters"));
        page.answer("encounterOptOut", "encounter.cancel");
        EXPECT_FALSE(page.dialogShown("encounterOptOut"));
        EXPECT_FALSE(model.showingEncounterOptOut());
        EXPECT_TRUE(model.encountersEnabled());
        EXPECT_TRUE(disabled.empty());

        // Something else raising the flag opens the dialog as well.
        model.setShowingEncounterOptOut(true);
        Page::settle();
        page.answer("encounterOptOut", "encounter.disableDelete");
        EXPECT_EQ(disabled, std::vector<bool>{true});
        EXPECT_FALSE(model.encountersEnabled());
        EXPECT_FALSE(model.showingEncounterOptOut());

        // Turning encounters off also ends the earlier consent: each way back on goes through the
        // consent dialog again, whether the records were deleted or kept.
        page.click("settings.encounters");
        page.answer("encounterConsent", "encounter.confirmConsent");
        page.click("settings.encounters");
        page.answer("encounterOptOut", "encounter.disableKeep");
        EXPECT_EQ(disabled, (std::vector<bool>{true, false}));
        EXPECT_FALSE(model.encountersEnabled());
        // The test ends with encounters on after two opt-outs, so the stored true and the restart
        // below check the last answer rather than a leftover from the first.
        page.click("settings.encounters");
        page.answer("encounterConsent", "encounter.confirmConsent");
        EXPECT_EQ(storedDefaults(file)["encountersEnabled"], Json(true));
    }
    Start again(data, file);
    EXPECT_TRUE(again.model->encountersEnabled());
}

TEST(SettingsPage, TheStrayLettersSwitchJoinsAndLeavesThroughTheFlow) {
    CorrespondenceFixture f;
    Page page(*f.model, nullptr, [&](SettingsRuntime& runtime) {
        runtime.encounters.available = [] { return true; };
        runtime.encounters.setStrayLettersParticipating = [&](bool on) { f.flow->setParticipating(on); };
    });
    // The leave goes out whatever the hub's switch says; it fails this once, or an answer that came back
    // while the click settles would turn "leaving" into "off" before the page is looked at.
    f.hub.script("POST /v1/stray-letters/leave", {.status = 503, .times = 1});
    page.click("settings.strayLetters");
    // The click alone gives joining: the state and the switch change at once, before the hub's
    // answer has been dealt with.
    ASSERT_TRUE(f.model->strayLetterChoice());
    EXPECT_EQ(f.model->strayLetterChoice()->state, StrayLetterChoice::State::joining);
    EXPECT_TRUE(page.checked("settings.strayLetters"));
    EXPECT_EQ(page.shown<PixelLabel>("settings.strayLettersLeaving"), nullptr);
    f.settle();

    page.click("settings.strayLetters");
    EXPECT_EQ(f.model->strayLetterChoice()->state, StrayLetterChoice::State::leaving);
    EXPECT_FALSE(page.checked("settings.strayLetters"));
    EXPECT_EQ(page.text("settings.strayLettersLeaving"), L10n(Language::en)("settings.strayLettersLeaving"));
    f.settle();

    // With encounters off the switch ignores clicks.
    f.model->setEncountersEnabled(false);
    Page::settle();
    // The whole choice is kept and compared, not just its state, so a click on the dimmed switch
    // may not alter any part of it.
    const auto before = f.model->strayLetterChoice();
    page.click("settings.strayLetters");
    EXPECT_EQ(f.model->strayLetterChoice(), before);
}

TEST(SettingsPage, TheDesktopNotesSayWhatThisDesktopCannotDo) {
    TemporaryFolder folder;
    writeSaves(folder.path() / "data", journeyFrom("kyoto"), petRecord("pigeon"));
    Start start(folder.path() / "data", folder.path() / "defaults.json");
    const L10n l10n(Language::en);
    // One flag drives both settings in opposite senses: with true the floating note is absent and
    // the refusal note present, with false the reverse. Each note is so seen both shown and
    // missing.
    for (const bool floats : {true, false}) {
        SCOPED_TRACE(floats ? "floating, notifications refused" : "Wayland only");
        Page page(*start.model, nullptr, [&](SettingsRuntime& runtime) {
            runtime.desktopSupportsFloating = [floats] { return floats; };
            runtime.notificationsRefused = floats;
        });
        EXPECT_EQ(page.text("floatingUnavailable"), floats ? "" : l10n("settings.floatingUnavailable"));
        // Notifications belong to the desktop: the page says so and offers nothing to open, and says
        // where to allow them once the desktop refused them.
        EXPECT_EQ(page.text("notificationsDesktop"), l10n("settings.notificationsDesktop"));
        EXPECT_EQ(page.text("notificationsDenied"), floats ? l10n("settings.notificationsDenied") : "");
        EXPECT_EQ(page.shown<QAbstractButton>("settings.openSystemSettings"), nullptr);
    }
}

TEST(SettingsPage, RideProgressCountsTheBookAgainstTheCatalogue) {
    TemporaryFolder folder;
    writeSaves(folder.path() / "data", journeyFrom("kyoto"), petRecord("pigeon"));
    Start start(folder.path() / "data", folder.path() / "defaults.json");
    AppModel& model = *start.model;
    ASSERT_TRUE(model.catalog());
    const auto& vehicles = model.catalog()->vehicles().all();
    ASSERT_FALSE(vehicles.empty());
    // Taken from the loaded catalogue, so adding vehicles does not break the test.
    const auto count = static_cast<std::int64_t>(vehicles.size());
    const L10n l10n(Language::en);
    EXPECT_EQ(SettingsView::rideProgress(model, l10n), l10n("rides.progress", std::int64_t{0}, count));

    JourneyState journey = *model.state();
    RideTicket ticket;
    ticket.vehicle = vehicles.front();
    journey.rideBook[ticket.vehicle.id] = ticket;
    ticket.vehicle.id = "retired-tram";  // no longer in the catalogue: counts in both numbers
    // The book is keyed by vehicle id, so reusing the ticket under a changed id makes a second
    // entry. With a catalogue of 40 the text goes from 0 of 40 to 2 of 41, so the number ridden
    // cannot exceed the total.
    journey.rideBook[ticket.vehicle.id] = ticket;
    model.setState(journey);
    EXPECT_EQ(SettingsView::rideProgress(model, l10n), l10n("rides.progress", std::int64_t{2}, count + 1));

    // Before the first journey there is no book to count.
    TemporaryFolder bare;
    Start first(bare.path() / "data", bare.path() / "defaults.json");
    ASSERT_FALSE(first.model->state());
    EXPECT_EQ(SettingsView::rideProgress(*first.model, l10n), std::nullopt);
}

TEST(SettingsPage, TheAcknowledgementsOpenClosedAndEachLinkOpensItsPage) {
    TemporaryFolder folder;
    writeSaves(folder.path() / "data", journeyFrom("kyoto"), petRecord("pigeon"));
    Start start(folder.path() / "data", folder.path() / "defaults.json");
    std::vector<std::string> opened;
    Page page(*start.model, nullptr, [&](SettingsRuntime& runtime) {
        // Records the address and reports success through the comma operator, so no browser is
        // started by the test.
        runtime.open = [&](const std::string& address) { return opened.push_back(address), true; };
    });
    auto* group = page.shown<PixelDisclosure>("acknowledgements");
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->isExpanded());
    // The group must be open before the links are clicked, because click finds only widgets that
    // are not hidden.
    QTest::mouseClick(group->header(), Qt::LeftButton);
    Page::settle();
    ASSERT_TRUE(group->isExpanded());

    for (const Language language : {Language::en, Language::zhHans}) {
        for (const SettingsView::Credit& credit : SettingsView::credits(L10n(language))) {
            SCOPED_TRACE(credit.label);
            EXPECT_FALSE(credit.label.empty());
            EXPECT_EQ(credit.label.find("settings."), std::string::npos);  // a text, not a missing key
            if (credit.address) {
                EXPECT_TRUE(credit.address->starts_with("https://"));
            }
        }
    }
    for (const SettingsView::Credit& credit : SettingsView::credits(L10n(Language::en))) {
        if (!credit.address)
            continue;
        // Emptied before each click, so the comparison proves that one click opens exactly one
        // page and that it is the right one.
        opened.clear();
        // The link buttons carry their address as object name, which is how the click finds the
        // one for this credit.
        page.click(credit.address->c_str());
        EXPECT_EQ(opened, std::vector<std::string>{*credit.address});
    }
}

}  // namespace
}  // namespace roam::app
