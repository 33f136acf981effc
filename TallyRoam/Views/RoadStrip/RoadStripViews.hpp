#pragma once

// The three views of the road strip, one per panel: the band (`RoadStripBackdropView`), the walking pet
// (`RoadStripPetView`) and the speech bubble (`RoadStripSpeechView`). The controller places the panels
// and hands the views what they show; the views only draw, and the pet's host turns the pointer into
// calls on the shared floating interaction.
//
//     auto* band = new RoadStripBackdropView(model, interaction, {.bond = &bond});
//     band->setBand(RoadStripBand::make(input));
//     auto* pet = new RoadStripPetView(model, interaction, {.reactions = &reactions}, layout.pixel);

#include <functional>
#include <memory>
#include <optional>

#include "TallyRoam/Flows/Presence/FloatingReactions.hpp"
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Panels/FloatingInteraction.hpp"
#include "TallyRoam/Views/Panels/PetNews.hpp"
#include "TallyRoam/Views/Panels/PetRoadShow.hpp"
#include "TallyRoam/Views/RoadStrip/RoadStripBand.hpp"
#include "TallyRoam/Views/Sprites/SpriteClock.hpp"

#include <QWidget>

namespace roam::app {

class BondFlows;
class PetWeather;
class SpriteView;

// The band: the scene, the vehicle, the marks, a road show's prop and the full bond's heart. Rain falls
// on the sprite clock's walking cadence while somebody can see it; otherwise the band is one still
// picture that changes only when the controller hands it a new one.
class RoadStripBackdropView final : public QWidget, public SpriteClockSubscriber {
    Q_OBJECT

  public:
    struct Sources {
        BondFlows* bond = nullptr;     // none: bond increases play nothing
        SpriteClock* clock = nullptr;  // none: the shared clock
    };
    RoadStripBackdropView(AppModel& model, FloatingInteraction& interaction, Sources sources,
                          QWidget* parent = nullptr);
    ~RoadStripBackdropView() override;

    // `layer`: the band's scene as `StripSceneLayers` drew it; none: drawn here.
    void setBand(RoadStripBand band, QImage layer = {});
    const RoadStripBand& band() const { return band_; }
    // The strip animates (shown, awake, motion allowed): bond increases play only then.
    void setAnimates(bool animates);
    bool rainAnimates() const { return rainSubscribed_; }

    // SpriteClockSubscriber
    QObject* clockOwner() override { return this; }
    bool holdsFrame() const override { return false; }
    bool rainFalls() const override { return band_.raining; }
    void advanceFrame() override { update(); }
    void redisplay() override { update(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void followRain();

    AppModel& model_;
    Sources sources_;
    SpriteClock& clock_;
    RoadStripBand band_;
    QImage layer_;
    bool animates_ = false;
    bool rainSubscribed_ = false;
    PetNews news_;  // plays only while the strip animates
};

// The pet in its small panel: the living sprite over the band's ground under it, small inside its
// vehicle while it rides, the still pet in its nightcap while the nightcap note shows. It runs the road
// shows while its scene is seen.
class RoadStripPetView final : public QWidget {
    Q_OBJECT

  public:
    struct Sources {
        FloatingReactions* reactions = nullptr;  // none: no road shows
        const PetWeather* weather = nullptr;
        std::optional<RoadShowFrame> roadShowPreview = std::nullopt;  // pictures of a show
    };
    RoadStripPetView(AppModel& model, FloatingInteraction& interaction, Sources sources, double pixel,
                     QWidget* parent = nullptr);
    ~RoadStripPetView() override;

    // The band and where the pet's box stands in it: the ground painted behind the pet.
    void setGround(const RoadStripBand& band, const QRectF& box, QImage layer = {});
    double pixel() const { return pixel_; }
    SpriteView* sprite() const { return sprite_; }
    // The pet's emote changed (the band draws it beside the pet).
    std::function<void(std::optional<Emote>)> onEmoteChange;
    // Whether the sprite reports its scene seen (road shows play only then).
    bool sceneVisible() const { return sceneVisible_; }
    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool riding() const;
    void placeSprite();

    AppModel& model_;
    FloatingInteraction& interaction_;
    Sources sources_;
    double pixel_;
    SpriteView* sprite_;
    std::optional<RoadStripBand> ground_;
    QImage groundLayer_;
    QRectF box_;
    bool sceneVisible_ = false;
    // As the last refresh read them from the model: the walk repaints the pet without reading it again.
    bool nightcap_ = false;
    bool riding_ = false;
    PetRoadShow roadShow_;
};

// The bubble: the line's partner tags over its text, in the bubble's pixel border, with a stepped tail
// towards the pet (down, or up when the bubble hangs below the pet).
class RoadStripSpeechView final : public QWidget {
  public:
    struct Input {
        FloatingLine line;
        double width = 260;  // points
        double tailX = 130;  // the tail's centre from the bubble's left edge
        bool pointsUp = false;
        bool operator==(const Input&) const = default;
    };
    static constexpr double tailHeight = 6;

    explicit RoadStripSpeechView(Input input, QWidget* parent = nullptr);
    void setInput(Input input);
    const Input& input() const { return input_; }
    // The height the bubble and its tail need at the input's width.
    double fittingHeight() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Input input_;
};

}  // namespace roam::app
