#pragma once

// The mishap's doodle on the letter's paper: the picture at the largest whole scale up to three that
// the page's width allows, inside a 2-pixel border in paperRule, crisp at every scale.

#include "TallyRoam/Views/Letters/Actions/MishapDoodle.hpp"

#include <QImage>
#include <QWidget>

namespace roam::app {

class MishapMapView final : public QWidget {
  public:
    static constexpr int largestScale = 3;
    static constexpr int borderWidth = 2;

    explicit MishapMapView(QImage picture, QWidget* parent = nullptr);
    // The scale the picture is drawn at in `width` pixels; at least one.
    static int scaleFor(int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
};

}  // namespace roam::app
