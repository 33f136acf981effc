/*
 * Checks how the light or dark scheme and its theme are chosen, from the snapshot's command line
 * to the answer of the model's theme(). The first test parses arguments alone. The others build an
 * AppModel over a temporary folder and defaults held in memory, then compare the theme it answers.
 * They expect the ids "day" and "night", so the shipped themes must keep both, the first light and
 * the second dark.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// The scheme is compared only when fails is false; none means that parsing succeeds and forces
// nothing.
struct ParseCase {
    std::vector<std::string> arguments;
    std::optional<ThemeScheme> scheme;
    bool fails = false;
};

TEST(SnapshotAppearance, TheForcedSchemeComesOnlyWithTheSnapshotFlag) {
    // The flags may come in either order. Without --snapshot a valid scheme is ignored rather than
    // refused, while with it a missing value or one that is not exactly "light" or "dark" throws:
    // "Dark" fails on its capital letter alone.
    const std::vector<ParseCase> cases = {
        {{"tallyroam", "--snapshot", "--appearance", "light"}, ThemeScheme::light},
        {{"--appearance", "dark", "--snapshot"}, ThemeScheme::dark},
        {{"--snapshot"}, std::nullopt},
        {{"--appearance", "dark"}, std::nullopt},
        {{"--snapshot", "--appearance"}, std::nullopt, true},
        {{"--snapshot", "--appearance", "Dark"}, std::nullopt, true},
        {{"--snapshot", "--appearance", "sepia"}, std::nullopt, true},
    };
    for (const ParseCase& test : cases) {
        // The cases have no names, so the joined arguments tell which one failed.
        std::string line;
        for (const std::string& argument : test.arguments)
            line += argument + " ";
        if (test.fails)
            EXPECT_THROW(SnapshotAppearance::parse(test.arguments), SnapshotAppearance::ParseError) << line;
        else
            EXPECT_EQ(SnapshotAppearance::parse(test.arguments), test.scheme) << line;
    }
}

// The theme id and the scheme are expected separately because the model answers a scheme even when
// it has no definition to go with it.
struct ThemeCase {
    const char* name;
    AppearancePreference preference;
    ThemeScheme system;
    bool withThemes;
    std::optional<std::string> themeID;  // none: no definition
    ThemeScheme scheme;
};

TEST(AppModelAppearance, ThePreferenceTheSystemAndTheThemesGiveTheTheme) {
    ensureApplication();
    using Kind = AppearancePreference::Kind;
    // The preference "night" on a light system shows both ways a theme id can go. With themes
    // loaded the definition is found and its own scheme, dark, wins over the system. Without them
    // the id leads to nothing, so the answer falls back to the system's light.
    const std::vector<ThemeCase> cases = {
        {"system, light", {}, ThemeScheme::light, true, "day", ThemeScheme::light},
        {"system, dark", {}, ThemeScheme::dark, true, "night", ThemeScheme::dark},
        {"dark on a light system", {Kind::dark, {}}, ThemeScheme::light, true, "night", ThemeScheme::dark},
        {"light on a dark system", {Kind::light, {}}, ThemeScheme::dark, true, "day", ThemeScheme::light},
        {"a theme by id, in its own scheme", AppearancePreference::theme("night"), ThemeScheme::light, true,
         "night", ThemeScheme::dark},
        {"no themes: dark without a definition", {Kind::dark, {}}, ThemeScheme::light, false, std::nullopt,
         ThemeScheme::dark},
        {"no themes: a theme id follows the system", AppearancePreference::theme("night"), ThemeScheme::light,
         false, std::nullopt, ThemeScheme::light},
    };
    for (const ThemeCase& test : cases) {
        // The folder and the defaults are declared before the model, so they outlive it: the model
        // is given the address of the defaults.
        TemporaryFolder folder;
        MemoryUserDefaults defaults;
        // Stored before the model is made and in its raw form, so the model has to read the
        // preference back as it would from an earlier run.
        defaults.set("appearance", test.preference.rawValue());
        // Without themes the content is unusable; the model still answers its theme.
        AppModel model({.systemScheme = test.system,
                        .defaults = &defaults,
                        .directory = folder.path(),
                        .catalog = shippedCatalog(),
                        .themes = test.withThemes ? std::optional<ThemeCatalog>(shippedThemes()) : std::nullopt,
                        .now = fixedNow,
                        .applicationContent = folder.path() / "no-content"});
        const AppTheme theme = model.theme();
        // Turns a missing definition into an empty optional, so the cases without themes compare
        // as equal instead of dereferencing nothing.
        EXPECT_EQ(theme.definition ? std::optional<std::string>(theme.definition->id) : std::nullopt, test.themeID)
            << test.name;
        EXPECT_EQ(theme.scheme, test.scheme) << test.name;
    }
}

TEST(AppModelAppearance, TheSystemsSchemeMattersToTheShellOnlyWhenThePreferenceFollowsIt) {
    ensureApplication();
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    // No system scheme is passed, and the counts below need the default to differ from dark: the
    // first dark report has to be a change.
    AppModel model({.defaults = &defaults,
                    .directory = folder.path(),
                    .catalog = shippedCatalog(),
                    .themes = shippedThemes(),
                    .now = fixedNow});
    int calls = 0;
    int changes = 0;
    // The shell's callback and the Qt signal are counted apart, since each could be sent without
    // the other.
    model.onAppearanceChange = [&] { ++calls; };
    QObject::connect(&model, &AppModel::systemSchemeChanged, [&] { ++changes; });

    model.systemAppearanceChanged(ThemeScheme::dark);
    EXPECT_EQ(model.theme().definition->id, "night");
    model.systemAppearanceChanged(ThemeScheme::dark);  // the same report twice
    // Both counts stay at 1 because the second report equals the scheme the model already holds.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(changes, 1);

    model.setAppearancePreference({AppearancePreference::Kind::light, {}});
    // Reset after the preference is set, so that a call made by the setter itself is not mistaken
    // for one caused by the reports below.
    calls = 0;
    // The system was last dark, so light and then dark are two real changes, yet the fixed light
    // preference keeps both from the shell.
    model.systemAppearanceChanged(ThemeScheme::light);
    model.systemAppearanceChanged(ThemeScheme::dark);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(model.theme().definition->id, "day");
}

TEST(AppModelAppearance, ASnapshotsForcedSchemeWinsOverEverySetting) {
    ensureApplication();
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    // The stored preference is the opposite of the forced scheme, so the answer shows which of the
    // two won.
    defaults.set("appearance", "light");
    // Passing through snapshotModelOptions is the only difference between this model and the one
    // below, which gets the same options directly.
    AppModel model(snapshotModelOptions({.appearanceOverride = ThemeScheme::dark,
                                         .defaults = &defaults,
                                         .directory = folder.path(),
                                         .catalog = shippedCatalog(),
                                         .themes = shippedThemes(),
                                         .now = fixedNow}));
    EXPECT_EQ(model.theme().definition->id, "night");
    EXPECT_EQ(model.theme().scheme, ThemeScheme::dark);

    // outside snapshot mode the override is not kept
    AppModel user({.appearanceOverride = ThemeScheme::dark,
                   .defaults = &defaults,
                   .directory = folder.path(),
                   .catalog = shippedCatalog(),
                   .themes = shippedThemes(),
                   .now = fixedNow});
    EXPECT_EQ(user.theme().definition->id, "day");
}

}  // namespace
}  // namespace roam::app
