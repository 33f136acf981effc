// How the main window's pages take the clock's tick: a page on screen keeps every widget it has (the
// same objects, not copies made again) when the tick changes nothing it shows, and a page off screen
// reads nothing until it is shown again, when it shows what changed meanwhile.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Home/BoxView.hpp"
#include "TallyRoam/Views/Home/HomeTab.hpp"
#include "TallyRoam/Views/Journey/JourneyDetails.hpp"
#include "TallyRoam/Views/Journey/JourneyTab.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <QCoreApplication>

namespace roam::app {
namespace {

using namespace testsupport;
using Page = MainWindowView::Page;

// The main window over a real model on a real data folder; the model's clock is the test's.
struct Window {
    TemporaryFolder folder;
    std::unique_ptr<FileUserDefaults> defaults;
    Instant now = fixedNow();
    std::unique_ptr<AppModel> model;
    std::unique_ptr<LocalizedRoot> root;
    MainWindowView* view = nullptr;

    Window() {
        writeSaves(folder.path(), journeyFrom("shanghai"), petRecord("pigeon"));
        defaults = std::make_unique<FileUserDefaults>(folder.path() / "defaults.json");
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = defaults.get(),
                                                             .directory = folder.path(),
                                                             .catalog = shippedCatalog(),
                                                             .themes = shippedThemes(),
                                                             .now = [this] { return now; },
                                                             .runtimeEnabled = false});
        view = new MainWindowView(model.get());
        root = std::make_unique<LocalizedRoot>(model.get(), view);
        root->resize(MainWindowView::openingSize);
        root->show();
        settle();
    }

    // What a tick leaves for the event loop (deferred deletions of replaced widgets among it) is done.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void tick() {
        now = now.advanced(30);
        model->setNow(now);
        settle();
    }
};

struct Shown {
    const char* name;
    std::function<void(AppModel&)> open;
    Page page;
};

const std::vector<Shown>& pages() {
    static const std::vector<Shown> all{
        {"home", [](AppModel& m) { m.navigate(MainTab::home); }, Page::home},
        {"journey", [](AppModel& m) { m.navigate(MainTab::journey); }, Page::journey},
        {"passport",
         [](AppModel& m) {
             m.navigate(MainTab::collection);
             m.setCollectionTab(CollectionTab::passport);
         },
         Page::collection},
        {"bag",
         [](AppModel& m) {
             m.navigate(MainTab::collection);
             m.setCollectionTab(CollectionTab::bag);
         },
         Page::collection},
        {"dashboard",
         [](AppModel& m) {
             m.navigate(MainTab::data);
             m.setDataTab(DataTab::dashboard);
         },
         Page::dashboard},
        {"quota",
         [](AppModel& m) {
             m.navigate(MainTab::data);
             m.setDataTab(DataTab::quota);
         },
         Page::quota},
    };
    return all;
}

// Every widget of the window, the bars' and every page's made so far: a page made again shows up as
// widgets that were not there before.
std::vector<QObject*> widgets(QWidget& window) {
    std::vector<QObject*> found;
    for (QWidget* widget : window.findChildren<QWidget*>())
        found.push_back(widget);
    std::ranges::sort(found);
    return found;
}

TEST(MainWindowTick, AShownPageKeepsEveryWidgetAcrossATickThatChangesNothingItShows) {
    ensureApplication();
    Window window;
    for (const Shown& page : pages()) {
        page.open(*window.model);
        Window::settle();
        ASSERT_EQ(window.view->page(), page.page) << page.name;
        ASSERT_TRUE(window.view->pageWidget(page.page)->isVisible()) << page.name;
        const std::vector<QObject*> before = widgets(*window.view);
        for (int round = 0; round < 3; ++round)
            window.tick();
        EXPECT_EQ(widgets(*window.view), before) << page.name << ": the tick made widgets anew";
    }
}

// The journey tab's distance so far, and the home tab's texts: what each page shows of the journey and
// of the pet's record.
std::string journeyDistance(MainWindowView& view) {
    return view.journeyTab()->metrics()[1]->figure().value;
}

std::string homeTexts(MainWindowView& view) {
    auto* home = static_cast<HomePagesView*>(view.pageWidget(Page::home));
    std::string texts;
    // A pixel label is no Q_OBJECT: it is told from other widgets by its C++ type.
    for (const QWidget* widget : home->room()->findChildren<QWidget*>())
        if (const auto* label = dynamic_cast<const PixelLabel*>(widget))
            texts += label->shownText().toStdString() + "\n";
    return texts;
}

TEST(MainWindowTick, AHiddenPageReadsNothingAndCatchesUpWhenShown) {
    ensureApplication();
    Window window;
    struct Case {
        const char* name;
        MainTab tab;
        std::function<std::string(MainWindowView&)> shows;
        std::function<void(AppModel&)> change;
    };
    const std::vector<Case> cases{
        {"journey", MainTab::journey, journeyDistance,
         [](AppModel& model) {
             JourneyState journey = *model.state();
             journey.totalKm += 1234;
             model.setState(journey);
         }},
        {"home", MainTab::home, homeTexts,
         [](AppModel& model) {
             CareState care = *model.care();
             care.petName = "Dumpling";
             model.setCare(care);
         }},
    };
    for (const Case& c : cases) {
        window.model->navigate(c.tab);
        Window::settle();
        const std::string before = c.shows(*window.view);
        window.model->navigate(MainTab::mail);
        Window::settle();
        c.change(*window.model);
        window.tick();
        EXPECT_EQ(c.shows(*window.view), before) << c.name << ": a hidden page reads nothing";

        window.model->navigate(c.tab);
        Window::settle();
        EXPECT_NE(c.shows(*window.view), before) << c.name << ": shown again, it shows the change";
    }
}

}  // namespace
}  // namespace roam::app
