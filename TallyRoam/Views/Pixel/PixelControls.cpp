// The core's headers (through the environment) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace roam::app {

namespace {

constexpr int borderWidth = 2;

// Looked up at each call and not stored, so a repaint after a language change shows the new text
// without further work.
QString label(const QWidget* view, const std::string& key) {
    return QString::fromStdString(environmentOf(view).l10n()(key));
}

QColor colour(const QWidget* view, ThemeToken token) {
    return ThemeColors::color(environmentOf(view).theme, token);
}

// Draws PixelFont::drawnText of the text, not the text itself; a size hint has to measure that
// same form or the space will not fit what is painted.
void drawText(QPainter& painter, const QRect& box, const QString& text, QColor ink, Qt::Alignment alignment) {
    painter.setFont(PixelFont::font());
    painter.setPen(ink);
    painter.drawText(box, static_cast<int>(alignment | Qt::TextSingleLine), PixelFont::drawnText(text));
}

// A control labelled by a key measures its text in the language of the window it sits in, which it
// learns only once it is there: it is measured again when shown and on a language change.
bool remeasures(const QEvent* event) {
    return event->type() == QEvent::Show || event->type() == QEvent::LanguageChange;
}

}  // namespace

PixelButton::PixelButton(std::string labelKey, QWidget* parent)
    : QAbstractButton(parent), labelKey_(std::move(labelKey)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);  // natural height, free width
}

QSize PixelButton::sizeHint() const {
    const QFontMetrics metrics(PixelFont::font());
    return {metrics.horizontalAdvance(PixelFont::drawnText(label(this, labelKey_))) + 2 * inset,
            metrics.height() + 2 * inset};
}

void PixelButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Set before anything is drawn, so the fill, the label and the border all fade together.
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    // Only a pressed button fills its bounds; otherwise whatever lies behind it shows through.
    if (isDown())
        painter.fillRect(rect(), colour(this, ThemeToken::surfaceRaised));
    drawText(painter, rect().adjusted(inset, inset, -inset, -inset), label(this, labelKey_),
             colour(this, ThemeToken::text), Qt::AlignCenter);
    PixelBorder::paint(painter, rect(), environmentOf(this).theme, colour(this, ThemeToken::border),
                       borderWidth);
}

bool PixelButton::event(QEvent* event) {
    // Tells the layout that the size hint has changed. The event still goes on to the base class,
    // which has its own work to do on it.
    if (remeasures(event))
        updateGeometry();
    return QAbstractButton::event(event);
}

PixelChip::PixelChip(PixelLabel::Content title, Look look, QWidget* parent)
    : QAbstractButton(parent), title_(std::move(title)), look_(look) {
    // Checkable so that assistive technology reads whether the chip is on; nextCheckState keeps
    // a click from changing it.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // A filled chip keeps exactly its hinted width. An outlined one takes that width at most and
    // may be squeezed down to minimumSizeHint.
    setSizePolicy(look_ == Look::filled ? QSizePolicy::Fixed : QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Gives the chip a text at once, so it can be measured and read out before it is shown; a
    // title that is a key is looked up again on show.
    retitle();
}

void PixelChip::retitle() {
    const QString title = title_.isKey ? label(this, title_.value) : QString::fromStdString(title_.value);
    // Read out as its title, unless its owner gave it a name of its own.
    if (accessibleName().isEmpty() || accessibleName() == text())
        setAccessibleName(title);
    // This has to follow the name check above, which compares the accessible name with the old
    // title. With the text replaced first, a name taken from the old title would look like one set
    // by the owner and stay in the old language.
    setText(title);
    updateGeometry();
}

QSize PixelChip::sizeHint() const {
    const QFontMetrics metrics(PixelFont::font());
    return {metrics.horizontalAdvance(PixelFont::drawnText(text())) + 2 * padX(look_),
            metrics.height() + 2 * padY};
}

QSize PixelChip::minimumSizeHint() const {
    if (look_ == Look::filled)
        return sizeHint();
    // An outlined chip may be cut down to its first letters and the ellipsis.
    const QFontMetrics metrics(PixelFont::font());
    // The smaller of the two widths, so that a title narrower than "M…" does not get a minimum
    // above its own size hint.
    return {std::min(sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("M…")) + 2 * padX(look_)),
            sizeHint().height()};
}

void PixelChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    // An outlined chip never takes the selected colours, even when it is checked.
    const bool on = look_ == Look::filled && isOn();
    if (look_ == Look::filled)
        painter.fillRect(rect(), colour(this, on ? ThemeToken::selectedFill : ThemeToken::surfaceRaised));
    const QRect inside = rect().adjusted(padX(look_), 0, -padX(look_), 0);
    const QFontMetrics metrics(PixelFont::font());
    // Only the outlined look can be narrower than its title, so only it is shortened. The title is
    // converted to its drawn form first, so the cut is measured on what will appear.
    const QString shown = look_ == Look::filled ? text()
                                                : metrics.elidedText(PixelFont::drawnText(text()),
                                                                     Qt::ElideRight, inside.width());
    drawText(painter, inside, shown, colour(this, on ? ThemeToken::selectedText : ThemeToken::text),
             look_ == Look::filled ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // A filled chip has a border only while focused; an outlined one has it at all times and
    // changes its colour on focus.
    if (hasFocus() || look_ == Look::outlined)
        PixelBorder::paint(painter, rect(), environmentOf(this).theme,
                           colour(this, hasFocus() ? ThemeToken::text : ThemeToken::border), borderWidth);
}

bool PixelChip::event(QEvent* event) {
    // A title given as plain text does not depend on the window's language, so it needs no new
    // lookup.
    if (remeasures(event) && title_.isKey)
        retitle();
    return QAbstractButton::event(event);
}

PixelToggle::PixelToggle(std::string labelKey, QWidget* parent)
    : QAbstractButton(parent), labelKey_(std::move(labelKey)) {
    setCheckable(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize PixelToggle::sizeHint() const {
    const QFontMetrics metrics(PixelFont::font());
    // Label, an 8-pixel gap and the box; the height is that of the taller of box and font.
    return {metrics.horizontalAdvance(PixelFont::drawnText(label(this, labelKey_))) + 8 + box,
            std::max(box, metrics.height())};
}

// The box sits at the right end, centred vertically: a toggle 100 wide and 24 high has it at (80,
// 2).
QRect PixelToggle::boxRect() const {
    return {width() - box, (height() - box) / 2, box, box};
}

void PixelToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect square = boxRect();
    // The label ends 8 pixels before the box, so a toggle 100 wide leaves it 72. The lower bound
    // of 0 keeps the width from going negative in a very narrow toggle.
    drawText(painter, QRect(0, 0, std::max(0, square.left() - 8), height()), label(this, labelKey_),
             colour(this, ThemeToken::text), Qt::AlignLeft | Qt::AlignVCenter);
    painter.fillRect(
        square, isChecked() ? colour(this, ThemeToken::selectedFill) : colour(this, ThemeToken::background));
    if (isChecked())
        drawText(painter, square, QStringLiteral("✓"), colour(this, ThemeToken::selectedText),
                 Qt::AlignCenter);
    PixelBorder::paint(painter, square, environmentOf(this).theme, colour(this, ThemeToken::border),
                       borderWidth);
}

bool PixelToggle::event(QEvent* event) {
    if (remeasures(event))
        updateGeometry();
    return QAbstractButton::event(event);
}

// Its checked state is the disclosure's only record of being open, so the mark, isExpanded and the
// content's visibility all follow from it.
class PixelDisclosure::Header final : public QAbstractButton {
  public:
    Header(std::string labelKey, QWidget* parent) : QAbstractButton(parent), labelKey_(std::move(labelKey)) {
        setCheckable(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(PixelFont::font());
        return {metrics.horizontalAdvance(QStringLiteral("▾")) + 8 +
                    metrics.horizontalAdvance(PixelFont::drawnText(label(this, labelKey_))),
                metrics.height()};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics(PixelFont::font());
        const QString mark = isChecked() ? QStringLiteral("▾") : QStringLiteral("▸");
        // Measured from "▾" in both states, as in sizeHint, so the label does not shift sideways
        // when the header is flipped.
        const int markWidth = metrics.horizontalAdvance(QStringLiteral("▾"));
        drawText(painter, QRect(0, 0, markWidth, height()), mark, colour(this, ThemeToken::textMuted),
                 Qt::AlignLeft | Qt::AlignVCenter);
        drawText(painter, QRect(markWidth + 8, 0, std::max(0, width() - markWidth - 8), height()),
                 label(this, labelKey_), colour(this, ThemeToken::text), Qt::AlignLeft | Qt::AlignVCenter);
    }
    bool event(QEvent* event) override {
        if (remeasures(event))
            updateGeometry();
        return QAbstractButton::event(event);
    }

  private:
    std::string labelKey_;
};

PixelDisclosure::PixelDisclosure(std::string labelKey, QWidget* content, QWidget* parent)
    : QWidget(parent), header_(new Header(std::move(labelKey), this)), content_(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    if (content_ != nullptr) {
        layout->addWidget(content_);
        // The header starts unchecked and toggled reports only changes, so the content has to be
        // hidden here to match it.
        content_->setVisible(false);
    }
    // A click and setExpanded both arrive here through the header's toggled signal. Setting the
    // state it already has emits nothing and leaves the content as it is.
    connect(header_, &QAbstractButton::toggled, this, [this](bool open) {
        if (content_ != nullptr)
            content_->setVisible(open);
    });
}

QAbstractButton* PixelDisclosure::header() const {
    return header_;
}

bool PixelDisclosure::isExpanded() const {
    return header_->isChecked();
}

void PixelDisclosure::setExpanded(bool expanded) {
    header_->setChecked(expanded);
}

PixelScrollBar::PixelScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

QSize PixelScrollBar::sizeHint() const {
    // A vertical bar asks for 12 × 48, a horizontal one for 48 × 12.
    return orientation() == Qt::Vertical ? QSize(thickness, 4 * thickness) : QSize(4 * thickness, thickness);
}

int PixelScrollBar::length() const {
    return orientation() == Qt::Vertical ? height() : width();
}

int PixelScrollBar::along(const QPoint& point) const {
    return orientation() == Qt::Vertical ? point.y() : point.x();
}

// The knob's share of the bar is the page's share of the whole content. A bar 200 long with range
// 300 and page step 100 gets a knob of 200 × 100 / 400 = 50; at 150 above the minimum its offset
// is 150 × 150 / 300 = 75.
QRect PixelScrollBar::knobPart() const {
    const int range = maximum() - minimum();
    // Nothing to scroll or no room to draw. This also keeps the division by range below from being
    // by zero and the upper limit of the clamp from falling under 1.
    if (range <= 0 || length() <= 0)
        return {};
    const int total = length();
    const int knob = std::clamp(
        static_cast<int>(std::lround(double(total) * pageStep() / (range + pageStep()))), 1, total);
    // Scaled over the free length, not the whole bar, so the knob's end meets the bar's end at the
    // maximum value.
    const int offset = static_cast<int>(std::lround(double(total - knob) * (value() - minimum()) / range));
    return orientation() == Qt::Vertical ? QRect(0, offset, width(), knob) : QRect(offset, 0, knob, height());
}

// The painted knob, trimmed by one unit at each end and at least four units long. Pressing and
// dragging go by knobPart instead, so a change here alters only the look.
QRect PixelScrollBar::knobRect() const {
    const QRect k = knobPart();
    if (k.isEmpty())
        return {};
    const int cross = std::min(width(), height());
    const int t = std::max(2 * unit, cross - 4 * unit);
    if (orientation() == Qt::Vertical) {
        // Half a unit to the right of centre, which centres the knob in the slot left beside the
        // 2-pixel edge: a bar 12 wide has a knob 4 wide at x = 5.
        const int x = static_cast<int>(std::floor(unit / 2.0 + width() / 2.0 - t / 2.0));
        return {x, k.top() + unit, t, std::max(4 * unit, k.height() - 2 * unit)};
    }
    const int y = static_cast<int>(std::floor(unit / 2.0 + height() / 2.0 - t / 2.0));
    return {k.left() + unit, y, std::max(4 * unit, k.width() - 2 * unit), t};
}

void PixelScrollBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colour(this, ThemeToken::surfaceRaised));
    const QColor edge = colour(this, ThemeToken::borderMuted);
    if (orientation() == Qt::Vertical)
        painter.fillRect(QRect(0, 0, unit, height()), edge);
    else
        painter.fillRect(QRect(0, 0, width(), unit), edge);
    const QRect knob = knobRect();
    // The colour depends on dragOffset_, so the handlers that set or clear it must call update().
    if (!knob.isEmpty())
        painter.fillRect(knob, colour(this, dragOffset_ ? ThemeToken::text : ThemeToken::border));
}

void PixelScrollBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QScrollBar::mousePressEvent(event);
    const QRect part = knobPart();
    const int at = along(event->position().toPoint());
    const int start = orientation() == Qt::Vertical ? part.top() : part.left();
    const int end = orientation() == Qt::Vertical ? part.bottom() : part.right();
    if (part.isEmpty())
        return;
    if (at >= start && at <= end) {
        // Where on the knob it was grabbed, so that the knob keeps this point under the pointer
        // and does not jump to it.
        dragOffset_ = at - start;
        setSliderDown(true);
        update();
    } else {
        // One page per press: the base handler is not called here, so holding the button does not
        // repeat the step.
        triggerAction(at < start ? SliderPageStepSub : SliderPageStepAdd);
    }
}

// Turns knobPart's offset back into a value. With the bar above (length 200, knob 50, range 300),
// a knob grabbed 10 pixels in and a pointer at 85 give position 75, and 75 × 300 / 150 = 150 above
// the minimum.
void PixelScrollBar::mouseMoveEvent(QMouseEvent* event) {
    if (!dragOffset_)
        return;
    const QRect part = knobPart();
    const int knob = orientation() == Qt::Vertical ? part.height() : part.width();
    // At least 1, since it is the divisor below and a knob can fill the whole bar.
    const int travel = std::max(1, length() - knob);
    const int position = along(event->position().toPoint()) - *dragOffset_;
    const int range = maximum() - minimum();
    setValue(minimum() +
             static_cast<int>(std::lround(double(std::clamp(position, 0, travel)) * range / travel)));
}

void PixelScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragOffset_) {
        dragOffset_.reset();
        setSliderDown(false);
        update();
        return;
    }
    QScrollBar::mouseReleaseEvent(event);
}

PixelScrollArea::PixelScrollArea(QWidget* parent) : QScrollArea(parent) {
    setVerticalScrollBar(new PixelScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new PixelScrollBar(Qt::Horizontal, this));
    setFrameShape(QFrame::NoFrame);
    // Lets the area resize its content widget to the viewport, so rows can use the full width.
    setWidgetResizable(true);
}

void recolourViewport(QAbstractScrollArea& area) {
    QPalette palette = area.viewport()->palette();
    palette.setColor(QPalette::Window, ThemeColors::background(environmentOf(&area).theme));
    area.viewport()->setPalette(palette);
    // Has Qt paint the viewport's background from its palette before the content is drawn.
    area.viewport()->setAutoFillBackground(true);
}

void PixelScrollArea::recolour() {
    recolourViewport(*this);
}

bool PixelScrollArea::event(QEvent* event) {
    // The theme change is an event type of the application's own, so it is caught here; the base
    // class still receives it afterwards.
    if (event->type() == themeChangeEvent())
        recolour();
    return QScrollArea::event(event);
}

void PixelScrollArea::changeEvent(QEvent* event) {
    QScrollArea::changeEvent(event);
    recolour();
}

void PixelScrollArea::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // The theme comes from the area's environment, so it is read again once the area is on show.
    recolour();
}

}  // namespace roam::app
