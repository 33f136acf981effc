#pragma once

// Puts the road strip on one screen and keeps it alive: the band along the bottom or top of the
// screen's work area, the pet's small panel that walks along it while the journey travels, and a bubble
// over the pet while it speaks. It follows the strip's settings, the pet's form, the journey and the
// screens; the pet walks one strip pixel every 0.1 s only while the band and the pet can be seen, the
// display is awake, motion is not to be reduced and no nightcap note shows, so a strip nobody watches
// costs nothing. The floating controller makes it, drives it through `RoadStripSurface` and drops it.
//
//     RoadStripController strip({.model = model, .interaction = interaction}, {});
//     strip.show({.onClick = [this](int count, bool dragged) { click(count, dragged); }});

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Pixels/Emote.hpp"
#include "TallyRoam/Views/Panels/FloatingLayout.hpp"
#include "TallyRoam/Views/Panels/RoadStripSurface.hpp"
#include "TallyRoam/Views/RoadStrip/RoadStripBand.hpp"
#include "TallyRoam/Views/RoadStrip/RoadStripLayout.hpp"

#include <QObject>
#include <QPoint>
#include <QPointer>

namespace roam::app {

class LocalizedRoot;
class PanelHostView;
class RoadStripBackdropView;
class RoadStripPetView;
class RoadStripSpeechView;
class ViewTimer;
class ViewTimers;

class RoadStripController final : public QObject, public RoadStripSurface {
    Q_OBJECT

  public:
    struct Options {
        // The screens, the first the main one; none: the desktop's.
        std::function<std::vector<FloatingPlacement::Display>()> displays = {};
        std::string display = {};                // the screen to stand on; empty or unknown: the first
        ViewTimers* timers = nullptr;            // none: Qt's; the walk
        std::function<QPoint()> cursor = {};     // none: the desktop's pointer
        std::function<bool()> buttonsHeld = {};  // none: the desktop's mouse buttons
    };
    static constexpr int stepMilliseconds = 100;

    RoadStripController(const RoadStripSurface::Context& context, Options options);
    ~RoadStripController() override;

    // RoadStripSurface
    void show(Hooks hooks) override;
    void setSpeech(std::optional<FloatingLine> line) override;
    bool isPetVisible() const override;
    QRectF petFrame() const override;
    double pixel() const override { return layout_.pixel; }

    // What the band shows of the model with the pet's box at `box`: the scene, a waiting road clue,
    // the rain the pet sees (none: no rain) and the full bond; no emote, no show, not animated.
    static RoadStripBand::Input bandInput(const AppModel& model, const RoadStripLayout& layout,
                                          const QRectF& box, std::int64_t scroll, const PetWeather* weather);

    const RoadStripLayout& layout() const { return layout_; }
    QWidget* backdrop() const;
    QWidget* pet() const;
    QWidget* speech() const;
    RoadStripBackdropView* backdropView() const { return backdropView_; }
    RoadStripPetView* petView() const { return petView_; }
    RoadStripSpeechView* speechView() const { return speechView_; }
    PanelHostView* petHost() const { return petHost_; }
    std::int64_t walkingPixel() const { return walkingPixel_; }
    std::int64_t scroll() const { return scroll_; }
    bool animates() const { return animates_; }
    bool walks() const;
    const std::string& displayID() const { return displayID_; }
    // One tick of the walk (the timer's; tests call it too).
    void step();
    // The screens changed: the band follows its screen, or the first one while its own is gone.
    void screenChanged();
    // Whether the strip may animate changed: shown, awake, motion allowed.
    void animationConditionsChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::vector<FloatingPlacement::Display> displays() const;
    LocalizedRoot* makePanel(QWidget* content, bool passesMouse) const;
    void followModel();
    // Reads what only the model and the weather move, once per change of either.
    void readStill();
    void updateFrame();
    void updateSpeech();
    void replacePetView();
    void prepareWindow(QWidget* panel);
    bool panelVisible(const QWidget* panel) const;
    bool isTravelling() const;

    // What the band and the pet's box are made of that no step of the walk moves.
    struct Still {
        PetForm form = PetForm::hatchling;
        RoadStripBand::Input band;  // its pet's box, scroll, emote and show are the walk's own
        bool nightcap = false;
        bool showPending = false;  // a road show waits: its frames come from the interaction
    };

    RoadStripSurface::Context context_;
    Options options_;
    Still still_;
    StripSceneLayers layers_;
    bool pointerOnPet_ = false;  // as the pet's panel hears the pointer come and go
    bool menuOpen_ = false;      // the pet's menu
    Hooks hooks_;
    QPointer<LocalizedRoot> backdrop_;
    QPointer<LocalizedRoot> pet_;
    QPointer<LocalizedRoot> speech_;
    RoadStripBackdropView* backdropView_ = nullptr;
    PanelHostView* petHost_ = nullptr;
    RoadStripPetView* petView_ = nullptr;
    RoadStripSpeechView* speechView_ = nullptr;
    std::optional<FloatingLine> speechLine_;
    std::optional<Emote> emote_;
    std::string displayID_;
    QRectF visibleFrame_;
    RoadStripLayout layout_;
    std::int64_t walkingPixel_ = 0;
    std::int64_t scroll_ = 0;
    bool traveling_ = false;
    bool active_ = true;
    bool shown_ = false;
    bool animates_ = false;
    std::unique_ptr<ViewTimer> timer_;
};

}  // namespace roam::app
