#pragma once

// The pet's pixel room at the top of the home tab: the room picture in its four animation phases, the
// floor below it, a visiting friend, a stray letter at the door, one speech bubble and the crate's
// label, all drawn at a whole-number scale and centred on whole points. Clicks land on the painted
// objects: the cabinet, the shelf and placed souvenirs, the wall map's routes (each line takes the
// cells nearest to it), the pet, the friend, the letter at the door and the floor's parcels and crate. The
// view derives everything from the model whenever it changes; the selected souvenir belongs to the home tab,
// which hands it in and hears of changes.
//
//     auto* room = new RoomScene(&model);
//     room->setAvailableWidth(480);   // scale 2
//     connect(room, &RoomScene::selectionChanged, tab, &HomeTab::setSelection);

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Display/Pixels/RoomPixels.hpp"
#include "RoamCore/Records/Pixels/WindowSunset.hpp"
#include "RoamCore/Records/Pixels/WindowWeather.hpp"
#include "RoamCore/Records/Road/FriendContent.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Sprites/ViewTimers.hpp"

#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace roam::app {

class RoomScene final : public QWidget {
    Q_OBJECT

  public:
    // What is seen through the window: the home city's weather, and its sunset glow.
    struct Window {
        std::optional<WindowWeather> weather;
        std::optional<WindowSunset> sunset;
    };
    using WindowSource = std::function<Window()>;

    // The bubble on show: where (room pixels) and what it says.
    struct Bubble {
        QRectF region;
        std::string text;
        bool operator==(const Bubble&) const = default;
    };
    // A click target in room pixels, topmost last.
    struct Hotspot {
        std::string id;  // "cabinet", "shelf:<item>", "slot:<slot>", "route:<route>", "pet", "friend",
                         // "stray", "parcel:<n>", "patch:<city>", "board", "crate"
        QRectF rect;
        std::string label;
        std::function<void()> action;
    };

    // What a floor object or the friend says when clicked, shown in a note over the room. A note with
    // another id is another note. Ids: "friend-<friend>", a parcel's id, a rug patch's city id, "board",
    // "crate".
    struct FloorNote {
        std::string id;
        std::string title;
        std::string text;  // for a visitor's note, its words of the day when it opened
        std::vector<std::string> sponsorTags = {};
        std::optional<FriendContent::Entry> visitor = std::nullopt;  // the friend whose note this is
        bool operator==(const FloorNote&) const = default;
    };

    explicit RoomScene(AppModel* model, ViewTimers* timers = nullptr, QWidget* parent = nullptr);
    ~RoomScene() override;

    void setAvailableWidth(int width);
    void setWindowSource(WindowSource source);
    void setSelectedSouvenir(std::optional<std::string> id);
    const std::optional<std::string>& selectedSouvenir() const { return selected_; }

    int scale() const { return scale_; }
    // The room's top-left corner in the view's own points.
    QPoint roomOrigin() const;
    const std::optional<Bubble>& bubble() const { return bubble_; }
    const std::optional<FloorNote>& floorNote() const { return floorNote_; }
    // The note over the room, none when it is closed.
    QWidget* floorNoteView() const;
    // Where the crate's label is drawn, in the view's points; empty while the crate shows none.
    QRect crateLabelRect() const;
    void dismissFloorNote();
    const std::vector<Hotspot>& hotspots() const { return hotspots_; }
    // Whether the hotspot takes a click at this point in room pixels: a route only on its own cells.
    bool hotspotContains(const Hotspot& hotspot, QPointF room) const;
    const RoomPixels::RoomInput& roomInput() const { return input_; }
    int phase() const { return phase_; }
    // The accessible description of the room: its stage and what the window shows.
    const std::string& roomLabel() const { return roomLabel_; }
    // Runs the topmost hotspot under the point (view points); a click on none clears the selection.
    void clickAt(QPoint point);
    // The help the pointer gets over the point (view points): the cabinet's, a route's, the friend's
    // and the letter at the door's; none elsewhere.
    std::optional<std::string> toolTipAt(QPoint point) const;
    // Moves to the next animation phase (the view's own timer does this every 0.75 s).
    void advancePhase();
    // Rebuilds everything from the model.
    void refresh();

    QSize sizeHint() const override;

  signals:
    void selectionChanged(std::optional<std::string> id);
    void floorNoteChanged();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // A change of the model: refreshed now while shown, else when it shows.
    void follow();
    void select(std::optional<std::string> id);
    void openFloorNote(FloorNote note);
    void placeFloorNote();
    void restartTimers();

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
    RoomPixels::RoomInput input_;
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
    std::optional<Bubble> bubble_;
    std::optional<std::string> crateLabel_;
    std::optional<FloorNote> floorNote_;
    class FloorNoteView* noteView_ = nullptr;
    std::vector<Hotspot> hotspots_;
    std::map<std::string, QPainterPath> shapes_;  // the click shapes of route hotspots, in room pixels
    std::string roomLabel_;
};

}  // namespace roam::app
