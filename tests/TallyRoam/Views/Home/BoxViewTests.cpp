/*
 * Drives the box page with real widgets and clicks on top of the flow fixture's model, and checks
 * both what is on screen and what the model keeps. BoxWorld earns the stamps, puts the home pages
 * on the box and hands the view hand-fired timers, so each step of the shake can be checked
 * without waiting. One action button opens the box, skips the shake and then leaves the page, so
 * the order of clicks matters. Two tests stand apart: one reaches the box from the week card, the
 * other renders the page to images.
 */
#include <gtest/gtest.h>

#include "TallyRoam/Flows/Inventory/InventoryFlows.hpp"
#include "TallyRoam/Views/Home/BoxView.hpp"
#include "TallyRoam/Views/Home/HomeTab.hpp"
#include "TallyRoam/Views/Pixel/HomeCard.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QTest>
#include <fstream>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;

// Timers the test fires by hand: the shake moves only when the test says so.
class ManualTimers final : public ViewTimers {
  public:
    // Puts itself on the owner's list when built and takes itself off when destroyed, so the
    // ManualTimers must outlive the timers it makes.
    class Timer final : public ViewTimer {
      public:
        explicit Timer(ManualTimers& owner) : owner_(owner) { owner_.timers.push_back(this); }
        ~Timer() override { std::erase(owner_.timers, this); }
        // The schedule is ignored. A started timer stays active through any number of firings
        // until stop() clears the callback.
        void start(Schedule, std::function<void()> fire) override { fire_ = std::move(fire); }
        void stop() override { fire_ = {}; }
        bool isActive() const override { return static_cast<bool>(fire_); }
        void fire() {
            if (fire_) {
                // The callback may call stop() or start() on this same timer, which replaces
                // fire_; running a copy keeps the function alive until it returns.
                auto copy = fire_;
                copy();
            }
        }

      private:
        ManualTimers& owner_;
        std::function<void()> fire_;
    };
    std::unique_ptr<ViewTimer> make() override { return std::make_unique<Timer>(*this); }
    void fireAll() {
        // Walks a copy of the list, since a callback that makes a new timer would grow the list
        // during the loop. Such a timer waits for the next round.
        for (Timer* timer : std::vector<Timer*>(timers))
            timer->fire();
    }
    std::vector<Timer*> timers;
};

// Four evenings together: a box waits, and the home pages are on screen over the real model.
struct BoxWorld : FlowWorld {
    // Declared before root, so it is destroyed after it: the view's timers can still reach this
    // list while the widgets are torn down.
    ManualTimers timers;
    std::unique_ptr<LocalizedRoot> root;
    BoxView* box = nullptr;
    BoxWorld() {
        // The 9th to the 12th gives four stamps, the count the opening test looks for on the page.
        readOnEvenings(9, 12);
        model->setNow(time);
        InventoryFlows(*model, clock).showBoxes();
        box = new BoxView(model.get(), &timers);
        root = std::make_unique<LocalizedRoot>(model.get(), box);
        root->resize(800, 700);
        root->show();
        QCoreApplication::processEvents();
    }
};

TEST(BoxView, OpeningShakesTheBoxThenShowsWhatWasInsideAndFinishing) {
    BoxWorld world;
    ASSERT_EQ(world.model->homePage(), HomePage::box);
    const L10n en(Language::en);
    EXPECT_EQ(world.box->actionButton()->text().toStdString(), en("box.open"));
    EXPECT_TRUE(world.box->shownTexts().contains(QString::fromStdString(en("box.stamps", 4))));

    QTest::mouseClick(world.box->actionButton(), Qt::LeftButton);
    settleSaves(*world.model);
    ASSERT_TRUE(world.model->boxResult());  // decided and kept during the shake, shown after it
    EXPECT_TRUE(world.box->isShaking());
    // The offset goes from -6 to 6 on the first round, and two more rounds bring it to rest at 0
    // with the content shown.
    EXPECT_EQ(world.box->shakeOffset(), -6);
    EXPECT_EQ(world.box->actionButton()->text().toStdString(), en("box.skip"));
    world.timers.fireAll();
    EXPECT_EQ(world.box->shakeOffset(), 6);
    world.timers.fireAll();
    world.timers.fireAll();
    EXPECT_FALSE(world.box->isShaking());
    EXPECT_EQ(world.box->shakeOffset(), 0);
    EXPECT_EQ(world.box->actionButton()->text().toStdString(), en("box.keep"));

    QTest::mouseClick(world.box->actionButton(), Qt::LeftButton);
    EXPECT_EQ(world.model->homePage(), HomePage::room);
    // Noted before the restart, so the comparison afterwards shows that the opening was saved, and
    // the empty box list that the box is not offered again.
    const std::int64_t opened = world.model->care()->boxesOpened;
    // The view was built on the current model pointer, so it goes before the world restarts.
    world.root.reset();
    world.restart();
    EXPECT_EQ(world.model->care()->boxesOpened, opened);
    EXPECT_TRUE(world.model->care()->weekly.boxes.empty());
}

TEST(BoxView, APressDuringTheShakeShowsTheContentAtOnce) {
    BoxWorld world;
    QTest::mouseClick(world.box->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(world.box->isShaking());
    QTest::mouseClick(world.box->actionButton(), Qt::LeftButton);
    EXPECT_FALSE(world.box->isShaking());
    EXPECT_EQ(world.box->shakeOffset(), 0);
    EXPECT_EQ(world.model->homePage(), HomePage::box);  // the skip did not finish the box as well
}

TEST(BoxView, UnderReducedMotionTheContentShowsWithoutAShake) {
    BoxWorld world;
    // The monitor is shared by the whole process. The setting is put back right after the click
    // and before the checks, so that later tests still get their shake.
    DisplaySleepMonitor::shared().setReducesMotion(true);
    QTest::mouseClick(world.box->actionButton(), Qt::LeftButton);
    DisplaySleepMonitor::shared().setReducesMotion(false);
    EXPECT_FALSE(world.box->isShaking());
    settleSaves(*world.model);
    EXPECT_TRUE(world.model->boxResult());
}

TEST(HomePagesView, TheWeekCardsButtonTurnsThePageToTheBox) {
    FlowWorld world;
    world.readOnEvenings(9, 12);
    world.model->setNow(world.time);
    auto* pages = new HomePagesView(world.model.get());
    LocalizedRoot root(world.model.get(), pages);
    root.resize(1000, 900);
    // isVisible() is true only when the parents are shown too, so the root has to be on screen
    // before the pages are compared.
    root.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(pages->room()->isVisible());
    QTest::mouseClick(pages->room()->weekCard()->openBoxes(), Qt::LeftButton);
    EXPECT_TRUE(pages->box()->isVisible());
    EXPECT_FALSE(pages->room()->isVisible());
}

// Pictures of the box page, closed and opened, when TALLYROAM_HOME_PNG names a folder.
TEST(BoxView, RendersClosedAndOpenedInBothLanguagesAndThemes) {
    BoxWorld world;
    const char* folder = std::getenv("TALLYROAM_HOME_PNG");
    // Closed must come first: opening changes the model, and the pictures that follow show the
    // opened box. Two states, two languages and two themes make eight pictures.
    for (bool opened : {false, true}) {
        if (opened)
            InventoryFlows(*world.model, world.clock).openPresentedBox();
        for (Language language : {Language::en, Language::zhHans})
            for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
                ViewEnvironment environment = world.model->viewEnvironment();
                environment.language = language;
                environment.theme = shippedTheme(scheme);
                const QImage image = PngExport::capture(new BoxView(world.model.get()), {640, 560},
                                                        environment, {.settle = 20ms});
                ASSERT_FALSE(image.isNull());
                // Without the variable the pictures are still rendered and checked, only not
                // written. The folder must already exist, as ofstream creates no directories.
                if (folder)
                    std::ofstream(std::filesystem::path(folder) /
                                      ("box-" + std::string(opened ? "opened" : "closed") + "-" +
                                       std::string(rawValue(language)) + "-" +
                                       (scheme == ThemeScheme::dark ? "dark" : "light") + ".png"),
                                  std::ios::binary)
                        << PngExport::encode(image);
            }
    }
}

}  // namespace
}  // namespace roam::app
