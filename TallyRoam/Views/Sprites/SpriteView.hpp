#pragma once

// The living pet: the current frame of its sprite as worn, in front of (or riding inside) an optional
// scene, stepping on the shared sprite clock, playing an idle action now and then when left alone and
// a cue when something happens to it, and flailing while its window is dragged. The colours and the
// pet catalog come from the window's root; everything else from `Input`, which hosts set whenever the
// model changes (each field reacts only when it changed).
//
//     auto* pet = new SpriteView;
//     pet->setInput({.pet = PetID{"pigeon"}, .scale = 3, .form = PetForm::teen, .lively = true});

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Records/Pets/PetID.hpp"
#include "RoamCore/Records/Pets/TravellerIdentity.hpp"
#include "RoamCore/Records/Pets/Wardrobe.hpp"
#include "RoamCore/Records/Pixels/FloatingScene.hpp"
#include "RoamCore/Records/Pixels/IdleAction.hpp"
#include "RoamCore/Records/Pixels/PetCue.hpp"
#include "RoamCore/Records/Pixels/RoadShowFrame.hpp"
#include "TallyRoam/Model/Appearance.hpp"
#include "TallyRoam/Views/Sprites/SpriteClock.hpp"
#include "TallyRoam/Views/Sprites/ViewTimers.hpp"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace roam::app {

class SpriteView final : public QWidget, public SpriteClockSubscriber {
  public:
    struct Input {
        std::optional<PetID> pet = std::nullopt;
        int scale = 1;  // screen pixels per pet pixel
        PetForm form = PetForm::hatchling;
        std::optional<TravellerIdentity> identity = std::nullopt;
        bool moving = false;  // travelling: walks, and its scene scrolls
        bool nightcap = false;
        std::map<WardrobeSlot, std::string> wearing = {};
        bool lively = false;                            // may play idle actions, cues, flailing and live rain
        std::optional<bool> facingLeft = std::nullopt;  // towards the pointer, when it is near
        std::optional<PetCue> cue = std::nullopt;
        std::optional<FloatingScene> scene = std::nullopt;
        bool sparkle = false;
        bool raining = false;
        bool raincoat = false;
        std::optional<RoadShowFrame> roadShow = std::nullopt;
        bool reduceMotion = false;  // the host's own wish for less motion
        bool darkSurface = false;   // stands on a surface that is dark in either scheme (the notch's)
    };
    // The road strip's band: drawn instead of a pet when set.
    struct StripSceneArt {
        FloatingScene scene;
        int width = 0;  // pixels of the strip image
        int height = 0;
        AppTheme theme;
        int scroll = 0;
        bool operator==(const StripSceneArt&) const = default;
    };
    struct Services {
        SpriteClock* clock = nullptr;       // none: the shared clock
        ViewTimers* timers = nullptr;       // none: Qt's; the idle, step and flail timers
        std::function<double()> uniform{};  // none: the system's generator; [0, 1)
    };
    // What one redisplay shows: rectangles in the view's pixels, y down.
    struct RenderState {
        QImage pet;
        QImage scene;
        QRect petRect;
        bool flipped = false;
    };

    explicit SpriteView(QWidget* parent = nullptr);
    explicit SpriteView(Services services, QWidget* parent = nullptr);
    ~SpriteView() override;

    void setInput(const Input& input);
    const Input& input() const { return input_; }
    void setStripScene(std::optional<StripSceneArt> strip);
    // Told (after the change, from the event loop) when the pose's emote or the scene's visibility changes.
    std::function<void(std::optional<Emote>)> onEmoteChange;
    std::function<void(bool)> onSceneVisibilityChange;

    // None without a pet or a pet catalog.
    std::optional<RenderState> renderState() const;
    QSize sizeHint() const override;
    int frameIndex() const { return frameIndex_; }
    const IdleActions::Pose& pose() const { return pose_; }
    bool isReacting() const { return reacting_; }
    bool isPlayingBondPerformance() const { return playingBondPerformance_; }
    bool isFlailing() const { return flailTimer_->isActive(); }
    bool idleWaiting() const { return idleTimer_->isActive(); }

    // Stops or restarts everything timed after a change of what motion depends on.
    void restartTimer(bool keepingBondPerformance);

    // SpriteClockSubscriber
    QObject* clockOwner() override { return this; }
    bool holdsFrame() const override { return pose_.pausesWalking || input_.roadShow.has_value(); }
    bool rainFalls() const override { return input_.raining && !input_.reduceMotion; }
    void advanceFrame() override;
    void redisplay() override { update(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    bool motionAllowed() const;
    void setPose(const IdleActions::Pose& pose);
    void reportSceneVisibility();
    void scheduleIdle();
    void applyCue(const std::optional<PetCue>& cue, const std::optional<PetCue>& old);
    void performCue(const PetCue& cue);
    void perform(std::vector<IdleActions::Step> steps);
    void play(std::vector<IdleActions::Step> steps);
    void beginFlailIfDragging();
    void watchWindow();
    double uniform();

    SpriteClock& clock_;
    ViewTimers& timers_;
    std::function<double()> uniform_;
    std::mt19937_64 random_{std::random_device{}()};

    Input input_;
    std::optional<StripSceneArt> strip_;
    int frameIndex_ = 0;
    IdleActions::Pose pose_;
    bool cueBaseline_ = false;
    bool playingBondPerformance_ = false;
    std::vector<PetCue> pendingBondCues_;
    bool reacting_ = false;
    bool sceneWasVisible_ = false;
    std::unique_ptr<ViewTimer> idleTimer_;
    std::unique_ptr<ViewTimer> flailTimer_;
    QPointer<QWidget> watchedWindow_;
};

}  // namespace roam::app
