/*
 * Checks how AppModel's settings are stored, restored and announced, by driving a real model over
 * a temporary settings file and a log of service calls. ModelUnderTest builds the pair and can
 * rebuild it over the same folder, so a value seen after start() has been through the file. Two
 * tables carry most of the work: one follows a setting from default to stored form to restart, the
 * other compares the exact list of calls that an assignment causes. The remaining tests cover
 * metrics, change signals, snapshot mode and settings files that are damaged or hold the wrong
 * types.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Snapshot/SnapshotModelSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// The model is given a raw pointer to the defaults, so the declaration order matters: members are
// destroyed in reverse, the model first, then the services and defaults, and the folder with their
// files last.
struct ModelUnderTest {
    TemporaryFolder folder;
    std::unique_ptr<FileUserDefaults> defaults;
    // The log is shared and outlives a restart: start() passes the same object to each new model,
    // so a test can keep using app.services throughout.
    std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
    std::unique_ptr<AppModel> model;

    explicit ModelUnderTest(bool snapshot = false) { start(snapshot); }

    // The settings sit in config/ and the model's directory is data/, so a test can damage the
    // settings without touching the model's saves.
    std::filesystem::path settingsFile() const { return folder.path() / "config" / "defaults.json"; }

    // A new process over the same settings file and data folder.
    void start(bool snapshot = false) {
        // The old model must go before its defaults are replaced, because it still holds a pointer
        // to them.
        model.reset();
        // A new object has to load its values from the file, so nothing held in memory by the
        // previous one can make a restart test pass.
        defaults = std::make_unique<FileUserDefaults>(settingsFile());
        model = std::make_unique<AppModel>(
            snapshotModelOptionsIf(snapshot, {.defaults = defaults.get(),
                                              .directory = folder.path() / "data",
                                              .catalog = shippedCatalog(),
                                              .themes = shippedThemes(),
                                              .now = fixedNow,
                                              .services = services,
                                              .keepsLocalMetrics = true,
                                              .metricsWrite = std::make_unique<ManualWrite>()}));
        // The shell's callbacks write into the same list as the services, which lets a test check
        // the order between the two, such as "updater en" before "onLanguageChange".
        model->onDisplayChange = [this] { services->calls.push_back("onDisplayChange"); };
        model->onLanguageChange = [this] { services->calls.push_back("onLanguageChange"); };
        model->onAppearanceChange = [this] { services->calls.push_back("onAppearanceChange"); };
        // Whatever was logged while the model was being built is dropped, so the list begins with
        // the test's own first action.
        services->calls.clear();
    }
};

// One row of the settings table. The expected values are JSON in the form used by the file, so the
// same value is compared with the stored key and with what the model reports through form.
struct SettingCase {
    const char* key;
    Json defaultForm;  // null: the key is absent
    std::function<void(AppModel&)> change;
    Json changedForm;
    std::function<Json(const AppModel&)> form;  // the model's value in its stored form
};

// Makes an owned string before the conversion to Json, so the result does not depend on how long
// the viewed characters live.
Json text(std::string_view raw) {
    return std::string(raw);
}

// Every setting: its default, the stored form after a change, and a restart that reads it back.
TEST(AppModelSettings, EverySettingStartsAtItsDefaultIsWrittenAtOnceAndReadBackAfterARestart) {
    ensureApplication();
    // The forms here are the storage contract: a scale is the string "1.5" and not a number, a
    // time of {7, 30} is "07:30" with its leading zero, and an unmade stray letter choice is an
    // absent key. Changing one of them makes settings files already written unreadable for that
    // key.
    const std::vector<SettingCase> cases = {
        {"language", "system", [](AppModel& m) { m.setLanguagePreference(LanguagePreference::zhHans); }, "zh-Hans",
         [](const AppModel& m) { return text(rawValue(m.languagePreference())); }},
        {"appearance", "system", [](AppModel& m) { m.setAppearancePreference({AppearancePreference::Kind::dark, {}}); },
         "dark", [](const AppModel& m) { return text(m.appearancePreference().rawValue()); }},
        {"notchEnabled", true, [](AppModel& m) { m.setNotchEnabled(false); }, false,
         [](const AppModel& m) { return Json(m.notchEnabled()); }},
        {"floatingEnabled", true, [](AppModel& m) { m.setFloatingEnabled(false); }, false,
         [](const AppModel& m) { return Json(m.floatingEnabled()); }},
        {"floatingScale", "1", [](AppModel& m) { m.setFloatingScale(FloatingScale::medium); }, "1.5",
         [](const AppModel& m) { return text(rawValue(m.floatingScale())); }},
        {"floatingStyle", "card", [](AppModel& m) { m.setFloatingStyle(FloatingStyle::roadStrip); }, "roadStrip",
         [](const AppModel& m) { return text(rawValue(m.floatingStyle())); }},
        {"roadStripPosition", "bottom", [](AppModel& m) { m.setRoadStripPosition(RoadStripPosition::top); }, "top",
         [](const AppModel& m) { return text(rawValue(m.roadStripPosition())); }},
        {"roadStripWidth", "half", [](AppModel& m) { m.setRoadStripWidth(RoadStripWidth::full); }, "full",
         [](const AppModel& m) { return text(rawValue(m.roadStripWidth())); }},
        {"roadStripHeight", "low", [](AppModel& m) { m.setRoadStripHeight(RoadStripHeight::medium); }, "medium",
         [](const AppModel& m) { return text(rawValue(m.roadStripHeight())); }},
        {"hasShownRoadStripHint", false, [](AppModel& m) { m.setHasShownRoadStripHint(true); }, true,
         [](const AppModel& m) { return Json(m.hasShownRoadStripHint()); }},
        {"morningNotifications", true, [](AppModel& m) { m.setMorningNotificationsEnabled(false); }, false,
         [](const AppModel& m) { return Json(m.morningNotificationsEnabled()); }},
        {"deliveryTime", "09:00", [](AppModel& m) { m.setDeliveryTime({7, 30}); }, "07:30",
         [](const AppModel& m) { return text(m.deliveryTime().rawValue()); }},
        {"cityContentEnabled", true, [](AppModel& m) { m.setCityContentEnabled(false); }, false,
         [](const AppModel& m) { return Json(m.cityContentEnabled()); }},
        {"sponsorContentEnabled", true, [](AppModel& m) { m.setSponsorContentEnabled(false); }, false,
         [](const AppModel& m) { return Json(m.sponsorContentEnabled()); }},
        {"wishResolveEnabled", true, [](AppModel& m) { m.setWishResolveEnabled(false); }, false,
         [](const AppModel& m) { return Json(m.wishResolveEnabled()); }},
        {"encountersEnabled", true, [](AppModel& m) { m.setEncountersEnabled(false); }, false,
         [](const AppModel& m) { return Json(m.encountersEnabled()); }},
        {"sameRideEnabled", false, [](AppModel& m) { m.setSameRideEnabled(true); }, true,
         [](const AppModel& m) { return Json(m.sameRideEnabled()); }},
        {"strayLetterParticipation", nullptr,
         [](AppModel& m) { m.setStrayLetterChoice(StrayLetterChoice{StrayLetterChoice::State::joined, 4}); },
         Json{{"state", "joined"}, {"version", 4}},
         [](const AppModel& m) { return m.strayLetterChoice() ? m.strayLetterChoice()->preference() : Json(); }},
        {"journeyMapScope", "region", [](AppModel& m) { m.setJourneyMapScope(JourneyMapScope::world); }, "world",
         [](const AppModel& m) { return text(rawValue(m.journeyMapScope())); }},
    };
    // Each row gets its own folder and model, so one setting's change can't hide or cause
    // another's result.
    for (const SettingCase& setting : cases) {
        ModelUnderTest app;
        EXPECT_EQ(setting.form(*app.model), setting.defaultForm) << setting.key;
        // Checked after the getter has run, so it covers both construction and reading: a default
        // must stay implicit until somebody assigns the setting.
        EXPECT_FALSE(app.defaults->contains(setting.key)) << setting.key << ": reading wrote it back";

        setting.change(*app.model);
        // An absent key becomes null here, so a setter that did not write fails as a plain
        // mismatch with the key's name instead of reading an empty optional.
        EXPECT_EQ(app.defaults->value(setting.key).value_or(Json()), setting.changedForm) << setting.key;
        EXPECT_EQ(setting.form(*app.model), setting.changedForm) << setting.key;

        // From here the value can come only from the file, which shows that the setter's write
        // reached the disk without a separate save step.
        app.start();
        EXPECT_EQ(setting.form(*app.model), setting.changedForm) << setting.key << " after a restart";
    }
}

// One row of the side effect table: arrange prepares the model, act makes one assignment, and
// calls is the complete log expected from act alone.
struct SideEffectCase {
    const char* name;
    // May be left empty. When it is given, it has to clear the log at its end, or the calls made
    // by the preparation would be compared too.
    std::function<void(AppModel&, RecordingServices&)> arrange;
    std::function<void(AppModel&)> act;
    std::vector<std::string> calls;
};

TEST(AppModelSettings, EachAssignmentCarriesOutItsSideEffectsInOrder) {
    ensureApplication();
    // Several rows assign the value already held, such as the system language or the notch
    // switched on, and still expect their calls. The floating style differs: given its current
    // value, it does nothing.
    const std::vector<SideEffectCase> cases = {
        {"language: the updater gets a resolved language, then the shell, then the postcard widget", {},
         [](AppModel& m) { m.setLanguagePreference(LanguagePreference::system); },
         {"updater en", "onLanguageChange", "postcard"}},
        {"appearance: the shell, then the postcard widget's files", {},
         [](AppModel& m) { m.setAppearancePreference({AppearancePreference::Kind::light, {}}); },
         {"onAppearanceChange", "postcard files"}},
        {"notch", {}, [](AppModel& m) { m.setNotchEnabled(true); }, {"onDisplayChange"}},
        {"floating pet given its current value: no metrics", {}, [](AppModel& m) { m.setFloatingEnabled(true); },
         {"onDisplayChange"}},
        {"floating pet off: metrics, then the shell", {}, [](AppModel& m) { m.setFloatingEnabled(false); },
         {"onDisplayChange"}},
        {"floating pet back on while away from home: the weather is refreshed",
         [](AppModel& m, RecordingServices& s) {
             // The pet must be switched off before act, so that act is a real change from off to
             // on. The weather city, lisbon, differs from the journey's kyoto, and that difference
             // is what brings "weather at" ahead of "onDisplayChange".
             m.setState(journeyFrom("kyoto"));
             s.weatherCity = "lisbon";
             m.setFloatingEnabled(false);
             s.calls.clear();
         },
         [](AppModel& m) { m.setFloatingEnabled(true); }, {"weather at", "onDisplayChange"}},
        {"floating pet back on at home: no weather refresh",
         [](AppModel& m, RecordingServices& s) {
             // The same steps as the row before, except that the weather city now equals the
             // journey's kyoto, so the city alone accounts for the missing refresh.
             m.setState(journeyFrom("kyoto"));
             s.weatherCity = "kyoto";
             m.setFloatingEnabled(false);
             s.calls.clear();
         },
         [](AppModel& m) { m.setFloatingEnabled(true); }, {"onDisplayChange"}},
        {"floating style given its current value: nothing at all", {},
         [](AppModel& m) { m.setFloatingStyle(FloatingStyle::card); }, {}},
        {"road strip chosen", {}, [](AppModel& m) { m.setFloatingStyle(FloatingStyle::roadStrip); },
         {"onDisplayChange"}},
        {"encounters off: the footprints stop", {}, [](AppModel& m) { m.setEncountersEnabled(false); },
         {"stop footprints"}},
        {"encounters on: nothing beyond the write", {}, [](AppModel& m) { m.setEncountersEnabled(true); }, {}},
        {"shared rides off: the transit work and the invitation are cancelled", {},
         [](AppModel& m) { m.setSameRideEnabled(false); }, {"cancel transit", "cancel ride invitation"}},
        {"shared rides on: nothing beyond the write", {}, [](AppModel& m) { m.setSameRideEnabled(true); }, {}},
        {"delivery time: nothing beyond the write", {}, [](AppModel& m) { m.setDeliveryTime({21, 0}); }, {}},
    };
    for (const SideEffectCase& test : cases) {
        ModelUnderTest app;
        // An empty std::function throws when called, so rows without a preparation are skipped
        // here.
        if (test.arrange)
            test.arrange(*app.model, *app.services);
        test.act(*app.model);
        // Comparing whole vectors catches a missing call, an extra one and a wrong order alike.
        EXPECT_EQ(app.services->calls, test.calls) << test.name;
    }
}

// Today's metrics follow whether the road strip is in use: the floating pet on and drawn as the strip.
TEST(AppModelSettings, TheRoadStripsUseReachesTodaysMetrics) {
    ensureApplication();
    ModelUnderTest app;
    LocalMetricsRecorder* metrics = app.model->localMetrics();
    ASSERT_NE(metrics, nullptr);
    // Looks the record up afresh and returns a copy on each call, so every expectation sees the
    // current state. A day without a record makes at() throw, which fails the test.
    const auto today = [&] { return metrics->days().at(DayKey::string(fixedNow(), Calendar::current())); };
    EXPECT_EQ(today().roadStripEnabled, false);  // recorded at construction
    // The flag needs both conditions. The pet starts switched on, so choosing the strip gives
    // true; switching the pet off gives false although the style is still the strip; switching it
    // on again gives true without choosing the style anew.
    app.model->setFloatingStyle(FloatingStyle::roadStrip);
    EXPECT_EQ(today().roadStripEnabled, true);
    app.model->setFloatingEnabled(false);
    EXPECT_EQ(today().roadStripEnabled, false);
    app.model->setFloatingEnabled(true);
    EXPECT_EQ(today().roadStripEnabled, true);

    // Snapshot mode has no recorder even though the options ask for local metrics. The restart
    // also destroys the model that metrics came from, so that pointer must not be used after this
    // line.
    app.start(/*snapshot=*/true);
    EXPECT_EQ(app.model->localMetrics(), nullptr);
}

// The metrics hooks: an interaction and the first opening of the main window reach today's record,
// and the tick gives a new day its record.
TEST(AppModelSettings, TheMetricsHooksReachTheRecordOfTheirDay) {
    ensureApplication();
    ModelUnderTest app;
    LocalMetricsRecorder* metrics = app.model->localMetrics();
    ASSERT_NE(metrics, nullptr);
    const Calendar calendar = Calendar::current();
    const auto day = [&](Instant at) { return metrics->days().at(DayKey::string(at, calendar)); };

    EXPECT_FALSE(day(fixedNow()).interacted);
    app.model->recordMetricsInteraction();
    EXPECT_TRUE(day(fixedNow()).interacted);

    EXPECT_FALSE(day(fixedNow()).firstMainWindowOpen);
    app.model->recordMetricsMainWindowOpen();
    EXPECT_EQ(day(fixedNow()).firstMainWindowOpen, fixedNow());
    app.model->recordMetricsMainWindowOpen();
    EXPECT_EQ(day(fixedNow()).firstMainWindowOpen, fixedNow()) << "the first opening of the day stays";

    // 24 * 60 * 60 is 86400 seconds, one day on. The absence check comes first, so the record
    // found afterwards must be the work of refreshMetricsDay.
    const Instant tomorrow = fixedNow().advanced(24 * 60 * 60);
    EXPECT_FALSE(metrics->days().contains(DayKey::string(tomorrow, calendar)));
    app.model->refreshMetricsDay(tomorrow);
    EXPECT_FALSE(day(tomorrow).interacted) << "a new day starts its own record";
    EXPECT_TRUE(day(fixedNow()).interacted) << "yesterday's record is kept";
}

TEST(AppModelSettings, TheFloatingStyleGivenItsValueWritesNothingWhileOtherSettingsWriteAgain) {
    ensureApplication();
    ModelUnderTest app;
    // Both assignments repeat the default. The style setter returns without writing, so its key
    // stays absent, while the switch stores true explicitly.
    app.model->setFloatingStyle(FloatingStyle::card);
    app.model->setFloatingEnabled(true);
    EXPECT_FALSE(app.defaults->contains("floatingStyle"));
    EXPECT_EQ(app.defaults->boolean("floatingEnabled"), true);
}

TEST(AppModelSettings, ChangeSignalsFireOnlyWhenTheValueChanges) {
    ensureApplication();
    ModelUnderTest app;
    int scale = 0;
    int tab = 0;
    int filter = 0;
    QObject::connect(app.model.get(), &AppModel::floatingScaleChanged, [&] { ++scale; });
    QObject::connect(app.model.get(), &AppModel::tabChanged, [&] { ++tab; });
    QObject::connect(app.model.get(), &AppModel::mailFilterChanged, [&] { ++filter; });

    // Standard is the starting value and stays silent, the first large signals, and the second
    // large repeats it: three calls, one signal. The tab below follows the same rule, with home as
    // its start.
    app.model->setFloatingScale(FloatingScale::standard);
    app.model->setFloatingScale(FloatingScale::large);
    app.model->setFloatingScale(FloatingScale::large);
    EXPECT_EQ(scale, 1);
    app.model->setTab(MainTab::home);
    app.model->setTab(MainTab::mail);
    EXPECT_EQ(tab, 1);
    // Choosing a mail filter forgets the route the list was narrowed to, even the filter in force.
    app.model->setMailFilter(MailFilter::serial);
    app.model->setMailRouteFilterID("silk-road");
    // The filter is already serial, so no signal fires and the count stays at 1, yet the route is
    // cleared. Returning early for an equal value would therefore leave the list narrowed.
    app.model->setMailFilter(MailFilter::serial);
    EXPECT_EQ(app.model->mailRouteFilterID(), std::nullopt);
    EXPECT_EQ(filter, 1);
    app.model->setMailRouteFilterID("silk-road");
    app.model->setMailFilter(MailFilter::all);
    EXPECT_EQ(app.model->mailRouteFilterID(), std::nullopt);
    EXPECT_EQ(filter, 2);
}

TEST(AppModelSettings, SnapshotModeReadsButNeverWritesAndKeepsTheShellsCallbacks) {
    ensureApplication();
    ModelUnderTest app;
    // Written through the defaults and then read by the restarted model, so both keys are truly
    // present in the file when snapshot mode begins.
    app.defaults->set("floatingScale", "2");
    app.defaults->set("language", "en");
    app.start(/*snapshot=*/true);
    // Snapshot mode shows the standard scale whatever is stored, here "2", whereas the stored
    // language is honoured.
    EXPECT_EQ(app.model->floatingScale(), FloatingScale::standard);
    EXPECT_EQ(app.model->languagePreference(), LanguagePreference::en);

    app.model->setLanguagePreference(LanguagePreference::zhHans);
    app.model->setNotchEnabled(false);
    app.model->setEncountersEnabled(false);
    app.model->setSameRideEnabled(false);
    app.model->setFloatingStyle(FloatingStyle::roadStrip);
    EXPECT_EQ(app.defaults->string("language"), "en");
    EXPECT_FALSE(app.defaults->contains("notchEnabled"));
    EXPECT_FALSE(app.defaults->contains("floatingStyle"));
    // Compared with the ordinary mode, the postcard call, the ride cancellations and the strip's
    // own "onDisplayChange" are absent. The one "onDisplayChange" belongs to the notch, since it
    // comes before "stop footprints".
    EXPECT_EQ(app.services->calls,
              (std::vector<std::string>{"updater zh-Hans", "onLanguageChange", "onDisplayChange", "stop footprints"}));
}

TEST(AppModelSettings, AThemeIdTheThemesDoNotKnowShowsTheSystemAppearanceAndStaysStored) {
    ensureApplication();
    ModelUnderTest app;
    app.defaults->set("appearance", "no-such-theme");
    app.defaults->set("floatingStyle", "roadStrip");
    app.start();
    // The unknown id falls back in memory only, and the file keeps it. The valid road strip beside
    // it still loads, so one bad value does not reset its neighbours.
    EXPECT_EQ(app.model->appearancePreference(), AppearancePreference{});
    EXPECT_EQ(app.defaults->string("appearance"), "no-such-theme");
    EXPECT_EQ(app.model->floatingStyle(), FloatingStyle::roadStrip);
}

TEST(AppModelSettings, ClearingTheStrayChoiceRemovesItsKey) {
    ensureApplication();
    ModelUnderTest app;
    app.model->setStrayLetterChoice(StrayLetterChoice{StrayLetterChoice::State::off, 2});
    ASSERT_TRUE(app.defaults->contains("strayLetterParticipation"));
    // No choice is stored as a missing key, not as a null value, which returns the setting to the
    // same state as before any choice was made.
    app.model->setStrayLetterChoice(std::nullopt);
    EXPECT_FALSE(app.defaults->contains("strayLetterParticipation"));
}

// A damaged settings file or one with the wrong types gives the defaults for those keys, is kept aside
// rather than overwritten, and never stops the model.
TEST(AppModelSettings, ADamagedSettingsFileStartsAtTheDefaultsAndIsKeptAside) {
    ensureApplication();
    ModelUnderTest app;
    // The running model goes first, so it can't write its settings over the bytes placed in the
    // file next.
    app.model.reset();
    // The text breaks off before the scale's value, so the document as a whole does not parse.
    // That is why notchEnabled is expected to be true below, although the readable part says
    // false.
    writeBytes(app.settingsFile(), "{\"notchEnabled\": false, \"floatingScale\": ");
    app.start();
    EXPECT_TRUE(app.model->notchEnabled());
    EXPECT_TRUE(app.defaults->loadError().has_value());
    // A new write is what could destroy the damaged text, so the copy is compared only after it,
    // byte for byte.
    app.model->setFloatingScale(FloatingScale::large);
    EXPECT_EQ(fileBytes(app.settingsFile().parent_path() / "defaults.unreadable.json"),
              "{\"notchEnabled\": false, \"floatingScale\": ");

    app.model.reset();
    // This file parses, so each key is judged by itself: a quoted "false" is no boolean, a bare 2
    // is no scale string and [9, 30] is no time string. Those three give their defaults, and the
    // well formed language is kept.
    writeBytes(app.settingsFile(),
               R"({"notchEnabled": "false", "floatingScale": 2, "deliveryTime": [9, 30], "language": "en"})");
    app.start();
    EXPECT_TRUE(app.model->notchEnabled());
    EXPECT_EQ(app.model->floatingScale(), FloatingScale::standard);
    EXPECT_EQ(app.model->deliveryTime(), DeliveryTime::standard);
    EXPECT_EQ(app.model->languagePreference(), LanguagePreference::en);
}

}  // namespace
}  // namespace roam::app
