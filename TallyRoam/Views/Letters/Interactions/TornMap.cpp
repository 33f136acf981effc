#include "TallyRoam/Views/Letters/Interactions/TornMap.hpp"

#include <algorithm>
#include <cmath>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "TallyRoam/Views/Letters/PaperColumn.hpp"
#include "TallyRoam/Views/Letters/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QMouseEvent>
#include <QPainter>

namespace roam::app {

namespace TornMap {

std::uint32_t seed(const Letter& letter, const JourneyState* journey) {
    const auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(letter.id) & 0xFFFFFFFFU);
    return (journey != nullptr ? journey->seed : 0U) + low;
}

int offset(bool done, double drag) {
    if (done)
        return 0;
    return static_cast<int>(std::max(gap + drag, 0.0));
}

bool joins(double drag) {
    return gap + drag < joinDistance;
}

int scaleFor(int width) {
    for (int scale = largestScale; scale > 1; --scale)
        if (mapWidth * scale + gap <= width)
            return scale;
    return 1;
}

namespace {

void put(PixelBuffer& picture, int x, int y, ThemeColor colour) {
    if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
        picture.pixels[static_cast<std::size_t>(y * picture.width + x)] = colour;
}

// Every other pixel of the straight line between two points: a road walked in pencil.
void dottedLine(PixelBuffer& picture, QPoint from, QPoint to, ThemeColor colour) {
    const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    for (int step = 0; step <= steps; step += 2) {
        const double t = steps == 0 ? 0 : static_cast<double>(step) / steps;
        put(picture, static_cast<int>(std::lround(from.x() + (to.x() - from.x()) * t)),
            static_cast<int>(std::lround(from.y() + (to.y() - from.y()) * t)), colour);
    }
}

}  // namespace

QImage doodle(const DoodleInput& input) {
    std::vector<std::string> stops{input.homeCityId};
    for (const std::string& arrival : input.letter.arrivals)
        if (arrival != stops.back())
            stops.push_back(arrival);
    if (!input.letter.cityId.empty() && input.letter.cityId != stops.back())
        stops.push_back(input.letter.cityId);
    if (stops.size() == 1)
        stops.push_back(stops.front());

    // Stops run left to right in the order of the trip; their height follows their latitude.
    std::vector<double> latitudes;
    for (const std::string& id : stops)
        latitudes.push_back(input.catalog.city(id).lat);
    const auto [south, north] = std::minmax_element(latitudes.begin(), latitudes.end());
    constexpr int margin = 10;
    std::vector<QPoint> points;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const double across = static_cast<double>(i) / static_cast<double>(stops.size() - 1);
        const double up = *north - *south < 0.01 ? 0.5 : (latitudes[i] - *south) / (*north - *south);
        // A small wobble drawn from the seed, so that two maps of the same trip are not copies.
        const int wobble = static_cast<int>((input.seed >> (i % 24)) % 5) - 2;
        points.emplace_back(
            margin + static_cast<int>(std::lround(across * (mapWidth - 2 * margin))),
            margin + static_cast<int>(std::lround((1 - up) * (mapHeight - 2 * margin))) + wobble);
    }
    PixelBuffer picture = PixelBuffer::transparent(mapWidth, mapHeight);
    const ThemeColor road = LetterInteractionArt::color(input.theme, ThemeToken::paperMuted);
    const ThemeColor ink = LetterInteractionArt::color(input.theme, ThemeToken::paperLink);
    const ThemeColor home = LetterInteractionArt::color(input.theme, ThemeToken::paperText);
    for (std::size_t i = 1; i < points.size(); ++i)
        dottedLine(picture, points[i - 1], points[i], road);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPoint at = points[i];
        if (i == 0) {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    put(picture, at.x() + dx, at.y() + dy, home);
            continue;
        }
        for (int d = -2; d <= 2; ++d) {
            put(picture, at.x() + d, at.y() + d, ink);
            put(picture, at.x() + d, at.y() - d, ink);
        }
    }
    return PixelImage::make(picture);
}

}  // namespace TornMap

TornMapCanvas::TornMapCanvas(MapHalves halves, bool done, std::function<void()> join, QWidget* parent)
    : QWidget(parent),
      left_(PixelImage::make(halves.left)),
      right_(PixelImage::make(halves.right)),
      done_(done),
      join_(std::move(join)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TornMapCanvas::rightOffset() const {
    return TornMap::offset(done_, drag_);
}

int TornMapCanvas::heightForWidth(int width) const {
    return TornMap::mapHeight * TornMap::scaleFor(width) + TornMap::drop;
}

QSize TornMapCanvas::sizeHint() const {
    const int width = TornMap::mapWidth * TornMap::largestScale + TornMap::gap;
    return {width, heightForWidth(width)};
}

void TornMapCanvas::resizeEvent(QResizeEvent*) {
    scale_ = TornMap::scaleFor(width());
}

QRect TornMapCanvas::rightHalf() const {
    return {rightOffset(), done_ ? 0 : TornMap::drop, TornMap::mapWidth * scale_,
            TornMap::mapHeight * scale_};
}

void TornMapCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, 0, TornMap::mapWidth * scale_, TornMap::mapHeight * scale_), left_);
    painter.drawImage(rightHalf(), right_);
}

void TornMapCanvas::mousePressEvent(QMouseEvent* event) {
    if (done_ || event->button() != Qt::LeftButton || !rightHalf().contains(event->position().toPoint()))
        return QWidget::mousePressEvent(event);
    pressedAt_ = event->position();
    dragging_ = false;
}

void TornMapCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (done_ || !pressedAt_)
        return;
    const QPointF moved = event->position() - *pressedAt_;
    if (!dragging_ && std::hypot(moved.x(), moved.y()) < TornMap::dragStart)
        return;
    dragging_ = true;
    drag_ = moved.x();
    update();
}

void TornMapCanvas::mouseReleaseEvent(QMouseEvent*) {
    if (done_ || !pressedAt_)
        return;
    const bool wasDragging = dragging_;
    pressedAt_.reset();
    dragging_ = false;
    if (!wasDragging)
        return;
    if (TornMap::joins(drag_)) {
        join_();
        return;
    }
    // Every new drag starts again from the resting gap.
    drag_ = 0;
    update();
}

TornMapView::TornMapView(Input input, QWidget* parent) : PaperSection(parent), input_(std::move(input)) {
    rebuild();
}

void TornMapView::fill(PaperColumn* column, const ViewEnvironment& environment) {
    const L10n l10n = environment.l10n();
    const bool done = input_.interaction.isCompleted();
    const JourneyState* journey = input_.journey ? &*input_.journey : nullptr;
    const std::uint32_t seed = TornMap::seed(input_.letter, journey);
    const QImage picture =
        TornMap::doodle({.letter = input_.letter,
                         .letters = journey != nullptr ? std::span<const Letter>(journey->letters)
                                                       : std::span<const Letter>(),
                         .homeCityId = journey != nullptr ? journey->homeCityId : input_.interaction.cityId,
                         .seed = seed,
                         .catalog = input_.catalog,
                         .theme = environment.theme});
    const MapHalves halves = LetterInteractionArt::mapHalves(
        picture, seed, LetterInteractionArt::color(environment.theme, ThemeToken::paper),
        LetterInteractionArt::color(environment.theme, ThemeToken::paperRule));

    InteractionHeading::add(column, l10n(done ? "letter.interactionMapDone" : "letter.interactionMap"));
    canvas_ = new TornMapCanvas(halves, done, [this] { input_.complete(std::nullopt); });
    canvas_->setObjectName(QStringLiteral("interaction-map"));
    canvas_->setAccessibleName(QString::fromStdString(l10n("letter.interactionMap")));
    column->add(canvas_, InteractionHeading::gap);
    if (done) {
        if (const std::optional<std::string> note = LetterComposer::localized(input_.interaction.texts, l10n))
            column->add(new PaperText(*note, {.font = PaperText::bodyFont(), .lineSpacing = 4}),
                        InteractionHeading::gap);
        return;
    }
    auto* button =
        new InteractionButton(l10n("letter.interactionMapAction"), [this] { input_.complete(std::nullopt); });
    button->setObjectName(QStringLiteral("interaction-map-action"));
    column->add(new InteractionRow(nullptr, button), InteractionHeading::gap);
}

}  // namespace roam::app
