
/*
 * Draws the collapsed notch by hand with QPainter: black capsules and outline first, then pixel
 * art, text and progress blocks on top. The left chip listens to the model and, in refresh(),
 * boils it down to a small Shown value; paintEvent() draws from that value and a repaint is asked
 * for when it differs from the last one. The pet is a child sprite that the chip feeds and places,
 * and the painted items start to its right. NotchCollapsedView sets the same chips beside a
 * NotchShell outline, whose path and blending also serve other sizes.
 */
#include <algorithm>
#include <cmath>

#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Panels/NotchDisplay.hpp"
#include "TallyRoam/Views/Panels/NotchPixelMark.hpp"
#include "TallyRoam/Views/Panels/VehicleIcon.hpp"
#include "TallyRoam/Views/Pixel/BlockProgress.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/SpriteView.hpp"

#include "TallyRoam/Views/Notch/NotchCollapsedViews.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names.
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace roam::app {

namespace {

// The cubic that stands in for a quarter circle.
constexpr double k = 0.5522847498;
// For a quarter circle of radius r, the control points lie k·r from the ends of the arc, which is
// kk·r from the corner it rounds: about 5.52 and 4.48 for a radius of 10.
constexpr double kk = 1 - k;

// Half the height as radius makes both ends semicircles. Antialiasing is switched off again so the
// blocks and pixel images drawn next keep hard edges.
void paintCapsule(QPainter& painter, const QRectF& rect) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const double radius = rect.height() / 2;
    painter.drawRoundedRect(rect, radius, radius);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

}  // namespace

// Rounding to whole points matters as much as the missing smoothing: an image at a fractional
// position would have its pixels spread over two screen positions.
void paintPixels(QPainter& painter, const QImage& image, QPointF at) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPointF(std::round(at.x()), std::round(at.y())), image);
}

// Size and radii are cut down until they fit, so the curves never cross. The inner max(0, …) keeps
// the upper bound of clamp from falling below its lower one. A 40 × 20 shell with radii 8 and 22
// keeps t = min(8, 10, 10) = 8 and gets b = min(22, 12, 12) = 12, so its 24-point body ends in a
// half circle.
QPainterPath NotchShell::path(const QRectF& in) const {
    const double w = std::clamp(size.width(), 0.0, std::max(0.0, in.width()));
    const double h = std::clamp(size.height(), 0.0, std::max(0.0, in.height()));
    const double t = std::max(0.0, std::min({topRadius, w / 4, h / 2}));
    const double b = std::max(0.0, std::min({bottomRadius, (w - 2 * t) / 2, h - t}));
    const double minX = in.center().x() - w / 2, maxX = minX + w;
    const double minY = in.top(), maxY = minY + h;
    QPainterPath path;
    // Runs clockwise from the top left: top edge, right flare, right side, the two bottom corners,
    // left side, left flare. With a top radius of 0 both flares shrink to a point and the top
    // corners are square.
    path.moveTo(minX, minY);
    path.lineTo(maxX, minY);
    path.cubicTo(maxX - k * t, minY, maxX - t, minY + kk * t, maxX - t, minY + t);
    path.lineTo(maxX - t, maxY - b);
    path.cubicTo(maxX - t, maxY - kk * b, maxX - t - kk * b, maxY, maxX - t - b, maxY);
    path.lineTo(minX + t + b, maxY);
    path.cubicTo(minX + t + kk * b, maxY, minX + t, maxY - kk * b, minX + t, maxY - b);
    path.lineTo(minX + t, minY + t);
    path.cubicTo(minX + t, minY + kk * t, minX + k * t, minY, minX, minY);
    path.closeSubpath();
    return path;
}

// Straight linear mixing, with no clamping of t: a value past 1 goes beyond the target, and path()
// then limits the size to its rectangle. Halfway between radii 0 and 10 and radii 8 and 22 lie 4
// and 16.
NotchShell NotchShell::between(const NotchShell& from, const NotchShell& to, double t) {
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return {QSizeF(mix(from.size.width(), to.size.width()), mix(from.size.height(), to.size.height())),
            mix(from.topRadius, to.topRadius), mix(from.bottomRadius, to.bottomRadius)};
}

// The text's width is rounded up before the comparison: 55.2 becomes 56 and fits, 56.1 becomes 57
// and gives way to the blocks' 40.
double NotchCollapsedProgress::width(const std::optional<std::string>& destination) {
    if (!destination)
        return blocksWidth;
    const QFontMetricsF metrics(PixelFont::font(12));
    const double text =
        std::ceil(metrics.horizontalAdvance(PixelFont::drawnText(QString::fromStdString(*destination))));
    return text <= maximumNextStopWidth ? text : blocksWidth;
}

NotchLeftChip::NotchLeftChip(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), pet_(new SpriteView(this)) {
    // The pointer passes through the chip to the widgets behind it, which do the click and hover
    // handling.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (const auto signal : {&AppModel::stateChanged, &AppModel::careChanged, &AppModel::catalogChanged,
                              &AppModel::nowChanged, &AppModel::scanBookChanged})
        connect(&model_, signal, this, &NotchLeftChip::refresh);
    refresh();
}

void NotchLeftChip::setMetrics(const NotchMetrics& metrics) {
    if (metrics == metrics_)
        return;
    metrics_ = metrics;
    refresh();
}

void NotchLeftChip::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

// Can be called at any time and as often as wanted: the sprite, its geometry and the painting are
// each touched just when their values differ.
void NotchLeftChip::refresh() {
    const std::optional<JourneyState>& journey = model_.state();
    // Without a journey or a catalog the pet hides and shown_ is empty, which paintEvent() draws
    // as a bare black capsule.
    if (!journey || !model_.catalog()) {
        pet_->hide();
        if (shown_) {
            shown_.reset();
            update();
        }
        return;
    }
    const L10n l10n = environmentOf(this).l10n();
    const NotchDisplay display =
        NotchDisplay::make(*journey, model_.care(), model_.now(), *model_.catalog(), l10n);
    Shown shown;
    std::optional<std::string> destination;
    if (display.pending)
        destination = l10n("compact.destination", display.pending->destination);
    if (destination && NotchCollapsedProgress::width(destination) != NotchCollapsedProgress::blocksWidth)
        shown.nextStop = destination;
    shown.progress = compactProgress(*journey);
    shown.litBlocks = BlockProgress::litBlocks(shown.progress, NotchCollapsedProgress::blocks);
    vehicleID_ = display.vehicleID;
    // True when the icon can really be drawn, so an identifier the catalog has no image for leaves
    // neither a picture nor a gap.
    shown.vehicle = display.vehicleID && !VehicleIcon::image(*display.vehicleID, *model_.catalog()).isNull();
    shown.flag = display.nearDestination;
    shown.facingLeft = display.returning;

    SpriteView::Input input;
    input.pet = journey->pet;
    input.moving = model_.scanBook().isMoving;
    input.nightcap = nightcapNote(*journey, model_.now(), Calendar::current()).has_value();
    input.darkSurface = true;  // the notch is black in either scheme
    if (shown.facingLeft)
        input.facingLeft = true;
    // Compares the fields that follow the model. A new field that follows it has to join this
    // test, or a change in it alone would not reach the sprite.
    if (input.pet != pet_->input().pet || input.moving != pet_->input().moving ||
        input.nightcap != pet_->input().nightcap || input.facingLeft != pet_->input().facingLeft)
        pet_->setInput(input);
    // Comes after setInput() because the sprite's size hint may depend on its input.
    placePet();
    pet_->show();
    setAccessibleName(QString::fromStdString(
        display.accessibilityLabel(model_.digest().unreadCount, l10n)));
    if (shown_ != shown) {
        shown_ = shown;
        update();
    }
}

// Centred vertically in whole points: a pet 16 tall in a chip 24 tall sits 4 from the top.
void NotchLeftChip::placePet() {
    const QSize pet = pet_->sizeHint();
    const QRect place(static_cast<int>(NotchMetrics::chipPadding), (height() - pet.height()) / 2, pet.width(),
                      pet.height());
    if (pet_->geometry() != place)
        pet_->setGeometry(place);
}

void NotchLeftChip::resizeEvent(QResizeEvent* event) {
    placePet();
    QWidget::resizeEvent(event);
}

void NotchLeftChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCapsule(painter, rect());
    if (!shown_ || !model_.catalog())
        return;
    const AppTheme& theme = environmentOf(this).theme;
    // The pet stands straight on the black, as everything else in the chip does.
    const QRect petRect = pet_->geometry();
    // x is the left edge of the next item. It starts a fixed 16 points and a gap after the pet's
    // left edge, then grows by each item's width; the vehicle and the flag add their gap
    // themselves, so a missing one leaves no hole.
    double x = petRect.left() + 16 + NotchMetrics::chipContentGap;
    const double middle = height() / 2.0;
    const double progressWidth = shown_->nextStop ? NotchCollapsedProgress::width(shown_->nextStop)
                                                  : NotchCollapsedProgress::blocksWidth;
    if (shown_->nextStop) {
        const QFont font = PixelFont::font(12);
        painter.setFont(font);
        painter.setPen(ThemeColors::color(theme, ThemeToken::notchText));
        const QFontMetricsF metrics(font);
        // Gives the baseline that centres ascent and descent together. With a middle of 12, an
        // ascent of 10 and a descent of 2 it is 16, and the text spans 6 to 18.
        painter.drawText(QPointF(x, std::round(middle + (metrics.ascent() - metrics.descent()) / 2)),
                         PixelFont::drawnText(QString::fromStdString(*shown_->nextStop)));
    } else {
        const QColor lit = ThemeColors::color(theme, ThemeToken::mileageFill);
        const QColor off = ThemeColors::color(theme, ThemeToken::notchControlOff);
        const int size = NotchCollapsedProgress::blockSize;
        const int top = static_cast<int>(std::floor(middle - size / 2.0));
        // With blocks of 5 and gaps of 2 the steps are 7 points: the sixth block starts at 35 and
        // ends at 40, which is blocksWidth.
        for (int i = 0; i < NotchCollapsedProgress::blocks; ++i)
            painter.fillRect(static_cast<int>(x) + i * (size + BlockProgress::gap), top, size, size,
                             i < shown_->litBlocks ? lit : off);
    }
    x += progressWidth;
    if (shown_->vehicle && vehicleID_)
        if (const QImage icon = VehicleIcon::image(*vehicleID_, *model_.catalog()); !icon.isNull()) {
            x += NotchMetrics::chipContentGap;
            paintPixels(painter, icon, {x, std::floor(middle - icon.height() / 2.0)});
            x += icon.width();
        }
    if (shown_->flag) {
        const QImage flag = NotchPixelMark::image(NotchPixelMark::flag, theme);
        x += NotchMetrics::chipContentGap;
        paintPixels(painter, flag, {x, std::floor(middle - flag.height() / 2.0)});
    }
}

NotchMailChip::NotchMailChip(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NotchMailChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCapsule(painter, rect());
    const QImage envelope = NotchPixelMark::image(NotchPixelMark::envelope, environmentOf(this).theme);
    // Rounds down when the spare room is odd, so the envelope stays on whole points.
    paintPixels(
        painter, envelope,
        {std::floor((width() - envelope.width()) / 2.0), std::floor((height() - envelope.height()) / 2.0)});
}

// Lays the parts out from left to right: left chip at 0, gap, notch, gap, mail chip. The mail chip
// exists when the metrics give the right side a width, and mailChip() is null otherwise.
NotchCollapsedView::NotchCollapsedView(AppModel& model, const NotchMetrics& metrics, QWidget* parent)
    : QWidget(parent), metrics_(metrics), left_(new NotchLeftChip(model, this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const double chip = metrics.chipHeight();
    const int top = static_cast<int>(std::round((metrics.menuBarHeight - chip) / 2));
    left_->setGeometry(0, top, static_cast<int>(std::round(metrics.leftChipWidth)), static_cast<int>(chip));
    left_->setMetrics(metrics);
    if (metrics.rightChipWidth > 0) {
        mail_ = new NotchMailChip(this);
        const double x =
            metrics.leftChipWidth + NotchMetrics::chipGap + metrics.notchSize.width() + NotchMetrics::chipGap;
        mail_->setGeometry(static_cast<int>(std::round(x)), top,
                           static_cast<int>(NotchMetrics::mailChipWidth), static_cast<int>(chip));
    }
    // Rounded up, here and in sizeHint(), so a fractional size does not cut off the last column or
    // row.
    const QSizeF size = metrics.collapsedSize();
    resize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

QSize NotchCollapsedView::sizeHint() const {
    const QSizeF size = metrics_.collapsedSize();
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

void NotchCollapsedView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A top radius of 0 makes the body meet the screen's edge with square corners. It is drawn
    // between the chips, which paint themselves.
    const NotchShell body{metrics_.notchSize, 0, NotchShell::bodyBottomRadius};
    const QRectF frame(metrics_.leftChipWidth + NotchMetrics::chipGap, 0, metrics_.notchSize.width(),
                       metrics_.notchSize.height());
    painter.fillPath(body.path(frame), Qt::black);
}

}  // namespace roam::app
