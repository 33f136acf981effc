#pragma once

// The state machine of one notch panel: when it opens and closes under the pointer (open after the
// pointer rests 0.5 s inside the collapsed chips, close 0.25 s after it leaves), the staged change
// between the chips and the expanded panel (the chips fade, the black shell grows or shrinks, the
// content fades), the chips' relayout when their widths change, and which frame the panel's window
// must take and when the expanded content may take the mouse. Every stage carries a generation, so a
// step of a superseded transition does nothing. Without animations every change lands at once.
//
// The animated levels (0 to 1) are what the surface paints; they move only while a change runs, on one
// frame timer that stops as soon as nothing moves.
//
//     NotchPresentation presentation(metrics, area, {.animationsEnabled = !model.clockStandsStill()});
//     presentation.onFrameChange = [panel](QRectF frame) { panel->setGeometry(frame.toRect()); };
//     host->onHover = [&](bool inside) { presentation.hover(inside); };

#include <functional>
#include <memory>
#include <vector>

#include "TallyRoam/Views/Notch/NotchMetrics.hpp"

#include <QObject>
#include <QPointF>

namespace roam::app {

class ViewTimer;
class ViewTimers;

class NotchPresentation final : public QObject {
    Q_OBJECT

  public:
    struct Services {
        bool animationsEnabled = true;
        ViewTimers* timers = nullptr;                   // none: Qt's
        std::function<double()> clock = {};             // monotonic seconds; none: the process's
        std::function<QPointF()> pointerLocation = {};  // global; none: the cursor's
    };
    static constexpr int openDelayMs = 500;
    static constexpr int closeDelayMs = 250;
    static constexpr int contentDelayMs = 80;
    static constexpr int frameIntervalMs = 16;

    NotchPresentation(const NotchMetrics& metrics, const QRectF& area, Services services);
    ~NotchPresentation() override;

    void hover(bool inside);
    void setExpanded(bool value);
    void updateMetrics(const NotchMetrics& next);
    void updateExpandedHeight(double height);
    // Shows the resting state of `expanded` at once.
    void settle();
    // A space change on a screen without a notch: collapsed at once.
    void collapseNow();
    // Before the panel goes: no timer or staged step of this presentation acts again.
    void tearDown();
    // Motion reduced from now on: every change lands at once.
    void setReduceMotion(bool reduce);

    const NotchMetrics& metrics() const { return metrics_; }
    const QRectF& area() const { return area_; }
    QRectF canvasFrame() const { return canvasFrame_; }
    bool expanded() const { return expanded_; }
    bool shellExpanded() const { return shellExpanded_; }
    bool contentVisible() const { return contentVisible_; }
    bool chipsVisible() const { return chipsVisible_; }
    bool leftChipVisible() const { return leftChipVisible_; }
    bool mailVisible() const { return mailVisible_; }
    bool transitioning() const { return transitioning_; }
    bool reduceMotion() const { return reduceMotion_; }
    bool opening() const { return opening_; }
    bool isAnimating() const { return !tweens_.empty(); }
    bool interactive() const { return interactive_; }

    // The painted levels: 0 hidden or collapsed, 1 shown or expanded.
    struct Levels {
        double shell = 0;
        double content = 0;
        double chips = 1;
        double leftChip = 1;
        double mail = 0;
        double leftChipWidth = 0;
        bool operator==(const Levels&) const = default;
    };
    const Levels& levels() const { return levels_; }

    std::function<void(QRectF)> onFrameChange;
    std::function<void(bool)> onInteractiveChange;
    std::function<void()> onExpand;
    std::function<double(const NotchMetrics&)> measureExpandedHeight;

  signals:
    // Anything painted changed: a flag, a level or the metrics.
    void changed();

  private:
    enum class Curve { easeOut, easeIn, easeInOut };
    struct Tween {
        double* value;
        double from, to;
        double start, duration;
        Curve curve;
        int group;
    };
    struct Group {
        int id;
        std::function<void()> completion;
    };

    QRectF collapsedFrame() const { return metrics_.frame(area_, false); }
    QRectF expandedFrame() const { return metrics_.frame(area_, true); }
    bool pointerInNotch() const;
    void resize(const QRectF& frame);
    void finishResizing(bool expanded);
    void finishLayout(int id);
    void setInteractive(bool value);
    // Moves the levels to `targets` over `seconds`; `done` runs once all have arrived.
    void animate(std::vector<std::pair<double*, double>> targets, double seconds, Curve curve,
                 std::function<void()> done = {});
    // Sets levels at once, ending any tween of theirs.
    void jump(std::vector<std::pair<double*, double>> targets);
    void step();
    double now() const;
    void startExpansion(int id);

    NotchMetrics metrics_;
    QRectF area_;
    Services services_;
    QRectF canvasFrame_;
    bool expanded_ = false;
    bool shellExpanded_ = false;
    bool contentVisible_ = false;
    bool chipsVisible_ = true;
    bool leftChipVisible_ = true;
    bool mailVisible_ = false;
    bool reduceMotion_ = false;
    bool transitioning_ = false;
    bool opening_ = false;
    bool interactive_ = false;
    int transitionID_ = 0;
    int layoutID_ = 0;
    bool layoutChanging_ = false;
    int pendingLayouts_ = 0;
    Levels levels_;
    std::vector<Tween> tweens_;
    std::vector<Group> groups_;
    int nextGroup_ = 0;
    std::unique_ptr<ViewTimer> hoverTimer_;
    std::unique_ptr<ViewTimer> contentTimer_;
    std::unique_ptr<ViewTimer> frameTimer_;
};

}  // namespace roam::app
