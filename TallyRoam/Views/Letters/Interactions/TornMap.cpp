/*
 * Shows a letter's map as two halves and turns a drag of the right one, or a press of the button,
 * into a request to complete the interaction. The view's fill draws the doodle, has it cut in two
 * and hands the halves to a canvas, which keeps the pointer's state and works out position and
 * scale through the free functions at the top. The canvas never marks itself as joined: it calls
 * its join callback, and the joined map appears when fill runs with a completed interaction.
 */
#include "TallyRoam/Views/Letters/Interactions/TornMap.hpp"

#include <algorithm>
#include <cmath>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "TallyRoam/Views/Letters/Actions/LetterActions.hpp"
#include "TallyRoam/Views/Letters/Actions/MishapDoodle.hpp"
#include "TallyRoam/Views/Paper/PaperColumn.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QMouseEvent>
#include <QPainter>

namespace roam::app {

namespace TornMap {

std::uint32_t seed(const Letter& letter, const JourneyState* journey) {
    return mishapSeed(journey != nullptr ? journey->seed : 0U, letter.id);
}

// The clamp stops the right half at the left one's edge: a drag of -30 leaves it at 6, and one of
// -50 gives 0 rather than -14.
int offset(bool done, double drag) {
    if (done)
        return 0;
    return static_cast<int>(std::max(gap + drag, 0.0));
}

// Uses the unclamped distance, so pulling the half too far also joins: -29 leaves 7 and joins, -28
// leaves 8 and does not, -50 gives -14 and joins.
bool joins(double drag) {
    return gap + drag < joinDistance;
}

// Only the map grows with the scale, the gap stays 36 pixels: scale 3 needs a width of 486, scale
// 2 needs 336, and anything narrower gets 1 even if the map does not fit.
int scaleFor(int width) {
    for (int scale = largestScale; scale > 1; --scale)
        if (mapWidth * scale + gap <= width)
            return scale;
    return 1;
}

QImage doodle(const DoodleInput& input) {
    const MishapDoodle map(input.letter, input.letters, input.homeCityId);
    return PixelImage::make(map.image(input.seed, input.catalog, mishapColours(input.theme)));
}

}  // namespace TornMap

TornMapCanvas::TornMapCanvas(MapHalves halves, bool done, std::function<void()> join, QWidget* parent)
    : QWidget(parent),
      left_(PixelImage::make(halves.left)),
      right_(PixelImage::make(halves.right)),
      done_(done),
      join_(std::move(join)) {
    // Layouts must ask for the height at a given width, since a narrower column lowers the scale
    // and with it the height.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TornMapCanvas::rightOffset() const {
    return TornMap::offset(done_, drag_);
}

// The drop is counted even when the halves are joined, so the height for a given width is the same
// before and after: 184 at 486 pixels.
int TornMapCanvas::heightForWidth(int width) const {
    return TornMap::mapHeight * TornMap::scaleFor(width) + TornMap::drop;
}

QSize TornMapCanvas::sizeHint() const {
    const int width = TornMap::mapWidth * TornMap::largestScale + TornMap::gap;
    return {width, heightForWidth(width)};
}

// Painting and the press test both read this stored scale, so they agree on where the halves are.
void TornMapCanvas::resizeEvent(QResizeEvent*) {
    scale_ = TornMap::scaleFor(width());
}

// Serves both painting and the press test, so a press counts where the half is drawn, wherever the
// drag has moved it. Once done, the offset and the drop are both 0 and it covers the left half
// exactly.
QRect TornMapCanvas::rightHalf() const {
    return {rightOffset(), done_ ? 0 : TornMap::drop, TornMap::mapWidth * scale_,
            TornMap::mapHeight * scale_};
}

void TornMapCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Smoothing would blur the pixel art when it is enlarged.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(0, 0, TornMap::mapWidth * scale_, TornMap::mapHeight * scale_), left_);
    painter.drawImage(rightHalf(), right_);
}

// Presses that cannot start a drag go to the base class, which ignores them so that the parent
// widget can have them.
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
    // The distance counts in both directions, but only the horizontal part moves the half: 6
    // across and 8 down make 10, which starts the drag with drag_ at 6. Once started, the drag
    // goes on even if the pointer returns close to the press.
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
    // The press is cleared before join_ runs, and nothing of the canvas is touched after it. On a
    // join drag_ keeps its value, so the half stays where it was let go until the view is filled
    // again.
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
    // One seed goes into both the doodle and the tear.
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
    // Drag and button end in the same call, with no choice to store.
    canvas_ = new TornMapCanvas(halves, done, [this] { input_.complete(std::nullopt); });
    canvas_->setObjectName(QStringLiteral("interaction-map"));
    canvas_->setAccessibleName(QString::fromStdString(l10n("letter.interactionMap")));
    column->add(canvas_, InteractionHeading::gap);
    // A completed map gets its note, if there is one in a usable language, and no button.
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
