// The settings page over a real model, real user defaults and a real data folder, driven with clicks.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "RoamCore/Support/Json.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/LoginItem.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Settings/SettingsBlocks.hpp"
#include "TallyRoam/Views/Settings/SettingsView.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <QAbstractButton>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A model over saved state and a defaults file, as one start of the application makes them.
struct Start {
    std::unique_ptr<FileUserDefaults> defaults;
    std::unique_ptr<AppModel> model;
    Start(const fs::path& data, const fs::path& defaultsFile) {
        ensureApplication();
        defaults = std::make_unique<FileUserDefaults>(defaultsFile);
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = defaults.get(),
                                                             .directory = data,
                                                             .themes = shippedThemes(),
                                                             .now = fixedNow,
                                                             .applicationContent = shippedContent()});
    }
};

struct Page {
    SettingsRuntime runtime;
    std::unique_ptr<LocalizedRoot> root;
    std::optional<fs::path> picked;
    std::optional<fs::path> savePlace;
    std::string proposed;
    int confirmations = 0;

    explicit Page(AppModel& model, LoginItemSetting* login = nullptr) {
        runtime.loginItem = login;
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
        root->resize(640, 2400);
        root->show();
        settle();
    }
    static void settle() {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    template <class T>
    T* shown(const QString& name) const {
        // The pixel views carry no meta-object of their own: they are told apart by their C++ type.
        for (QWidget* widget : root->findChildren<QWidget*>(name))
            if (auto* typed = dynamic_cast<T*>(widget); typed != nullptr && widget->isVisibleTo(root.get()))
                return typed;
        return nullptr;
    }
    void click(const char* name) {
        auto* button = shown<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 4, button->height() / 2));
        settle();
    }
    void choose(const char* picker, int index) {
        auto* box = shown<PixelPicker>(picker);
        ASSERT_NE(box, nullptr) << picker;
        ASSERT_LT(index, box->menu()->actions().size()) << picker;
        box->menu()->actions().at(index)->trigger();
        settle();
    }
    std::string text(const char* name) const {
        auto* label = shown<PixelLabel>(name);
        return label != nullptr ? label->shownText().toStdString() : std::string();
    }
};

Json storedDefaults(const fs::path& file) {
    return parseJson(fileBytes(file));
}

TEST(SettingsPage, EveryRowIsStoredAndHoldsAfterARestart) {
    struct Case {
        const char* name;
        std::function<void(Page&)> act;
        const char* key;
        std::function<bool(const AppModel&)> holds;
    };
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
             p.choose("roadStrip.style.setting", 1);
             p.choose("roadStrip.position.setting", 1);
             p.choose("roadStrip.width.setting", 1);
             p.choose("roadStrip.height.setting", 0);
         },
         "roadStripHeight",
         [](const AppModel& m) {
             return m.floatingStyle() == FloatingStyle::roadStrip && m.roadStripPosition() == RoadStripPosition::top &&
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
        TemporaryFolder folder;
        writeSaves(folder.path() / "data", journeyFrom("kyoto"), petRecord("pigeon"));
        const fs::path file = folder.path() / "config" / "defaults.json";
        {
            Start first(folder.path() / "data", file);
            ASSERT_FALSE(test.holds(*first.model)) << "the default already holds";
            Page page(*first.model);
            test.act(page);
            EXPECT_TRUE(test.holds(*first.model));
            ASSERT_TRUE(fs::exists(file));
            EXPECT_TRUE(storedDefaults(file).contains(test.key));
        }
        Start again(folder.path() / "data", file);
        EXPECT_TRUE(test.holds(*again.model));
    }
}

TEST(SettingsPage, TheFloatingStyleSwapsTheScaleRowForTheRoadStripRows) {
    TemporaryFolder folder;
    writeSaves(folder.path() / "data", journeyFrom("kyoto"), petRecord("pigeon"));
    Start start(folder.path() / "data", folder.path() / "defaults.json");
    Page page(*start.model);
    const auto rows = [&] {
        std::vector<std::string> shown;
        for (const char* name : {"floating.scale.setting", "roadStrip.position.setting", "roadStrip.width.setting",
                                 "roadStrip.height.setting"})
            if (page.shown<PixelPicker>(name) != nullptr)
                shown.push_back(name);
        return shown;
    };
    EXPECT_EQ(rows(), std::vector<std::string>{"floating.scale.setting"});
    page.choose("roadStrip.style.setting", 1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"roadStrip.position.setting", "roadStrip.width.setting",
                                                "roadStrip.height.setting"}));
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

TEST(SettingsPage, TheLoginSwitchWritesAndRemovesTheAutostartEntry) {
    TemporaryFolder folder;
    writeSaves(folder.path() / "data", journeyFrom("kyoto"), petRecord("pigeon"));
    Start start(folder.path() / "data", folder.path() / "defaults.json");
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
    forged["journey"] = Json::object();
    Json tooNew = parseJson(archive);
    tooNew["journey"]["version"] = JourneyState::currentVersion + 5;

    struct Case {
        const char* name;
        std::function<void(const fs::path&)> write;
        const char* key;
    };
    const std::vector<Case> cases = {
        {"truncated", [&](const fs::path& f) { writeBytes(f, archive.substr(0, archive.size() / 2)); }, "archive.invalid"},
        {"forged", [&](const fs::path& f) { writeBytes(f, dumpJson(forged)); }, "archive.invalidSave"},
        {"too new", [&](const fs::path& f) { writeBytes(f, dumpJson(tooNew)); }, "archive.newerSave"},
        {"oversized",
         [&](const fs::path& f) {
             writeBytes(f, archive);
             fs::resize_file(f, SaveStore::maximumArchiveBytes + 1);
         },
         "archive.tooLarge"},
        {"wrong kind", [&](const fs::path& f) { writeBytes(f, fileBytes(data / "care.json")); }, "archive.invalid"},
    };
    const std::string journey = fileBytes(data / "journey.json");
    const std::string care = fileBytes(data / "care.json");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Page page(*start.model);
        page.picked = folder.path() / (std::string(test.name) + ".json");
        test.write(*page.picked);
        page.click("settings.import");
        EXPECT_EQ(page.confirmations, 0);
        const std::string words = page.text("archiveError");
        const L10n l10n(Language::en);
        EXPECT_TRUE(words == l10n(test.key) || words == l10n(test.key, std::string("journey.json"))) << words;
        ASSERT_TRUE(start.model->recoveryError().has_value());
        EXPECT_EQ(start.model->recoveryError()->kind(), AppError::Kind::restore);
        EXPECT_EQ(fileBytes(data / "journey.json"), journey);
        EXPECT_EQ(fileBytes(data / "care.json"), care);
        EXPECT_FALSE(start.model->isLocked());
    }
}

TEST(SettingsPage, ExportProposesTheDaysNameAndWritesOnlyWhereTheUserChose) {
    TemporaryFolder folder;
    const fs::path data = folder.path() / "data";
    writeSaves(data, journeyFrom("kyoto"), petRecord("pigeon"));
    Start start(data, folder.path() / "defaults.json");
    Page page(*start.model);
    page.click("settings.export");  // cancelled
    EXPECT_EQ(page.proposed, "roam-save-2026-03-14.json");
    EXPECT_FALSE(start.model->archiveError());

    page.savePlace = folder.path() / "out.json";
    page.click("settings.export");
    ASSERT_TRUE(fs::exists(*page.savePlace));
    EXPECT_NO_THROW(start.model->store().validateArchive(*page.savePlace));

    page.savePlace = data / "journey.json";  // the store's own file
    page.click("settings.export");
    EXPECT_EQ(page.text("archiveError"), L10n(Language::en)("archive.protectedDestination"));
}

}  // namespace
}  // namespace roam::app
