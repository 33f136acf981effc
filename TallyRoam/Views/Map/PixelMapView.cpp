// The core's headers first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Map/MapLayout.hpp"

#include <algorithm>

#include "TallyRoam/Views/Map/PixelMapView.hpp"
#include "TallyRoam/Views/Pixel/PixelBorder.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QPainter>

namespace roam::app {

// The border drawn over the map's outer pixels, taking no clicks.
class PixelMapView::Border final : public QWidget {
  public:
    // The owner is also the Qt parent, so it deletes this widget. The colour is read from the
    // owner's options on each paint, so a colour change needs only a repaint.
    explicit Border(PixelMapView* owner) : QWidget(owner), owner_(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PixelBorder::paint(painter, rect(), environmentOf(this).theme, owner_->options_.borderColour,
                           2);
    }

  private:
    PixelMapView* owner_;
};

// Members initialise in declaration order: the options first, because the art copies its frames
// and timers from them, and the border last, so that it stacks above the art.
PixelMapView::PixelMapView(Options options, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      art_(new PixelArtView(
          {.frames = options_.frames, .scale = 1, .interval = options_.interval, .timers = options_.timers},
          this)),
      border_(new Border(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    place();
}

void PixelMapView::setFrames(std::vector<QImage> frames) {
    options_.frames = frames;
    art_->setFrames(std::move(frames));
    place();
}

void PixelMapView::setAvailableWidth(int width) {
    options_.availableWidth = width;
    place();
}

void PixelMapView::setBorderColour(std::optional<QColor> colour) {
    options_.borderColour = colour;
    border_->update();
}

// Whole division, so pixels stay square: 400 points offered for a 120-pixel frame give 3, and
// fewer than 120 give 0. Only the first frame is measured.
int PixelMapView::scale() const {
    const int width = options_.frames.empty() ? mapColumns : options_.frames.front().width();
    return width <= 0 ? 0 : std::max(0, options_.availableWidth / width);
}

QSize PixelMapView::mapSize() const {
    const QSize image = options_.frames.empty() ? QSize(mapColumns, mapRows) : options_.frames.front().size();
    return image * scale();
}

// For 400 points and a 360-point map this is 20. An odd remainder rounds down.
int PixelMapView::leadingInset() const {
    return std::max(0, (options_.availableWidth - mapSize().width()) / 2);
}

QSize PixelMapView::sizeHint() const {
    return {std::max(0, options_.availableWidth), mapSize().height()};
}

// Everything that affects size must end here, since art and border have to share one rectangle. At
// scale 0 the rectangle is empty and the border is hidden.
void PixelMapView::place() {
    art_->setScale(scale());
    const QRect box(QPoint(leadingInset(), 0), mapSize());
    art_->setGeometry(box);
    border_->setGeometry(box);
    border_->setVisible(!box.isEmpty());
    updateGeometry();
}

void PixelMapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

}  // namespace roam::app
