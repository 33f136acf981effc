/*
 * Renders small progress bars to PNG files and reads them back to check size, colours, file mode
 * and repeatability. `bar` supplies a new widget for each render and `noSettle` takes the waiting
 * time out, so most tests are a few renders followed by a look at the folder or at single pixels.
 * One test passes a model in place of a view environment, and the last checks the rule that stops
 * animation in a window marked as unseen, on which equal bytes depend.
 */
#include <gtest/gtest.h>

#include <filesystem>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/Snapshot/SnapshotModelSupport.hpp"

#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Views/Pixel/BlockProgress.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QImage>

namespace roam::app {
namespace {

using namespace testsupport;

constexpr Snapshots::Options noSettle{.settle = std::chrono::milliseconds(0)};

// Returns a new widget on each call; the tests hand it straight to `render` and never use or
// delete it afterwards.
QWidget* bar(double progress) {
    return new BlockProgress({.progress = progress, .blocks = 5, .size = 8});
}

TEST(Snapshots, WritesTheViewAtOnePixelAPointAndTheSameBytesEveryTime) {
    ensureApplication();
    TemporaryFolder folder;
    const ViewEnvironment dark = environment(ThemeScheme::dark);
    Snapshots::render(bar(0.5), {60, 20}, "first", folder.path(), dark, noSettle);
    Snapshots::render(bar(0.5), {60, 20}, "second", folder.path(), dark, noSettle);
    const std::string first = fileBytes(folder.path() / "first.png");
    // Without this, two missing or empty files would pass the comparison below.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, fileBytes(folder.path() / "second.png"));
    // Read and write for the owner, nothing for anyone else.
    EXPECT_EQ(modeOf(folder.path() / "first.png"), 0600u);

    const QImage image(QString::fromStdString((folder.path() / "first.png").string()));
    // A size of 60 by 20 points must give exactly 60 by 20 pixels, whatever the scale of the
    // screen.
    EXPECT_EQ(image.size(), QSize(60, 20));
    EXPECT_EQ(QColor(image.pixel(0, 0)), token(dark, ThemeToken::background));  // the root's background
    // One pixel in from the left at half height, inside the first block, which is filled at a
    // progress of 0.5.
    EXPECT_EQ(QColor(image.pixel(1, 10)), token(dark, ThemeToken::mileageFill));
}

TEST(Snapshots, ALaterRenderUnderOneNameReplacesTheFirst) {
    ensureApplication();
    TemporaryFolder folder;
    const ViewEnvironment light = environment(ThemeScheme::light);
    // First an empty bar, then a full one: the fill colour at the same pixel can only come from
    // the second render.
    Snapshots::render(bar(0), {60, 20}, "bar", folder.path(), light, noSettle);
    Snapshots::render(bar(1), {60, 20}, "bar", folder.path(), light, noSettle);
    const QImage image(QString::fromStdString((folder.path() / "bar.png").string()));
    EXPECT_EQ(QColor(image.pixel(1, 10)), token(light, ThemeToken::mileageFill));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);  // no staging left
}

TEST(Snapshots, AMissingFolderABadNameOrAnEmptySizeWritesNothingAndTheNextRenderStillRuns) {
    ensureApplication();
    TemporaryFolder folder;
    const ViewEnvironment light = environment(ThemeScheme::light);
    // Three inputs that must be refused: a folder that does not exist and must not be made, a name
    // that would climb into the parent folder, and a width of zero. None of them throws, so the
    // checks look for the files instead.
    Snapshots::render(bar(1), {60, 20}, "lost", folder.path() / "missing", light, noSettle);
    Snapshots::render(bar(1), {60, 20}, "../escape", folder.path(), light, noSettle);
    Snapshots::render(bar(1), {0, 20}, "empty", folder.path(), light, noSettle);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
    EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "escape.png"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "empty.png"));
    // A refused render must leave nothing behind that stops the next good one.
    Snapshots::render(bar(1), {60, 20}, "kept", folder.path(), light, noSettle);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "kept.png"));
}

TEST(Snapshots, AModelsThemeAndLanguageReachTheView) {
    ensureApplication();
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    AppModel model(
        shippedSnapshotOptions(Language::zhHans, ThemeScheme::dark, defaults, folder.path() / "data"));
    const ViewEnvironment environment = model.viewEnvironment();
    EXPECT_EQ(environment.language, Language::zhHans);
    EXPECT_EQ(environment.theme.scheme, ThemeScheme::dark);
    ASSERT_TRUE(environment.pets);
    // Takes the model itself, so the theme has to come from the model's own environment; the dark
    // background in the corner shows that it did.
    Snapshots::render(bar(1), {60, 20}, "model", folder.path(), model, noSettle);
    const QImage image(QString::fromStdString((folder.path() / "model.png").string()));
    EXPECT_EQ(QColor(image.pixel(0, 0)), ThemeColors::background(environment.theme));
}

TEST(Snapshots, NothingMovesInAWindowNobodySees) {
    ensureApplication();
    QWidget window;
    // Qt treats the window as shown without putting it on the screen, so the test needs no visible
    // window.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    auto* view = new QWidget(&window);
    window.show();
    // Motion is allowed before the mark, so the refusal below can come only from `markUnseen`. The
    // window is marked but its child is asked: the mark has to count for everything inside.
    EXPECT_TRUE(DisplaySleepMonitor::shared().motionAllowed(*view));
    DisplaySleepMonitor::markUnseen(window);
    EXPECT_FALSE(DisplaySleepMonitor::shared().motionAllowed(*view));  // live rain would make bytes vary
}

}  // namespace
}  // namespace roam::app
