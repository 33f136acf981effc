/*
 * Draws one frame of a list at a whole-number scale and advances it by timer. Changes to the
 * frames, interval, visibility, window state or the shared sleep monitor all lead to the same
 * restart, which stops the timer, repaints and starts it again only if motion is allowed. The
 * monitor's callback holds a bare pointer to the view, so the destructor unregisters it.
 */
#include "TallyRoam/Views/Sprites/PixelArtView.hpp"

#include <algorithm>

#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QEvent>
#include <QPainter>

namespace roam::app {

PixelArtView::PixelArtView(Options options, QWidget* parent)
    : QWidget(parent),
      frames_(std::move(options.frames)),
      scale_(std::max(0, options.scale)),
      interval_(options.interval),
      timer_((options.timers != nullptr ? *options.timers : ViewTimers::qt()).make()) {
    // The layout may not stretch or shrink the view, so its size follows the hint, and changes to
    // frames or scale must call updateGeometry.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    DisplaySleepMonitor::shared().listen(this, [this] { restartTimer(); });
}

PixelArtView::~PixelArtView() {
    DisplaySleepMonitor::shared().removeObserver(this);
}

void PixelArtView::setFrames(std::vector<QImage> frames) {
    // Frames drawn afresh with the same pixels are the same frames: the animation goes on undisturbed.
    const bool same =
        frames.size() == frames_.size() &&
        std::equal(frames.begin(), frames.end(), frames_.begin(),
                   [](const QImage& a, const QImage& b) { return a.cacheKey() == b.cacheKey() || a == b; });
    if (same)
        return;
    frames_ = std::move(frames);
    // Going from four frames to two, index 3 returns to 0 while index 1 stays.
    if (frameIndex_ >= std::max<int>(static_cast<int>(frames_.size()), 1))
        frameIndex_ = 0;
    updateGeometry();
    restartTimer();
}

void PixelArtView::setInterval(std::chrono::milliseconds interval) {
    if (interval == interval_)
        return;
    interval_ = interval;
    restartTimer();
}

void PixelArtView::setScale(int scale) {
    if (std::max(0, scale) == scale_)
        return;
    scale_ = std::max(0, scale);
    updateGeometry();
    update();
}

bool PixelArtView::animates() const {
    return frames_.size() > 1 && DisplaySleepMonitor::shared().motionAllowed(*this);
}

bool PixelArtView::isAnimating() const {
    return timer_->isActive();
}

void PixelArtView::restartTimer() {
    timer_->stop();
    // A view that is merely hidden or asleep keeps its index and resumes there; reduced motion
    // goes back to the first frame.
    if (DisplaySleepMonitor::shared().reducesMotion() || frames_.size() < 2)
        frameIndex_ = 0;
    // Repaints before the early return, so a view that stops still shows the right frame.
    update();
    if (!animates())
        return;
    // Whole-number division: 750 ms allows 187 ms.
    const auto tolerance = interval_ / 4;
    timer_->start({.interval = interval_, .tolerance = tolerance, .repeats = true}, [this] {
        if (frames_.empty())
            return;
        frameIndex_ = (frameIndex_ + 1) % static_cast<int>(frames_.size());
        update();
    });
}

QImage PixelArtView::currentImage() const {
    // Also keeps the modulo below from dividing by zero.
    if (frames_.empty())
        return {};
    return frames_[static_cast<std::size_t>(frameIndex_) % frames_.size()];
}

QSize PixelArtView::sizeHint() const {
    if (frames_.empty())
        return {0, 0};
    // The first frame sets the size for the whole loop, so the layout stays still between frames:
    // 16 by 16 at scale 4 asks for 64 by 64.
    return frames_.front().size() * scale_;
}

void PixelArtView::paintEvent(QPaintEvent*) {
    // A sprite's outline stays readable on the surface it stands on.
    const QImage image = Sprites::readableIn(currentImage(), this);
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(QPoint(0, 0), image.size() * scale_), image);  // whole pixels, never stretched
}

void PixelArtView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    restartTimer();
}

void PixelArtView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    restartTimer();
}

void PixelArtView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        restartTimer();
}

}  // namespace roam::app
