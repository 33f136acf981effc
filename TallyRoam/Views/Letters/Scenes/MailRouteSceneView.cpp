/*
 * Shows a scene's frames at a whole-number scale, centred and bordered. The width decides
 * everything: scaleFor turns it into a factor, from which heightForWidth tells the layout the
 * height needed and artRect places the child that plays the frames. Resizing moves that child,
 * while painting here draws only the border around it.
 */
#include "TallyRoam/Views/Letters/Scenes/MailRouteSceneView.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"

#include <QPainter>

namespace roam::app {

// A width of at least 1 keeps the division in scaleFor valid. The interval becomes whole
// milliseconds, so 0.25 seconds is 250.
MailRouteSceneView::MailRouteSceneView(std::vector<QImage> frames, int width, int height,
                                       double intervalSeconds, QWidget* parent)
    : QWidget(parent),
      sceneWidth_(std::max(width, 1)),
      sceneHeight_(std::max(height, 0)),
      art_(new PixelArtView({.frames = std::move(frames),
                             .scale = largestScale,
                             .interval = std::chrono::milliseconds(
                                 static_cast<std::int64_t>(std::lround(intervalSeconds * 1000)))},
                            this)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

namespace {

constexpr int border = 2;  // around the frames, so it never hides their edge pixels

}  // namespace

int MailRouteSceneView::scaleFor(int width) const {
    // A scene 48 wide in a width of 180 leaves 176 inside the border, and 176 / 48 gives a factor
    // of 3. Too narrow a width still gives 1, so the art may then be wider than the view.
    return std::clamp((width - 2 * border) / sceneWidth_, 1, largestScale);
}

int MailRouteSceneView::heightForWidth(int width) const {
    return sceneHeight_ * scaleFor(width) + 2 * border;
}

QSize MailRouteSceneView::sizeHint() const {
    return {sceneWidth_ * largestScale + 2 * border, sceneHeight_ * largestScale + 2 * border};
}

// The frames' area without the border; paintEvent widens it by the border on each side.
QRect MailRouteSceneView::artRect() const {
    const int scale = scaleFor(width());
    const int shown = sceneWidth_ * scale;
    return {(width() - shown) / 2, border, shown, sceneHeight_ * scale};
}

void MailRouteSceneView::resizeEvent(QResizeEvent*) {
    art_->setScale(scaleFor(width()));
    art_->setGeometry(artRect());
}

void MailRouteSceneView::paintEvent(QPaintEvent*) {
    const AppTheme& theme = environmentOf(this).theme;
    QPainter painter(this);
    PixelBorder::paint(painter, artRect().adjusted(-border, -border, border, border), theme,
                       ThemeColors::color(theme, ThemeToken::paperRule), border);
}

}  // namespace roam::app
