/*
 * Pins down the decisions taken from the command line and the environment at launch: which mode
 * runs, whether a snapshot request is accepted, whether the data folder may be used, and which Qt
 * platform applies. Arguments and variables are passed in as plain vectors and maps, so these
 * cases don't depend on the real environment. The data folder test is the exception, as it works
 * on real folders, links and owners. Refusals are compared by message key, not by their wording.
 */
#include "TallyRoam/Shell/LaunchOptions.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

namespace fs = std::filesystem;

// The measuring flag wins wherever it stands, here even after the snapshot flag and its folder. A
// link as argument leaves the start normal.
TEST(LaunchOptions, TheMeasurementComesBeforeTheSnapshotWhichComesBeforeANormalStart) {
    using Args = std::vector<std::string>;
    EXPECT_EQ(launchModeOf(Args{"tallyroam", "--snapshot", "out", "--measure-dashboard"}), LaunchMode::measureDashboard);
    EXPECT_EQ(launchModeOf(Args{"tallyroam", "--snapshot", "out"}), LaunchMode::snapshot);
    EXPECT_EQ(launchModeOf(Args{"tallyroam", "pikkapak://letter/4"}), LaunchMode::normal);
}

// The flag counts only as the sole argument; with anything before it, be it another flag or a
// link, the answer is no.
TEST(LaunchOptions, OnlyALoneVersionFlagAsksForTheVersion) {
    using Args = std::vector<std::string>;
    EXPECT_TRUE(asksVersion(Args{"tallyroam", "--version"}));
    EXPECT_FALSE(asksVersion(Args{"tallyroam"}));
    EXPECT_FALSE(asksVersion(Args{"tallyroam", "--snapshot", "--version"}));
    EXPECT_FALSE(asksVersion(Args{"tallyroam", "pikkapak://letter/4", "--version"}));
}

// A refusal speaks the language given by a valid --language, else the stored one, else the
// fallback passed as the fourth argument. The stored value "system" also leads to that fallback,
// so "sepia" is refused in English with "en" stored but in zhHans with "system". A missing or
// unknown --language value goes straight to the fallback, even with "en" stored.
TEST(LaunchOptions, SnapshotChecksRunInOrderAndSpeakTheRightLanguage) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> data;
        std::optional<std::string> stored;
        std::string key;  // empty: accepted
        Language language = Language::zhHans;
    };
    const std::vector<Case> cases{
        {{"t", "--snapshot", "out", "--language"}, "/d", "en", "snapshot.invalidLanguage", Language::zhHans},
        {{"t", "--snapshot", "out", "--language", "fr"}, "/d", "en", "snapshot.invalidLanguage", Language::zhHans},
        {{"t", "--snapshot", "out", "--language", "en", "--appearance", "sepia"}, "/d", {}, "snapshot.invalidAppearance",
         Language::en},
        {{"t", "--snapshot", "out", "--appearance", "sepia"}, "/d", "en", "snapshot.invalidAppearance", Language::en},
        {{"t", "--snapshot", "out", "--appearance", "sepia"}, "/d", "system", "snapshot.invalidAppearance",
         Language::zhHans},
        {{"t", "--snapshot", "out"}, "", {}, "snapshot.missingDataDirectory", Language::zhHans},
        {{"t", "--snapshot", "out"}, std::nullopt, {}, "snapshot.missingDataDirectory", Language::zhHans},
        {{"t", "--snapshot"}, "/d", {}, "snapshot.missingOutput", Language::zhHans},
        {{"t", "--snapshot", "--language", "en"}, "/d", {}, "snapshot.missingOutput", Language::en},
        {{"t", "--snapshot", "out", "--language", "en", "--appearance", "dark"}, "/d", {}, "", Language::en},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> environment;
        // An absent value leaves the variable out of the map, while "" sets it to an empty string;
        // the table expects the same refusal for both.
        if (c.data)
            environment["TALLY_ROAM_DATA_DIR"] = *c.data;
        // The last argument is the folder a relative output is resolved against: "out" becomes
        // "/work/out".
        const SnapshotCheck check = checkSnapshot(c.arguments, environment, c.stored, Language::zhHans, "/work");
        const std::string where = c.arguments.back();
        // The accepted branch expects fixed values and doesn't read the row's language, so a
        // further accepted row would have to ask for "out", English and dark as well.
        if (c.key.empty()) {
            ASSERT_TRUE(check.request) << where;
            EXPECT_EQ(check.request->output, fs::path("/work/out"));
            EXPECT_EQ(check.request->language, Language::en);
            EXPECT_EQ(check.request->appearance, ThemeScheme::dark);
        } else {
            // Stops the test here when there is no refusal, since the next lines dereference it.
            ASSERT_TRUE(check.refusal) << where;
            EXPECT_EQ(check.refusal->key, c.key) << where;
            EXPECT_EQ(check.refusal->language, c.language) << where;
        }
    }
}

// What counts is the owner of the folder a link leads to. The links are made by the test's own
// user, so looking at the link's owner would let the foreign folder through.
TEST(LaunchOptions, AFolderOfAnotherUserOrALinkToOneIsRefusedAndNothingIsWritten) {
    testsupport::TemporaryFolder temporary;
    const fs::path mine = temporary.path() / "mine";
    fs::create_directories(mine);
    fs::path foreign = "/usr";  // root's, when the tests run as a plain user
    // For root /usr would be its own folder, so a folder is handed to another id instead, which
    // takes root's rights.
    if (::geteuid() == 0) {
        foreign = temporary.path() / "theirs";
        fs::create_directories(foreign);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    }
    fs::create_directory_symlink(foreign, temporary.path() / "link-to-theirs");
    fs::create_directory_symlink(mine, temporary.path() / "link-to-mine");
    // The target is never created, so the link exists but leads nowhere.
    fs::create_directory_symlink(temporary.path() / "gone", temporary.path() / "dangling");

    EXPECT_EQ(dataFolderRefusal(mine), std::nullopt);
    // A path that doesn't exist yet is accepted, unlike the dangling link below, which has a
    // refusal key of its own.
    EXPECT_EQ(dataFolderRefusal(temporary.path() / "missing"), std::nullopt);
    EXPECT_EQ(dataFolderRefusal(temporary.path() / "link-to-mine"), std::nullopt);
    EXPECT_EQ(dataFolderRefusal(foreign), "launch.foreignDataFolder");
    EXPECT_EQ(dataFolderRefusal(temporary.path() / "link-to-theirs"), "launch.foreignDataFolder");
    EXPECT_EQ(dataFolderRefusal(temporary.path() / "dangling"), "launch.danglingDataFolder");
    // Checking the dangling link must not create its target as a side effect.
    EXPECT_FALSE(fs::exists(temporary.path() / "gone"));
}

TEST(LaunchOptions, WithoutADisplayOrAChosenPlatformQtWouldFindNothingToDrawOn) {
    using Environment = std::map<std::string, std::string>;
    const std::vector<std::string> plain{"tallyroam"};
    EXPECT_TRUE(lacksDisplay(plain, {}));
    // Variables set to an empty string count as unset, for the displays and for the platform
    // alike.
    EXPECT_TRUE(
        lacksDisplay(plain, Environment{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}));
    EXPECT_FALSE(lacksDisplay(plain, Environment{{"DISPLAY", ":0"}}));
    EXPECT_FALSE(lacksDisplay(plain, Environment{{"WAYLAND_DISPLAY", "wayland-0"}}));
    EXPECT_FALSE(lacksDisplay(plain, Environment{{"QT_QPA_PLATFORM", "offscreen"}}));
    // One dash, two dashes and the form joined by "=" all count as a choice. The environment is
    // empty below, so the argument alone decides.
    const std::vector<std::vector<std::string>> chosen{{"tallyroam", "-platform", "xcb"},
                                                       {"tallyroam", "--platform", "xcb"},
                                                       {"tallyroam", "-platform=vnc"}};
    for (const std::vector<std::string>& arguments : chosen)
        EXPECT_FALSE(lacksDisplay(arguments, {})) << arguments[1];
}

}  // namespace
}  // namespace roam::app

namespace roam::app {
namespace {

// "xcb" is expected only when both displays are named with non-empty values and neither the
// environment nor an argument picks a platform. The first row shows that XDG_SESSION_TYPE isn't
// needed for it.
TEST(LaunchOptions, AWaylandSessionWithAnXDisplayRunsOnX11UnlessThePlatformWasChosen) {
    using Environment = std::map<std::string, std::string>;
    struct Case {
        std::vector<std::string> arguments;
        Environment environment;
        // Empty means that no platform is imposed.
        std::optional<std::string> platform;
    };
    const std::vector<std::string> plain{"tallyroam"};
    const std::vector<Case> cases{
        {plain, {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "xcb"},
        {plain, {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}}, "xcb"},
        // No X display beside it: Wayland it is, and the pet's panels stay off.
        {plain, {{"WAYLAND_DISPLAY", "wayland-0"}}, std::nullopt},
        {plain, {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}}, std::nullopt},
        // Plain X11 needs no choice.
        {plain, {{"DISPLAY", ":0"}}, std::nullopt},
        {plain, {}, std::nullopt},
        // The user's own choice stands.
        {plain, {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}}, std::nullopt},
        {{"tallyroam", "-platform", "wayland"}, {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, std::nullopt},
        {{"tallyroam", "--platform=wayland"}, {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the failing row by its input. The map is sorted by name, so the first row reads
        // "DISPLAY=:0 WAYLAND_DISPLAY=wayland-0 tallyroam ".
        std::string trace;
        for (const auto& [name, value] : c.environment)
            trace += name + "=" + value + " ";
        for (const std::string& argument : c.arguments)
            trace += argument + " ";
        SCOPED_TRACE(trace);
        EXPECT_EQ(platformChoice(c.arguments, c.environment), c.platform);
    }
}

}  // namespace
}  // namespace roam::app
