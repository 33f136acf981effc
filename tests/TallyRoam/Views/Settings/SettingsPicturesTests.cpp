// The settings page (its acknowledgements open) and the recovery screen drawn offscreen in both
// languages, light and dark, narrow and wide: every text stays inside the window. With TALLYROAM_VIEW_PICTURES set to a folder, the
// pictures are written there to be looked at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Recovery/SaveRecoveryView.hpp"
#include "TallyRoam/Views/Settings/EncounterSheets.hpp"
#include "TallyRoam/Views/Settings/LocalMetricsPanel.hpp"
#include "TallyRoam/Views/Settings/SettingsBlocks.hpp"
#include "TallyRoam/Views/Settings/SettingsView.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QPixmap>

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// A language and colour scheme to draw a view in.
struct Look {
    // Becomes part of the picture's name, so no two looks may share one.
    const char* name;
    Language language;
    ThemeScheme scheme;
};
constexpr Look looks[] = {{"en-light", Language::en, ThemeScheme::light},
                          {"en-dark", Language::en, ThemeScheme::dark},
                          {"zh-Hans-light", Language::zhHans, ThemeScheme::light},
                          {"zh-Hans-dark", Language::zhHans, ThemeScheme::dark}};
// A named window size. The name goes into the picture's name beside the look's, which keeps the
// pictures of one view apart.
struct Width {
    const char* name;
    QSize size;
};

// Shows the view at `size` with what folds away open, checks that every text fits, and keeps the
// picture when asked to.
void check(QWidget* view, QSize size, const ViewEnvironment& environment, const std::string& name) {
    // The callback unfolds the acknowledgements so that their texts are checked too. A view with
    // no widget of that name is left as it is.
    expectTextsFit(view, size, environment, name, [](QWidget& root) {
        for (QWidget* widget : root.findChildren<QWidget*>("acknowledgements"))
            if (auto* group = dynamic_cast<PixelDisclosure*>(widget))
                group->setExpanded(true);
    });
}

TEST(SettingsPictures, TheSettingsPageFitsInEveryLookAndWidth) {
    // Qt needs its application object before any widget is made, so this comes first in each test
    // here.
    ensureApplication();
    TemporaryFolder folder;
    JourneyState journey = journeyFrom("kyoto");
    // Taken from fixedNow, the clock the model also gets, so the journey is on its first day
    // whenever the test runs.
    journey.startDate = journey.openDate = DayKey::string(fixedNow(), Calendar::current());
    writeSaves(folder.path(), journey, petRecord("pigeon"));
    MemoryUserDefaults defaults;
    AppModel model({.defaults = &defaults, .directory = folder.path(), .themes = shippedThemes(), .now = fixedNow,
                    .applicationContent = shippedContent()});
    // Every row the page can hold: encounters offered with shared rides, the stray letters being left,
    // a desktop on which the pet cannot float, and the home city still open on the journey's first day.
    model.updateHubBook([&](HubBook& book) { book.hubSameRideEnabled = true; });
    // Set once before the loops: all eight pages are drawn from this one model, and only its
    // language changes between them.
    model.setStrayLetterChoice(StrayLetterChoice{.state = StrayLetterChoice::State::leaving});
    // The narrow window is the taller one, since texts wrap onto more lines there. A page that
    // outgrows its height fails the check, and the size here then has to grow with it.
    const Width widths[] = {{"small", {380, 3300}}, {"large", {760, 2700}}};
    for (const Look& look : looks)
        for (const Width& width : widths) {
            // The language reaches the page by two ways, the model's preference and the
            // environment. Both follow the look, so that one picture does not mix languages.
            model.setLanguagePreference(look.language == Language::en ? LanguagePreference::en
                                                                      : LanguagePreference::zhHans);
            // Made anew for each page. It stands in for the desktop: encounters are available and
            // floating is not, whatever machine runs the test.
            SettingsRuntime runtime;
            runtime.encounters.available = [] { return true; };
            runtime.desktopSupportsFloating = [] { return false; };
            check(new SettingsView(model, runtime), width.size, environment(look.scheme, look.language),
                  std::string("settings-") + width.name + "-" + look.name);
        }
}

TEST(SettingsPictures, TheEncounterOptOutFitsInEveryLook) {
    ensureApplication();
    // The view gets its texts from its own L10n and its look from the environment, so the language
    // is passed to both. The callbacks do nothing, as the view is only drawn.
    for (const Look& look : looks)
        check(new EncounterOptOutView(
                  L10n(look.language), [](bool) {}, [] {}),
              {420, 420}, environment(look.scheme, look.language),
              std::string("encounter-opt-out-") + look.name);
}

TEST(SettingsPictures, TheRecoveryScreenFitsInEveryLookAndWidth) {
    ensureApplication();
    using Problem = SaveRecoveryIssue::Problem;
    // Fills in what most issues lack: version 0 and no backups. Only the issue with a file that is
    // too new gives a version, and only one has a backup to offer.
    const auto issue = [](SaveFile file, Problem problem, std::string detail, std::int64_t version = 0,
                          std::vector<SaveBackup> backups = {}) {
        return SaveRecoveryIssue{file, problem, std::move(detail), version, std::move(backups)};
    };
    // One issue with a backup to restore and one without. The long path has no space to break at,
    // which makes it the hard case for the window 420 wide.
    const std::vector<SaveRecoveryIssue> repairable = {
        issue(SaveFile::journey, Problem::corrupted,
              "/home/ada/.local/share/TallyRoam/backups/journey.json.v4.2026-03-14T10-00-00Z."
              "6f1d2c3b-0000-4000-8000-000000000001.corrupted.json",
              0, {{SaveFile::journey, "/data/backups/journey.json.v4.2026-03-13T09-00-00Z.restore.json"}}),
        issue(SaveFile::care, Problem::unreadable, "Permission denied"),
    };
    // Neither of these has a backup, and the first was written by a newer version, so the screen
    // has nothing to restore. The five-digit version number tests the room for it.
    const std::vector<SaveRecoveryIssue> stuck = {
        issue(SaveFile::journey, Problem::tooNew, "", 12000),
        issue(SaveFile::care, Problem::corrupted, "/data/care.corrupted.json"),
    };
    // A restore that has already failed, with the system's message inside, so that the error text
    // is drawn together with the issues.
    const AppError failed(AppError::Kind::restore,
                          std::make_exception_ptr(std::runtime_error("No space left on device")));
    const Width widths[] = {{"small", {420, 1100}}, {"large", {1000, 900}}};
    // Each pass draws both screens, which makes 4 × 2 × 2 = 16 pictures. The error goes with the
    // repairable issues only.
    for (const Look& look : looks)
        for (const Width& width : widths) {
            check(new SaveRecoveryView(repairable, failed, {}), width.size, environment(look.scheme, look.language),
                  std::string("recovery-") + width.name + "-" + look.name);
            check(new SaveRecoveryView(stuck, std::nullopt, {}), width.size, environment(look.scheme, look.language),
                  std::string("recovery-update-") + width.name + "-" + look.name);
        }
    // The third kind of screen, for a content problem with an empty detail, is drawn in a single
    // look and size.
    const std::vector<SaveRecoveryIssue> content = {issue(SaveFile::journey, Problem::content, "")};
    check(new SaveRecoveryView(content, std::nullopt, {}), {420, 500}, environment(ThemeScheme::light, Language::zhHans),
          "recovery-content-small-zh-Hans-light");
}

TEST(SettingsPictures, TheMetricsPanelFitsInEveryLookAndWidth) {
    ensureApplication();
    // Values chosen to bring out the different forms of text: 0.3333 shows a fraction digit, and 1
    // shows none.
    LocalMetricsSummary sample;
    sample.weekdayOpenRate = 0.8;
    sample.promptLetterRate = 0.3333;
    sample.responseRate = 1;
    // Three open days in an unfinished week read as in progress, while the complete week below
    // takes the plain text.
    sample.day21 = LocalMetricsSummary::OpenWeek{.openDays = 3, .isComplete = false};
    sample.day30 = LocalMetricsSummary::OpenWeek{.openDays = 5, .isComplete = true};
    sample.ritualMinutes = 2.5;
    sample.captures = 12;
    // Six digits with a separator, and a fraction on the second, give long numbers for the narrow
    // window.
    sample.fuel = LocalMetricsSummary::FuelComparison{.recent = 182400, .previous = 175230.5};
    // One-day and longer trips together give the joined text, with the dot between its two parts.
    sample.outboundTripsByUsefulDays = {{1, 2}, {3, 1}};
    const Width widths[] = {{"small", {380, 1200}}, {"large", {760, 1000}}};
    // A panel given a sample starts open, so its lines are drawn although check unfolds only the
    // acknowledgements. No recorder is needed for that.
    for (const Look& look : looks)
        for (const Width& width : widths)
            check(new LocalMetricsPanel(nullptr, std::nullopt, Instant{}, std::nullopt, sample, {}), width.size,
                  environment(look.scheme, look.language), std::string("metrics-") + width.name + "-" + look.name);
}

}  // namespace
}  // namespace roam::app
