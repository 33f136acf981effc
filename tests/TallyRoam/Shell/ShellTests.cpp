#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <algorithm>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Localization/L10nKeys.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/InstanceLock.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Shell/Application.hpp"
#include "TallyRoam/Shell/LetterNotifications.hpp"
#include "TallyRoam/Shell/StatusMenu.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/PrivateBus.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Shell/ShellTestSupport.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QDBusMessage>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QVariantMap>

namespace roam::app {

// A notification server on the private bus: records what it shows and can report a click.
class NotificationServerStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    struct Shown {
        QString summary;
        QString body;
        QStringList actions;
    };
    std::vector<Shown> shown;

  public slots:
    QStringList GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("actions")}; }
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int) {
        shown.push_back({summary, body, actions});
        return static_cast<uint>(shown.size() + 40);
    }
};

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testsupport::waitUntil;

// ---- the status menu

std::vector<std::string> titles(const std::vector<StatusMenuEntry>& entries) {
    std::vector<std::string> result;
    for (const StatusMenuEntry& entry : entries)
        result.push_back(entry.title.empty() ? "—" : entry.title);
    return result;
}

TEST(StatusMenu, LockedSavesLeaveOnlyOpenAndQuitAndTodaysLineCountsTokensAndMail) {
    const L10n l10n(Language::en);
    StatusMenuState locked{.lockedOrOnboarding = true, .notchEnabled = true};
    EXPECT_EQ(titles(statusMenu(locked, l10n)),
              (std::vector<std::string>{"Open TallyRoam", "Quit TallyRoam"}));
    locked.availableUpdate = "2.1";
    EXPECT_EQ(titles(statusMenu(locked, l10n)).size(), 4u);

    struct Case {
        std::optional<std::int64_t> tokens;
        std::int64_t unread;
        std::string line;
    };
    for (const Case& c : std::vector<Case>{{std::nullopt, 0, "Today: 0 km"},
                                           {2'600'000, 0, "Today: 3 km"},
                                           {1'000'000, 1234, "Today: 1 km · New mail: 1,234"}}) {
        const StatusMenuState open{
            .updatesFromPackages = true, .todayTokens = c.tokens, .unread = c.unread, .notchEnabled = true};
        const std::vector<StatusMenuEntry> entries = statusMenu(open, l10n);
        ASSERT_GE(entries.size(), 10u);
        EXPECT_EQ(entries[0].title, "Open the Post Office");
        EXPECT_EQ(entries[1].title, c.line);
        EXPECT_FALSE(entries[1].enabled);
        EXPECT_EQ(entries[4].checked, true);   // the notch switch
        EXPECT_EQ(entries[5].checked, false);  // the floating pet
        EXPECT_EQ(entries.back().action, StatusAction::quit);
        // No updater: the menu says where updates come from, as a line that cannot be clicked.
        EXPECT_FALSE(entries[entries.size() - 2].enabled);
        EXPECT_EQ(entries[entries.size() - 2].title, "Updates come with your system’s packages");
    }
}

TEST(StatusMenu, ADesktopThatCannotKeepThePetOnTopSaysSoInOneLineUnderTheSwitch) {
    for (const Language language : {Language::en, Language::zhHans}) {
        const L10n l10n(language);
        StatusMenuState state{.floatingEnabled = true};
        std::vector<std::string> shown = titles(statusMenu(state, l10n));
        EXPECT_EQ(std::count(shown.begin(), shown.end(), l10n("menu.surfacesUnavailable")), 0);
        state.surfacesUnavailable = true;
        const std::vector<StatusMenuEntry> entries = statusMenu(state, l10n);
        const auto line = std::find_if(entries.begin(), entries.end(), [&](const StatusMenuEntry& entry) {
            return entry.title == l10n("menu.surfacesUnavailable");
        });
        ASSERT_NE(line, entries.end());
        EXPECT_FALSE(line->enabled);
        EXPECT_EQ((line - 1)->action, StatusAction::toggleFloating) << "right under the pet's switch";
        EXPECT_EQ(line->title.find('\n'), std::string::npos);
    }
}

// ---- the morning letter

Letter letter(std::int64_t id, Instant deliverAt, Letter::Kind kind = Letter::Kind::daily) {
    Letter made;
    made.id = id;
    made.kind = kind;
    made.deliverAt = deliverAt;
    made.cityId = "shanghai";
    (*made.texts)["en"] = "The tea house opens at dawn. I waited outside with the cats.";
    (*made.texts)["zh-Hans"] = "茶馆天一亮就开门。我和猫一起在门外等着。";
    return made;
}

TEST(LetterNotifications, TheLatestDueLetterIsChosenOnceADayAndPastTheLastOneCovered) {
    const Calendar utc = Calendar::gregorian("UTC");
    const Instant now = testsupport::fixedNow();  // 10:00
    const Instant morning = Instant{now.seconds - 3600};
    JourneyState journey = testsupport::journeyFrom("shanghai");
    journey.letters = {letter(41, morning), letter(42, morning), letter(43, Instant{now.seconds + 60}),
                       letter(44, morning, Letter::Kind::departure)};
    journey.letters.push_back(letter(45, morning));
    journey.letters.back().read = true;
    journey.letters.push_back(letter(46, morning));
    journey.letters.back().photoFile = "photo.png";

    MemoryUserDefaults defaults;
    auto choice = LetterNotifications::choose(journey, now, utc, defaults);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->letterID, 42);  // same instant: the larger id
    EXPECT_EQ(choice->coveredID, 42);

    defaults.set(LetterNotifications::lastSentJourneyKey, LetterNotifications::journeyKey(journey));
    defaults.set(LetterNotifications::lastSentLetterKey, 42);
    EXPECT_FALSE(LetterNotifications::choose(journey, now, utc, defaults));  // nothing new
    defaults.set(LetterNotifications::lastSentJourneyKey, "1:2020-01-01");   // another journey starts afresh
    EXPECT_EQ(LetterNotifications::choose(journey, now, utc, defaults)->letterID, 42);
    defaults.set(LetterNotifications::lastSentDateKey, DayKey::string(now, utc));
    EXPECT_FALSE(LetterNotifications::choose(journey, now, utc, defaults));  // already sent today

    // A memory letter counts on its own day only, whatever the stored id; the others' largest id is kept.
    MemoryUserDefaults fresh;
    fresh.set(LetterNotifications::lastSentJourneyKey, LetterNotifications::journeyKey(journey));
    fresh.set(LetterNotifications::lastSentLetterKey, 40);
    journey.letters.push_back(letter(5, Instant{now.seconds - 60}, Letter::Kind::memory));
    choice = LetterNotifications::choose(journey, now, utc, fresh);
    EXPECT_EQ(choice->letterID, 5);
    EXPECT_EQ(choice->coveredID, 42);
    journey.letters.back().deliverAt = Instant{now.seconds - 86400};
    EXPECT_EQ(LetterNotifications::choose(journey, now, utc, fresh)->letterID, 42);
}

TEST(LetterNotifications, TheTitleNamesWhereTheLetterWasWrittenNotTheCityLastLeft) {
    const CityCatalog& catalog = testsupport::shippedCatalog();
    Letter inTown = letter(9, testsupport::fixedNow());
    Letter road = inTown;  // written after leaving Shanghai, on the way to Kyoto
    road.transitTargetId = "kyoto";
    for (const Language language : {Language::en, Language::zhHans}) {
        const L10n l10n(language);
        const std::string shanghai = l10n.cityName(catalog.city("shanghai"));
        const std::string kyoto = l10n.cityName(catalog.city("kyoto"));
        EXPECT_EQ(LetterNotifications::title(inTown, l10n, "Letty", catalog),
                  l10n("notification.letterTitle", std::string("Letty"), shanghai));
        const std::string onRoad = LetterNotifications::title(road, l10n, "Letty", catalog);
        EXPECT_EQ(onRoad, l10n("notification.letterTitleOnRoad", std::string("Letty"), kyoto));
        EXPECT_EQ(onRoad.find(shanghai), std::string::npos) << onRoad;
    }
    EXPECT_EQ(LetterNotifications::title(road, L10n(Language::en), "Letty", catalog),
              "A letter from Letty on the way to Kyoto");
}

TEST(LetterNotifications, FirstSentenceIsTrimmedAndEmptyTextHasNone) {
    EXPECT_EQ(LetterNotifications::firstSentence("  The tea house opens at dawn. I waited."),
              "The tea house opens at dawn.");
    EXPECT_EQ(LetterNotifications::firstSentence("茶馆天一亮就开门。我等着。"), "茶馆天一亮就开门。");
    EXPECT_EQ(LetterNotifications::firstSentence("   "), "");
}

// ---- the running application

// A data folder with a journey and a pet, plus private config and runtime folders, as the process sees them.
class RunningShell : public testsupport::ShellFolders {
  protected:
    void SetUp() override {
        ShellFolders::SetUp();
        JourneyState journey = testsupport::journeyFrom("shanghai");
        const Instant delivered{Instant::now().seconds - 3600};
        journey.letters.push_back(letter(7, delivered));
        journey.letters.push_back(letter(8, delivered));
        writeJourney(journey);
    }

    // The second copy, run as the user would: its exit status, or -1 when it did not end.
    int secondCopy(const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QString::fromUtf8(test::applicationPath()), arguments);
        if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30s)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

TEST_F(RunningShell, TheWindowOpensWithoutATrayAndASecondCopyForwardsItsLetterLink) {
    Application application(
        {.content = {}, .trayAvailable = [] { return false; }, .sessionBus = testsupport::noSessionBus()});
    ASSERT_EQ(application.start({"tallyroam"}), std::nullopt);
    ASSERT_NE(application.mainWindow(), nullptr);
    EXPECT_TRUE(application.mainWindow()->isVisible());
    EXPECT_GE(application.mainWindow()->width(), MainWindowHost::minimumWidth);
    EXPECT_GE(application.model()->state()->letters.size(), 2u);
    if (const char* shots = std::getenv("TALLYROAM_SHELL_SCREENSHOTS")) {
        // For looking at: both languages, light and dark, the smallest and the usual size.
        MainWindowHost& window = *application.mainWindow();
        for (const auto language : {LanguagePreference::en, LanguagePreference::zhHans})
            for (const char* scheme : {"light", "dark"})
                for (const QSize size :
                     {QSize(MainWindowHost::minimumWidth, MainWindowHost::minimumHeight),
                      QSize(MainWindowHost::defaultWidth, MainWindowHost::defaultHeight)}) {
                    application.model()->setLanguagePreference(language);
                    application.model()->systemAppearanceChanged(scheme[0] == 'd' ? ThemeScheme::dark
                                                                                  : ThemeScheme::light);
                    window.resize(size);
                    QCoreApplication::processEvents();
                    window.grab().save(QString("%1/main-%2-%3-%4.png")
                                           .arg(shots, QString::fromUtf8(rawValue(language).data()), scheme)
                                           .arg(size.width()));
                }
        application.model()->setLanguagePreference(LanguagePreference::system);
    }

    EXPECT_EQ(secondCopy({"pikkapak://letter/8"}), 0);
    ASSERT_TRUE(waitUntil([&] { return application.model()->selectedLetterID() == 8; }, 10s));
    EXPECT_EQ(application.model()->tab(), MainTab::mail);
    const auto& letters = application.model()->state()->letters;
    EXPECT_TRUE(
        std::find_if(letters.begin(), letters.end(), [](const Letter& l) { return l.id == 8; })->read);

    // Links that are not ours fall back: an unknown letter shows the post office, a malformed one
    // only brings the window forward; the first copy keeps running either way.
    EXPECT_EQ(secondCopy({"pikkapak://letter/999"}), 0);
    ASSERT_TRUE(waitUntil([&] { return application.model()->tab() == MainTab::home; }, 10s));
    for (const char* bad : {"pikkapak://letter/042", "pikkapak://letter/8/x", "pikkapak://elsewhere/8",
                            "pikkapak://letter/99999999999999999999"})
        EXPECT_EQ(secondCopy({bad}), 0) << bad;
    EXPECT_EQ(application.model()->tab(), MainTab::home);
    EXPECT_TRUE(application.mainWindow()->isVisible());
}

// The journey decodes on a worker while the shell starts: a link given at start still opens its letter,
// and a damaged journey still ends on the recovery screen with the file set aside.
TEST_F(RunningShell, AStartThatDecodesTheJourneyAheadOpensItsLinkOrTheRecoveryScreen) {
    {
        Application application({.content = {},
                                 .trayAvailable = [] { return false; },
                                 .sessionBus = testsupport::noSessionBus()});
        ASSERT_EQ(application.start({"tallyroam", "pikkapak://letter/7"}), std::nullopt);
        ASSERT_NE(application.mainWindow(), nullptr);
        EXPECT_TRUE(application.mainWindow()->isVisible());
        EXPECT_FALSE(application.model()->isLocked());
        EXPECT_EQ(application.model()->tab(), MainTab::mail);
        EXPECT_EQ(application.model()->selectedLetterID(), 7);
    }
    const std::string damaged = "{\"version\": 9, \"seed\": ";
    testsupport::writeBytes(data / "journey.json", damaged);
    Application application(
        {.content = {}, .trayAvailable = [] { return false; }, .sessionBus = testsupport::noSessionBus()});
    ASSERT_EQ(application.start({"tallyroam", "pikkapak://letter/7"}), std::nullopt);
    EXPECT_TRUE(application.model()->isLocked());
    EXPECT_EQ(application.model()->rootScreen(), RootScreen::recovery);
    ASSERT_NE(application.mainWindow(), nullptr);
    EXPECT_TRUE(application.mainWindow()->isVisible());
    EXPECT_FALSE(fs::exists(data / "journey.json"));
    const auto* aside = application.model()->store().journey().backup();
    ASSERT_NE(aside, nullptr);
    EXPECT_EQ(testsupport::fileBytes(*aside), damaged);
}

// The start's window is drawn from the saves as loaded: the loaded letters are settled (here, a pet
// record without a bond gets one and it is written) and the run loop started only once it is drawn, or
// at once for a letter link, whose letter is read on the settled journey. The day's companion mail of
// the window's opening runs on settled letters alone, so it waits for them too. A copy killed before
// then leaves the files as they were, so the next start settles them the same.
TEST_F(RunningShell, TheStartsWindowIsDrawnBeforeTheLoadedLettersAreSettledAndTheyAreSoonAfter) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool settledAtStart;
    };
    for (const Case& c : {Case{"the pet or the window", {"tallyroam"}, false},
                          Case{"the post office", {"tallyroam", "pikkapak://post-office"}, false},
                          Case{"a letter", {"tallyroam", "pikkapak://letter/7"}, true}}) {
        SCOPED_TRACE(c.name);
        Json care = Json::parse(testsupport::fileBytes(data / "care.json"));
        care.erase("bond");
        testsupport::writeBytes(data / "care.json", dumpJson(care));
        // Not opened yet today: the case before may have opened it.
        Json journey = Json::parse(testsupport::fileBytes(data / "journey.json"));
        journey.erase("lastOpenedDate");
        testsupport::writeBytes(data / "journey.json", dumpJson(journey));
        const auto fileHasBond = [&] {
            return Json::parse(testsupport::fileBytes(data / "care.json")).contains("bond");
        };
        Application application({.content = {},
                                 .trayAvailable = [] { return false; },
                                 .sessionBus = testsupport::noSessionBus()});
        ASSERT_EQ(application.start(c.arguments), std::nullopt);
        ASSERT_NE(application.mainWindow(), nullptr);
        EXPECT_TRUE(application.mainWindow()->isVisible());
        AppModel& model = *application.model();
        const auto mailOpened = [&] {
            return model.state()->lastOpenedDate == DayKey::string(Instant::now());
        };
        EXPECT_EQ(model.loadedLettersPending(), !c.settledAtStart);
        EXPECT_EQ(model.care()->bond.has_value(), c.settledAtStart);
        EXPECT_EQ(model.scanBook().hasStarted, c.settledAtStart);
        EXPECT_EQ(mailOpened(), c.settledAtStart);
        if (!c.settledAtStart) {
            EXPECT_FALSE(fileHasBond());
        }
        ASSERT_TRUE(waitUntil([&] { return model.scanBook().hasStarted; }, 10s));
        EXPECT_FALSE(model.loadedLettersPending());
        EXPECT_TRUE(model.care()->bond.has_value());
        EXPECT_TRUE(mailOpened());
        model.finishSaves();
        EXPECT_TRUE(fileHasBond());
    }
}

TEST_F(RunningShell, AFolderOfAnotherUserIsRefusedAndNothingIsWrittenThere) {
    const fs::path theirs = temporary.path() / "theirs";
    fs::create_directories(theirs);
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    else
        GTEST_SKIP() << "making a folder of another user needs root";
    fs::create_directory_symlink(theirs, temporary.path() / "link");
    for (const fs::path& folder : {theirs, temporary.path() / "link"}) {
        QProcess process;
        QProcessEnvironment variables = environment();
        variables.insert("TALLY_ROAM_DATA_DIR", QString::fromStdString(folder.string()));
        variables.insert("LANG", "C");
        process.setProcessEnvironment(variables);
        process.start(QString::fromUtf8(test::applicationPath()), {});
        ASSERT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30s));
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains("belongs to another user"));
        EXPECT_TRUE(fs::is_empty(theirs));
    }
}

// A copy killed mid-write leaves a staging file in its data folder, and one killed mid-scan its usage
// report's folder in the temporary folder: the next start clears both, and only those.
TEST_F(RunningShell, WhatAKilledCopyLeftIsClearedAtTheNextStart) {
    const fs::path temporaryFiles = temporary.path() / "tmp";
    fs::create_directories(temporaryFiles);
    testsupport::ScopedEnvironment tmpdir("TMPDIR", temporaryFiles.c_str());
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const fs::path staging = data / ".0F6E3A1C-2B4D-4E5F-8A9B-0C1D2E3F4A5B.pending";
    const fs::path backupStaging = data / "backups" / ".1A2B3C4D-2B4D-4E5F-8A9B-0C1D2E3F4A5B.pending";
    const fs::path notes = data / ".notes.pending";
    fs::create_directories(data / "backups");
    for (const fs::path& file : {staging, backupStaging, notes}) {
        testsupport::writeBytes(file, "{\"version\": 1, \"half");
        fs::last_write_time(file, past);
    }
    const fs::path report = temporaryFiles / "tally-roam-Ab3dE9";
    fs::create_directory(report);
    fs::permissions(report, fs::perms::owner_all);
    testsupport::writeBytes(report / "tally-roam-0F6E3A1C-2B4D-4E5F-8A9B-0C1D2E3F4A5B.json", "{\"days\":[");
    fs::last_write_time(report, past);

    Application application(
        {.content = {}, .trayAvailable = [] { return false; }, .sessionBus = testsupport::noSessionBus()});
    ASSERT_EQ(application.start({"tallyroam"}), std::nullopt);
    EXPECT_FALSE(fs::exists(staging));
    EXPECT_FALSE(fs::exists(backupStaging));
    EXPECT_FALSE(fs::exists(report));
    EXPECT_TRUE(fs::exists(notes));
    EXPECT_GE(application.model()->state()->letters.size(), 2u);
}

// ---- starts that cannot go on

// The language the application speaks before it has read any setting.
L10n systemWords() {
    std::vector<std::string> languages;
    for (const QString& language : QLocale::system().uiLanguages())
        languages.push_back(language.toStdString());
    return L10n(resolveLanguage(languages));
}

std::string withoutLineFeed(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// What one start told the user: the window it opened (read without waiting on it), or the notification
// it posted where no window can open.
struct Told {
    std::vector<std::pair<std::string, std::string>> windows;  // title, text
    std::vector<DesktopNotification> notifications;
    std::string standardError;
    std::optional<int> status;

    StartNoticeOptions options(bool windowsShow) {
        return {
            .windowsShow = [windowsShow] { return windowsShow; },
            .present =
                [this](QMessageBox& box) {
                    windows.emplace_back(box.windowTitle().toStdString(), box.text().toStdString());
                },
            .notify =
                [this](const DesktopNotification& notification) { notifications.push_back(notification); }};
    }
};

Told startTelling(bool windowsShow) {
    Told told;
    Application application({.content = {},
                             .trayAvailable = [] { return false; },
                             .notice = told.options(windowsShow),
                             .sessionBus = testsupport::noSessionBus()});
    testing::internal::CaptureStderr();
    told.status = application.start({"tallyroam"});
    told.standardError = testing::internal::GetCapturedStderr();
    return told;
}

TEST_F(RunningShell, ARefusedStartSaysSoInAWindowOrElseANotificationAsWellAsOnStandardError) {
    const L10n words = systemWords();
    struct Case {
        std::string name;
        fs::path folder;
        std::string text;  // none: only its beginning is known
        std::string begins;
    };
    std::vector<Case> cases;
    const fs::path dangling = temporary.path() / "dangling";
    fs::create_directory_symlink(temporary.path() / "gone", dangling);
    cases.push_back({"a link that leads nowhere",
                     dangling,
                     words(L10nKeys::launchDanglingFolderKey, dangling.string()),
                     {}});
    if (::geteuid() == 0) {
        const fs::path theirs = temporary.path() / "theirs";
        fs::create_directories(theirs);
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
        cases.push_back({"a folder of another user",
                         theirs,
                         words(L10nKeys::launchForeignFolderKey, theirs.string()),
                         {}});
    }
    const fs::path readOnly = temporary.path() / "read-only";
    testsupport::HostileFolder hostile(readOnly);
    if (::geteuid() == 0 && hostile.canFail()) {  // mounted: as a plain user a 0500 folder of ours is mended
        hostile.makeReadOnly();
        const std::string full = words(L10nKeys::launchLockFailedKey, readOnly.string(), "\x01");
        cases.push_back({"a read-only folder", readOnly, {}, full.substr(0, full.find('\x01'))});
    }
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        testsupport::ScopedEnvironment folder("TALLY_ROAM_DATA_DIR", test.folder.c_str());
        for (const bool windowsShow : {true, false}) {
            SCOPED_TRACE(windowsShow ? "in a window" : "no window can open");
            const Told told = startTelling(windowsShow);
            EXPECT_EQ(told.status, 1);
            std::string shown;
            if (windowsShow) {
                ASSERT_EQ(told.windows.size(), 1u);
                EXPECT_TRUE(told.notifications.empty());
                EXPECT_EQ(told.windows[0].first, words("app.name"));
                shown = told.windows[0].second;
            } else {
                ASSERT_EQ(told.notifications.size(), 1u);
                EXPECT_TRUE(told.windows.empty());
                EXPECT_EQ(told.notifications[0].title, words("app.name"));
                shown = told.notifications[0].body;
            }
            if (test.text.empty()) {
                EXPECT_TRUE(shown.starts_with(test.begins)) << shown;
                EXPECT_TRUE(told.standardError.starts_with("Could not lock " + test.folder.string() + ": "))
                    << told.standardError;
            } else {
                EXPECT_EQ(shown, withoutLineFeed(test.text));
                EXPECT_EQ(told.standardError, test.text);
            }
        }
    }
    EXPECT_FALSE(fs::exists(temporary.path() / "gone"));
}

// The second copy's request is lost when the first does not answer (its socket folder taken, say): it
// says so, on standard error and where the user sees it, and fails.
TEST_F(RunningShell, ASecondCopyThatCannotReachTheFirstSaysSoAndFails) {
    const std::unique_ptr<InstanceLock> first = InstanceLock::acquire(fs::canonical(data));  // nobody listens
    ASSERT_NE(first, nullptr);
    const L10n words = systemWords();
    const Told told = startTelling(true);
    EXPECT_EQ(told.status, 1);
    ASSERT_EQ(told.windows.size(), 1u);
    EXPECT_EQ(told.windows[0].second, withoutLineFeed(words(L10nKeys::launchUnreachableKey, data.string())));
    EXPECT_EQ(told.standardError, words(L10nKeys::launchUnreachableKey, data.string()));

    // The program itself, with a link, as the desktop starts it: where it draws offscreen it cannot open a
    // window, so the words go to the desktop's notifications.
    testsupport::PrivateBus bus;
    NotificationServerStandIn server;
    QDBusConnection serverConnection =
        bus.isRunning() ? bus.connect("unreachable-notification-server") : QDBusConnection(QString());
    if (bus.isRunning()) {
        ASSERT_TRUE(serverConnection.registerService("org.freedesktop.Notifications"));
        ASSERT_TRUE(serverConnection.registerObject("/org/freedesktop/Notifications", &server,
                                                    QDBusConnection::ExportAllSlots));
    }
    QProcess process;
    QProcessEnvironment variables = environment();
    variables.insert("LANG", "C");
    variables.insert("LANGUAGE", "C");
    variables.remove("LC_ALL");
    variables.remove("LC_MESSAGES");
    if (bus.isRunning())
        variables.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(bus.address()));
    else
        variables.remove("DBUS_SESSION_BUS_ADDRESS");
    process.setProcessEnvironment(variables);
    process.start(QString::fromUtf8(test::applicationPath()), {"pikkapak://letter/8"});
    ASSERT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30s));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const std::string english = L10n(Language::en)(L10nKeys::launchUnreachableKey, data.string());
    EXPECT_EQ(process.readAllStandardError().toStdString(), english);
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus for the notification: " << bus.whyNot();
    ASSERT_TRUE(waitUntil([&] { return !server.shown.empty(); }, 5s));
    EXPECT_EQ(server.shown[0].summary.toStdString(), "TallyRoam");
    EXPECT_EQ(server.shown[0].body.toStdString(), withoutLineFeed(english));
}

// Without a display Qt would end the process before a word is said: the program draws offscreen instead,
// refuses what it cannot do, and a copy that would have run invisibly says it needs a desktop.
TEST_F(RunningShell, WithoutADisplayTheProgramSaysWhyItDidNotStart) {
    struct Case {
        const char* name;
        fs::path folder;
        std::string key;
    };
    const fs::path dangling = temporary.path() / "dangling";
    fs::create_directory_symlink(temporary.path() / "gone", dangling);
    const Case cases[] = {
        {"a link that leads nowhere", dangling, std::string(L10nKeys::launchDanglingFolderKey)},
        {"a folder it could run on", data, std::string(L10nKeys::launchNoDisplayKey)}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QProcess process;
        QProcessEnvironment variables = environment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                                 "LC_ALL", "LC_MESSAGES"})
            variables.remove(name);
        variables.insert("LANG", "C");
        variables.insert("LANGUAGE", "C");
        variables.insert("TALLY_ROAM_DATA_DIR", QString::fromStdString(test.folder.string()));
        process.setProcessEnvironment(variables);
        process.start(QString::fromUtf8(test::applicationPath()), {});
        ASSERT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30s));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        const L10n english(Language::en);
        const std::string expected = test.key == L10nKeys::launchNoDisplayKey
                                         ? english(test.key)
                                         : english(test.key, test.folder.string());
        EXPECT_EQ(process.readAllStandardError().toStdString(), expected);
    }
    // The copy that found no display let go of the folder: the next start takes it.
    EXPECT_NE(InstanceLock::acquire(fs::canonical(data)), nullptr);
    EXPECT_FALSE(fs::exists(temporary.path() / "gone"));
}

TEST_F(RunningShell, TheMorningLetterIsPostedOnceAndItsClickOpensTheLetter) {
    testsupport::PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus: " << bus.whyNot();
    auto serverConnection = bus.connect("shell-notification-server");
    NotificationServerStandIn server;
    ASSERT_TRUE(serverConnection.registerService("org.freedesktop.Notifications"));
    ASSERT_TRUE(serverConnection.registerObject("/org/freedesktop/Notifications", &server,
                                                QDBusConnection::ExportAllSlots));

    MemoryUserDefaults defaults;
    AppModel model({.defaults = &defaults, .directory = data, .runtimeEnabled = false});
    model.setMorningNotificationsEnabled(true);
    DBusNotifier notifier(bus.connect("shell-notification-client"));
    LetterNotifications notifications(model, defaults, &notifier);
    std::vector<std::optional<std::int64_t>> opened;
    notifications.onOpenLetter = [&](std::optional<std::int64_t> id) { opened.push_back(id); };
    QObject::connect(&notifier, &DBusNotifier::activated, &notifications, &LetterNotifications::activated);

    const Instant now = Instant::now();
    notifications.evaluate(now);
    notifications.evaluate(now);  // the same day: nothing more
    ASSERT_TRUE(waitUntil([&] { return !server.shown.empty(); }, 5s));
    ASSERT_EQ(server.shown.size(), 1u);
    EXPECT_EQ(server.shown[0].body.toStdString(), "The tea house opens at dawn.");
    EXPECT_TRUE(server.shown[0].actions.contains("default"));
    EXPECT_EQ(defaults.integer(LetterNotifications::lastSentLetterKey), 8);

    // A click from anyone but the server's owner is not heard; the server's own click opens letter 8.
    auto stranger = bus.connect("shell-stranger");
    for (QDBusConnection* sender : {&stranger, &serverConnection}) {
        auto click = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                "org.freedesktop.Notifications", "ActionInvoked");
        click << uint(41) << QStringLiteral("default");
        sender->send(click);
    }
    ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }, 5s));
    EXPECT_EQ(opened, (std::vector<std::optional<std::int64_t>>{8}));
}

// The notification the model posts carries the same title.
TEST_F(RunningShell, TheMorningLetterFromTheRoadIsTitledWithTheCityAhead) {
    JourneyState journey = testsupport::journeyFrom("shanghai");
    journey.letters.push_back(letter(7, Instant{Instant::now().seconds - 3600}));
    journey.letters.back().transitTargetId = "kyoto";
    writeJourney(journey);
    MemoryUserDefaults defaults;
    AppModel model({.defaults = &defaults, .directory = data, .runtimeEnabled = false});
    model.setMorningNotificationsEnabled(true);
    RecordingNotifier notifier;
    LetterNotifications notifications(model, defaults, &notifier);
    notifications.evaluate(Instant::now());
    ASSERT_EQ(notifier.posted().size(), 1u);
    const L10n l10n = model.viewEnvironment().l10n();
    EXPECT_EQ(notifier.posted()[0].title, l10n("notification.letterTitleOnRoad", model.petName(),
                                               l10n.cityName(testsupport::shippedCatalog().city("kyoto"))));
}

}  // namespace
}  // namespace roam::app

namespace roam::app {
namespace {

// A snapshot run that could not write its pictures (a folder it cannot make or write into, a regular
// file, a link to nothing, a full disk, a disk that fills as it writes) says so in one line and fails,
// instead of ending well having written nothing or a part.
TEST_F(RunningShell, ASnapshotRunThatCannotWriteFailsWithOneLine) {
    const fs::path place = temporary.path() / "place";
    const fs::path file = temporary.path() / "a-file";
    std::ofstream(file) << "not a folder";
    const fs::path dangling = temporary.path() / "dangling";
    fs::create_directory_symlink(temporary.path() / "nowhere", dangling);
    testsupport::HostileFolder hostile(place);
    struct Case {
        const char* name;
        fs::path output;
        std::function<bool()> prepare;  // false: this machine cannot make the case
        bool writesSome = false;        // the first pictures are on disk (the whole run takes its time)
    };
    const Case cases[] = {
        {"a regular file", file, [] { return true; }},
        {"a link to nothing", dangling, [] { return true; }},
        {"a read-only file system", place / "shots",
         [&] {
             hostile.makeReadOnly();
             return hostile.canFail();
         }},
        {"a full disk", place,
         [&] {
             hostile.makeWritable();
             return hostile.fill();
         }},
        // The first pictures go through, and the disk is full long before the last.
        {"a disk that fills part way", place / "part",
         [&] {
             hostile.empty();
             return hostile.canFill();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.prepare())
            continue;
        QProcess process;
        QProcessEnvironment variables = environment();
        variables.insert("LANG", "C");
        variables.insert("LANGUAGE", "C");
        process.setProcessEnvironment(variables);
        process.start(QString::fromUtf8(test::applicationPath()),
                      {"--snapshot", QString::fromStdString(c.output.string()), "--language", "en"});
        ASSERT_TRUE(
            waitUntil([&] { return process.state() == QProcess::NotRunning; }, c.writesSome ? 600s : 60s));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        const std::string error = process.readAllStandardError().toStdString();
        // The program's own lines (a leak checker's closing report, where the build has one, follows them).
        const std::size_t report =
            error.find("\n-----------------------------------------------------\nSuppressions used:");
        const std::string own = report == std::string::npos ? error : error.substr(0, report + 1);
        const std::string start = "The snapshots cannot be written into " + c.output.string() + ": ";
        EXPECT_EQ(own.substr(0, start.size()), start) << error;
        EXPECT_EQ(std::count(own.begin(), own.end(), '\n'), 1) << error;
        if (c.writesSome) {
            EXPECT_TRUE(fs::exists(c.output) && !fs::is_empty(c.output));
        }
    }
    hostile.empty();
}

// A quit signal that comes as soon as the start has written anything (its instance lock) ends the
// program as the menu's quit does, never by the signal's default action.
TEST_F(RunningShell, AQuitSignalDuringTheStartEndsTheProgramCleanly) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        fs::remove(data / InstanceLock::fileName);
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QString::fromUtf8(test::applicationPath()), {});
        ASSERT_TRUE(process.waitForStarted(30'000));
        ASSERT_TRUE(waitUntil(
            [&] {
                return fs::exists(data / InstanceLock::fileName) || process.state() == QProcess::NotRunning;
            },
            60s));
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        ASSERT_TRUE(waitUntil([&] { return process.state() == QProcess::NotRunning; }, 60s));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << process.readAllStandardError().toStdString();
        EXPECT_EQ(process.exitCode(), 0);
    }
}

}  // namespace
}  // namespace roam::app

#include "ShellTests.moc"
