/*
 * Checks the notch panels from two sides: how NotchController places, opens, collapses and
 * rebuilds one surface per screen, and how the collapsed and expanded views draw. The controller
 * tests run on the Notch fixture, which supplies the screens, pointer, clock, timers and workspace
 * events, so hovering and waiting happen only when a test asks for them. The view tests skip the
 * controller: they set up a model, measure NotchMetrics, ask for the fitted height and render a
 * view at that size. The order matters there, because the expanded view is built with metrics that
 * already hold its fitted height.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/TallyRoam/Flows/FlowFixture.hpp"

#include <cstdlib>
#include <filesystem>

#include "TallyRoam/Platform/WorkspaceEvents.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Views/Notch/NotchCollapsedViews.hpp"
#include "TallyRoam/Views/Notch/NotchController.hpp"
#include "TallyRoam/Views/Notch/NotchExpandedView.hpp"
#include "TallyRoam/Views/Panels/NotchDisplay.hpp"
#include "TallyRoam/Views/Panels/PanelHostView.hpp"
#include "tests/TallyRoam/Views/ManualTimers.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QCoreApplication>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using Screen = NotchController::Options::Screen;

// Two screens side by side: the left one with a 37-point panel on top, the right one bare.
const std::vector<Screen> twoScreens{{QRectF(0, 0, 1920, 1080), QRectF(0, 37, 1920, 1043)},
                                     {QRectF(1920, 0, 1280, 800), QRectF(1920, 0, 1280, 800)}};

// A controller whose surroundings are all plain fields a test can change. The callbacks capture
// `this` and read the fields when called, so a changed `screens` or `pointer` is seen at the next
// call without telling the controller. For the same reason a Notch must stay where it was built.
struct Notch {
    explicit Notch(std::vector<Screen> shown = twoScreens) : screens(std::move(shown)) {
        controller = std::make_unique<NotchController>(
            *world.model, NotchController::Options{.onOpen = [this] { ++opened; },
                                                   .departureHint = {},
                                                   .timers = &timers,
                                                   .screens = [this] { return screens; },
                                                   .pointerLocation = [this] { return pointer; },
                                                   .clock = [this] { return seconds; },
                                                   .workspaces = &workspaces});
    }
    // Opens the panel on `index`'s screen under a resting pointer.
    NotchSurface& open(std::size_t index) {
        // at() throws on an index without a surface, so call show() first.
        NotchSurface& surface = *controller->surfaces().at(index);
        // The pointer is moved before the hover is reported, so that a look at pointerLocation
        // agrees with the hover.
        pointer = QRectF(surface.panel()->geometry()).center();
        surface.host()->onHover(true);
        // Only the active 500 ms timers are fired, which ends the hover wait and opens the panel.
        // Timers with another interval are left alone, so a test still decides when those run.
        for (ManualTimers::Timer* timer : timers.made)
            if (timer->isActive() && timer->schedule().interval == std::chrono::milliseconds(500))
                timer->fire();
        return surface;
    }
    FlowWorld world{6};
    WorkspaceEvents workspaces;
    ManualTimers timers;
    std::vector<Screen> screens;
    // Starts off every screen, so no panel has the pointer on it until a test moves it there.
    QPointF pointer{-10, -10};
    // The clock stands still: no time passes for the controller unless a test changes this field.
    double seconds = 10;
    int opened = 0;
    // Declared last, so it is destroyed first, while the world, timers and workspace events it was
    // given still exist.
    std::unique_ptr<NotchController> controller;
};

TEST(NotchController, OneCollapsedPanelHangsAtTheTopCentreOfEachScreen) {
    Notch notch;
    notch.controller->show();
    notch.controller->show();  // once is enough
    // Two surfaces after two calls: the second show() must not add another set. The loop below
    // indexes up to 1, so a wrong count has to stop the test here.
    ASSERT_EQ(notch.controller->surfaces().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        NotchSurface& surface = *notch.controller->surfaces()[i];
        const Screen& screen = twoScreens[i];
        const QRectF area = NotchMetrics::screenArea(screen.geometry, screen.available);
        const NotchMetrics& metrics = surface.presentation().metrics();
        EXPECT_EQ(metrics.notchSize, NotchMetrics::fallbackNotchSize);
        // Half a point of slack, because a centred panel on whole pixels can miss the exact centre
        // by that much.
        EXPECT_LE(std::abs(metrics.notchRect(area).center().x() - screen.available.center().x()), 0.5);
        // The `false` asks for the collapsed frame; `true` gives the expanded one.
        EXPECT_EQ(QRectF(surface.panel()->geometry()), metrics.frame(area, false));
        EXPECT_EQ(surface.panel()->geometry().top(), i == 0 ? 37 : 0) << "below the panel, never over it";
        EXPECT_TRUE(surface.panel()->isVisible());
        // Together these two flags let the panel float above other windows without taking the
        // keyboard from the one in use.
        EXPECT_TRUE(surface.panel()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(surface.panel()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_FALSE(surface.presentation().expanded());
    }
    // The left screen's usable area starts 37 points below its top edge, and that gap becomes the
    // bar height the panel is measured with.
    EXPECT_EQ(notch.controller->surfaces()[0]->presentation().metrics().menuBarHeight, 37);
    EXPECT_EQ(notch.controller->surfaces()[0]->presentation().metrics().expandedHeight, 163);
    EXPECT_EQ(notch.timers.active(), 0u) << "a resting notch waits on no timer";
    notch.controller->hide();
    EXPECT_TRUE(notch.controller->surfaces().empty());
    // A second hide() finds nothing left to remove and must be harmless.
    notch.controller->hide();
    EXPECT_FALSE(notch.controller->isShown());
}

TEST(NotchController, ScreensTooSmallForTheOpenPanelGetNone) {
    // An empty screen, one of 300 by 120 and one of 800 by 600. The middle one is too narrow for
    // an open panel, which is 472 points wide in the view tests below.
    Notch notch({{QRectF(0, 0, 0, 0), QRectF(0, 0, 0, 0)},
                 {QRectF(0, 0, 300, 120), QRectF(0, 0, 300, 120)},
                 {QRectF(300, 0, 800, 600), QRectF(300, 0, 800, 600)}});
    notch.controller->show();
    ASSERT_EQ(notch.controller->surfaces().size(), 1u);
    // The surviving area starts at x = 300, which proves that the large screen was kept and not
    // merely that one screen was.
    EXPECT_EQ(notch.controller->surfaces()[0]->presentation().area().left(), 300);
}

TEST(NotchController, AClickOnTheCollapsedNotchOpensTheMainWindowAndDoesNotExpand) {
    Notch notch;
    notch.controller->show();
    NotchSurface& surface = *notch.controller->surfaces()[0];
    // The point is in the host's own coordinates, near its top left corner, and no hover timer is
    // fired. The click alone must call onOpen once.
    QTest::mouseClick(surface.host(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(notch.opened, 1);
    EXPECT_FALSE(surface.presentation().expanded());
}

TEST(NotchController, HoveringOpensThePanelAndARebuildBringsEveryPanelBackCollapsed) {
    Notch notch;
    notch.controller->show();
    // A plain pointer, not a reference, because it is pointed at another surface after the
    // rebuild.
    NotchSurface* surface = notch.controller->surfaces()[0].get();
    notch.pointer = QRectF(surface->panel()->geometry()).center();
    surface->host()->onHover(true);
    for (ManualTimers::Timer* timer : notch.timers.made)
        if (timer->isActive() && timer->schedule().interval == std::chrono::milliseconds(500))
            timer->fire();
    ASSERT_TRUE(surface->presentation().expanded());
    ASSERT_NE(surface->view()->expandedView(), nullptr);
    // The open window is as wide as the collapsed and expanded frames taken together, so neither
    // is cut off whichever of them reaches further out.
    EXPECT_EQ(surface->panel()->width(), static_cast<int>(surface->presentation()
                                                              .metrics()
                                                              .frame(surface->presentation().area(), true)
                                                              .united(surface->presentation().metrics().frame(
                                                                  surface->presentation().area(), false))
                                                              .width()));
    // A screen comes: every panel is made again, collapsed.
    notch.screens.push_back({QRectF(3200, 0, 1024, 768), QRectF(3200, 24, 1024, 744)});
    notch.timers.made.clear();  // the old panels' timers go with them
    notch.controller->rebuild();
    ASSERT_EQ(notch.controller->surfaces().size(), 3u);
    for (const auto& each : notch.controller->surfaces())
        EXPECT_FALSE(each->presentation().expanded());
    // The screen of an open panel goes: no panel is left on it.
    surface = notch.controller->surfaces()[1].get();
    notch.pointer = QRectF(surface->panel()->geometry()).center();
    surface->host()->onHover(true);
    for (ManualTimers::Timer* timer : notch.timers.made)
        if (timer->isActive() && timer->schedule().interval == std::chrono::milliseconds(500))
            timer->fire();
    ASSERT_TRUE(surface->presentation().expanded());
    // Removes the screen at x = 1920 to 3200 while its panel is open. The screens at 0 and 3200
    // remain, so two surfaces are expected.
    notch.screens.erase(notch.screens.begin() + 1);
    notch.timers.made.clear();
    notch.controller->rebuild();
    ASSERT_EQ(notch.controller->surfaces().size(), 2u);
    // The centre of each remaining panel must lie outside the removed screen's rectangle, so a
    // leftover panel is noticed even if the count is right.
    for (const auto& each : notch.controller->surfaces())
        EXPECT_FALSE(QRectF(1920, 0, 1280, 800).contains(QRectF(each->panel()->geometry()).center()));
}

// A switch of workspace collapses an open panel at once, on every screen, with no animation left to
// run; a hidden notch hears of no switch.
TEST(NotchController, AWorkspaceSwitchCollapsesEveryOpenPanelAtOnce) {
    Notch notch;
    notch.controller->show();
    NotchSurface& first = notch.open(0);
    ASSERT_TRUE(first.presentation().expanded());
    // The checks follow straight after the signal, with no event loop run and no timer fired. The
    // collapse must therefore be complete by the time the signal returns.
    emit notch.workspaces.workspaceChanged();
    for (const auto& each : notch.controller->surfaces()) {
        EXPECT_FALSE(each->presentation().expanded());
        EXPECT_FALSE(each->presentation().opening());
        EXPECT_FALSE(each->presentation().isAnimating()) << "collapsed at once";
        // The window itself must be back at the collapsed frame, not just the state flags.
        EXPECT_EQ(QRectF(each->panel()->geometry()),
                  each->presentation().metrics().frame(each->presentation().area(), false));
    }
    // Resting on a panel that has not opened yet: the switch cancels the wait too.
    NotchSurface& second = *notch.controller->surfaces()[1];
    notch.pointer = QRectF(second.panel()->geometry()).center();
    // The 500 ms timer is not fired this time, which leaves the panel in between: opening() is
    // true and expanded() is still false.
    second.host()->onHover(true);
    ASSERT_TRUE(second.presentation().opening());
    emit notch.workspaces.workspaceChanged();
    EXPECT_FALSE(second.presentation().opening());
    EXPECT_FALSE(second.presentation().expanded());

    notch.controller->hide();
    emit notch.workspaces.workspaceChanged();  // nothing to collapse, nothing breaks
    EXPECT_TRUE(notch.controller->surfaces().empty());
}

TEST(NotchController, TheChipsFollowTheUnreadLetters) {
    Notch notch;
    notch.controller->show();
    // The same surface is kept through both changes of state, so its chips must follow the model
    // without a rebuild.
    NotchSurface& surface = *notch.controller->surfaces()[1];
    JourneyState journey = *notch.world.model->state();
    // Every letter is marked read first, so the one made unread below is the only possible cause
    // of the chip.
    for (Letter& letter : journey.letters)
        letter.read = true;
    notch.world.model->setState(journey);
    EXPECT_EQ(surface.presentation().metrics().rightChipWidth, 0);
    // back() needs at least one letter in the world's starting journey.
    journey.letters.back().read = false;
    // The delivery time is put before the world's present time, so the letter has arrived and is
    // not just unread.
    journey.letters.back().deliverAt = notch.world.time.advanced(-60);
    notch.world.model->setState(journey);
    EXPECT_EQ(surface.presentation().metrics().rightChipWidth, NotchMetrics::mailChipWidth);
    EXPECT_TRUE(surface.presentation().mailVisible());
}

// The panel's pictures, collapsed and expanded at their fitted height, in both languages, light and
// dark, every phase: nothing cut, the expanded panel as wide as the notch asks. With
// TALLYROAM_VIEW_PICTURES set the pictures are kept to be looked at.
// The ratio of the lighter colour's relative luminance to the darker's, each plus 0.05.
double contrastRatio(const QColor& a, const QColor& b) {
    // The three weights add up to 1, so white has a luminance of 1 and black of 0.
    const auto luminance = [](const QColor& colour) {
        // Undoes the sRGB curve, so that the channels can be added as amounts of light. Very dark
        // values lie on the straight part of the curve and are only divided; the rest follow the
        // power.
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    // The added 0.05 keeps the division away from zero. White against black gives 1.05 / 0.05 =
    // 21, and two equal colours give 1.
    const double x = luminance(a) + 0.05, y = luminance(b) + 0.05;
    // The lighter value always goes on top, so the order of the arguments does not matter and the
    // result is at least 1.
    return std::max(x, y) / std::min(x, y);
}

TEST(NotchViews, CollapsedAndExpandedPanelsDrawEveryPhaseInBothLanguages) {
    for (const JourneyPhase phase : {JourneyPhase::home, JourneyPhase::pending, JourneyPhase::outbound,
                                     JourneyPhase::staying, JourneyPhase::returning})
        for (const Language language : {Language::en, Language::zhHans})
            for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
                // Serves as the trace on a failure and as the stem of the picture names. It
                // includes all three loop values, so the 20 combinations do not overwrite each
                // other.
                const std::string name = std::string("notch-") + std::string(enumText(phase)) + "-" +
                                         std::string(rawValue(language)) + "-" +
                                         (scheme == ThemeScheme::light ? "light" : "dark");
                SCOPED_TRACE(name);
                // A new world for each combination, so nothing set for one phase or language
                // carries over into the next.
                FlowWorld world(6);
                AppModel& model = *world.model;
                model.setLanguagePreference(language == Language::zhHans ? LanguagePreference::zhHans
                                                                         : LanguagePreference::en);
                JourneyState journey = *model.state();
                journey.phase = phase;
                journey.phaseSince = world.time.advanced(-600);
                model.setState(journey);
                // A name one short of the longest a pet may have, of wide letters: it fits the header or
                // ends in an ellipsis, never in a cut letter.
                CareState care = *model.care();
                care.petName = "Bartholomew";
                model.setCare(care);
                // measure() takes the usable area first and the whole screen second, the reverse
                // of the Screen pairs and of screenArea() above. fitting() then adapts the result
                // to this model, so it comes after the phase, language and pet name are set.
                const NotchMetrics metrics =
                    NotchMetrics::measure(QRectF(0, 37, 1920, 1043), QRectF(0, 0, 1920, 1080)).fitting(model);
                auto* collapsed = new NotchCollapsedView(model, metrics);
                // The render takes the view: its size is read before.
                const QSize collapsedSize = collapsed->sizeHint();
                const QImage picture = render(collapsed, collapsedSize, environment(scheme, language));
                EXPECT_EQ(picture.size(), collapsedSize);
                // The chip's pet stands straight on the black: no square of paper around it.
                const QColor paper = token(environment(scheme, language), ThemeToken::paper);
                // Counts exact matches with the paper colour in the leftmost 40 columns, over the
                // full height. A single one fails the test.
                int paperPixels = 0;
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < 40; ++x)
                        paperPixels += pixel(picture, x, y) == paper ? 1 : 0;
                EXPECT_EQ(paperPixels, 0);
                // Centres the chip in the bar: what the chip leaves free is split equally above
                // and below.
                const int chipTop =
                    static_cast<int>(std::round((metrics.menuBarHeight - metrics.chipHeight()) / 2));
                // Samples one pixel at the chip's left padding, three rows below its top, where
                // the black must show through.
                EXPECT_EQ(pixel(picture, static_cast<int>(NotchMetrics::chipPadding), chipTop + 3),
                          QColor(Qt::black))
                    << "beside the pet's head";
                // The unlit progress squares read against the black pill and apart from the lit ones:
                // three times the light of each, as a mark that carries meaning must be. The light
                // theme's lit squares are a dark orange, so its unlit ones are pale, as on paper.
                const QColor unlit = token(environment(scheme, language), ThemeToken::notchControlOff);
                const QColor lit = token(environment(scheme, language), ThemeToken::mileageFill);
                // Black has a luminance of 0, so a ratio of 3 needs (L + 0.05) / 0.05 >= 3, which
                // means the unlit colour must have a luminance of at least 0.10.
                EXPECT_GE(contrastRatio(unlit, QColor(Qt::black)), 3.0) << unlit.name().toStdString();
                // The ratio ignores which colour is lighter, so this holds for themes whose unlit
                // squares are paler than the lit ones and for the opposite.
                EXPECT_GE(contrastRatio(unlit, lit), 3.0)
                    << unlit.name().toStdString() << " beside " << lit.name().toStdString();

                const int height = NotchExpandedView::fittedHeight(model, metrics);
                EXPECT_GT(height, 120);
                NotchMetrics fitted = metrics;
                // The height goes into a copy of the metrics before the view is built, so the view
                // is laid out for the same height it is then given as its size.
                fitted.expandedHeight = height;
                auto* expanded = new NotchExpandedView(model, fitted, {.drawsShell = true});
                EXPECT_EQ(expanded->panelWidth(), 472);
                expectTextsFit(expanded, QSize(472, height), environment(scheme, language),
                               name + "-expanded");
                // getenv returns null when the variable is not set, and then nothing is written.
                // Only the collapsed picture is saved here.
                if (const char* folder = std::getenv("TALLYROAM_VIEW_PICTURES")) {
                    std::filesystem::create_directories(folder);
                    picture.save(QString::fromStdString(std::string(folder) + "/" + name + "-collapsed.png"));
                }
            }
}

TEST(NotchViews, ThePendingPanelOffersTheBagAndTheDeparture) {
    FlowWorld world(6);
    AppModel& model = *world.model;
    JourneyState journey = *model.state();
    journey.phase = JourneyPhase::pending;
    journey.phaseSince = world.time.advanced(-60);
    model.setState(journey);
    // Both results are filled through references held by the actions below, so they are declared
    // before the view and outlive it. `chosen` keeps the ids in the order of the clicks.
    std::vector<std::string> chosen;
    int departures = 0;
    Item first, second;
    first.id = "note-slip";
    second.id = "pebble";
    // Supplies everything the pending panel can offer: a clue, two items to carry and a departure
    // that is allowed now. The panel's buttons call straight back into this test.
    NotchExpandedView::Actions actions{
        .roadClueText = [] { return std::optional<std::string>("Look up at the bridge"); },
        .carryableItems =
            [&] {
                return std::vector<Item>{first, second};
            },
        .departureHint = {},
        .setTodayItem = [&](const std::string& id) { chosen.push_back(id); },
        .canDepartNow = [] { return true; },
        .departNow = [&] { ++departures; }};
    // Usable area first, then the whole screen: here the bar is 24 points high.
    const NotchMetrics metrics = NotchMetrics::measure(QRectF(0, 24, 1920, 1056), QRectF(0, 0, 1920, 1080));
    auto* view =
        new NotchExpandedView(model, metrics, {.onOpen = {}, .actions = actions, .drawsShell = true});
    LocalizedRoot root(environment(ThemeScheme::dark, Language::en), view);
    // Qt treats the window as shown and lays it out, but nothing appears on the display.
    root.setAttribute(Qt::WA_DontShowOnScreen);
    // The height is fitted with the same actions the view was given. Without them it would come
    // out too small for the extra rows, as the comparison further down shows.
    root.resize(472, NotchExpandedView::fittedHeight(model, metrics, actions));
    root.show();
    // processEvents() alone does not carry out deleteLater() calls made outside an event loop.
    // Sending these events first clears away widgets that are waiting to be deleted, so they
    // cannot be counted or clicked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // One button for each item carryableItems returned. The next line uses index 1, so a wrong
    // count must stop the test.
    ASSERT_EQ(view->optionButtons().size(), 2u);
    QTest::mouseClick(view->optionButtons()[1], Qt::LeftButton);
    // The second button must hand over the second item's id, which shows that the buttons keep the
    // order of the list.
    EXPECT_EQ(chosen, std::vector<std::string>{"pebble"});
    ASSERT_NE(view->departButton(), nullptr);
    EXPECT_TRUE(view->departButton()->isEnabled());
    QTest::mouseClick(view->departButton(), Qt::LeftButton);
    EXPECT_EQ(departures, 1);
    EXPECT_TRUE(view->texts().contains(QStringLiteral("Look up at the bridge")));
    // The clue, the items and the departure need room, so the fitted height with actions must
    // exceed the one without.
    EXPECT_GT(NotchExpandedView::fittedHeight(model, metrics, actions),
              NotchExpandedView::fittedHeight(model, metrics));
    for (const Language language : {Language::en, Language::zhHans}) {
        // fittedHeight() is given the model but no environment, so the language has to be set on
        // the model too. Otherwise the height would be measured for one language and the texts
        // drawn in another.
        model.setLanguagePreference(language == Language::zhHans ? LanguagePreference::zhHans
                                                                 : LanguagePreference::en);
        NotchMetrics fitted = metrics;
        fitted.expandedHeight = NotchExpandedView::fittedHeight(model, metrics, actions);
        expectTextsFit(
            new NotchExpandedView(model, fitted, {.onOpen = {}, .actions = actions, .drawsShell = true}),
            QSize(472, static_cast<int>(fitted.expandedHeight)), environment(ThemeScheme::dark, language),
            std::string("notch-pending-loadout-") + std::string(rawValue(language)));
    }
}

}  // namespace
}  // namespace roam::app

namespace roam::app {
namespace {

using namespace testsupport;

// As the snapshot mode draws the expanded panel: measured, then drawn with its shell at its fitted
// height, as wide as the notch asks (472 points at least).
TEST(NotchViews, TheExpandedPanelRendersToAPictureAtItsFittedSize) {
    FlowWorld world(6);
    AppModel& model = *world.model;
    TemporaryFolder folder;
    // A 180-point notch gets the least width of 472, while one of 300 points needs more and asks
    // for 556.
    for (const auto& [notch, width] : {std::pair{180.0, 472}, std::pair{300.0, 556}}) {
        // The metrics are written out by hand, so the expected sizes do not depend on a screen.
        // The 400 is only a starting value and is replaced by the fitted height below.
        NotchMetrics metrics{.notchSize = QSizeF(notch, 32),
                             .menuBarHeight = 37,
                             .leftChipWidth = 82,
                             .rightChipWidth = 32,
                             .notchCenterOffsetX = 0,
                             .expandedHeight = 400};
        const int height = NotchExpandedView::fittedHeight(model, metrics);
        metrics.expandedHeight = height;
        const std::string name = "notch-expanded-" + std::to_string(width);
        Snapshots::render(new NotchExpandedView(model, metrics, {.drawsShell = true}), QSize(width, height),
                          name, folder.path(), model);
        // The picture is read back from disk, so this checks the written file and its name as well
        // as the drawing. A file that is missing gives a null image, whose size cannot match.
        const QImage picture(QString::fromStdString((folder.path() / (name + ".png")).string()));
        EXPECT_EQ(picture.size(), QSize(width, height)) << name;
        // Looks at the middle column, three rows above the bottom edge. A shell that ended short
        // of the fitted height would leave another colour there.
        EXPECT_EQ(QColor(picture.pixel(width / 2, height - 3)), QColor(Qt::black))
            << "the shell reaches the bottom";

        auto* collapsed = new NotchCollapsedView(model, metrics);
        const QSize size = collapsed->sizeHint();
        // Left chip, gap, notch, gap, right chip: 82 + 6 + 180 + 6 + 32 = 306 for the narrow notch
        // and 426 for the wide one. The height is the notch's own 32, not the bar's 37.
        EXPECT_EQ(size, QSize(82 + 6 + static_cast<int>(notch) + 6 + 32, 32));
        Snapshots::render(collapsed, size, name + "-collapsed", folder.path(), model);
        EXPECT_EQ(QImage(QString::fromStdString((folder.path() / (name + "-collapsed.png")).string())).size(),
                  size);
    }
}

}  // namespace
}  // namespace roam::app
