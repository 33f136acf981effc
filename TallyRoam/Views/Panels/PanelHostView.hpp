#pragma once

// The content of a small pet panel: it hosts one view and turns the panel's raw mouse events into a
// few callbacks (hover, pointer position from the top-left, press, click with its count and whether the
// press moved, drag start, context menu), so the panel's controller reacts to the pointer while the
// hosted view never receives the mouse. A draggable host moves its whole window with the pointer.
//
//     auto* host = new PanelHostView(card);
//     host->draggable = true;
//     host->onClickCount = [this](int count, bool dragged) { click(count, dragged); };

#include <functional>
#include <optional>

#include <QMenu>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QWidget>

namespace roam::app {

class PanelHostView final : public QWidget {
  public:
    explicit PanelHostView(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

    std::function<void(bool)> onHover;
    // None when the pointer left; the event's time in seconds.
    std::function<void(std::optional<QPointF>, double)> onPointer;
    std::function<void()> onClick;
    std::function<void(int, bool)> onClickCount;
    std::function<void()> onPress;
    std::function<void()> onDragStart;
    // Where the drag left the window; the controller records it.
    std::function<void()> onDragEnd;
    // A fresh menu for a secondary click; none leaves the default handling.
    std::function<QMenu*()> contextMenu;
    bool draggable = false;

    // Where the hosted view sits; none fills the host. Takes effect at once.
    void setContentFrame(std::optional<QRect> frame);
    // The hosted view takes the mouse itself (its buttons work); the callbacks then fire only for
    // what reaches the host.
    void setInteractiveContent(bool interactive);
    bool interactiveContent() const { return interactive_; }

    bool isPressed() const { return pressed_; }
    bool isDragged() const { return dragged_; }
    // The pointer holds the window and moves it now.
    bool isDragging() const { return pressed_ && dragged_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void reportPointer(QPointF at, double time);

    QWidget* content_;
    std::optional<QRect> contentFrame_;
    bool interactive_ = false;
    bool pressed_ = false;
    bool dragged_ = false;
    int clicks_ = 0;  // the count of the press in progress
    QPoint pressGlobal_;
    QPoint windowAtPress_;
};

}  // namespace roam::app
