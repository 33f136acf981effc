#pragma once

// What the notch panel draws while collapsed: the black outline that carries on from the top of the
// screen (`NotchShell`, also the expanded panel's outline), the chip left of the notch (the pet, the
// journey's progress or next stop, the vehicle it rides, a flag near the destination), the mail chip
// right of it while letters are unread, and all three composed at the collapsed size
// (`NotchCollapsedView`, which snapshots render as a still picture).
//
//     auto* chip = new NotchLeftChip(model);
//     chip->setMetrics(metrics);

#include <optional>
#include <string>

#include "TallyRoam/Views/Notch/NotchMetrics.hpp"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace roam::app {

class AppModel;
class SpriteView;

// The notch's outline: a top edge across the full width, concave flares of `topRadius` into a body
// `2 × topRadius` narrower, convex bottom corners of `bottomRadius`. Drawn centred at the top of `in`.
struct NotchShell {
    QSizeF size;
    double topRadius = 0;
    double bottomRadius = 0;

    static constexpr double bodyBottomRadius = 10;
    static constexpr double panelTopRadius = 8;
    static constexpr double panelBottomRadius = 22;

    QPainterPath path(const QRectF& in) const;
    // Between two outlines, by `t` from 0 (`from`) to 1 (`to`).
    static NotchShell between(const NotchShell& from, const NotchShell& to, double t);
};

// The next stop in the pixel font when it is short enough, else six progress blocks.
namespace NotchCollapsedProgress {
inline constexpr double maximumNextStopWidth = 56;
inline constexpr double blocksWidth = 40;  // six 5-point blocks, five 2-point gaps
inline constexpr int blocks = 6;
inline constexpr int blockSize = 5;
// The width the left chip gives the progress: the text's when it fits in 56 points, else the blocks'.
double width(const std::optional<std::string>& destination);
}  // namespace NotchCollapsedProgress

// The chip left of the notch. Follows the model; its accessible name is the journey's status with the
// unread letters.
class NotchLeftChip final : public QWidget {
  public:
    explicit NotchLeftChip(AppModel& model, QWidget* parent = nullptr);
    void setMetrics(const NotchMetrics& metrics);
    // Reads the model again.
    void refresh();

    // What the chip shows, for tests.
    struct Shown {
        std::optional<std::string> nextStop;  // the text, when it shows instead of the blocks
        double progress = 0;
        int litBlocks = 0;
        bool vehicle = false;
        bool flag = false;
        bool facingLeft = false;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> shown() const { return shown_; }
    SpriteView* pet() const { return pet_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void placePet();

    AppModel& model_;
    NotchMetrics metrics_;
    SpriteView* pet_;
    std::optional<Shown> shown_;
    std::optional<std::string> vehicleID_;
};

// The mail chip: the envelope on a black capsule.
class NotchMailChip final : public QWidget {
  public:
    explicit NotchMailChip(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The whole collapsed panel at its collapsed size, still (snapshots and previews).
class NotchCollapsedView final : public QWidget {
  public:
    NotchCollapsedView(AppModel& model, const NotchMetrics& metrics, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    NotchLeftChip* leftChip() const { return left_; }
    NotchMailChip* mailChip() const { return mail_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    NotchMetrics metrics_;
    NotchLeftChip* left_;
    NotchMailChip* mail_ = nullptr;
};

// Paints a pixel image at one point a pixel, never smoothed, its top left at `at`.
void paintPixels(class QPainter& painter, const class QImage& image, QPointF at);

}  // namespace roam::app
