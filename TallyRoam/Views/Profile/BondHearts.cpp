/*
 * Paints a row of hearts from one small mask, scaled by the input's pixel size. For each heart,
 * paintEvent asks litColumns how many columns are lit and isHeartPixel which cells to fill. The
 * cells around the heart shape are left unpainted, so the parent shows through.
 */
#include "TallyRoam/Views/Profile/BondHearts.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QPainter>

namespace roam::app {

namespace {
constexpr std::array<const char*, 5> heart{".r.r.", "rrrrr", "rrrrr", ".rrr.", "..r.."};
}

BondHeartsView::BondHeartsView(Input input, QWidget* parent) : QWidget(parent), input_(input) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void BondHeartsView::setInput(Input input) {
    input_ = input;
    // Count, pixel and spacing all enter sizeHint, so the layout must ask again as well as
    // repaint.
    updateGeometry();
    update();
}

int BondHeartsView::litColumns(const Input& input, std::int64_t i) {
    if (i < input.hearts)
        return 5;
    if (i == input.hearts && input.progress)
        return std::clamp(static_cast<int>(std::floor(*input.progress * 5)), 0, 5);
    return 0;
}

bool BondHeartsView::isHeartPixel(int row, int column) {
    return row >= 0 && row < 5 && column >= 0 && column < 5 &&
           heart[static_cast<std::size_t>(row)][column] != '.';
}

QSize BondHeartsView::sizeHint() const {
    const auto count = static_cast<int>(std::max<std::int64_t>(0, input_.count));
    // There is one gap fewer than hearts: 10 hearts at pixel 3 and spacing 4 take 10 * 15 + 9 * 4
    // = 186 by 15. A negative count is treated as 0.
    return {count * 5 * input_.pixel + std::max(0, count - 1) * input_.spacing, 5 * input_.pixel};
}

void BondHeartsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const AppTheme& theme = environmentOf(this).theme;
    const QColor lit = ThemeColors::color(theme, ThemeToken::paperCompanionText);
    const QColor unlit = ThemeColors::color(theme, ThemeToken::controlOff);
    const int top = (height() - 5 * input_.pixel) / 2;
    for (std::int64_t i = 0; i < input_.count; ++i) {
        const int left = static_cast<int>(i) * (5 * input_.pixel + input_.spacing);
        const int columns = litColumns(input_, i);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                if (isHeartPixel(r, c))
                    painter.fillRect(left + c * input_.pixel, top + r * input_.pixel, input_.pixel,
                                     input_.pixel, c < columns ? lit : unlit);
    }
}

}  // namespace roam::app
