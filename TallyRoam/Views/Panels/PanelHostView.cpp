/*
 * Mouse events on the host become optional callbacks, and a drag moves the whole window. A left
 * press records where the pointer and the window stood; later moves are measured from there, and
 * the release ends the press and reports it. The content is transparent to the mouse until it is
 * made interactive, so by default its events land on the host.
 */
#include "TallyRoam/Views/Panels/PanelHostView.hpp"

#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QMouseEvent>

namespace roam::app {

namespace {

// Qt stamps input events in milliseconds: 1500 becomes 1.5.
double seconds(const QInputEvent& event) {
    return static_cast<double>(event.timestamp()) / 1000;
}

}  // namespace

PanelHostView::PanelHostView(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
    content_->setParent(this);
    content_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setMouseTracking(true);
}

void PanelHostView::resizeEvent(QResizeEvent* event) {
    content_->setGeometry(contentFrame_.value_or(rect()));
    QWidget::resizeEvent(event);
}

void PanelHostView::setContentFrame(std::optional<QRect> frame) {
    contentFrame_ = frame;
    content_->setGeometry(contentFrame_.value_or(rect()));
}

void PanelHostView::setInteractiveContent(bool interactive) {
    interactive_ = interactive;
    content_->setAttribute(Qt::WA_TransparentForMouseEvents, !interactive);
}

void PanelHostView::reportPointer(QPointF at, double time) {
    if (onPointer)
        onPointer(at, time);
}

void PanelHostView::enterEvent(QEnterEvent* event) {
    if (onHover)
        onHover(true);
    reportPointer(event->position(), seconds(*event));
}

void PanelHostView::leaveEvent(QEvent*) {
    if (onHover)
        onHover(false);
    if (onPointer)
        onPointer(std::nullopt, 0);
}

void PanelHostView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressed_ = true;
    dragged_ = false;
    clicks_ = 1;
    // Global, because the window moves under the pointer during a drag and a local position would
    // shift with it.
    pressGlobal_ = event->globalPosition().toPoint();
    windowAtPress_ = window()->pos();
    if (onPress)
        onPress();
}

// Qt sends this in place of the second press, so the press is replayed first; it resets clicks_ to
// 1, hence the 2 afterwards. A double click reports count 1, then 2.
void PanelHostView::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
    clicks_ = 2;
}

void PanelHostView::mouseMoveEvent(QMouseEvent* event) {
    if (onHover)
        onHover(true);
    reportPointer(event->position(), seconds(*event));
    if (!pressed_ || !(event->buttons() & Qt::LeftButton))
        return;
    // The whole way since the press, not the last step, so no error builds up: pressed at (100,
    // 100) with the window at (40, 40), a pointer at (107, 98) puts the window at (47, 38).
    const QPoint moved = event->globalPosition().toPoint() - pressGlobal_;
    if (!dragged_) {
        if (moved.isNull())
            return;
        // One pixel is enough, and it counts on a host that is not draggable too: its release then
        // gives no onClick.
        dragged_ = true;
        if (draggable && onDragStart)
            onDragStart();
    }
    if (draggable)
        window()->move(windowAtPress_ + moved);
}

void PanelHostView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    // Cleared before the callbacks, which therefore see isPressed() false; dragged_ keeps its
    // value until the next press.
    pressed_ = false;
    if (dragged_ && draggable && onDragEnd)
        onDragEnd();
    if (onClickCount)
        onClickCount(clicks_, dragged_);
    if (!dragged_ && onClick)
        onClick();
}

void PanelHostView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = contextMenu ? contextMenu() : nullptr;
    if (menu == nullptr) {
        QWidget::contextMenuEvent(event);
        return;
    }
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace roam::app
