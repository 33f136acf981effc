#pragma once

// The floating card: the living pet on the left in front of its scene, and one text column on the
// right. Outside a reaction the column shows today's distance (with a cup while tea is served) over
// where the pet is or goes, or the trip's detail while the pointer rests on the card, and a mark for
// unread mail; during a reaction it shows the spoken line under its partner tags. A full heart sits in
// the top-right corner once the bond is full. The view only draws: the panel's host turns the pointer
// into calls on the interaction, and the controller sets the panel's frame.
//
//     auto* card = new FloatingView(model, interaction, {.speech = &speech, .reactions = &reactions});
//     panel->setContent(card);   // inside a LocalizedRoot

#include <memory>
#include <optional>

#include "RoamCore/Records/Pixels/FloatingScene.hpp"
#include "TallyRoam/Flows/Presence/FloatingReactions.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Floating/FloatingInteraction.hpp"

#include <QSizeF>
#include <QWidget>

namespace roam::app {

class FloatingSpeech;
class PetWeather;
class SpriteView;
class WardrobeFlows;

// What stands behind the pet: its room at home, the road while it travels (or the vehicle it rides),
// the city where it stays.
FloatingScene floatingScene(const JourneyState& journey, const CityCatalog& catalog, Instant now);

class FloatingView final : public QWidget {
    Q_OBJECT

  public:
    struct Sources {
        const FloatingSpeech* speech = nullptr;  // required
        FloatingReactions* reactions = nullptr;  // none: no road shows
        const PetWeather* weather = nullptr;
        const WardrobeFlows* wardrobe = nullptr;
    };

    FloatingView(AppModel& model, FloatingInteraction& interaction, Sources sources, QWidget* parent = nullptr);
    ~FloatingView() override;

    // The largest speech card the screen leaves room for; none: the layout's own limit.
    void setMaximumReactionSize(std::optional<QSizeF> maximum);
    // The normal card, or the speech card while a reaction shows.
    QSizeF surfaceSize() const;
    // A scene to show instead of the journey's (pictures of a ride without one).
    void setScenePreview(std::optional<FloatingScene> scene);
    // A road-show frame to show instead of the live one (pictures of a show).
    void setRoadShowPreview(std::optional<RoadShowFrame> frame);
    // The road show the card asks for now: none while the scene is hidden or motion is to be reduced.
    const std::optional<RoadShowRequest>& roadShowRequest() const { return showRequest_; }
    // The pet's view (tests and snapshots look at its input).
    SpriteView* pet() const { return pet_; }
    // Reads the model and the interaction again.
    void refresh();

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    double factor() const;
    std::int64_t unread() const;
    void paintStatus(QPainter& painter, const QRectF& column);
    void paintSpeech(QPainter& painter, const QRectF& column);
    void paintHeart(QPainter& painter);
    // Starts the show the request asks for, ending the one before when the request changed.
    void updateRoadShow();

    AppModel& model_;
    FloatingInteraction& interaction_;
    Sources sources_;
    std::optional<QSizeF> maximumReactionSize_;
    std::optional<FloatingScene> scenePreview_;
    std::optional<RoadShowFrame> roadShowPreview_;
    bool sceneVisible_ = false;  // as the pet reports it; no show plays behind a hidden scene
    bool showAsked_ = false;
    std::optional<RoadShowRequest> showRequest_;
    std::unique_ptr<FloatingInteraction::RoadShow> roadShow_;
    SpriteView* pet_ = nullptr;
    std::int64_t lastUnread_ = 0;
};

}  // namespace roam::app
