#pragma once

// Map frames shown at the largest whole scale that fits the width offered, centred on whole pixels,
// framed by the 2-pixel border and alternating every `interval` (the position mark blinks).
//
//     auto* map = new PixelMapView({.frames = {marked, unmarked}, .availableWidth = 360});

#include <chrono>
#include <optional>
#include <vector>

#include "TallyRoam/Views/Sprites/PixelArtView.hpp"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace roam::app {

class PixelMapView : public QWidget {
  public:
    struct Options {
        std::vector<QImage> frames = {};
        int availableWidth = 0;
        std::optional<QColor> borderColour = std::nullopt;  // none: paperBorder
        std::chrono::milliseconds interval{700};
        ViewTimers* timers = nullptr;
    };
    explicit PixelMapView(Options options, QWidget* parent = nullptr);

    void setFrames(std::vector<QImage> frames);
    void setAvailableWidth(int width);
    void setBorderColour(std::optional<QColor> colour);
    // The whole-number scale and the map's displayed size.
    int scale() const;
    QSize mapSize() const;
    int leadingInset() const;
    const PixelArtView& art() const { return *art_; }
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    class Border;
    void place();

    Options options_;
    PixelArtView* art_;
    Border* border_;
};

}  // namespace roam::app
