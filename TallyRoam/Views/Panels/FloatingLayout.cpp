/*
 * Computes the floating card's sizes and positions from font measurements, screen rectangles and
 * the size setting. The figures for a form are held at scale 1 and multiplied by the factor, so
 * the normal card and its insets grow together. record turns a card's frame into an offset for
 * that screen, and FloatingPlacement::frame turns it back into a rectangle for whatever size the
 * card has by then. Both that method and restoredFrame end in clampedInto, which pulls the result
 * back onto the screen.
 */
#include "TallyRoam/Views/Panels/FloatingLayout.hpp"

#include <algorithm>
#include <cmath>

#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/WrappedText.hpp"

#include <QFont>
#include <QFontMetricsF>

namespace roam::app {

namespace {

struct FormFigures {
    double width;
    double height;
    double spriteCenter;
    double spriteColumn;
};

// Every form but the hatchling gets the larger card: 16 + 158 = 174 by 56, against 166 by 48,
// before scaling.
FormFigures figures(PetForm form) {
    if (form == PetForm::hatchling)
        return {FloatingLayout::sceneWidth + 150, 48, 22, 32};
    return {FloatingLayout::sceneWidth + 158, 56, 26, 40};
}

// The text passes through drawnText before it is measured, so the width belongs to the characters
// as drawn, and the point size is rounded to a whole number.
double oneLineWidth(const std::string& text, double points) {
    return QFontMetricsF(PixelFont::font(static_cast<int>(std::lround(points))))
        .horizontalAdvance(PixelFont::drawnText(QString::fromStdString(text)));
}

// The height of `text` wrapped into `width`, with `spacing` between its lines, as the card draws it.
double wrappedHeight(const std::string& text, double points, double width, double spacing) {
    return WrappedText::layOut(nullptr, QString::fromStdString(text),
                               PixelFont::font(static_cast<int>(std::lround(points))), {}, width, spacing);
}

}  // namespace

double FloatingLayout::factor(FloatingScale scale) {
    switch (scale) {
        case FloatingScale::standard:
            return 1;
        case FloatingScale::medium:
            return 1.5;
        case FloatingScale::large:
            return 2;
    }
    return 1;
}

QSizeF FloatingLayout::normalSize(PetForm form, FloatingScale scale) {
    const FormFigures row = figures(form);
    return {row.width * factor(scale), row.height * factor(scale)};
}

double FloatingLayout::textInset(PetForm form, FloatingScale scale) {
    // For a hatchling at scale 1 this is 32 + 16 + 6 + 12 = 66.
    return (figures(form).spriteColumn + sceneWidth + 6 + 12) * factor(scale);
}

double FloatingLayout::spriteCenterX(PetForm form, FloatingScale scale) {
    return figures(form).spriteCenter * factor(scale);
}

bool FloatingLayout::facesLeft(double pointerX, PetForm form, std::optional<bool> current) {
    const double centre = figures(form).spriteCenter;
    // Without a current direction the dead zone cannot apply and the side alone decides. For a
    // hatchling, whose centre is 22, a pointer strictly between 18 and 26 keeps the direction.
    if (std::abs(pointerX - centre) < facingDeadZone && current)
        return *current;
    return pointerX < centre;
}

double FloatingLayout::readingFactor(const std::string& text) {
    // Widths up to 120 give 1, a width of 240 gives 1.5, and from 520 on the upper bound holds.
    return std::clamp(oneLineWidth(text, 12) / 240 + 0.5, 1.0, maximumReadingFactor);
}

QSizeF FloatingLayout::maximumReactionSize(FloatingScale scale) {
    return QSizeF(300, 128) * factor(scale);
}

QSizeF FloatingLayout::reactionSize(const std::string& text, const std::vector<std::string>& sponsorTags,
                                    std::optional<QSizeF> maximum, PetForm form, FloatingScale scale) {
    const double f = factor(scale);
    const QSizeF normal = normalSize(form, scale);
    const double inset = textInset(form, scale);
    const QSizeF limit = maximum.value_or(maximumReactionSize(scale));
    const double maxWidth = limit.width();
    const double maxHeight = limit.height();
    double widest = 0;
    for (const std::string& tag : sponsorTags)
        widest = std::max(widest, std::ceil(oneLineWidth(tag, 12 * f)) + 12 * f + inset);
    const double width = std::min(
        std::max(std::max(normal.width(), inset + std::ceil(oneLineWidth(text, 12 * f))), widest), maxWidth);
    const double textHeight = std::ceil(wrappedHeight(text, 12 * f, width - inset - 6 * f, 2 * f));
    double tagsHeight = 0;
    for (const std::string& tag : sponsorTags)
        tagsHeight += std::ceil(wrappedHeight(tag, 12 * f, width - inset - 12 * f, 0)) + 8 * f;
    const double height = std::min(std::max(normal.height(), textHeight + 24 * f + tagsHeight), maxHeight);
    return {width, height};
}

QSizeF FloatingLayout::availableReactionSize(const QRectF& normal, const QRectF& visible,
                                             FloatingScale scale) {
    const QSizeF limit = maximumReactionSize(scale);
    // Room is counted from the normal card's top-left corner, which must lie inside `visible` for
    // both sides to be positive. With that corner at x 834 and the screen ending at 1000, the
    // width is 166 instead of 300.
    return {std::min(visible.right() - normal.left(), limit.width()),
            std::min(visible.bottom() - normal.top(), limit.height())};
}

QRectF clampedInto(const QRectF& frame, const QRectF& visible) {
    const double x = std::max(visible.left(), std::min(visible.right() - frame.width(), frame.left()));
    const double y = std::max(visible.top(), std::min(visible.bottom() - frame.height(), frame.top()));
    return {x, y, frame.width(), frame.height()};
}

QRectF FloatingLayout::restoredFrame(const QRectF& normal, const QRectF& speech, const QRectF& current,
                                     const QRectF& visible) {
    // The drag is the difference between `current` and `speech`: a speech card that went from x
    // 100 to 140 moves the normal card 40 to the right.
    const QRectF moved(normal.left() + (current.left() - speech.left()),
                       normal.top() + (current.top() - speech.top()), normal.width(), normal.height());
    return clampedInto(moved, visible);
}

std::optional<FloatingPlacement> FloatingPlacement::fromJson(const Json& json) {
    if (!json.is_object() || !json.contains("display") || !json.contains("offsets") ||
        !json["display"].is_string() || !json["offsets"].is_object())
        return std::nullopt;
    FloatingPlacement placement;
    placement.display = json["display"].get<std::string>();
    // One malformed entry rejects the whole record instead of being skipped; an empty object is
    // accepted.
    for (const auto& [id, offset] : json["offsets"].items()) {
        if (!offset.is_object() || !offset.contains("x") || !offset.contains("top") ||
            !offset["x"].is_number() || !offset["top"].is_number())
            return std::nullopt;
        placement.offsets[id] = {offset["x"].get<double>(), offset["top"].get<double>()};
    }
    return placement;
}

Json FloatingPlacement::toJson() const {
    // Starting from an explicit object keeps an empty map as an object; a default Json is null,
    // which fromJson refuses.
    Json offsetsJson = Json::object();
    for (const auto& [id, offset] : offsets)
        offsetsJson[id] = Json{{"x", offset.x}, {"top", offset.top}};
    return Json{{"display", display}, {"offsets", offsetsJson}};
}

namespace {

// The card a right-anchored offset is measured on: one size whatever the form or the size setting.
QSizeF anchorReference() {
    return FloatingLayout::normalSize(PetForm::hatchling, FloatingScale::standard);
}

}  // namespace

QRectF FloatingPlacement::frame(const QSizeF& size, const std::vector<Display>& displays,
                                const Display& fallback) const {
    const auto remembered = std::find_if(displays.begin(), displays.end(),
                                         [&](const Display& each) { return each.id == display; });
    const Display& chosen = remembered != displays.end() ? *remembered : fallback;
    const QRectF& visible = chosen.visibleFrame;
    QRectF frame(visible.right() - size.width() - margin, visible.top() + margin + notificationClearance,
                 size.width(), size.height());
    // The lookup uses the chosen screen's id, so the fallback screen gets its own offset.
    // `display` stays untouched, and the card returns to the remembered screen once that is listed
    // again.
    if (const auto entry = offsets.find(chosen.id); entry != offsets.end()) {
        const QRectF resting(QPointF(visible.left() + entry->second.x, visible.top() + entry->second.top),
                             anchorReference());
        frame.moveTopLeft(resting.topLeft());
        if (anchorsRight(resting, visible))
            frame.moveRight(resting.right());
    }
    return clampedInto(frame, visible);
}

void FloatingPlacement::record(const QRectF& frame, const Display& on) {
    // A card in the right half is stored as if it were 166 wide with the same right edge. On a
    // screen from 0 to 1000, a card 249 wide ending at 980 is stored with x 814, and frame
    // recovers 814 + 166 = 980. Since the reference is the narrowest normal card, both methods
    // choose the same side for any card at least that wide.
    const double left =
        anchorsRight(frame, on.visibleFrame) ? frame.right() - anchorReference().width() : frame.left();
    offsets[on.id] = {left - on.visibleFrame.left(), frame.top() - on.visibleFrame.top()};
    display = on.id;
}

bool FloatingPlacement::anchorsRight(const QRectF& frame, const QRectF& visible) {
    return frame.center().x() > visible.center().x();
}

}  // namespace roam::app
