/*
 * Draws the page's text, divider and photo by hand, with colours looked up from the environment's
 * theme at each paint. For a text, `layOut` breaks the lines for one width and keeps them; the
 * size questions go through `heightForWidth`, which also remembers a few heights, and painting
 * draws the kept lines. The photo's height and its drawn box follow from the same width limit, so
 * they agree.
 */
#include "TallyRoam/Views/Paper/PaperText.hpp"

#include <algorithm>
#include <memory>

#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Pixel/WrappedText.hpp"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

namespace roam::app {

PaperText::PaperText(const std::string& text, Style style, QWidget* parent)
    : QWidget(parent), text_(QString::fromStdString(text)), style_(std::move(style)) {
    setFont(style_.font);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The text is painted, not held by a label, so a screen reader gets it from here.
    setAccessibleName(text_);
}

QFont PaperText::bodyFont(bool) {
    return PixelFont::font(PixelFont::glyphCell);
}

// The width alone tells whether the kept lines still hold: text and style are set once in the
// constructor, and a change of direction resets `laidOutFor_`.
int PaperText::layOut(int width) const {
    if (laidOutFor_ == width)
        return laidOutHeight_;
    const int inset = style_.borderWidth + style_.paddingX;
    // With a border of 2 and a padding of 8 the inset is 10, so a width of 100 leaves 80 for the
    // line. A width of 15 would leave -5 and is raised to 1.
    const int lineWidth = std::max(1, width - 2 * inset);
    const QFontMetrics metrics(style_.font);
    int y = style_.borderWidth + style_.paddingY;
    layouts_.clear();
    // Paragraphs keep their breaks; an empty text still takes one line so a card's layout holds.
    const QStringList paragraphs = text_.split(QLatin1Char('\n'));
    // Each paragraph starts at the `y` where the one before it ended. Splitting an empty text
    // still gives one empty paragraph, so the loop runs at least once.
    for (const QString& paragraph : paragraphs) {
        auto layout = std::make_unique<QTextLayout>(PixelFont::drawnText(paragraph), style_.font);
        QTextOption option(style_.alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(layoutDirection());
        layout->setTextOption(option);
        y = static_cast<int>(
            WrappedText::placeLines(*layout, lineWidth, QPointF(inset, y), style_.lineSpacing, true));
        // A paragraph that got no lines would not move `y` on, so the height of one line is added
        // for it.
        if (layout->lineCount() == 0)
            y += metrics.height() + style_.lineSpacing;
        layouts_.push_back(std::move(layout));
    }
    laidOutFor_ = width;
    // Only the lower padding and border are added here; the upper ones are in the starting `y`.
    laidOutHeight_ = y + style_.paddingY + style_.borderWidth;
    return laidOutHeight_;
}

int PaperText::heightForWidth(int width) const {
    // A layout pass asks for a few widths in turn (the hint's, the column's, the widget's own): the
    // height of each is kept, so the text is laid out again only for a width not asked before.
    if (laidOutFor_ == width)
        return laidOutHeight_;
    for (const auto& [asked, height] : heights_)
        if (asked == width)
            return height;
    const int height = layOut(width);
    // The oldest goes first: after 200, 300, 400 and 500, asking for 600 drops 200.
    if (heights_.size() == keptHeights)
        heights_.erase(heights_.begin());
    heights_.emplace_back(width, height);
    return height;
}

QSize PaperText::sizeHint() const {
    // A widget narrower than 200 still hints at 200, with the height for that width.
    const int width = std::max(this->width(), 200);
    return {width, heightForWidth(width)};
}

QSize PaperText::minimumSizeHint() const {
    return {0, heightForWidth(std::max(width(), 1))};
}

void PaperText::paintEvent(QPaintEvent*) {
    const ViewEnvironment& environment = environmentOf(this);
    const QColor colour = ThemeColors::color(environment.theme, style_.colour);
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);  // inside a disabled button
    painter.setPen(colour);
    painter.setFont(style_.font);
    // The last question may have been for another width, or answered from `heights_` without any
    // layout, so the lines are brought back to the widget's own width before drawing. It costs
    // nothing when they already match.
    layOut(width());
    for (const std::unique_ptr<QTextLayout>& layout : layouts_)
        layout->draw(&painter, QPointF(0, 0));
    if (style_.borderWidth > 0)
        PixelBorder::paint(painter, rect(), environment.theme, colour, style_.borderWidth);
}

void PaperText::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        // No real width is -1, so the next question lays the text out again; the kept heights go
        // with it.
        laidOutFor_ = -1;  // the lines run the other way
        heights_.clear();
    }
}

PaperRule::PaperRule(ThemeToken colour, QWidget* parent) : QWidget(parent), colour_(colour) {
    setFixedHeight(2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PaperRule::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ThemeColors::color(environmentOf(this).theme, colour_));
}

PaperPhoto::PaperPhoto(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int PaperPhoto::heightForWidth(int width) const {
    return std::min(width, maximumWidth) / 2;
}

QSize PaperPhoto::sizeHint() const {
    return {maximumWidth, maximumWidth / 2};
}

// In a widget 600 wide the box is 480 by 240 and starts at x = 60; in one 300 wide it is 300 by
// 150 and starts at 0.
QRect PaperPhoto::box() const {
    const int width = std::min(this->width(), maximumWidth);
    return {(this->width() - width) / 2, 0, width, width / 2};
}

void PaperPhoto::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(box(), image_);
    PixelBorder::paint(painter, box(), environmentOf(this).theme, std::nullopt, 2);
}

}  // namespace roam::app
