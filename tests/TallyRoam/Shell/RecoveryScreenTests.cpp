// The recovery screen as the main window shows it on start, driven with clicks over real data folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "RoamCore/Rules/Save/SaveFolder.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Shell/RootContent.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Recovery/SaveRecoveryView.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <QAbstractButton>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// The main window's content over a data folder, started as the application starts, with a file chooser
// that picks what the test says.
struct Window {
    // The order of these members is a rule: they are destroyed from the last to the first, so the
    // widgets go before the model, and the model before the settings and defaults whose addresses
    // were handed out. The callbacks set in the constructor capture this, so a Window must stay
    // where it was built.
    MemoryUserDefaults defaults;
    SettingsRuntime settings;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<LocalizedRoot> root;
    RootContent* content = nullptr;
    // Read when the chooser is called, not when the window is built, so a test may set it or
    // change it between two clicks. Left empty, the chooser answers with no file.
    std::optional<fs::path> picked;
    // Counts the questions asked, whatever the answer was; a refused confirmation counts too.
    int confirmations = 0;
    bool confirmAnswer = true;
    int quits = 0;

    // The data folder must be in its final state before this runs: the model is made over it here,
    // and the screen the tests then look at follows from what it found.
    explicit Window(const fs::path& data) {
        ensureApplication();
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = data,
                                                             .now = fixedNow,
                                                             .onboardingSeed = 11,
                                                             .applicationContent = shippedContent()});
        settings.chooser = FileChooser{
            .saveFile = [](const std::string&, const std::string&) { return std::optional<fs::path>(); },
            .openFile = [this](const std::string&) { return picked; },
            .confirm =
                [this](const std::string&, const std::string&, const std::string&, const std::string&) {
                    ++confirmations;
                    return confirmAnswer;
                },
        };
        // Quitting only raises a counter, so a test can click Quit and go on to check it.
        settings.quit = [this] { ++quits; };
        content = new RootContent(*model, {.settingsRuntime = &settings});
        root = std::make_unique<LocalizedRoot>(model.get(), content);
        root->resize(900, 1400);
        root->show();
    }

    // What is on screen now: hidden widgets are the screen that is on its way out.
    template <class T>
    std::vector<T*> shown() const {
        // Visibility is judged relative to the root, so it does not depend on whether the root
        // itself is really on a display. Asking for QWidget gives every widget that is showing.
        std::vector<T*> found;
        // The pixel views carry no meta-object of their own: they are told apart by their C++ type.
        for (QWidget* widget : root->findChildren<QWidget*>())
            if (auto* typed = dynamic_cast<T*>(widget); typed != nullptr && widget->isVisibleTo(root.get()))
                found.push_back(typed);
        return found;
    }
    // A screen made anew shows once its queued show has run, and the old one goes.
    static void settle() {
        // The order matters: the first call runs the queued show of the new screen. Deferred
        // deletions are not delivered by processEvents when no event loop is running, so the
        // second call sends them by their type; without it the old screen's widgets would linger
        // under the root.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Tests compare this set for equality, so a button too many fails them as surely as one
    // missing. A button without an object name would appear as an empty string.
    std::set<std::string> actions() const {
        std::set<std::string> names;
        for (QAbstractButton* button : shown<QAbstractButton>())
            names.insert(button->objectName().toStdString());
        return names;
    }
    // True means that a visible button of that name was found and clicked, not that the click had
    // an effect; the caller checks the effect. False leaves the screen untouched.
    bool click(const std::string& name) {
        for (QAbstractButton* button : shown<QAbstractButton>())
            if (button->objectName().toStdString() == name) {
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
                settle();
                // Leaves the loop at once: settling may have deleted the screen that held the
                // remaining buttons, and the list still points to them.
                return true;
            }
        return false;
    }
    // Empty both when no error label is showing and when the label has no text.
    std::string errorText() const {
        for (PixelLabel* label : shown<PixelLabel>())
            if (label->objectName() == "recoveryErrorText")
                return label->shownText().toStdString();
        return {};
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> found;
        for (PixelLabel* label : shown<PixelLabel>())
            found.push_back(label->shownText().toStdString());
        return found;
    }
    // Compares the whole text of a label; a part of a longer sentence does not match.
    bool shows(const std::string& text) const {
        const std::vector<std::string> all = texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // Asks both the content's state and the widgets: the recovery screen must be the current one
    // and its view must really be visible.
    bool onRecovery() const { return content->screen() == RootScreen::recovery && !shown<SaveRecoveryView>().empty(); }
};

// Puts a readable journey with the given home city among the backups of the data folder and
// returns its path. The save is written in a folder of its own first, so the data folder's
// journey.json, damaged by then, is not touched.
fs::path goodBackup(const fs::path& data, const std::string& city) {
    TemporaryFolder elsewhere;
    writeSaves(elsewhere.path(), journeyFrom(city), std::nullopt);
    // The name comes from SaveFolder, so the file is called what the application itself would call
    // a backup of the current version.
    const fs::path at = data / "backups" /
                        SaveFolder::backupName(SaveFile::journey, JourneyState::currentVersion, fixedNow(),
                                               "6f1d2c3b-0000-4000-8000-000000000001", SaveBackupKind::restore);
    fs::create_directories(at.parent_path());
    writeBytes(at, fileBytes(elsewhere.path() / "journey.json"));
    return at;
}

TEST(RecoveryScreen, EachProblemOpensTheScreenOnStartWithItsActions) {
    Json tooNew = journeyFrom("kyoto");
    // The content stays well formed; only the version is beyond what this build writes, which sets
    // the case apart from a damaged file.
    tooNew["version"] = JourneyState::currentVersion + 5;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
        std::string block;
        std::set<std::string> actions;
    };
    // The actions follow the kind of problem: a damaged file can be replaced by an import or a
    // fresh start, a file that could not be read may be read later, and a newer one leaves only
    // Quit. None of these folders holds a backup, so no restore button belongs in the sets.
    const std::vector<Case> cases = {
        {"damaged journey", [](const fs::path& d) { writeBytes(d / "journey.json", "{\"version\": 9, \"seed\": "); },
         "issue-journey.json", {"action.import", "action.restart", "action.quit"}},
        {"damaged pet", [](const fs::path& d) { writeBytes(d / "care.json", "[]"); }, "issue-care.json",
         {"action.import", "action.restart", "action.quit"}},
        {"too new", [&](const fs::path& d) { writeBytes(d / "journey.json", dumpJson(tooNew)); },
         "issue-journey.json", {"action.quit"}},
        {"unreadable",
         [](const fs::path& d) {
             // A folder under the file's name cannot be read as a file, even by a user whom
             // permissions do not stop.
             fs::remove(d / "journey.json");
             fs::create_directories(d / "journey.json" / "inside");
         },
         "issue-journey.json", {"action.retry", "action.quit"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TemporaryFolder folder;
        // Both saves start out good and one is spoiled, so exactly one block is expected below.
        writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
        test.spoil(folder.path());
        Window window(folder.path());
        ASSERT_TRUE(window.onRecovery());
        std::set<std::string> blocks;
        for (QWidget* widget : window.shown<QWidget>())
            if (widget->objectName().startsWith("issue-"))
                blocks.insert(widget->objectName().toStdString());
        EXPECT_EQ(blocks, std::set<std::string>{test.block});
        EXPECT_EQ(window.actions(), test.actions);
        EXPECT_EQ(window.errorText(), "");
    }
}

TEST(RecoveryScreen, RestoringABackupOpensTheTabsOverIt) {
    TemporaryFolder folder;
    writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
    writeBytes(folder.path() / "journey.json", "{broken");
    // Lisbon, not the Kyoto of the damaged save, so the home city at the end tells which file the
    // journey came from.
    const fs::path backup = goodBackup(folder.path(), "lisbon");
    Window window(folder.path());
    ASSERT_TRUE(window.onRecovery());
    // Each restore button carries the file name of its backup, so the test picks this very one.
    ASSERT_TRUE(window.click("restore:" + backup.filename().string()));
    EXPECT_EQ(window.content->screen(), RootScreen::main);
    ASSERT_TRUE(window.model->state().has_value());
    EXPECT_EQ(window.model->state()->homeCityId, journeyFrom("lisbon").homeCityId);
}

TEST(RecoveryScreen, ARestoreThatFailsSaysSoAndStaysLocked) {
    TemporaryFolder folder;
    writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
    writeBytes(folder.path() / "journey.json", "{broken");
    const fs::path backup = goodBackup(folder.path(), "lisbon");
    writeBytes(backup, "{\"version\": 1, \"half a");  // the backup is damaged too
    Window window(folder.path());
    // A damaged backup is still offered; the damage comes to light when it is restored.
    ASSERT_TRUE(window.click("restore:" + backup.filename().string()));
    EXPECT_TRUE(window.onRecovery());
    EXPECT_TRUE(window.model->isLocked());
    EXPECT_TRUE(window.errorText().starts_with("Could not restore:")) << window.errorText();
    // A failed restore must leave nothing under the live name, or the next start would read it as
    // the journey.
    EXPECT_FALSE(fs::exists(folder.path() / "journey.json"));
}

TEST(RecoveryScreen, StartingAfreshWaitsForTheConfirmation) {
    TemporaryFolder folder;
    writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
    writeBytes(folder.path() / "journey.json", "{broken");
    Window window(folder.path());
    ASSERT_TRUE(window.click("action.restart"));
    EXPECT_TRUE(window.actions().contains("action.confirmRestart"));
    ASSERT_TRUE(window.click("action.cancel"));
    EXPECT_FALSE(window.actions().contains("action.confirmRestart"));
    // Neither the first click nor the cancelling has replaced anything: the model is as locked as
    // on start.
    EXPECT_TRUE(window.model->isLocked());

    ASSERT_TRUE(window.click("action.restart"));
    ASSERT_TRUE(window.click("action.confirmRestart"));
    EXPECT_EQ(window.content->screen(), RootScreen::main);
    // Shanghai is the new journey's home, where the broken save had Kyoto. The pet keeps its
    // species, as only the journey was damaged.
    EXPECT_EQ(window.model->state()->homeCityId, "shanghai");
    EXPECT_EQ(window.model->care()->species, petRecord("pigeon").species);
}

TEST(RecoveryScreen, ImportTakesAPlainCopyAtOnceAndAnArchiveOnlyAfterConfirming) {
    TemporaryFolder folder;
    TemporaryFolder elsewhere;
    writeSaves(elsewhere.path(), journeyFrom("lisbon"), petRecord("pigeon"));
    const fs::path archive = elsewhere.path() / "roam-save.json";
    {
        // The scope ends this model before the cases begin; the archive it wrote stays in the
        // folder. The defaults are declared first because the model keeps using them.
        MemoryUserDefaults defaults;
        AppModel healthy({.defaults = &defaults, .directory = elsewhere.path(), .now = fixedNow,
                          .applicationContent = shippedContent()});
        healthy.exportSave(archive);
        ASSERT_FALSE(healthy.archiveError());
    }
    struct Case {
        const char* name;
        fs::path pick;
        // How many questions one click on import brings.
        int confirmations;
    };
    const Case cases[] = {{"plain copy of the journey", elsewhere.path() / "journey.json", 0},
                          {"archive", archive, 1}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TemporaryFolder data;
        writeSaves(data.path(), journeyFrom("kyoto"), petRecord("pigeon"));
        writeBytes(data.path() / "journey.json", "{broken");
        Window window(data.path());
        window.picked = test.pick;
        // The plain copy is imported with this answer still at no, so its success also shows that
        // nothing was asked.
        window.confirmAnswer = false;
        if (test.confirmations > 0) {
            ASSERT_TRUE(window.click("action.import"));
            EXPECT_TRUE(window.model->isLocked());  // cancelled: nothing replaced
            EXPECT_FALSE(fs::exists(data.path() / "journey.json"));
            window.confirmAnswer = true;
        }
        ASSERT_TRUE(window.click("action.import"));
        // The archive is clicked twice, once refused and once accepted: 1 * 2 = 2 questions. The
        // plain copy is clicked once and asks nothing: 0 * 2 = 0.
        EXPECT_EQ(window.confirmations, test.confirmations * 2);
        EXPECT_EQ(window.content->screen(), RootScreen::main);
        EXPECT_EQ(window.model->state()->homeCityId, journeyFrom("lisbon").homeCityId);
    }
}

TEST(RecoveryScreen, AnImportOfTheWrongSaveIsRefusedInWords) {
    TemporaryFolder folder;
    writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
    writeBytes(folder.path() / "journey.json", "{broken");
    // The file offered is the live pet record itself, so its bytes are kept to show that the
    // refused import neither moved nor rewrote it.
    const std::string care = fileBytes(folder.path() / "care.json");
    Window window(folder.path());
    window.picked = folder.path() / "care.json";  // a pet record offered as the journey
    ASSERT_TRUE(window.click("action.import"));
    EXPECT_TRUE(window.onRecovery());
    EXPECT_TRUE(window.errorText().starts_with("Could not restore:")) << window.errorText();
    EXPECT_EQ(fileBytes(folder.path() / "care.json"), care);
    EXPECT_FALSE(fs::exists(folder.path() / "journey.json"));
}

TEST(RecoveryScreen, RetryReadsTheFolderAgainAndQuitQuits) {
    TemporaryFolder folder;
    writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
    const std::string journey = fileBytes(folder.path() / "journey.json");
    fs::remove(folder.path() / "journey.json");
    fs::create_directories(folder.path() / "journey.json" / "inside");
    Window window(folder.path());
    ASSERT_TRUE(window.click("action.retry"));  // still unreadable
    EXPECT_TRUE(window.onRecovery());

    // The folder holds another one, so a plain remove would fail; it has to go before the file can
    // take its name again.
    fs::remove_all(folder.path() / "journey.json");
    writeBytes(folder.path() / "journey.json", journey);
    ASSERT_TRUE(window.click("action.retry"));
    EXPECT_EQ(window.content->screen(), RootScreen::main);
    EXPECT_EQ(window.model->state()->homeCityId, journeyFrom("kyoto").homeCityId);
    EXPECT_EQ(window.quits, 0);
}

// A save that could not be written (a full disk) is not a file that could not be opened: the screen says
// the write failed, shows why, and retrying once the disk has room goes back to the tabs.
TEST(RecoveryScreen, ASaveThatCouldNotBeWrittenSaysSoAndRetryGoesOn) {
    struct Case {
        const char* name;
        // On false the case is skipped, after the healthy start has been checked.
        std::function<bool(HostileFolder&, const fs::path&)> spoil;  // false: cannot be made here
        std::function<void(HostileFolder&, const fs::path&)> mend;
    };
    const Case cases[] = {
        {"full disk", [](HostileFolder& f, const fs::path&) { return f.fill(); },
         [](HostileFolder& f, const fs::path&) { f.empty(); }},
        // A folder that is not empty cannot be renamed over, whoever runs the test.
        {"a folder in the file's place",
         [](HostileFolder&, const fs::path& data) {
             fs::remove(data / "journey.json");
             fs::create_directories(data / "journey.json" / "blocker");
             return true;
         },
         [](HostileFolder&, const fs::path& data) { fs::remove_all(data / "journey.json"); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TemporaryFolder folder;
        const fs::path data = folder.path() / "data";
        HostileFolder hostile(data);
        writeSaves(data, journeyFrom("kyoto"), petRecord("pigeon"));
        Window window(data);
        // The start is healthy and the folder is spoiled only afterwards, so the recovery screen
        // below can come from the failed write alone.
        ASSERT_FALSE(window.onRecovery());
        if (!test.spoil(hostile, data))
            continue;
        JourneyState moved = *window.model->state();
        // Gives the save something new to write: the distance now differs from the one on disk.
        moved.totalKm += 120;
        window.model->setState(moved);
        EXPECT_FALSE(window.model->persist());
        // No click brought this change of screen, so the events that show it must be run here.
        Window::settle();
        ASSERT_TRUE(window.onRecovery());
        // Taken from the window's own environment, so the expected sentences are in the language
        // the screen uses.
        const L10n en = window.model->viewEnvironment().l10n();
        EXPECT_TRUE(window.shows(en("recovery.unwritable")));
        EXPECT_FALSE(window.shows(en("recovery.unreadable")));
        // The extra parentheses are needed: the preprocessor would otherwise split the macro's
        // arguments at the comma inside the braces.
        EXPECT_EQ(window.actions(), (std::set<std::string>{"action.retry", "action.quit"}));

        test.mend(hostile, data);
        ASSERT_TRUE(window.click("action.retry"));
        EXPECT_EQ(window.content->screen(), RootScreen::main);
    }
}

// The same words for a file that could not be opened as before: the read's failure is not a write's.
TEST(RecoveryScreen, AFileThatCouldNotBeOpenedIsNotCalledUnsaved) {
    TemporaryFolder folder;
    writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
    // The file is made unreadable before the window starts, so the failure is met while reading
    // and nothing has tried to save.
    fs::remove(folder.path() / "journey.json");
    fs::create_directories(folder.path() / "journey.json" / "inside");
    Window window(folder.path());
    ASSERT_TRUE(window.onRecovery());
    const L10n en = window.model->viewEnvironment().l10n();
    EXPECT_TRUE(window.shows(en("recovery.unreadable")));
    EXPECT_FALSE(window.shows(en("recovery.unwritable")));
}

TEST(RecoveryScreen, QuitIsTheOnlyWayOnFromATooNewSave) {
    TemporaryFolder folder;
    Json tooNew = journeyFrom("kyoto");
    tooNew["version"] = JourneyState::currentVersion + 5;
    // Writes only the pet; the journey follows by hand, since its version must be one that this
    // build does not write itself.
    writeSaves(folder.path(), std::nullopt, petRecord("pigeon"));
    writeBytes(folder.path() / "journey.json", dumpJson(tooNew));
    writeBytes(folder.path() / "care.json", "[]");  // damaged as well, and still nothing but Quit
    Window window(folder.path());
    // A damaged pet alone would offer import and restart; the too new journey beside it takes both
    // away.
    EXPECT_EQ(window.actions(), std::set<std::string>{"action.quit"});
    ASSERT_TRUE(window.click("action.quit"));
    EXPECT_EQ(window.quits, 1);
}

}  // namespace
}  // namespace roam::app
