/*
 * Paints a round window pixel by pixel, lays mist over its glass and lifts it where the pointer
 * passes. The functions in the Porthole namespace are free of widget state: view draws the scene,
 * glass lists the cells that can fog, image adds the mist and wipe works out what is left of it.
 * PortholeView keeps the drawn pixels and the glass list from fill, stores the remaining fog in
 * the caller's progress and redraws after a stroke. An absent fog set means fully misted, an empty
 * one fully clear.
 */
#include "TallyRoam/Views/Letters/Interactions/Porthole.hpp"

#include <cmath>

#include "TallyRoam/Views/Letters/Interactions/InteractionControls.hpp"
#include "TallyRoam/Views/Letters/Interactions/LetterInteractionArt.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"

#include <QEvent>

namespace roam::app::Porthole {

namespace {

using Scene = LetterInteraction::Scene;
using LetterInteractionArt::blend;
constexpr ThemeColor black = 0x000000;

// Halves away from zero, as the hills' outline was drawn.
int rounded(double value) {
    return static_cast<int>(std::round(value));
}

// Chooses a colour from the cell's position alone, so the same scene and theme give the same
// picture. Rows above the horizon are sky and return early; the rest depends on the scene.
ThemeColor glassColour(Scene scene, int row, int column, const AppTheme& theme) {
    const auto token = [&](ThemeToken which) { return LetterInteractionArt::color(theme, which); };
    const ThemeColor paper = token(ThemeToken::paper);
    const ThemeColor sea = token(ThemeToken::mapSea);
    const ThemeColor land = token(ThemeToken::mapLand);
    const bool night = scene == Scene::nightSea;
    const ThemeColor sky = night ? blend(sea, black, 0.75) : blend(sea, paper, 0.5);
    const int horizon = scene == Scene::sea || scene == Scene::nightSea ? 12 : 9;
    if (row < horizon) {
        if (!night)
            return sky;
        // A fixed pattern in place of chance: row 3, column 11 gives 39 + 77 = 116 = 4 × 29, a
        // star.
        const bool star = (13 * row + 7 * column) % 29 == 0;
        // The limit of 3 lets in the diagonal neighbours (1 + 1 = 2) but not a cell two away (4),
        // so the moon is a 3 x 3 block on columns 13 to 15 and rows 5 to 7.
        const bool moon = (column - 14) * (column - 14) + (row - 6) * (row - 6) <= 3;
        return star || moon ? paper : sky;
    }
    switch (scene) {
        case Scene::sea:
        case Scene::nightSea: {
            const ThemeColor water = night ? blend(sea, black, 0.5) : sea;
            // The horizon row itself stays plain. Row 13 glints at columns 3, 10 and 17, and in
            // the next row the pattern moves three columns to the left.
            const bool glint = row > horizon && (3 * row + column) % 7 == 0;
            return glint ? blend(water, paper, night ? 0.3 : 0.6) : water;
        }
        case Scene::hills: {
            // The outline bends with a and the two slope edges with b. In column 10, a and b are
            // both -1: far slope on rows 9 to 11, land on 12 and 13, near slope from 14. Rows
            // above 9 have already returned as sky, so only a positive a moves the outline.
            const int a = rounded(1.5 * std::sin(column / 2.2));
            const int b = rounded(2 * std::sin(column / 3.5 + 1));
            if (row < horizon + a)
                return sky;
            if (row < horizon + 4 + b)
                return blend(land, paper, 0.3);  // the far slope
            if (row < horizon + 6 + b)
                return land;
            return blend(land, black, 0.2);  // the near slope
        }
        case Scene::fields:
            switch ((row - horizon) % 3) {
                case 0:
                    return blend(token(ThemeToken::roomLight), land, 0.3);  // a row of crops
                case 1:
                    return land;
                default:
                    return blend(land, black, 0.2);  // a furrow
            }
    }
    return sky;
}

}  // namespace

double distance(int column, int row) {
    return std::hypot(column - 10.5, row - 10.5);
}

PixelBuffer view(Scene scene, const AppTheme& theme) {
    PixelBuffer pixels = PixelBuffer::transparent(side, side);
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) {
            // The rings run from the outside in. On row 10, column 0 lies 10.51 from the centre
            // and is dark wood, column 1 at 9.51 is wood, and column 2 at 8.51 is glass.
            const double d = distance(column, row);
            std::optional<ThemeColor>& pixel = pixels.pixels[static_cast<std::size_t>(row * side + column)];
            if (d > 11)
                continue;
            if (d > 10)
                pixel = LetterInteractionArt::color(theme, ThemeToken::roomWoodDark);
            else if (d > glassRadius)
                pixel = LetterInteractionArt::color(theme, ThemeToken::roomWood);
            else
                pixel = glassColour(scene, row, column, theme);
        }
    return pixels;
}

// Uses the same radius as view, so the rim cannot fog. Row and column are derived from side, so
// the buffer has to be side cells wide.
std::vector<std::int64_t> glass(const PixelBuffer& pixels) {
    std::vector<std::int64_t> cells;
    for (std::size_t i = 0; i < pixels.pixels.size(); ++i) {
        const int row = static_cast<int>(i) / side;
        const int column = static_cast<int>(i) % side;
        if (pixels.pixels[i] && distance(column, row) <= glassRadius)
            cells.push_back(static_cast<std::int64_t>(i));
    }
    return cells;
}

PixelBuffer image(const PixelBuffer& pixels, const std::set<std::int64_t>& fog, ThemeColor haze) {
    PixelBuffer result = pixels;
    for (std::size_t i = 0; i < result.pixels.size(); ++i) {
        std::optional<ThemeColor>& pixel = result.pixels[i];
        if (!pixel || !fog.contains(static_cast<std::int64_t>(i)))
            continue;
        const int row = static_cast<int>(i) / side;
        const int column = static_cast<int>(i) % side;
        // The picture shows faintly through the mist: 12% of its colour is left, or 30% in a
        // streak.
        pixel = blend(*pixel, haze, (3 * column + 5 * row) % 11 == 0 ? 0.7 : 0.88);
    }
    return result;
}

Wipe wipe(QPointF point, const std::vector<std::int64_t>& glass,
          const std::optional<std::set<std::int64_t>>& fog) {
    // The result starts from a copy, so the caller's set changes only when it stores the answer.
    Wipe result{.fog = fog ? *fog : std::set<std::int64_t>(glass.begin(), glass.end())};
    // Toward zero twice: the point to an integer, then the division, so (-6, 6) falls in column 0.
    const auto cell = [](double coordinate) { return static_cast<std::int64_t>(coordinate) / scale; };
    const std::int64_t column = cell(point.x());
    const std::int64_t row = cell(point.y());
    for (std::int64_t dy = -2; dy <= 2; ++dy)
        for (std::int64_t dx = -2; dx <= 2; ++dx) {
            const std::int64_t x = column + dx;
            // Without this check column -1 would be the index of the last cell in the row above.
            // Rows need no check: an index outside the grid is not in the set, so erasing it does
            // nothing.
            if (x < 0 || x >= side)
                continue;
            result.fog.erase((row + dy) * side + x);
        }
    // With 256 glass cells the limit is 64 still fogged. A first stroke in the middle clears 25
    // and leaves 231, so several are needed.
    result.complete = static_cast<double>(glass.size()) * 0.25 >= static_cast<double>(result.fog.size());
    return result;
}

std::string doneHeading(Scene scene, const L10n& l10n) {
    switch (scene) {
        case Scene::sea:
            return l10n("letter.interactionPortholeDone.sea");
        case Scene::nightSea:
            return l10n("letter.interactionPortholeDone.nightSea");
        case Scene::hills:
            return l10n("letter.interactionPortholeDone.hills");
        case Scene::fields:
            return l10n("letter.interactionPortholeDone.fields");
    }
    return l10n("letter.interactionPortholeDone.sea");
}

}  // namespace roam::app::Porthole

namespace roam::app {

PortholeView::PortholeView(Input input, std::optional<std::set<std::int64_t>>& fog, QWidget* parent)
    : PaperSection(parent), input_(std::move(input)), fog_(fog) {
    rebuild();
}

// A completed interaction wins over any stored progress, so its glass is clear even if the user
// pressed the button without wiping.
std::set<std::int64_t> PortholeView::shownFog() const {
    if (input_.done)
        return {};
    return fog_ ? *fog_ : std::set<std::int64_t>(glass_.begin(), glass_.end());
}

void PortholeView::fill(PaperColumn* column, const ViewEnvironment& environment) {
    const L10n l10n = environment.l10n();
    pixels_ = Porthole::view(input_.scene, environment.theme);
    glass_ = Porthole::glass(pixels_);
    InteractionHeading::add(
        column, input_.done ? Porthole::doneHeading(input_.scene, l10n) : l10n("letter.interactionPorthole"));
    picture_ = new PixelArtView({.scale = Porthole::scale});
    picture_->setObjectName(QStringLiteral("interaction-porthole-glass"));
    picture_->setAccessibleName(QString::fromStdString(l10n("letter.interactionPorthole")));
    // The picture is a plain display widget; its pointer events are handled in this view's
    // eventFilter.
    picture_->installEventFilter(this);
    InteractionButton* button = nullptr;
    if (!input_.done) {
        // A way to finish without wiping. It completes with no choice, just as a full wipe does.
        button = new InteractionButton(l10n("letter.interactionPortholeAction"),
                                       [this] { input_.complete(std::nullopt); });
        button->setObjectName(QStringLiteral("interaction-porthole-action"));
    }
    column->add(new InteractionRow(picture_, button), InteractionHeading::gap);
    // Comes last, as it needs pixels_, glass_ and picture_ set above.
    redraw();
}

void PortholeView::redraw() {
    const AppTheme& theme = environmentOf(this).theme;
    const ThemeColor haze =
        LetterInteractionArt::blend(LetterInteractionArt::color(theme, ThemeToken::paper),
                                    LetterInteractionArt::color(theme, ThemeToken::mapSea), 0.12);
    picture_->setFrames({PixelImage::make(Porthole::image(pixels_, shownFog(), haze))});
}

// The fog is stored and drawn before the model is asked, because completing may make the page
// replace this scene; nothing here is touched after that call. If the model refuses, the next
// stroke asks again, since the fog is still under the limit.
void PortholeView::wipeAt(QPointF point) {
    const Porthole::Wipe wiped = Porthole::wipe(point, glass_, fog_);
    fog_ = wiped.fog;
    redraw();
    if (wiped.complete)
        input_.complete(std::nullopt);
}

bool PortholeView::eventFilter(QObject* watched, QEvent* event) {
    const std::optional<QPointF> point =
        watched == picture_ && !input_.done ? pointerStroke(event) : std::nullopt;
    if (!point)
        return PaperSection::eventFilter(watched, event);
    // Only the round window takes the pointer, not the corners of its square.
    const double radius = Porthole::side * Porthole::scale / 2.0;
    // The radius is 22 × 6 / 2 = 66 pixels. A point at (5, 5) is about 86 from the centre and is
    // left to the picture; a stroke inside is consumed by returning true.
    if (std::hypot(point->x() - radius, point->y() - radius) > radius)
        return false;
    wipeAt(*point);
    return true;
}

}  // namespace roam::app
