// view-gallery OUTPUT_DIRECTORY
// view-gallery --idle-seconds N
//
// Renders the foundation views with the application's own content through the offscreen renderer:
// for each language (en, zh-Hans) and scheme (light, dark), the controls sheet, the pets sheet and the
// journey maps, each at a small and a large size, into "<sheet>-<size>-<language>-<scheme>.png".
// With --idle-seconds, shows one lively, animated pet in a window for N seconds of wall time, then
// for N more with the screen locked, and prints the process's CPU time and the frames stepped in each.
// Exit status: 0 written, 1 the content could not be loaded, 2 for a wrong command line.

#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Platform/ApplicationResources.hpp"
#include "TallyRoam/Snapshot/Snapshots.hpp"
#include "TallyRoam/Views/Map/JourneyMapView.hpp"
#include "TallyRoam/Views/Map/PixelMap.hpp"
#include "TallyRoam/Views/Pixel/BlockProgress.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/UpdateBadgeIcon.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"
#include "TallyRoam/Views/Sprites/SpriteView.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using namespace roam;
using namespace roam::app;

// A scale of 2 or 4 multiplies the pets and maps sheets directly, while the controls sheet only
// uses it to choose between two fixed canvases.
struct Size {
    const char* name;
    int scale;  // pixel art magnification and the sheet's width factor
};

// Lays the views out from left to right at their own heights, centred on one line. The layout
// makes the holder their parent, so deleting the holder deletes them too.
QWidget* row(std::initializer_list<QWidget*> views, int spacing = 12) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* view : views)
        layout->addWidget(view, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the views together at the left.
    layout->addStretch();
    return holder;
}

// Stacks views from the top and becomes their parent, as a row does. Rows have no margins of their
// own, so a row nested here is inset only once, by this margin.
QWidget* column(std::initializer_list<QWidget*> views, int margin = 12) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(12);
    for (QWidget* view : views)
        layout->addWidget(view);
    layout->addStretch();
    return holder;
}

// Builds a new set of widgets on each call, since each sheet is rendered under its own
// environment. The controls are put in contrasting states: a toggle switched on beside one left as
// constructed, and a button disabled beside an enabled one.
QWidget* controls() {
    auto* on = new PixelToggle("nav.postOffice");
    on->setChecked(true);
    auto* disabled = new PixelButton("nav.collection");
    disabled->setEnabled(false);
    auto* lines = new QWidget;
    auto* linesLayout = new QVBoxLayout(lines);
    for (const char* key :
         {"nav.journey", "nav.mail", "nav.collection", "nav.data", "nav.passport", "nav.quota"})
        linesLayout->addWidget(new PixelToggle(key));
    auto* scroll = new PixelScrollArea;
    scroll->setWidget(lines);
    // The fixed height keeps the six toggles from setting the height of the sheet; the scroll area
    // shows the part that fits.
    scroll->setFixedHeight(90);
    auto* group = new PixelDisclosure("mail.all", new PixelToggle("mail.weekly"));
    group->setExpanded(true);
    auto* note =
        new PixelLabel(PixelLabel::key("mail.empty"), {.token = ThemeToken::textMuted, .wraps = true});
    return column({note,
                   row({new PixelButton("nav.journey"), disabled, new UpdateBadgeIcon(false),
                        new UpdateBadgeIcon(true)}),
                   on, new PixelToggle("nav.mail"), group, new PixelDisclosure("mail.memory", new QWidget),
                   new BlockProgress({.progress = 0.25, .blocks = 10, .size = 8}),
                   new PixelBorderFrame(scroll, 2)});
}

// Without a scene the pet is given none at all. The one rain flag sets both the weather and the
// raincoat, so a pet in the rain is always asked for with its coat on.
SpriteView* pet(const std::string& species, PetForm form, int scale,
                std::optional<FloatingScene> scene = std::nullopt, bool raining = false) {
    auto* view = new SpriteView;
    view->setInput({.pet = PetID{species},
                    .scale = scale,
                    .form = form,
                    .scene = scene,
                    .raining = raining,
                    .raincoat = raining});
    return view;  // sized by its hint once it sits in a root that holds the pet catalog
}

// The scene is described in art pixels, 130 by 16, and the widget is fixed at that size times the
// scale: 260 by 32 at scale 2, 520 by 64 at scale 4. Both widths fit the pets sheet, which is 300
// or 600 wide, with the column's margins of 12 on either side.
QWidget* strip(const AppTheme& theme, int scale) {
    auto* band = new SpriteView;
    band->setStripScene(SpriteView::StripSceneArt{
        .scene = FloatingScene{FloatingScene::Road{.backdrop = FloatingScene::Backdrop::mountain}},
        .width = 130,
        .height = 16,
        .theme = theme,
        .scroll = 2});
    band->setFixedSize(130 * scale, 16 * scale);
    return band;
}

// The catalog is needed here only for the egg frames, which are made at once. The strip takes the
// theme directly, so the caller must pass the same theme as in the environment the sheet is
// rendered with.
QWidget* pets(const PetCatalog& catalog, int scale, const AppTheme& theme) {
    auto* eggs = new PixelArtView({.frames = {Sprites::egg(PetID{"pigeon"}, false, catalog),
                                              Sprites::egg(PetID{"pigeon"}, true, catalog)},
                                   .scale = scale});
    return column(
        {row({pet("pigeon", PetForm::hatchling, scale), pet("pigeon", PetForm::juvenile, scale),
              pet("pigeon", PetForm::teen, scale), pet("snail", PetForm::teen, scale), eggs}),
         row({pet("pigeon", PetForm::teen, scale, FloatingScene{FloatingScene::Road{}}),
              pet("snail", PetForm::juvenile, scale, FloatingScene{FloatingScene::Home{.door = true}}),
              pet("pigeon", PetForm::teen, scale,
                  FloatingScene{FloatingScene::City{.backdrop = FloatingScene::Backdrop::coast}}, true)}),
         strip(theme, scale)});
}

// Shows one new journey at two scopes, then a footprint and a home image that are made from
// catalog cities and not from the journey. The width is what each map may fill, without the
// column's margins.
QWidget* maps(const CityCatalog& catalog, int width, const AppTheme& theme) {
    // The start date and the instant are constants, not read from the clock, so the journey does
    // not depend on the day of the run.
    const JourneyState journey =
        JourneyState::newJourney(7, "shanghai", std::nullopt, "2026-03-01", Instant::fromUnix(1773482400),
                                 std::nullopt, std::nullopt, catalog);
    auto* region = new JourneyMapView;
    region->setInput(
        {.state = journey, .catalog = catalog, .availableWidth = width, .scope = JourneyMapScope::region});
    auto* world = new JourneyMapView;
    world->setInput(
        {.state = journey, .catalog = catalog, .availableWidth = width, .scope = JourneyMapScope::world});
    // A trip's footprint: the stays drawn as blocks in a viewport fitted to them.
    auto* footprint =
        new PixelMapView({.frames = {PixelMap::footprintImage(
                              catalog.city("shanghai").coordinate(),
                              {catalog.city("tokyo").coordinate(), catalog.city("bangkok").coordinate(),
                               catalog.city("fukuoka").coordinate()},
                              theme)},
                          .availableWidth = width});
    auto* home = new PixelMapView(
        {.frames = {PixelMap::homeImage(catalog.city("shanghai"), theme)}, .availableWidth = width});
    return column({region, world, footprint, home});
}

// CPU seconds this process has used so far.
double cpuSeconds() {
    // The cast comes before the division, so fractions of a second survive: 1500000 ticks at
    // 1000000 per second give 1.5, where whole numbers would give 1.
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Measures the same view twice in one window, first animated and then with the display reported
// asleep, so the two printed lines can be compared. The seconds must be positive, because the load
// is divided by them.
int measureIdle(const PetCatalog& catalog, const ThemeCatalog& themes, int seconds) {
    auto* view = new SpriteView;
    view->setInput(
        {.pet = PetID{"pigeon"}, .scale = 4, .form = PetForm::teen, .moving = true, .lively = true});
    LocalizedRoot window(
        ViewEnvironment{.theme = AppTheme{themes.standard(ThemeScheme::light), ThemeScheme::light},
                        .language = Language::en,
                        .pets = catalog},
        view);
    window.resize(view->sizeHint());
    window.show();
    // Runs the event loop for the given time and reports differences, so start-up work and the
    // earlier run are not counted. For example, 0.05 s of CPU over 10 s is printed as 0.500 % of
    // one core.
    const auto run = [&](const char* what) {
        const double cpuBefore = cpuSeconds();
        const int framesBefore = view->frameIndex();
        // The timer is set before the loop starts, because exec blocks until quit is called.
        QTimer::singleShot(seconds * 1000, &QApplication::quit);
        QApplication::exec();
        const double cpu = cpuSeconds() - cpuBefore;
        std::printf("%s: %.3f s CPU over %d s wall (%.3f %% of one core), %d frames stepped\n", what, cpu,
                    seconds, 100 * cpu / seconds, view->frameIndex() - framesBefore);
    };
    run("animated pet on screen");
    // This sets shared state that is not reset here, so the measurement with the screen on has to
    // come first.
    DisplaySleepMonitor::shared().setAsleep(true);
    run("screen locked");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The idle form needs exactly three arguments; otherwise the single argument is taken as the
    // output folder.
    const bool idle = argc == 3 && std::string(argv[1]) == "--idle-seconds";
    if (argc != 2 && !idle) {
        std::fputs("usage: view-gallery OUTPUT_DIRECTORY | --idle-seconds N\n", stderr);
        return 2;
    }
    // Qt needs the application object before any widget is made, so it precedes the fonts and both
    // modes.
    QApplication application(argc, argv);
    Theme::registerFonts();
    // In idle mode this holds the option's text and goes unused, as that branch returns before the
    // folder is created.
    const std::filesystem::path output = argv[1];
    const auto resources = ApplicationResources::folder();
    if (!resources) {
        std::fputs("view-gallery: no resources folder\n", stderr);
        return 1;
    }
    // Failures to load the content, create the folder or render that throw a standard exception
    // end in the one handler below, with exit status 1.
    try {
        const CityCatalog catalog = CityCatalog::load(*resources / "Content");
        const ThemeCatalog themes = ThemeCatalog::load(*resources / "Content" / "themes");
        // atoi gives 0 for text that is not a number, and the lower limit raises that, like a
        // negative value, to one second.
        if (idle)
            return measureIdle(catalog.pets(), themes, std::max(1, std::atoi(argv[2])));
        std::filesystem::create_directories(output);
        // Each language yields twelve images: two schemes, two sizes and three sheets.
        for (const Language language : allLanguages) {
            for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
                // One environment serves both sizes. Its theme is also handed to the pets and maps
                // sheets, so the parts drawn from an explicit theme match the rest.
                const ViewEnvironment environment{.theme = AppTheme{themes.standard(scheme), scheme},
                                                  .language = language,
                                                  .pets = catalog.pets()};
                const std::string suffix =
                    std::string("-") + std::string(rawValue(language)) + "-" + std::string(rawValue(scheme));
                for (const Size size : {Size{"small", 2}, Size{"large", 4}}) {
                    // The size goes before the language and scheme, so a name reads
                    // "controls-small-en-light".
                    const std::string tail = std::string("-") + size.name + suffix;
                    Snapshots::render(controls(), {size.scale == 2 ? 300 : 520, size.scale == 2 ? 420 : 440},
                                      "controls" + tail, output, environment);
                    // The canvas grows with the art: 300 by 168 at scale 2 and 600 by 336 at scale
                    // 4.
                    Snapshots::render(pets(catalog.pets(), size.scale, environment.theme),
                                      {size.scale * 150, size.scale * 84}, "pets" + tail, output,
                                      environment);
                    // The canvas is 24 wider than the maps, which is the column's two margins of
                    // 12. At scale 2 the maps get 240 and the canvas is 264 by 472; at scale 4
                    // they get 480 and it is 504 by 872.
                    Snapshots::render(maps(catalog, size.scale * 120, environment.theme),
                                      {size.scale * 120 + 24, size.scale * 200 + 72}, "maps" + tail, output,
                                      environment);
                }
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "view-gallery: %s\n", error.what());
        return 1;
    }
    return 0;
}
