#pragma once

// The 12 × 12 pixel arrow shown where a software update is offered: updateFill, or quotaLowText when
// the update is critical.

#include <QImage>
#include <QWidget>

namespace roam::app {

class UpdateBadgeIcon final : public QWidget {
  public:
    explicit UpdateBadgeIcon(bool critical, QWidget* parent = nullptr);
    void setCritical(bool critical);
    // The arrow's mask, black on clear, made once for all badges.
    static const QImage& image();
    QSize sizeHint() const override { return {12, 12}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool critical_;
};

}  // namespace roam::app
