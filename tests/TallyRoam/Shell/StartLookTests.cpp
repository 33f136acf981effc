#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "RoamCore/Records/Pets/WardrobeState.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Json.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Views/Floating/FloatingView.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Shell/ShellTestSupport.hpp"

#include "TallyRoam/Shell/Application.hpp"
#include "TallyRoam/Shell/StartLook.hpp"

#include <QApplication>
#include <QImage>

namespace roam::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Adds a reader to the shell folders fixture, so that a look is read from the same data folder the
// tests write their saves to.
class StartLookRead : public testsupport::ShellFolders {
  protected:
    // The system language is fixed to Chinese and the scheme is light unless a test passes
    // another, so results do not depend on the machine. The defaults are handed on by address and
    // have to outlive the call.
    std::optional<StartLook> read(const UserDefaults& defaults,
                                  ThemeScheme system = ThemeScheme::light) const {
        return readStartLook({.dataFolder = data,
                              .ownContent = testsupport::shippedContent(),
                              .appVersion = AppModel::appVersion(),
                              .defaults = &defaults,
                              .systemLanguages = {"zh-Hans-CN"},
                              .systemScheme = system});
    }
};

// What the start draws before the model comes from the defaults and the care file alone; where either
// has nothing true to give, the start draws nothing early.
TEST_F(StartLookRead, ReadsTheSettingsAndThePetOrNothing) {
    writeJourney();
    MemoryUserDefaults defaults;
    std::optional<StartLook> look = read(defaults);
    ASSERT_TRUE(look.has_value());
    EXPECT_EQ(look->language, Language::zhHans);  // the system's, by default
    EXPECT_EQ(look->theme.scheme, ThemeScheme::light);
    EXPECT_TRUE(look->floatingCard);
    EXPECT_EQ(look->form, PetForm::hatchling);
    EXPECT_FALSE(look->pet.isNull());
    EXPECT_FALSE(look->placement.has_value());
    // The same defaults under a dark system give a dark look: without an appearance setting the
    // scheme follows the system.
    EXPECT_EQ(read(defaults, ThemeScheme::dark)->theme.scheme, ThemeScheme::dark);

    // One row changes one setting and checks the one field it should move. The values are written
    // as they are stored: the scale is the string "2", which reads back as large, while the
    // floating switch is a real boolean.
    struct Setting {
        const char* name;
        std::string_view key;
        Json value;
        std::function<void(const StartLook&)> check;
    };
    for (const Setting& s : {
             Setting{"English", Settings::Key::language, "en",
                     [](const StartLook& l) { EXPECT_EQ(l.language, Language::en); }},
             Setting{"dark", Settings::Key::appearance, "dark",
                     [](const StartLook& l) { EXPECT_EQ(l.theme.scheme, ThemeScheme::dark); }},
             Setting{"no floating pet", Settings::Key::floatingEnabled, false,
                     [](const StartLook& l) { EXPECT_FALSE(l.floatingCard); }},
             Setting{"the road strip", Settings::Key::floatingStyle, "roadStrip",
                     [](const StartLook& l) { EXPECT_FALSE(l.floatingCard); }},
             Setting{"large", Settings::Key::floatingScale, "2",
                     [](const StartLook& l) { EXPECT_EQ(l.scale, FloatingScale::large); }},
         }) {
        SCOPED_TRACE(s.name);
        // Fresh defaults for each row keep the settings apart; otherwise "dark" would still be set
        // while the road strip is checked.
        MemoryUserDefaults changed;
        changed.set(s.key, s.value);
        // The local variable hides the fixture's method of the same name, even inside its own
        // initializer, so the call has to go through this.
        const std::optional<StartLook> read = this->read(changed);
        ASSERT_TRUE(read.has_value());
        s.check(*read);
    }

    // A teen in the first of the player's clothes is drawn wearing it, as the card then draws it.
    {
        const WardrobeItem& item = testsupport::shippedCatalog().pets().playerWardrobe().front();
        JourneyState journey = testsupport::journeyFrom("shanghai");
        // The pet's form follows from the days spent together. The loop records 25 separate days,
        // from one day (86,400 seconds) to 25 days (2,160,000 seconds) before the fixed present,
        // and the look then shows a teen where the plain save gave a hatchling.
        CareState teen = testsupport::petRecord(journey.pet.rawValue);
        for (int day = 1; day <= 25; ++day)
            teen.companionDays.push_back(
                DayKey::string(Instant{testsupport::fixedNow().seconds - day * 86400}, Calendar::current()));
        testsupport::writeSaves(data, journey, teen);
        // Read between the two writes: both saves hold the same teen and differ in the wardrobe
        // alone, so a difference between the two pictures comes from the clothes.
        const std::optional<StartLook> bare = read(defaults);
        // The item is given twice, once by its id and once as what is worn in its slot.
        teen.wardrobe = WardrobeState::make({item.id}, {{item.slot, item.id}});
        testsupport::writeSaves(data, journey, teen);
        const std::optional<StartLook> dressed = read(defaults);
        ASSERT_TRUE(bare && dressed);
        EXPECT_EQ(dressed->form, PetForm::teen);
        EXPECT_NE(dressed->pet, bare->pet);
        // Puts the plain save back, so the care bytes kept below do not belong to the dressed
        // teen.
        writeJourney();
    }

    const std::string care = testsupport::fileBytes(data / "care.json");
    // The order matters. After each case only care.json is restored, so the case that removes
    // journey.json has to come last; placed earlier, it would leave the later cases without a
    // journey and they would pass for the wrong reason.
    for (const auto& [name, damage] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"a damaged care file",
              [&] { testsupport::writeBytes(data / "care.json", "{\"version\": 1, \"pet"); }},
             {"no care file", [&] { fs::remove(data / "care.json"); }},
             {"a first run", [&] { fs::remove(data / "journey.json"); }}}) {
        SCOPED_TRACE(name);
        damage();
        EXPECT_FALSE(read(defaults).has_value());
        testsupport::writeBytes(data / "care.json", care);
    }
}

// The card the start shows is the window the floating card then moves into: the desktop sees one card
// from the first moment, not a stand-in closing under the real one.
TEST_F(StartLookRead, TheFloatingCardMovesIntoTheWindowTheStartShowed) {
    writeJourney();
    Application application(
        {.content = {}, .trayAvailable = [] { return true; }, .sessionBus = testsupport::noSessionBus()});
    ASSERT_EQ(application.start({"tallyroam"}), std::nullopt);
    const QString title = QString::fromStdString(L10n(application.model()->language())("menu.floating"));
    // Finds the floating cards on the screen by their title, which is taken in the model's
    // language so that the search works in whichever language the application started.
    const auto cards = [&] {
        std::vector<QWidget*> shown;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle() == title)
                shown.push_back(window);
        return shown;
    };
    std::vector<QWidget*> found = cards();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->objectName(), QStringLiteral("startCard"));
    EXPECT_NE(found.front()->findChild<FloatingView*>(), nullptr);
    // A QPointer turns null when its widget is destroyed, so a card that was closed and replaced
    // is noticed later without touching a dangling pointer.
    QPointer<QWidget> card = found.front();
    // The start goes on after start() returns. Waiting for the scan to begin, and then letting
    // pending events run, gives a late replacement of the card time to show itself.
    ASSERT_TRUE(testsupport::waitUntil([&] { return application.model()->scanBook().hasStarted; }, 10s));
    testsupport::settle();
    ASSERT_FALSE(card.isNull());  // still the card, after the start is finished
    // Compares the window itself and not just the number: one card at another address would fail
    // too.
    EXPECT_EQ(cards(), std::vector<QWidget*>{card.data()});
    // With a tray and no link, nothing has asked for the main window, so none has been made.
    EXPECT_EQ(application.mainWindow(), nullptr);

    if (const char* shots = std::getenv("TALLYROAM_SHELL_SCREENSHOTS")) {
        // For looking at: the early card and window content in both schemes, at each card size.
        for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
            for (const char* scale : {"1", "1.5", "2"}) {
                MemoryUserDefaults defaults;
                defaults.set(Settings::Key::floatingScale, scale);
                const std::optional<StartLook> look = read(defaults, scheme);
                ASSERT_TRUE(look.has_value());
                // The card lives as long as this pointer, one turn of the loop, so the cards of
                // different sizes do not pile up on the screen. A dark look at 1.5 is saved as
                // start-card-dark-1.5.png.
                const std::unique_ptr<QWidget> early = showStartCard(*look);
                const std::string name =
                    std::string(scheme == ThemeScheme::dark ? "dark" : "light") + "-" + scale;
                early->grab().save(
                    QString::fromStdString(std::string(shots) + "/start-card-" + name + ".png"));
                // The content comes without a parent, so the test owns it and gives it the size
                // the main window would otherwise give.
                std::unique_ptr<QWidget> content(startWindowContent(*look));
                content->resize(MainWindowHost::defaultWidth, MainWindowHost::defaultHeight);
                content->grab().save(
                    QString::fromStdString(std::string(shots) + "/start-window-" + name + ".png"));
            }
    }
}

// A link at start opens the main window drawn from the start look, which then takes the model's content:
// the one window, with the post office in it and nothing of the first content left.
TEST_F(StartLookRead, ALinksMainWindowTakesTheModelsContentInPlaceOfTheFirst) {
    writeJourney();
    Application application(
        {.content = {}, .trayAvailable = [] { return true; }, .sessionBus = testsupport::noSessionBus()});
    ASSERT_EQ(application.start({"tallyroam", "pikkapak://post-office"}), std::nullopt);
    MainWindowHost* window = application.mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->attached());
    EXPECT_TRUE(window->isVisible());
    // The first content is looked up by its object name; finding none shows that it was taken out
    // and not merely covered by the model's view.
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("startWindowContent")), nullptr);
    EXPECT_NE(window->findChild<MainWindowView*>(), nullptr);
    // The post office link leads to the home tab.
    EXPECT_EQ(application.model()->tab(), MainTab::home);
    EXPECT_EQ(window->windowTitle(),
              QString::fromStdString(L10n(application.model()->language())("app.name")));

    if (const char* shots = std::getenv("TALLYROAM_SHELL_SCREENSHOTS")) {
        // For looking at: the window first and then with the model's page, in both languages, light and
        // dark, at the smallest and the usual size.
        for (const auto language : {LanguagePreference::en, LanguagePreference::zhHans})
            for (const char* scheme : {"light", "dark"})
                for (const QSize size :
                     {QSize(MainWindowHost::minimumWidth, MainWindowHost::minimumHeight),
                      QSize(MainWindowHost::defaultWidth, MainWindowHost::defaultHeight)}) {
                    // The scheme stays a string for the file name, so its first letter picks the
                    // enum value: "dark" starts with d, "light" does not.
                    const ThemeScheme system = scheme[0] == 'd' ? ThemeScheme::dark : ThemeScheme::light;
                    MemoryUserDefaults defaults;
                    defaults.set(Settings::Key::language, std::string(rawValue(language)));
                    const std::optional<StartLook> look = read(defaults, system);
                    ASSERT_TRUE(look.has_value());
                    // The width is enough to tell the two sizes apart in the file name, as
                    // language-scheme-width.
                    const QString name = QString("%1-%2-%3")
                                             .arg(QString::fromUtf8(rawValue(language).data()), scheme)
                                             .arg(size.width());
                    // A second host that never meets the model, so it still shows the first
                    // content when its picture is taken.
                    MainWindowHost first(startWindowContent(*look),
                                         QString::fromStdString(L10n(look->language)("app.name")));
                    first.resize(size);
                    first.grab().save(QString("%1/start-main-first-%2.png").arg(shots, name));
                    // The running model gets the same language and scheme as the look above, which
                    // makes the two pictures of a pair comparable. Events have to run before the
                    // grab so that the change has reached the window.
                    application.model()->setLanguagePreference(language);
                    application.model()->systemAppearanceChanged(system);
                    window->resize(size);
                    testsupport::settle();
                    window->grab().save(QString("%1/start-main-attached-%2.png").arg(shots, name));
                }
        // The loop ends on Chinese; this hands the choice of language back to the system.
        application.model()->setLanguagePreference(LanguagePreference::system);
    }
}

// A desktop without a tray gets the main window at start, as a link gets it: drawn from the start look
// before the model is built, then given the model's content. The tray is asked again once the model
// stands, and by then the window is on the screen.
TEST_F(StartLookRead, WithoutATrayTheMainWindowStandsBeforeTheModel) {
    writeJourney();
    // Both variables are used by the tray callback through references. They are declared before
    // the application so that they are destroyed after it.
    Application* started = nullptr;
    std::optional<bool> shownWhenTheModelStood;
    // Counts visible windows that still hold the first content. It is 1 while the start look
    // stands and 0 once the model's content has replaced it.
    const auto startWindows = [] {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->findChild<QWidget*>(QStringLiteral("startWindowContent")))
                ++count;
        return count;
    };
    Application application({.content = {},
                             .trayAvailable =
                                 [&] {
                                     // The callback can run before the pointer below is set or
                                     // before there is a model, and such calls record nothing. The
                                     // first call that finds a model records what was on the
                                     // screen, and later calls leave that answer alone, since by
                                     // then the content may have changed.
                                     if (started && started->model() && !shownWhenTheModelStood)
                                         shownWhenTheModelStood = startWindows() == 1;
                                     return false;
                                 },
                             .sessionBus = testsupport::noSessionBus()});
    started = &application;
    ASSERT_EQ(application.start({"tallyroam"}), std::nullopt);
    // Comparing with a filled optional catches two failures: a window that was not there (false)
    // and a tray that was not asked again (empty).
    EXPECT_EQ(shownWhenTheModelStood, std::optional<bool>(true));
    MainWindowHost* window = application.mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->attached());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(startWindows(), 0);
    EXPECT_NE(window->findChild<MainWindowView*>(), nullptr);
    // Counts the visible main windows, to show that the model's content went into the first window
    // and did not bring a second one.
    int hosts = 0;
    for (QWidget* shown : QApplication::topLevelWidgets())
        hosts += shown->isVisible() && qobject_cast<MainWindowHost*>(shown) != nullptr ? 1 : 0;
    EXPECT_EQ(hosts, 1);
}

}  // namespace
}  // namespace roam::app
