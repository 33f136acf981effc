#pragma once

// The pet's pixel room at the top of the home tab: the room picture in its four animation phases, the
// floor below it, a visiting friend, a stray letter at the door, one speech bubble and the crate's
// label, all drawn at a whole-number scale and centred on whole points. Clicks land on the painted
// objects: the cabinet, the shelf and placed souvenirs, the wall map's routes (each line takes the
// cells nearest to it), the pet, the friend, the letter at the door and the floor's parcels and crate. The
// view makes a `RoomDisplay` from the model whenever it changes and takes its pictures and targets from
// it; the selected souvenir belongs to the home tab, which hands it in and hears of changes.
//
//     auto* room = new RoomScene(&model);
//     room->setAvailableWidth(480);   // scale 2
//     connect(room, &RoomScene::selectionChanged, tab, &HomeTab::setSelection);

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Display/Pixels/RoomPixels.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Home/RoomDisplay.hpp"
#include "TallyRoam/Views/Sprites/ViewTimers.hpp"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace roam::app {

class RoomScene final : public QWidget {
    Q_OBJECT

  public:
    using Window = RoomWindow;
    using WindowSource = std::function<Window()>;
    using Bubble = RoomDisplay::Bubble;
    using Hotspot = RoomDisplay::Hotspot;
    using FloorNote = RoomFloorNote;

    explicit RoomScene(AppModel* model, ViewTimers* timers = nullptr, QWidget* parent = nullptr);
    ~RoomScene() override;

    void setAvailableWidth(int width);
    void setWindowSource(WindowSource source);
    void setSelectedSouvenir(std::optional<std::string> id);
    const std::optional<std::string>& selectedSouvenir() const { return selected_; }

    int scale() const { return scale_; }
    // The room's top-left corner in the view's own points.
    QPoint roomOrigin() const;
    const std::optional<Bubble>& bubble() const { return display_.bubble; }
    const std::optional<FloorNote>& floorNote() const { return floorNote_; }
    // The note over the room, none when it is closed.
    QWidget* floorNoteView() const;
    // Where the bubble is drawn and takes clicks, in the view's points; empty without one.
    QRect bubbleRect() const;
    // Where the crate's label is drawn, in the view's points; empty while the crate shows none.
    QRect crateLabelRect() const;
    // The pointer is over the cabinet (which then wears a light outline), over the crate (whose label an
    // opened crate then shows).
    bool cabinetHovered() const { return cabinetHovered_; }
    bool crateHovered() const { return crateHovered_; }
    void dismissFloorNote();
    const std::vector<Hotspot>& hotspots() const { return display_.hotspots; }
    // Whether the hotspot takes a click at this point in room pixels: a route only on its own cells.
    bool hotspotContains(const Hotspot& hotspot, QPointF room) const;
    const RoomPixels::RoomInput& roomInput() const { return display_.room; }
    int phase() const { return phase_; }
    // The accessible description of the room: its stage and what the window shows.
    const std::string& roomLabel() const { return display_.label; }
    // Runs the topmost hotspot under the point (view points); a click on none clears the selection.
    void clickAt(QPoint point);
    // The help the pointer gets over the point (view points): the cabinet's, a route's, the friend's
    // and the letter at the door's; none elsewhere.
    std::optional<std::string> toolTipAt(QPoint point) const;
    // Moves to the next animation phase (the view's own timer does this every 0.75 s).
    void advancePhase();
    // Rebuilds everything from the model.
    void refresh();
    // A change of what the room shows: refreshed now while shown, else when it shows; a room out of
    // sight costs its window nothing.
    void follow();

    QSize sizeHint() const override;

  signals:
    void selectionChanged(std::optional<std::string> id);
    void floorNoteChanged();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // What the room shows now, from the model and what the scene was handed; none while the model or
    // the pets' content is missing.
    std::optional<RoomDisplay> makeDisplay();
    void perform(const RoomClick::Action& click);
    void select(std::optional<std::string> id);
    void openFloorNote(FloorNote note);
    void placeFloorNote();
    void restartTimers();
    // The topmost hotspot that takes a click at this point (view points); none outside every one.
    const Hotspot* hotspotAt(QPoint point) const;
    // Follows the pointer onto and off the cabinet and the crate, repainting only what a change shows.
    void hover(std::optional<QPoint> point);
    QRect cabinetOutlineRect() const;
    // The bubble's box in the view's points, with its sponsor tag and words inside.
    struct BubbleLayout {
        QRect box;
        QString tag;  // empty without a sponsor
        QRect tagRect;
        QString text;
        QRect textRect;
    };
    std::optional<BubbleLayout> bubbleLayout() const;
    std::optional<BubbleLayout> bubble_;  // laid out once per refresh: paints and pointer moves read it
    // Where the crate's label stands whether or not it shows now.
    QRect crateLabelBox() const;

    QPointer<AppModel> model_;
    ViewTimers* timers_;
    std::unique_ptr<ViewTimer> frameTimer_;
    std::unique_ptr<ViewTimer> forgetTimer_;  // the bubble of a selected souvenir closes after 5 s
    WindowSource window_;
    int availableWidth_ = 0;
    int scale_ = 0;
    int phase_ = 0;
    bool stale_ = false;
    std::optional<std::string> selected_;
    bool cabinetHovered_ = false;
    bool crateHovered_ = false;
    RoomDisplay display_;
    std::vector<QImage> frames_;
    QImage floor_;
    // Each phase's room with the floor over it at the view's scale, made on its first paint: a frame
    // step is then a single copy. Remade when the pictures or the scale change.
    struct Composed {
        qint64 frame = 0;
        qint64 floor = 0;
        int scale = 0;
        QImage image;
    };
    std::vector<Composed> composed_;
    const QImage& composedFrame();
    struct Sprite {
        QImage image;
        QRectF rect;
    };
    std::vector<Sprite> sprites_;  // the friend or its note, the letter at the door
    std::optional<FloorNote> floorNote_;
    class FloorNoteView* noteView_ = nullptr;
};

}  // namespace roam::app
