#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Model/SettingsTable.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

std::unique_ptr<AppModel> modelOver(const TemporaryFolder& folder, UserDefaults& defaults) {
    return std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                        .directory = folder.path() / "data",
                                                        .catalog = shippedCatalog(),
                                                        .themes = shippedThemes(),
                                                        .now = fixedNow,
                                                        .services = std::make_shared<RecordingServices>()});
}

// A value other than the default of every key, in the form users' settings files hold it. Written
// here rather than taken from the table, so a row that changes a key or a stored form fails.
const std::map<std::string, Json>& changedForms() {
    static const std::map<std::string, Json> forms = {
        {"language", "zh-Hans"},
        {"appearance", "dark"},
        {"notchEnabled", false},
        {"floatingEnabled", false},
        {"floatingScale", "1.5"},
        {"floatingStyle", "roadStrip"},
        {"roadStripPosition", "top"},
        {"roadStripWidth", "full"},
        {"roadStripHeight", "high"},
        {"hasShownRoadStripHint", true},
        {"morningNotifications", false},
        {"deliveryTime", "07:30"},
        {"cityContentEnabled", false},
        {"sponsorContentEnabled", false},
        {"wishResolveEnabled", false},
        {"encountersEnabled", false},
        {"sameRideEnabled", true},
        {"strayLetterParticipation", Json{{"state", "leaving"}, {"version", 4}}},
        {"journeyMapScope", "world"},
    };
    return forms;
}

// Each row through its public setter: the changed form is what reading gives, the setter writes that
// form under the row's key and heard once, and a new model over the same defaults reads it back.
template <class T>
void walk(const SettingDescription<T>& setting, std::set<std::string>& walked) {
    const std::string key(setting.key);
    SCOPED_TRACE(key);
    EXPECT_TRUE(walked.insert(key).second) << "two rows share the key";
    const auto form = changedForms().find(key);
    ASSERT_NE(form, changedForms().end()) << "a row without a changed form in this test";

    MemoryUserDefaults reference;
    reference.set(key, form->second);
    const T changed = Settings::read(reference, {}).*setting.field;
    ASSERT_FALSE(changed == setting.defaultValue()) << "the changed form reads as the default";

    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model = modelOver(folder, defaults);
    EXPECT_TRUE(model->settings().*setting.field == setting.defaultValue());
    EXPECT_FALSE(defaults.contains(key)) << "reading wrote it back";

    int heard = 0;
    if (setting.changed)
        QObject::connect(model.get(), setting.changed, [&] { ++heard; });
    (*model.*setting.set)(changed);
    (*model.*setting.set)(changed);
    EXPECT_EQ(defaults.value(key), form->second);
    EXPECT_TRUE(model->settings().*setting.field == changed);
    EXPECT_EQ(heard, setting.changed ? 1 : 0);

    model.reset();
    model = modelOver(folder, defaults);
    EXPECT_TRUE(model->settings().*setting.field == changed) << "after a restart";
}

TEST(SettingsTable, EveryRowIsStoredInItsUsersFormAndReadBackByANewModel) {
    ensureApplication();
    std::set<std::string> walked;
    std::apply([&](const auto*... setting) { (walk(*setting, walked), ...); }, SettingsTable::all());
    std::set<std::string> expected;
    for (const auto& [key, form] : changedForms())
        expected.insert(key);
    EXPECT_EQ(walked, expected) << "a stored key has no row";
}

}  // namespace
}  // namespace roam::app
