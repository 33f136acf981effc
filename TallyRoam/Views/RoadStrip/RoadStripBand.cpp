// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "TallyRoam/Views/RoadStrip/RoadStripBand.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "RoamCore/Display/Pixels/ScenePixels.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Sprites/SceneArt.hpp"

#include <QPainter>

namespace roam::app {

namespace {

using Rows = std::array<std::string_view, 5>;

// A plus with a light centre: something waits on the road.
constexpr Rows roadClueRows{"..r..", "..r..", "rrwrr", "..r..", "..r.."};

// Every mark tile takes its background from here too, so a tile's padding follows the same rain
// darkening as its empty cells. In rain a channel of 0.50 becomes 0.43.
QColor sky(const AppTheme& theme, bool raining) {
    const QColor base = ThemeColors::color(theme, ThemeToken::sceneSky);
    if (!raining)
        return base;
    // Rain darkens the sky by a seventh.
    return QColor::fromRgbF(static_cast<float>(base.redF() * 0.86), static_cast<float>(base.greenF() * 0.86),
                            static_cast<float>(base.blueF() * 0.86));
}

// The 5 × 5 mark padded by one pixel of its sky on every side.
QImage markTile(const Rows& rows, ThemeToken accent, const AppTheme& theme, bool raining) {
    // One colour fills the border and the '.' cells alike, so only the lettered cells stand out
    // from the tile.
    const QColor empty = sky(theme, raining);
    QImage tile(7, 7, QImage::Format_ARGB32_Premultiplied);
    tile.fill(empty);
    // The mark is shifted by one pixel: cell (0, 0) lands on (1, 1) and cell (4, 4) on (5, 5),
    // which leaves rows and columns 0 and 6 as the border. A letter other than 'r', 'w' or '.' is
    // drawn in the paper text colour.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            QColor colour = empty;
            if (c == 'r')
                colour = ThemeColors::color(theme, accent);
            else if (c == 'w')
                colour = ThemeColors::color(theme, ThemeToken::paper);
            else if (c != '.')
                colour = ThemeColors::color(theme, ThemeToken::paperText);
            tile.setPixelColor(x + 1, y + 1, colour);
        }
    return tile;
}

QImage rideImage(const FloatingScene::Ride& ride) {
    PixelBuffer buffer;
    buffer.width = ride.width;
    buffer.height = ride.height;
    buffer.pixels = ride.pixels;
    return PixelImage::make(buffer);
}

// Drawn one image pixel to one strip pixel, never smoothed.
void drawPixels(QPainter& painter, const QImage& image, const QPointF& centre, double pixel,
                bool mirrored = false) {
    // The target grows around its centre: a 7 × 7 tile at 3 points a pixel covers 21 × 21 and
    // starts 10.5 left of and above `centre`.
    const QSizeF size(image.width() * pixel, image.height() * pixel);
    const QRectF target(centre - QPointF(size.width() / 2, size.height() / 2), size);
    if (!mirrored) {
        painter.drawImage(target, image);
        return;
    }
    // Moving by twice the centre and then flipping sends x to 2c − x, so the image turns over in
    // place: with the centre at 50, a left edge at 40 lands at 60. The save and restore keep the
    // flip away from whatever is drawn next.
    painter.save();
    painter.translate(target.center().x() * 2, 0);
    painter.scale(-1, 1);
    painter.drawImage(target, image);
    painter.restore();
}

}  // namespace

// Pointers are compared first, and the contents only when the pointers differ and neither is null.
// Bands that share their scene and theme therefore never reach the deep comparison.
bool StripSceneArt::sameScene(const StripSceneArt& other) const {
    return width == other.width && height == other.height &&
           (scene == other.scene || (scene && other.scene && *scene == *other.scene)) &&
           (theme == other.theme || (theme && other.theme && *theme == *other.theme));
}

// The scroll goes first because it is the cheap test and the one that differs between two steps of
// a walk.
bool StripSceneArt::operator==(const StripSceneArt& other) const {
    return scroll == other.scroll && sameScene(other);
}

// Both pointers are dereferenced unchecked. `RoadStripBand::make` fills in `art` only once it has
// a scene, and it has read the theme by then.
QImage StripSceneArt::image(std::optional<std::int64_t> rainPhase) const {
    return SceneArt::image({.scene = *scene,
                            .width = width,
                            .height = height,
                            .input = {.scroll = scroll, .spansStrip = true, .rainPhase = rainPhase}},
                           *theme);
}

QImage StripSceneLayers::layer(const RoadStripBand& band) {
    // The null image is a signal, not an error: `paint` answers it by drawing the scene itself.
    if (!band.art || band.raining || band.layout.size.isEmpty())
        return {};
    // The scroll is part of `art`, so each step of the walk has its own entry, and a scroll that
    // wraps around finds its old pictures again. The stored layers agree in scene, paper and
    // layout, since a mismatch empties the list before anything is added; that is why looking at
    // the front one is enough below.
    for (const Layer& layer : layers_)
        if (layer.art == *band.art && layer.paper == band.paper && layer.layout == band.layout)
            return layer.image;
    // Another scene, theme or size: the pictures of the one before will not come back soon.
    if (!layers_.empty() && !(layers_.front().art.sameScene(*band.art) &&
                              layers_.front().paper == band.paper && layers_.front().layout == band.layout))
        layers_.clear();
    // The phase of 0 passed to `paintScene` has no effect, because raining bands have already
    // returned. The painter is ended before the image is stored, so that no painter is still
    // active on shared pixels.
    QImage image(band.layout.size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    band.paintScene(painter, 0);
    painter.end();
    layers_.push_back({.art = *band.art, .paper = band.paper, .layout = band.layout, .image = image});
    return image;
}

double RoadStripBand::beside(const RoadStripLayout& layout, const QRectF& pet) {
    const double p = layout.pixel;
    // A 7-pixel tile centred 4 pixels out reaches 7.5 pixels from the pet, hence the test for 8.
    // With a pixel of 3 and the pet's right edge at 100, a band at least 124 wide puts the centre
    // at 112; a narrower one puts it 12 left of the pet.
    return layout.size.width() >= pet.right() + 8 * p ? pet.right() + 4 * p : pet.left() - 4 * p;
}

double RoadStripBand::propOpacity(const RoadShowFrame& frame) {
    if (frame.kind != RoadShowFrame::Kind::cat)
        return 1;
    // Frame 5 is still opaque, frames 6, 7 and 8 give 0.75, 0.5 and 0.25, and from frame 9 on the
    // result is held at 0.
    const double left = 9 - static_cast<double>(frame.frame);
    return left >= 4 ? 1 : std::max(0.0, left / 4);
}

RoadStripBand RoadStripBand::make(const Input& input) {
    RoadStripBand band;
    band.layout = input.layout;
    const double p = input.layout.pixel;
    const double W = input.layout.size.width();
    const double H = input.layout.size.height();
    const AppTheme& theme = *input.theme;
    band.paper = ThemeColors::color(theme, ThemeToken::paper);
    band.raining = input.raining;
    if (input.fullBond)
        band.heart = ThemeColors::color(theme, ThemeToken::paperCompanionText);
    // The heart is set before this return, so a plain band still shows its badge. The test of `p`
    // also guards the divisions below.
    if (!input.scene || !theme.definition || p <= 0)
        return band;  // plain paper: nothing to stand marks on
    // The width rounds up so the scene reaches the right edge, while the height drops a partial
    // row: 100 × 64 at a pixel of 3 gives 34 columns and 21 rows. The one point left at the bottom
    // shows the paper.
    band.art = StripSceneArt{.scene = input.scene,
                             .width = static_cast<std::int64_t>(std::ceil(W / p)),
                             .height = static_cast<std::int64_t>(H / p),
                             .theme = input.theme,
                             .scroll = input.scroll};
    const QRectF& pet = input.pet;
    if (const auto* riding = std::get_if<FloatingScene::Riding>(&input.scene->place)) {
        // Without a top for this height, or with a null image, the band simply has no vehicle.
        if (const std::optional<std::int64_t> top = riding->ride.top(band.art->height)) {
            const QImage image = rideImage(riding->ride);
            if (!image.isNull()) {
                const double half = static_cast<double>(riding->ride.width) * p / 2;
                band.vehicle = image;
                // The vehicle follows the pet but stays inside the band: 60 wide in a band of 300,
                // its centre keeps between 30 and 270. If it is wider than the band, the outer
                // `min` wins and its right edge meets the band's.
                band.vehicleCentre = QPointF(std::min(W - half, std::max(half, pet.center().x())),
                                             p * static_cast<double>(*top + riding->ride.height / 2));
            }
        }
    }
    const double x = beside(input.layout, pet);
    // The clue sits near the bottom and an emote near the top of the same column, so both can be
    // shown at once.
    if (input.roadClueWaiting)
        band.marks.push_back(
            {markTile(roadClueRows, ThemeToken::mapPosition, theme, input.raining), QPointF(x, H - 5 * p)});
    const Rows& heartRows = Emotes::rows(Emote::heart);
    const auto addProp = [&](const RoadShowFrame& frame) {
        const ScenePixels::RoadProp prop = ScenePixels::roadProp(frame);
        const QImage image = PixelImage::make(prop.buffer);
        if (!image.isNull()) {
            // This is the distance from the pet's edge to the prop's centre, used on either side:
            // a prop 8 wide with an offset of 1 at a pixel of 3 gives 15.
            const double half =
                p * (static_cast<double>(prop.width()) / 2 + static_cast<double>(prop.offsetX));
            const bool roomRight = W >= pet.right() + 9 * p;
            // The inequality acts as an exclusive or: moving to the left mirrors the prop, and a
            // prop that is already flipped comes out unmirrored there. Its height is measured up
            // from the pet's bottom edge, less half the prop because `drawPixels` wants a centre.
            band.prop = Prop{.image = image,
                             .centre = QPointF(roomRight ? pet.right() + half : pet.left() - half,
                                               pet.bottom() + p * (static_cast<double>(prop.offsetY) -
                                                                   static_cast<double>(prop.height()) / 2)),
                             .mirrored = !roomRight != prop.flipped,
                             .opacity = propOpacity(frame)};
        }
        // The cat's heart hangs over the pet. Its centre stays at least 4 pixels down, so that the
        // 3.5 pixels above it fit in the band.
        if (frame.kind == RoadShowFrame::Kind::cat)
            band.marks.push_back({markTile(heartRows, ThemeToken::paperCompanionText, theme, input.raining),
                                  QPointF(pet.center().x(), std::max(4 * p, pet.top() - 2 * p))});
    };
    // A show takes the place of an emote. Only a preview is drawn in a band that stands still.
    if (input.roadShow && (input.roadShowPreview || input.animates))
        addProp(*input.roadShow);
    else if (input.animates && input.emote)
        band.marks.push_back(
            {markTile(Emotes::rows(*input.emote), ThemeToken::paperCompanionText, theme, input.raining),
             QPointF(x, 5 * p)});
    return band;
}

void RoadStripBand::paint(QPainter& painter, std::int64_t rainPhase) const {
    paintScene(painter, rainPhase);
    paintOver(painter);
}

// The layer already has the band's size, so it is drawn unscaled at the origin. `rainPhase`
// matters only when the layer is null.
void RoadStripBand::paint(QPainter& painter, std::int64_t rainPhase, const QImage& layer) const {
    if (layer.isNull())
        paintScene(painter, rainPhase);
    else
        painter.drawImage(QPointF(0, 0), layer);
    paintOver(painter);
}

void RoadStripBand::paintScene(QPainter& painter, std::int64_t rainPhase) const {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const double p = layout.pixel;
    // The paper goes down first because the scene may leave a partial row uncovered, or be missing
    // altogether.
    painter.fillRect(QRectF(QPointF(0, 0), layout.size), paper);
    if (art) {
        const QImage scene = art->image(raining ? std::optional(rainPhase) : std::nullopt);
        if (!scene.isNull())
            painter.drawImage(
                QRectF(0, 0, static_cast<double>(scene.width()) * p, static_cast<double>(scene.height()) * p),
                scene);
    }
    painter.restore();
}

void RoadStripBand::paintOver(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const double p = layout.pixel;
    // Later items cover earlier ones: vehicle, marks, prop. The heart is outside this test because
    // plain paper carries it too.
    if (art) {
        if (vehicle)
            drawPixels(painter, *vehicle, vehicleCentre, p);
        for (const Mark& mark : marks)
            drawPixels(painter, mark.tile, mark.centre, p);
        if (prop) {
            painter.setOpacity(prop->opacity);
            drawPixels(painter, prop->image, prop->centre, p, prop->mirrored);
            painter.setOpacity(1);
        }
    }
    if (heart) {
        // One whole heart of half-pixel cells in the top-right corner, 2 strip pixels in.
        const double cell = p / 2;
        // With a width of 400 and a pixel of 4, a cell is 2 and the heart runs from 382 to 392, 8
        // short of the edge.
        const double left = layout.size.width() - 2 * p - 5 * cell;
        const Rows& rows = Emotes::rows(Emote::heart);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != '.')
                    painter.fillRect(QRectF(left + x * cell, 2 * p + y * cell, cell, cell), *heart);
    }
    painter.restore();
}

}  // namespace roam::app
