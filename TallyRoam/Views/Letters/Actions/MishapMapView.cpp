/*
 * Shows a finished doodle picture inside a pixel border, enlarged by a whole factor that fits the
 * width. Layout and painting both take the factor from the same function, so the height asked for
 * matches what is drawn. The picture arrives already coloured; only the border follows the theme
 * at each paint.
 */
#include "TallyRoam/Views/Letters/Actions/MishapMapView.hpp"

#include <algorithm>

#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QPainter>

namespace roam::app {

MishapMapView::MishapMapView(QImage picture, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int MishapMapView::scaleFor(int width) {
    // Integer division rounds down, so an inner width of 449 gives 2, not 3. The lower limit of 1
    // means a narrower widget cuts the picture off rather than shrinking it.
    return std::clamp((width - 2 * borderWidth) / MishapDoodle::width, 1, largestScale);
}

int MishapMapView::heightForWidth(int width) const {
    return MishapDoodle::height * scaleFor(width) + 2 * borderWidth;
}

QSize MishapMapView::sizeHint() const {
    return {MishapDoodle::width * largestScale + 2 * borderWidth,
            MishapDoodle::height * largestScale + 2 * borderWidth};
}

QSize MishapMapView::minimumSizeHint() const {
    return {MishapDoodle::width + 2 * borderWidth, MishapDoodle::height + 2 * borderWidth};
}

void MishapMapView::paintEvent(QPaintEvent*) {
    const int scale = scaleFor(width());
    // The frame hugs the scaled picture at the top left, so width left over stays unpainted.
    const QRect frame(0, 0, MishapDoodle::width * scale + 2 * borderWidth,
                      MishapDoodle::height * scale + 2 * borderWidth);
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    // Without smoothing, enlarged pixels keep hard edges.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(
        QRect(borderWidth, borderWidth, MishapDoodle::width * scale, MishapDoodle::height * scale), picture_);
    PixelBorder::paint(painter, frame, theme, ThemeColors::color(theme, ThemeToken::paperRule), borderWidth);
}

}  // namespace roam::app
