/*
 * Drives the whole main window over a real model and checks which page the home tab gives way to
 * when a pet moment, a letter ritual and the plain room compete for it. A test writes saves, lets
 * Window build the model and then the widgets on top of it, clicks a button or sets a model
 * property, processes events, and reads back the page and the visible widgets. A ritual that names
 * a delivered letter comes before a pending moment, and a moment comes before the room. Two
 * further tests go through languages, themes and sizes, one measuring texts and one saving
 * pictures.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/Moments/MomentFixture.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"
// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Views/Encounters/StrayLetterConsentSheet.hpp"
#include "TallyRoam/Views/Home/HomeTab.hpp"
#include "TallyRoam/Views/Home/RitualView.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Main/Navigation.hpp"
#include "TallyRoam/Views/Moments/PetMomentPage.hpp"
#include "TallyRoam/Views/Moments/PetMomentView.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QTest>
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using Page = MainWindowView::Page;

// A journey with two letters delivered before the fixed moment and not read yet.
JourneyState journeyWithUnreadMail() {
    JourneyState journey = journeyFrom("shanghai");
    // The first letter serves as a pattern, so the new ones keep whatever else a real letter
    // carries; only id, kind, delivery time and read flag are replaced. It is a copy, so adding to
    // the list below cannot disturb it.
    const Letter base = journey.letters.empty() ? Letter{} : journey.letters.front();
    // Ids carry on from the last letter, and from 0 when there is none. With a last id of 7 the
    // loop adds 8, delivered five hours before the fixed moment, and 9, delivered two hours
    // before. A later test relies on the two ids being consecutive and on the older letter having
    // the lower one.
    std::int64_t id = journey.letters.empty() ? 0 : journey.letters.back().id;
    for (const double hoursAgo : {5.0, 2.0}) {
        Letter letter = base;
        letter.id = ++id;
        letter.kind = Letter::Kind::daily;
        letter.deliverAt = fixedNow().advanced(-hoursAgo * 3600);
        letter.read = false;
        journey.letters.push_back(letter);
    }
    return journey;
}

// The whole main window over a real model on a real data folder, presented as the shell presents it;
// `start` again is a new run over the same folder.
struct Window {
    // Declared first, so the time zone is set before any model exists and is given up only after
    // the widgets and the model below are destroyed.
    ScopedEnvironment timeZone{"TZ", "UTC"};
    TemporaryFolder folder;
    // Held by value and not renewed by start(), so settings outlive a restart. The model keeps a
    // pointer to it, which is why it stands before the model.
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<LocalizedRoot> root;
    // Not owned here: start() points it at the new view each time, and a pointer taken from the
    // earlier run must not be used after that.
    MainWindowView* view = nullptr;

    Window(const JourneyState& journey, const CareState& care) {
        // Qt needs its application object before the first widget is made, and the saves must be
        // in the folder before start() builds the model over it.
        ensureApplication();
        writeSaves(folder.path(), journey, care);
        start();
    }

    void start() {
        // The widgets were built on the model's address, so they go before the model does. On the
        // first call both pointers are empty and the resets do nothing.
        root.reset();
        model.reset();
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = folder.path(),
                                                             .catalog = shippedCatalog(),
                                                             .themes = shippedThemes(),
                                                             .now = fixedNow,
                                                             .runtimeEnabled = false});
        model->setNow(fixedNow());
        view = new MainWindowView(model.get());
        root = std::make_unique<LocalizedRoot>(model.get(), view);
        root->resize(MainWindowView::openingSize);
        root->show();
        model->setMainWindowPresented(true);
        // The tests read the page as soon as the constructor returns, so work that showing the
        // window has posted is finished here.
        QCoreApplication::processEvents();
    }

    // Gives the first widget of this C++ type that is on screen. The dynamic_cast also finds types
    // without Q_OBJECT, which findChildren cannot search for by themselves. Since isVisible() is
    // false for a widget inside a hidden page, a null result means "not on screen" and not "never
    // made".
    template <typename T>
    T* shown() const {
        for (QWidget* widget : view->findChildren<QWidget*>())
            if (auto* typed = dynamic_cast<T*>(widget); typed != nullptr && typed->isVisible())
                return typed;
        return nullptr;
    }
};

// A pet six days old whose juvenile stage has not been celebrated yet.
CareState juvenileDue() {
    CareState care = petWithDays("snail", 6);
    // The list is emptied outright, so no stage counts as seen and the juvenile one is due,
    // whatever the fixture put there.
    care.seenPetStages = std::vector<std::string>{};
    return care;
}

TEST(MainWindowPages, APendingMomentShowsItsCardOnTheHomeTabUntilContinuedAndNotAgainAfterARestart) {
    Window window(journeyFrom("kyoto"), juvenileDue());
    ASSERT_EQ(window.view->page(), Page::moment);
    auto* card = window.shown<PetMomentView>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->moment(), PetMoment::growth(Stage::juvenile));
    EXPECT_EQ(window.model->displayedPetMoment(), PetMoment::growth(Stage::juvenile)) << "pinned on screen";
    EXPECT_TRUE(window.view->sectionChips().empty());

    // Continuing records the moment as seen: the card goes and the room is back.
    QTest::mouseClick(card->continueButton(), Qt::LeftButton);
    // The page is read only after posted events have run. The card is then looked up afresh,
    // because the pointer taken before the click may no longer lead to a living widget.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.view->page(), Page::home);
    EXPECT_EQ(window.shown<PetMomentView>(), nullptr);
    EXPECT_FALSE(petMoment(*window.model));

    // The new model knows nothing of the click except what the first run stored, so a return to
    // the home page proves the moment was recorded and not merely hidden.
    window.start();
    EXPECT_EQ(window.view->page(), Page::home) << "recorded as seen in the saves";
    EXPECT_EQ(window.shown<PetMomentView>(), nullptr);
}

TEST(MainWindowPages, ARitualLetterComesBeforeTheMomentWhichReturnsOnceTheRitualEnds) {
    Window window(journeyWithUnreadMail(), juvenileDue());
    ASSERT_EQ(window.view->page(), Page::moment);
    // Each match overwrites the one before, so this ends on the last unread letter in the list:
    // the one delivered two hours before the fixed moment.
    std::optional<std::int64_t> delivered;
    for (const Letter& letter : window.model->state()->letters)
        if (letter.deliverAt <= fixedNow() && !letter.read)
            delivered = letter.id;
    ASSERT_TRUE(delivered);

    window.model->setRitualLetterID(delivered);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.view->page(), Page::ritual);
    EXPECT_EQ(window.shown<PetMomentView>(), nullptr);
    // The page's scrolling background follows a new theme while it is on screen.
    for (const AppearancePreference::Kind look :
         {AppearancePreference::Kind::dark, AppearancePreference::Kind::light}) {
        window.model->setAppearancePreference({look, ""});
        QCoreApplication::processEvents();
        // Looked up again in each round, so the check holds whether the theme change recolours the
        // page or builds it anew.
        auto* scroll = window.shown<RitualView>()->findChild<QAbstractScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        // The expected colour comes from the theme the model has resolved, so the test holds no
        // colour of its own and follows a change of palette.
        EXPECT_EQ(scroll->viewport()->palette().window().color(),
                  ThemeColors::background(window.model->viewEnvironment().theme))
            << static_cast<int>(look);
    }
    window.model->setRitualLetterID(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.view->page(), Page::moment) << "still pinned: the card stays until dismissed";
    EXPECT_NE(window.shown<PetMomentView>(), nullptr);

    // A ritual naming no delivered letter shows no ritual page, and the moment waits while it is named.
    window.model->setRitualLetterID(std::int64_t{999999});
    QCoreApplication::processEvents();
    // A ritual id that is set holds the moment back even when it leads to no page. So the three
    // cases here are: a delivered letter's id gives the ritual, no id gives the moment, an unknown
    // id gives the plain room.
    EXPECT_EQ(window.view->page(), Page::home);
}

TEST(MainWindowPages, StartingTheRitualFromTheHomeTabShowsItsPageAndPuttingTheLettersAwayReturnsHome) {
    // This pet has no moment due, which the home page asserted below confirms; a pending card
    // would hide the button the test has to click.
    CareState care = petRecord("pigeon");
    Window window(journeyWithUnreadMail(), care);
    ASSERT_EQ(window.view->page(), Page::home);
    auto* home = window.shown<HomeTab>();
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home->mainAction(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(window.view->page(), Page::ritual);
    auto* ritual = window.shown<RitualView>();
    ASSERT_NE(ritual, nullptr);
    // The fixture adds its two letters last with consecutive ids, so the earlier one is the last
    // id less one: 9 gives 8.
    const std::int64_t first = window.model->state()->letters.back().id - 1;
    EXPECT_EQ(ritual->letterID(), first) << "the earlier of the two comes first";
    EXPECT_TRUE(window.view->sectionChips().empty());

    ASSERT_NE(ritual->finishButton(), nullptr);
    QTest::mouseClick(ritual->finishButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.view->page(), Page::ritual);
    // The same ritual widget is asked again after the click: finishing one letter moves the page
    // on to the next instead of replacing it.
    EXPECT_EQ(ritual->letterID(), first + 1) << "the next letter";

    QTest::mouseClick(ritual->finishButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.view->page(), Page::home) << "the letters put away";
    EXPECT_FALSE(window.model->ritualLetterID());
    EXPECT_NE(window.shown<HomeTab>(), nullptr);
}

// Every tab, in both languages, light and dark, at the smallest and a large window: no text on show
// is cut by its box.
TEST(MainWindowPages, EveryTabsTextsFitInBothLanguagesThemesAndSizes) {
    Window window(journeyWithUnreadMail(), petWithDays("snail", 6));
    // The small window first: the journey's map keeps the width it was first laid out for when the
    // window narrows later, which is a fault of its own and no matter of the texts.
    for (const QSize size : {MainWindowView::minimumWindowSize, QSize(1280, 900)})
        for (const MainTab tab : allMainTabs)
            for (const LanguagePreference language : {LanguagePreference::en, LanguagePreference::zhHans})
                for (const AppearancePreference::Kind look :
                     {AppearancePreference::Kind::light, AppearancePreference::Kind::dark}) {
                    // Language, theme, tab and size are all set before one round of events, so the
                    // texts are measured once the layout has settled for the full combination.
                    // Each tab gets eight rounds: two sizes, two languages, two themes.
                    window.model->setLanguagePreference(language);
                    window.model->setAppearancePreference({look, ""});
                    window.model->navigate(tab);
                    window.root->resize(size);
                    QCoreApplication::processEvents();
                    SCOPED_TRACE(::testing::Message()
                                 << rawValue(tab) << " "
                                 << (language == LanguagePreference::en ? "en" : "zh-Hans")
                                 << (look == AppearancePreference::Kind::light ? " light " : " dark ")
                                 << size.width() << "x" << size.height());
                    // ADD_FAILURE does not end the test, so one run reports every cut text, and
                    // the trace above tells in which combination it was found.
                    for (const std::string& cut : cutTexts(*window.root))
                        ADD_FAILURE() << cut;
                }
}

// The pictures to look at (only when TALLYROAM_MAIN_PNG names a folder): the moment and the ritual page
// in both languages, light and dark, at a small and the opening size.
TEST(MainWindowPages, TheMomentAndRitualPagesFitInBothLanguagesThemesAndSizes) {
    const char* folder = std::getenv("TALLYROAM_MAIN_PNG");
    if (folder == nullptr)
        GTEST_SKIP() << "TALLYROAM_MAIN_PNG names no folder";
    Window window(journeyWithUnreadMail(), juvenileDue());
    // Saves eight pictures of the page on show, named from the combination, such as
    // main-ritual-zh-Hans-dark-large.png. It leaves the window in the last one: Chinese, dark, at
    // the opening size.
    const auto keep = [&](const std::string& page) {
        for (const LanguagePreference language : {LanguagePreference::en, LanguagePreference::zhHans})
            for (const AppearancePreference::Kind look :
                 {AppearancePreference::Kind::light, AppearancePreference::Kind::dark})
                for (const QSize size : {QSize(640, 560), MainWindowView::openingSize}) {
                    window.model->setLanguagePreference(language);
                    window.model->setAppearancePreference({look, ""});
                    window.root->resize(size);
                    QCoreApplication::processEvents();
                    window.root->grab().toImage().save(QString::fromStdString(
                        std::string(folder) + "/" + page + "-" +
                        (language == LanguagePreference::en ? "en" : "zh-Hans") +
                        (look == AppearancePreference::Kind::light ? "-light" : "-dark") +
                        (size == MainWindowView::openingSize ? "-large" : "-small") + ".png"));
                }
    };
    ASSERT_EQ(window.view->page(), Page::moment);
    keep("main-moment");
    // Fetched only after the pictures are taken, since changes of language and theme in between
    // could have replaced a card found earlier.
    auto* card = window.shown<PetMomentView>();
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card->continueButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* home = window.shown<HomeTab>();
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home->mainAction(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(window.view->page(), Page::ritual);
    keep("main-ritual");
    // The sheet is pictured once, in the look the last keep() left behind. It is found by its
    // object name, and if no dialog bears that name no file is written.
    window.model->setShowingStrayLetterConsent(true);
    QCoreApplication::processEvents();
    for (QDialog* dialog : window.root->findChildren<QDialog*>(QStringLiteral("strayLetterConsent")))
        dialog->grab().toImage().save(
            QString::fromStdString(std::string(folder) + "/stray-consent-sheet.png"));
}

}  // namespace
}  // namespace roam::app
