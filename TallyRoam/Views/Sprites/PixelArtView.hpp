#pragma once

// Shows a list of frames at a whole-number scale, nearest-neighbour, and steps through them on its
// own timer while it is visible, the displays are awake and motion is not reduced; stopped or with
// fewer than two frames it shows frame 0. Its size is the first frame's times the scale.
//
//     auto* egg = new PixelArtView({.frames = {whole, cracked}, .scale = 4, .interval = 0.5s});

#include <chrono>
#include <memory>
#include <vector>

#include "TallyRoam/Views/Sprites/ViewTimers.hpp"

#include <QImage>
#include <QWidget>

namespace roam::app {

class PixelArtView final : public QWidget {
  public:
    struct Options {
        std::vector<QImage> frames = {};
        int scale = 1;
        std::chrono::milliseconds interval{750};
        ViewTimers* timers = nullptr;  // none: Qt's
    };
    explicit PixelArtView(Options options, QWidget* parent = nullptr);
    ~PixelArtView() override;

    // The same images (by identity) change nothing; otherwise a frame index past the end goes back to 0.
    void setFrames(std::vector<QImage> frames);
    void setInterval(std::chrono::milliseconds interval);
    void setScale(int scale);
    int frameIndex() const { return frameIndex_; }
    int frameCount() const { return static_cast<int>(frames_.size()); }
    bool isAnimating() const;
    // The image on show, null without frames.
    QImage currentImage() const;
    QSize sizeHint() const override;
    // Stops or restarts the loop after anything it depends on changed.
    void restartTimer();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    bool animates() const;

    std::vector<QImage> frames_;
    int scale_;
    std::chrono::milliseconds interval_;
    int frameIndex_ = 0;
    std::unique_ptr<ViewTimer> timer_;
};

}  // namespace roam::app
