/*
 * Draws a fixed-size row of square blocks from its options; the setters repaint only on a real
 * change, and painting uses the same test as litBlocks, so the count and the picture agree.
 */
#include "TallyRoam/Views/Pixel/BlockProgress.hpp"

#include <algorithm>

#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QPainter>

namespace roam::app {

BlockProgress::BlockProgress(Options options, QWidget* parent) : QWidget(parent), options_(options) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BlockProgress::setProgress(double progress) {
    if (progress == options_.progress)
        return;
    options_.progress = progress;
    update();
}

void BlockProgress::setInactiveColour(std::optional<QColor> colour) {
    if (colour == options_.inactiveColour)
        return;
    options_.inactiveColour = colour;
    update();
}

int BlockProgress::litBlocks(double progress, int blocks) {
    int lit = 0;
    // Progress of 0 or less lights nothing and more than 1 lights every block. For 0.3 of 5
    // blocks, 1.5 is greater than 0 and 1 but not 2, so 2 are lit.
    for (int i = 0; i < blocks; ++i)
        if (progress * blocks > i)
            ++lit;
    return lit;
}

QSize BlockProgress::sizeHint() const {
    const int blocks = std::max(0, options_.blocks);
    const int size = std::max(0, options_.size);
    // Gaps lie only between blocks: 10 blocks of 6 take 60 + 9 × 2 = 78 pixels. No blocks is a
    // case apart, since the formula would give -2.
    return {blocks == 0 ? 0 : blocks * size + (blocks - 1) * gap, size};
}

void BlockProgress::paintEvent(QPaintEvent*) {
    const int blocks = std::max(0, options_.blocks);
    const int size = std::max(0, options_.size);
    if (blocks == 0 || size == 0)
        return;
    const AppTheme& theme = environmentOf(this).theme;
    const QColor lit = ThemeColors::color(theme, ThemeToken::mileageFill);
    const QColor unlit = options_.inactiveColour.value_or(ThemeColors::color(theme, ThemeToken::controlOff));
    QPainter painter(this);
    const int top = (height() - size) / 2;
    for (int i = 0; i < blocks; ++i)
        painter.fillRect(QRect(i * (size + gap), top, size, size),
                         options_.progress * blocks > i ? lit : unlit);
}

}  // namespace roam::app
