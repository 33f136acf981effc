/*
 * Plays the first run through the real onboarding widgets with clicks and key presses, then checks
 * the flow's step, the model and what a second start finds on disk. App stands for one launch of
 * the program over a data folder, so making two of them on one folder plays a restart. The flow
 * holds the choices and the step, the view only shows and changes it, and the model writes the
 * saves once the last page is left. Tests that read usage point the tool at a double through
 * environment variables, set before the App is made. The picture tests need no model and draw from
 * snapshot flows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Onboarding/OnboardingFlow.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Model/ModelServices.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Views/Home/WishCard.hpp"
#include "TallyRoam/Views/Onboarding/OnboardingView.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"
#include "tests/TallyRoam/Views/Home/HomePictures.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using Step = OnboardingFlow::Step;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The shell's part: the model's first-run saves come from its flow.
class FirstRunServices final : public ModelServices {
  public:
    // Not owned. It stays null until App has finished building the model, and while it is null
    // both overrides answer that there is nothing from a first run.
    AppModel* model = nullptr;
    std::optional<JourneyAndPet> onboardingSaves(Instant now, Language language) override {
        return model ? OnboardingFlow::savesOf(*model, now, language) : std::nullopt;
    }
    bool onboardingAtDeparture() override { return model && OnboardingFlow::isAtDeparture(*model); }
};

// Members go in reverse order, so the model is destroyed before the defaults it was handed by
// address and before the services that point back to it.
struct App {
    MemoryUserDefaults defaults;
    std::shared_ptr<FirstRunServices> services = std::make_shared<FirstRunServices>();
    std::unique_ptr<AppModel> model;

    explicit App(const fs::path& data, Language language = Language::en) {
        ensureApplication();
        defaults.set("language", std::string(rawValue(language)));
        // The moment and the onboarding seed are fixed, so that each launch in these tests starts
        // from the same inputs and not from the machine's clock.
        model = std::make_unique<AppModel>(AppModel::Options{.languageOverride = language,
                                                             .defaults = &defaults,
                                                             .directory = data,
                                                             .now = fixedNow,
                                                             .onboardingSeed = 11,
                                                             .applicationContent = shippedContent(),
                                                             .services = services});
        // This can only happen once the constructor has returned. The model must therefore cope
        // with services that know no first run while it is being built.
        services->model = model.get();
    }
};

// Qt drops a click on a disabled button without a word, so that case fails here instead of showing
// up later as a step that did not change. The assertions end only this helper; the calling test
// goes on, which is why callers check the step afterwards.
void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// A usage log the double reads like the real tool reads the coding tools' logs.
fs::path usageLog(const fs::path& folder) {
    const fs::path log = folder / "usage.log";
    // The stream is a temporary, closed at the end of the statement, so the log is complete on
    // disk before its path is handed out.
    std::ofstream(log) << "2026-03-09T09 codex gpt-5 600000 100000 0 0 0\n"
                          "2026-03-10T10 claude sonnet 300000 50000 0 0 0\n"
                          "2026-03-12T09 codex gpt-5 500000 90000 0 0 0\n";
    return log;
}

// The whole path in one go, as each page needs the answer given on the one before. The environment
// objects stand before the App, so they also outlast it and a read still running keeps its
// settings.
TEST(OnboardingView, TheFirstRunFromTheEggsToTheDepartureWritesBothSaves) {
    TemporaryFolder folder;
    const fs::path data = folder.path() / "data";
    const fs::path log = usageLog(folder.path());
    ScopedEnvironment tool{"TALLY_ROAM_RAZIZUZI", RAZIZUZI_DOUBLE_PATH};
    ScopedEnvironment usage{"RAZIZUZI_DOUBLE_USAGE", log.c_str()};
    ScopedEnvironment mode{"RAZIZUZI_DOUBLE_MODE", nullptr};
    App app(data);
    ASSERT_EQ(app.model->rootScreen(), RootScreen::onboarding);

    auto* view = new OnboardingView(app.model.get());
    LocalizedRoot root(app.model.get(), view);
    // The widgets are shown and laid out as usual, so visibility and clicks work, but no window
    // appears on the screen.
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.resize(760, 780);
    root.show();
    OnboardingFlow* flow = view->flow();
    ASSERT_NE(flow, nullptr);
    // The read runs alongside the test and may already have ended, so either state is right; only
    // a read that was never started fails.
    EXPECT_TRUE(flow->isReading() || flow->isReadOver());  // the 30-day read is under way
    // Every page's texts, its hints among them, are in the pixel font.
    const auto expectFonts = [&](std::vector<std::string> hintKeys) {
        // Page changes may still be queued as events. They are handled first, or the search below
        // would see the labels of the page just left.
        QCoreApplication::processEvents();
        for (const std::string& key : hintKeys) {
            const QString hint = QString::fromStdString(L10n(Language::en)(key));
            const QList<QLabel*> labels = root.findChildren<QLabel*>();
            EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QLabel* label) {
                // Visibility is asked relative to the root, so a label on a hidden page does not
                // count as shown even when its text matches.
                return label->isVisibleTo(&root) && label->text() == hint;
            })) << key;
        }
        // Comparing with an empty list rather than asking whether it is empty makes a failure
        // print the offending texts.
        EXPECT_EQ(textsOutsideThePixelFont(root), std::vector<std::string>{})
            << static_cast<int>(flow->step());
    };
    expectFonts({"onboarding.eggHint"});

    // Eggs: nothing to go on with until an egg is chosen.
    EXPECT_FALSE(view->continueButton()->isEnabled());
    const PetID species = shippedCatalog().pets().all().back().id;
    click(view->choice(species.rawValue));
    click(view->continueButton());
    ASSERT_EQ(flow->step(), Step::home);
    expectFonts({"onboarding.homeHint"});

    // Home: the catalog's city search within the browsed country, in Chinese as well as English.
    ASSERT_NE(view->cities(), nullptr);
    ASSERT_NE(view->cities()->countryRow("JP"), nullptr);
    click(view->cities()->countryRow("JP"));
    QTest::keyClicks(view->searchField(), QStringLiteral("Kyo"));
    EXPECT_NE(view->choice("kyoto"), nullptr);
    // The old text has to go first, since typing would only add to it and search for both names
    // joined together.
    view->searchField()->selectAll();
    QTest::keyClick(view->searchField(), Qt::Key_Backspace);
    // QTest::keyClicks turns characters into Latin-1 keys, which Chinese text has none of. One key
    // event carrying the whole text stands in for what an input method would deliver.
    QTest::sendKeyEvent(QTest::Click, view->searchField(), Qt::Key_unknown, QStringLiteral("京都"),
                        Qt::NoModifier);
    EXPECT_EQ(flow->search(), "京都");
    ASSERT_NE(view->choice("kyoto"), nullptr);
    click(view->choice("kyoto"));
    EXPECT_EQ(flow->homeCityId(), "kyoto");
    click(view->continueButton());
    ASSERT_EQ(flow->step(), Step::hatch);
    expectFonts({"onboarding.nameHint"});

    // Hatch: the egg skips the animation; a name too long or empty is refused with its hint.
    click(view->hatchButton());
    // The click alone brings the frame to 2; no time is waited for the animation.
    EXPECT_EQ(flow->hatchFrame(), 2);
    view->nameField()->selectAll();
    // Thirteen letters, which is too long. Typing over the selection replaces the name that was
    // there.
    QTest::keyClicks(view->nameField(), QStringLiteral("abcdefghijklm"));
    EXPECT_EQ(view->nameProblemText().toStdString(), L10n(Language::en)("onboarding.nameLong"));
    EXPECT_FALSE(view->continueButton()->isEnabled());
    view->nameField()->selectAll();
    QTest::keyClick(view->nameField(), Qt::Key_Backspace);
    EXPECT_EQ(view->nameProblemText().toStdString(), L10n(Language::en)("onboarding.nameEmpty"));
    // With its spaces this is thirteen characters as well, the count just refused, but trimming
    // two in front and one behind leaves ten. The name passes, so its length is judged without the
    // outer spaces.
    QTest::keyClicks(view->nameField(), QStringLiteral("  <b>Pip</b> "));
    EXPECT_TRUE(view->nameProblemText().isEmpty());
    click(view->continueButton());
    ASSERT_EQ(flow->step(), Step::logbook);
    // The reading note is expected only while the read is still going. Which case applies depends
    // on the tool's speed, so the flow is asked at this moment.
    expectFonts(flow->isReading() ? std::vector<std::string>{"onboarding.reading"}
                                  : std::vector<std::string>{});

    // Logbook: the read of the double's log gives the letter its logbook.
    ASSERT_TRUE(waitUntil([&] { return flow->isReadOver(); }, 60s));
    EXPECT_TRUE(flow->logbook().has_value());
    click(view->continueButton());
    ASSERT_EQ(flow->step(), Step::depart);
    // No item has been chosen yet, so the page still shows the hint about a random one.
    expectFonts({"item.randomHint"});
    EXPECT_TRUE(flow->historyMedianKm().has_value());

    // Departure: the item of the day, then off it goes.
    click(view->choice("raincoat"));
    click(view->choice("sketchbook"));
    click(view->choice("sketchbook"));  // a second tap clears it
    EXPECT_FALSE(flow->todayItem());
    click(view->choice("raincoat"));
    click(view->continueButton());
    settleSaves(*app.model);  // the main screen follows once both saves are written

    EXPECT_EQ(app.model->rootScreen(), RootScreen::main);
    // Both must be there before the lines below look inside them.
    ASSERT_TRUE(app.model->state() && app.model->care());
    EXPECT_EQ(app.model->state()->homeCityId, "kyoto");
    EXPECT_EQ(app.model->care()->bag.todayItem, "raincoat");
    EXPECT_EQ(app.model->petName(), "<b>Pip</b>");  // kept as typed (trimmed), shown as plain text
    // Objects given to deleteLater wait for an event loop to delete them, and the test runs none,
    // so the deletions are carried out by hand. The local flow pointer is not to be used after
    // this; the view is asked instead.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->flow(), nullptr);  // the flow is let go

    // The next start finds both saves.
    root.hide();
    // The first App is still alive here, so the second can only know the journey from what has
    // already reached the disk. That is why the saves were settled above.
    App next(data);
    EXPECT_EQ(next.model->rootScreen(), RootScreen::main);
    EXPECT_EQ(next.model->petName(), "<b>Pip</b>");
    ASSERT_TRUE(next.model->state());
    EXPECT_EQ(next.model->state()->homeCityId, "kyoto");
}

// The greyed continue button takes no click, but a press on it says what it waits for, in the window's
// language, until the choice is made.
TEST(OnboardingView, APressOnTheGreyedContinueSaysWhatIsMissing) {
    // Both languages in both appearances, ordered so that language and appearance do not simply
    // change together.
    for (const auto& [language, dark] : {std::pair{Language::en, false}, std::pair{Language::zhHans, true},
                                         std::pair{Language::en, true}, std::pair{Language::zhHans, false}}) {
        // One name serves as the trace in a failure and as the picture's file name, so a failing
        // case is easy to match to its picture.
        const std::string name =
            "onboarding-eggs-missing-" + std::string(rawValue(language)) + (dark ? "-dark" : "-light");
        SCOPED_TRACE(name);
        TemporaryFolder folder;
        App app(folder.path() / "data", language);
        if (dark)
            app.model->setAppearancePreference({AppearancePreference::Kind::dark, {}});
        auto* view = new OnboardingView(app.model.get());
        LocalizedRoot root(app.model.get(), view);
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.resize(760, 780);
        root.show();
        QCoreApplication::processEvents();
        OnboardingFlow* flow = view->flow();
        ASSERT_NE(flow, nullptr);
        ASSERT_EQ(flow->step(), Step::eggs);
        ASSERT_FALSE(view->continueButton()->isEnabled());
        EXPECT_TRUE(view->missingText().isEmpty()) << "nothing is said before the press";
        // Sent directly, because the click helper refuses a disabled button and this press is
        // meant to land on one.
        QTest::mouseClick(view->continueButton(), Qt::LeftButton);
        EXPECT_EQ(flow->step(), Step::eggs);
        EXPECT_EQ(view->missingText().toStdString(), L10n(language)("onboarding.missingEgg"));
        if (const char* pictures = std::getenv("TALLYROAM_VIEW_PICTURES"); pictures != nullptr)
            root.grab().save(QString::fromStdString((fs::path(pictures) / (name + ".png")).string()));
        // Choosing the egg must take the message away by itself, before continue is pressed again.
        click(view->choice(shippedCatalog().pets().all().front().id.rawValue));
        EXPECT_TRUE(view->missingText().isEmpty()) << "the egg is chosen";
        click(view->continueButton());
        EXPECT_EQ(flow->step(), Step::home);
        EXPECT_TRUE(view->missingText().isEmpty());
    }
}

// Thirty days before the fixed moment as a user who works weekdays and glances at a session at weekends
// writes them: a million tokens a working day, a tenth of that on Saturday and Sunday.
fs::path lightWeekendLog(const fs::path& folder) {
    const fs::path log = folder / "usage.log";
    // The stream closes when the function returns, so the caller gets the path of a finished file.
    std::ofstream out(log);
    const Calendar calendar = Calendar::current();
    std::optional<std::string> day = "2026-02-13";
    // Day keys are written year, month, day with leading zeros, so comparing them as text compares
    // the dates. From 13 February to 14 March, both included, that makes 16 + 14 = 30 days, nine
    // of them on a weekend. The loop also ends if there is no next day.
    for (; day && *day <= "2026-03-14"; day = DayKey::next(*day, calendar)) {
        const bool weekend = calendar.isWeekend(*DayKey::date(*day, calendar));
        out << *day << "T10 codex gpt-5 " << (weekend ? 90'000 : 900'000) << " 100000 0 0 0\n";
    }
    return log;
}

// A month of light weekends reads as quiet weekends in the first letter, and the first wish, the
// application's own, reads as understood on the wish card after the departure.
TEST(OnboardingView, AMonthOfLightWeekendsReadsQuietAndTheFirstWishReadsUnderstood) {
    for (const Language language : {Language::en, Language::zhHans}) {
        SCOPED_TRACE(rawValue(language));
        TemporaryFolder folder;
        const fs::path data = folder.path() / "data";
        const fs::path log = lightWeekendLog(folder.path());
        // The zone is pinned for the launch and the read, so that which hours belong to a weekend
        // does not depend on the machine.
        ScopedEnvironment zone{"TZ", "UTC"};
        ScopedEnvironment tool{"TALLY_ROAM_RAZIZUZI", RAZIZUZI_DOUBLE_PATH};
        ScopedEnvironment usage{"RAZIZUZI_DOUBLE_USAGE", log.c_str()};
        ScopedEnvironment mode{"RAZIZUZI_DOUBLE_MODE", nullptr};
        const L10n l10n(language);
        App app(data, language);
        auto* view = new OnboardingView(app.model.get());
        LocalizedRoot root(app.model.get(), view);
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.resize(760, 780);
        root.show();
        OnboardingFlow* flow = view->flow();
        ASSERT_NE(flow, nullptr);
        flow->setSpecies(shippedCatalog().pets().defaultID());
        // Only the species is set by hand; the pages after it can be left with what the flow
        // already holds. Asking canContinue keeps a page that wants an answer from looping
        // forever, and the assertion below then reports where it stopped.
        while (flow->step() != Step::logbook && flow->canContinue())
            flow->advance(l10n);
        ASSERT_EQ(flow->step(), Step::logbook);
        ASSERT_TRUE(waitUntil([&] { return flow->isReadOver(); }, 60s));
        ASSERT_TRUE(flow->logbook().has_value());
        // The answer is optional, so comparing with a filled true tells a quiet weekend from a
        // busy one and also from no verdict at all.
        EXPECT_EQ(flow->logbook()->isWeekendQuiet(), std::optional<bool>(true));
        // The letter's labels are collected only after the finished read has been drawn; the list
        // is a snapshot and would miss labels made later.
        QCoreApplication::processEvents();
        const QList<QLabel*> labels = root.findChildren<QLabel*>();
        const auto shows = [&](const std::string& key) {
            // A search within the text, not equality, as the sentence may be one part of a longer
            // letter.
            return std::ranges::any_of(labels, [&](const QLabel* label) {
                return label->isVisible() && label->text().toStdString().find(l10n(key)) != std::string::npos;
            });
        };
        EXPECT_TRUE(shows("letter.logbookQuietWeekend"));
        EXPECT_FALSE(shows("letter.logbookBusyWeekend"));
        keepPicture("first-letter-light-weekends-" + std::string(rawValue(language)), root.grab().toImage());

        click(view->continueButton());
        ASSERT_EQ(flow->step(), Step::depart);
        // No item is chosen this time: the departure page can be left without one.
        click(view->continueButton());
        settleSaves(*app.model);
        ASSERT_EQ(app.model->rootScreen(), RootScreen::main);

        // The application's own first wish fits the wish box, in either language.
        ASSERT_EQ(app.model->care()->wish, std::optional<std::string>(l10n("wish.first")));
        auto* wish = new WishCard(app.model.get());
        LocalizedRoot card(app.model.get(), wish);
        card.setAttribute(Qt::WA_DontShowOnScreen);
        card.resize(760, 300);
        card.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(wish->field()->text().toStdString(), l10n("wish.first"));
        EXPECT_TRUE(wish->understood()->isVisible());
        EXPECT_EQ(wish->understood()->shownText().toStdString(), l10n("wish.understood.none"));
        keepPicture("first-wish-" + std::string(rawValue(language)), card.grab().toImage());
    }
}

// Leaving before the departure must leave nothing behind: the next launch starts the first run
// again and finds neither journey nor care record.
TEST(OnboardingView, QuittingAtAnyPageResumesTheFirstRunWithNoSaveWritten) {
    for (int raw = 1; raw <= 5; ++raw) {
        TemporaryFolder folder;
        // Nothing exists at this path, so the read finds no tool and the pages must be passable
        // without one.
        ScopedEnvironment tool{"TALLY_ROAM_RAZIZUZI", (folder.path() / "not-installed").c_str()};
        {
            // The inner block ends this launch before the next begins, so nothing held in memory
            // can reach the second App.
            App app(folder.path());
            OnboardingFlow* flow = OnboardingFlow::of(*app.model);
            ASSERT_NE(flow, nullptr);
            // There is no view in this test to start the read, so it is started by hand.
            flow->startReading();
            flow->setSpecies(shippedCatalog().pets().defaultID());
            // Advances until the wanted step is reached: not at all for 1, four times for 5. It
            // relies on each advance moving on, as nothing else ends the loop.
            while (static_cast<int>(flow->step()) < raw)
                flow->advance(L10n(Language::en));
        }  // quit here
        App next(folder.path());
        EXPECT_EQ(next.model->rootScreen(), RootScreen::onboarding) << raw;
        EXPECT_FALSE(next.model->state()) << raw;
        EXPECT_FALSE(next.model->care()) << raw;
    }
}

// Every page in both languages, light and dark, small and large. Set TALLYROAM_VIEW_PNGS to a folder
// to keep the pictures.
TEST(OnboardingView, EveryPageDrawsOnTheThemesBackgroundInEveryLanguageAndScheme) {
    ensureApplication();
    const char* keep = std::getenv("TALLYROAM_VIEW_PNGS");
    for (const Language language : {Language::en, Language::zhHans})
        for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
            for (int raw = 1; raw <= 5; ++raw)
                for (const bool welcome : {false, true}) {
                    // The welcome variant is drawn for page 4 alone. Five pages and that variant,
                    // in two sizes, languages and schemes, make 6 × 2 × 2 × 2 = 48 pictures.
                    if (welcome && raw != 4)
                        continue;
                    for (const QSize size : {QSize(760, 780), QSize(480, 560)}) {
                        const ViewEnvironment env = environment(scheme, language);
                        // A fresh flow for each picture, so that no choice carries over into the
                        // next.
                        auto flow = OnboardingFlow::snapshot(shippedCatalog(), fixedNow(), env.l10n(),
                                                             *OnboardingFlow::stepFromRaw(raw), welcome);
                        // Page 1 is drawn with an egg chosen and page 5 with an item, so the
                        // pictures cover the marked state too.
                        if (raw == 1)
                            flow->setSpecies(shippedCatalog().pets().defaultID());
                        if (raw == 5)
                            flow->toggleItem("raincoat");
                        // The renderer lets the page settle, as the map takes its scale from the page's
                        // height.
                        const QImage image = PngExport::capture(new OnboardingView(flow.get(), [] {}), size,
                                                                env, {.settle = 30ms})
                                                 .convertToFormat(QImage::Format_RGB32);
                        ASSERT_EQ(image.size(), size);
                        // A point two pixels in from the corner lies in the margin, where only the
                        // background should show.
                        EXPECT_EQ(pixel(image, 2, 2), token(env, ThemeToken::background));
                        if (keep != nullptr) {
                            const std::string name = std::string("onboarding-") + std::to_string(raw) +
                                                     (welcome ? "-welcome" : "") + "-" +
                                                     std::string(rawValue(language)) + "-" +
                                                     (scheme == ThemeScheme::dark ? "dark" : "light") + "-" +
                                                     std::to_string(size.width()) + ".png";
                            image.save(QString::fromStdString((fs::path(keep) / name).string()));
                        }
                    }
                }
}

// A city typed while another country is browsed: the home page lists it under the heading that says
// it lies elsewhere, in either language and whichever script it was typed in.
TEST(OnboardingView, TheHomePageFindsACityTypedWhileAnotherCountryIsBrowsed) {
    ensureApplication();
    // Cities are looked up by English name among the active ones, so the test does not depend on
    // how ids are spelled. An empty id means no such city, which is asserted against before use.
    const auto named = [](const std::string& english) {
        for (const City& city : shippedCatalog().active())
            if (const auto name = city.names.find("en"); name != city.names.end() && name->second == english)
                return city.id;
        return std::string{};
    };
    const std::string berlin = named("Berlin"), shanghai = named("Shanghai");
    ASSERT_FALSE(berlin.empty());
    ASSERT_FALSE(shanghai.empty());
    const char* keep = std::getenv("TALLYROAM_VIEW_PNGS");
    // The typed script is crossed with the window's language: Chinese characters in the English
    // window, Latin letters in the Chinese one.
    for (const auto& [language, typed] :
         {std::pair{Language::en, "上海"}, std::pair{Language::zhHans, "shanghai"}}) {
        SCOPED_TRACE(std::string(rawValue(language)));
        const ViewEnvironment env = environment(ThemeScheme::light, language);
        // Berlin as home makes Germany the browsed country, which puts Shanghai elsewhere.
        const auto makeFlow = [&] {
            auto flow = OnboardingFlow::snapshot(shippedCatalog(), fixedNow(), env.l10n(), Step::home, false);
            flow->setHomeCityId(berlin);
            flow->setSearch(typed);
            return flow;
        };
        auto flow = makeFlow();
        auto* view = new OnboardingView(flow.get(), [] {});
        LocalizedRoot root(env, view);
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.resize(760, 780);
        root.show();
        QCoreApplication::processEvents();
        ASSERT_NE(view->cities(), nullptr);
        EXPECT_EQ(view->cities()->country(), "DE");
        ASSERT_NE(view->cities()->elsewhereHeading(), nullptr);
        EXPECT_TRUE(view->cities()->elsewhereHeading()->isVisible());
        // A hit in another country counts as a match, so the note for an empty result must not
        // appear beside it.
        EXPECT_EQ(view->cities()->noMatches(), nullptr);
        QAbstractButton* row = view->choice(shanghai);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->isVisible());
        // The heading stands above the row, not over it.
        const QWidget* heading = view->cities()->elsewhereHeading();
        // Both edges are brought into the view's coordinates, as the two widgets may have
        // different parents. A heading at 200 that is 20 high ends at 220, so the row may start at
        // 220 but not at 219.
        EXPECT_LE(heading->mapTo(view, QPoint(0, heading->height())).y(), row->mapTo(view, QPoint(0, 0)).y());

        if (keep != nullptr) {
            // The picture gets a flow of its own, leaving the one behind the live view untouched.
            auto pictured = makeFlow();
            const QImage image = PngExport::capture(new OnboardingView(pictured.get(), [] {}),
                                                    QSize(760, 780), env, {.settle = 30ms});
            image.save(QString::fromStdString(
                (fs::path(keep) / ("onboarding-2-elsewhere-" + std::string(rawValue(language)) + ".png"))
                    .string()));
        }
    }
}

}  // namespace
}  // namespace roam::app

namespace roam::app {
namespace {

// Stopped between the model's two writes: the journey is on disk, the pet's record is not.
TEST(OnboardingView, AStartAfterOnlyTheJourneyWasWrittenIsNoFirstRunOverHalfASave) {
    testsupport::TemporaryFolder folder;
    testsupport::writeSaves(folder.path(), testsupport::journeyFrom("kyoto"), std::nullopt);
    App next(folder.path());
    // A first run ends by writing both saves, which here would put a new journey in place of the
    // one on disk.
    EXPECT_NE(next.model->rootScreen(), RootScreen::onboarding);
    EXPECT_TRUE(next.model->isLocked() || next.model->care().has_value())
        << "a journey without its pet is either recovered or refused, never run half";
}

}  // namespace
}  // namespace roam::app
