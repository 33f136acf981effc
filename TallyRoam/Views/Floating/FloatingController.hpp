#pragma once

// Keeps the floating pet on the desktop: a small frameless panel above other windows that takes no
// focus, holding the floating card. It places the card per screen (remembered across launches under
// "floatingPlacement"), records where the user drags it, keeps it on a screen that is still attached
// when screens come and go, grows it into a speech card while a reaction shows, and routes the
// pointer to the pet's reactions and the context menu. It steps aside while the machine sleeps or the
// screen is locked, and greets the user after a long absence.
//
//     FloatingController floating(model, {.onOpen = [this] { openMain(true); }, .sessionEvents = &events});
//     if (model.floatingEnabled()) floating.show(); else floating.hide();

#include <memory>
#include <optional>
#include <vector>

#include "TallyRoam/Flows/Presence/FloatingReactions.hpp"
#include "TallyRoam/Flows/Presence/FloatingSpeech.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Floating/FloatingAbsence.hpp"
#include "TallyRoam/Views/Panels/FloatingLayout.hpp"
#include "TallyRoam/Views/Panels/RoadStripSurface.hpp"

#include <QObject>
#include <QPointer>

class QMenu;

namespace roam::app {

class BondFlows;
class FloatingInteraction;
class FloatingView;
class InventoryFlows;
class JourneyFlows;
class LetterFlows;
class PanelHostView;
class PetWeather;
class SessionEvents;
class ViewTimer;
class ViewTimers;
class WardrobeFlows;

class FloatingController final : public QObject {
    Q_OBJECT

  public:
    struct Options {
        std::function<void()> onOpen = {};       // opens the main window at home
        SessionEvents* sessionEvents = nullptr;  // none: no absence is noticed
        ViewTimers* timers = nullptr;            // none: Qt's; the single click's wait
        RunLoopClock* reactionTimers = nullptr;  // none: the system's; the reaction's end
        AppModel::Clock clock = {};              // none: the system clock
        // The screens to place the card on; none: the desktop's.
        std::function<std::vector<FloatingPlacement::Display>()> displays = {};
        std::function<double()> monotonic = {};  // none: the process's monotonic clock; seconds
        // The weather where the pet is, which outlives the controller; none: the pet sees no weather.
        const PetWeather* weather = nullptr;
        // Makes the road strip on the screen the card stood on (empty: the first); none: the card
        // stands in for the strip.
        std::function<std::unique_ptr<RoadStripSurface>(const RoadStripSurface::Context&,
                                                        const std::string& display)>
            makeRoadStrip = {};
    };
    static constexpr const char* placementKey = "floatingPlacement";
    static constexpr double welcomeWindow = 120;  // seconds after a long absence

    FloatingController(AppModel& model, Options options);
    ~FloatingController() override;

    // False on Qt's Wayland platform, where a window cannot place itself or stay on top: a Wayland
    // session without an X display, or a user who chose that platform.
    static bool desktopSupportsFloating();
    // Makes `window` a window as the card's own: frameless over the others, out of the taskbar, never
    // taking the focus, its corners see-through.
    static void makeCardWindow(QWidget& window);

    // A frameless window already showing the pet where the card stands (the start's): the next card
    // shows in it instead of a window of its own. A strip, or a hide first, closes it.
    void adoptStandingWindow(std::unique_ptr<QWidget> window);
    // The card or the road strip, as the floating style says; a style change swaps them.
    void show();
    void hide();
    bool isShown() const { return panel_ != nullptr || strip_ != nullptr; }
    RoadStripSurface* roadStrip() const { return strip_.get(); }

    QWidget* panel() const { return panel_; }
    FloatingView* card() const { return card_; }
    PanelHostView* host() const { return host_; }
    QWidget* momentWindow() const { return momentWindow_; }
    FloatingInteraction& interaction() { return *interaction_; }
    FloatingReactions& reactions() { return *reactions_; }
    const FloatingSpeech& speech() const { return *speech_; }
    const FloatingAbsence& absence() const { return absence_; }

    std::optional<FloatingPlacement> placement() const;
    std::vector<FloatingPlacement::Display> displays() const;
    // The screens changed: the card moves to a screen that is still there.
    void screensChanged();
    // A fresh menu: capture the moment, open the post office, the size, the style, hide.
    QMenu* contextMenu();
    void click(int count, bool dragged);
    // The single click's reaction once the double-click interval passed.
    void completeSingleClick(Instant at, bool surfaceVisible, bool displayAsleep);
    // A bond performance may play on the visible, awake pet.
    bool canPerform(int hearts, bool wearingNightcap) const;
    void beganAbsence(FloatingAbsence::Reason reason);
    void endedAbsence(FloatingAbsence::Reason reason);
    void captureMoment();
    void selectScale(const QString& raw);
    void selectStripHeight(const QString& raw);
    void selectStyle(const QString& raw);
    // Once ever, a card user with two hearts hears of the road strip, when the card is seen and idle.
    void showRoadStripHintIfReady();

  private:
    void showCard();
    void showRoadStrip();
    void presentStripSpeech();
    void stripPointer(std::optional<QPointF> at, double time);
    void closeSurface();
    QRectF placedFrame() const;
    // The card outside a reaction: the normal size, or wider or taller for its status.
    QSizeF cardSize() const;
    // The card's status took another size: the panel follows, keeping the edge it is anchored to.
    void followCardSize();
    QRectF visibleFrameOf(const QRectF& frame) const;
    std::optional<FloatingPlacement::Display> displayOf(const QRectF& frame) const;
    void recordPlacement();
    void storePlacement(const FloatingPlacement& placement);
    void resize();
    void showReaction();
    void restoreFrame();
    void pointer(std::optional<QPointF> at, double time);
    // `at` in the card's coordinates at scale 1; `scale` how many screen points one of them is.
    void forwardPointer(std::optional<QPointF> at, bool moving, double scale);
    void pointerLeft();
    void playWelcomeIfVisible();
    void observeMovement();
    void observeNightcap();
    void putOnNightcap();
    bool isPetVisible() const;
    bool nightcap() const;
    double monotonic() const;
    void setFrame(const QRectF& frame);

    AppModel& model_;
    Options options_;
    std::unique_ptr<RunLoopClock> ownReactionTimers_;
    std::unique_ptr<BondFlows> bond_;
    std::unique_ptr<LetterFlows> letters_;
    std::unique_ptr<JourneyFlows> journey_;
    std::unique_ptr<InventoryFlows> inventory_;
    std::unique_ptr<WardrobeFlows> wardrobe_;  // what the card's pet wears
    std::unique_ptr<FloatingSpeech> speech_;
    std::unique_ptr<FloatingReactions> reactions_;
    std::unique_ptr<FloatingInteraction> interaction_;
    std::unique_ptr<ViewTimer> clickTimer_;
    QPointer<QWidget> panel_;
    FloatingView* card_ = nullptr;
    PanelHostView* host_ = nullptr;
    QPointer<QWidget> momentWindow_;
    FloatingAbsence absence_;
    bool wearingNightcap_ = false;
    bool followedMoving_ = false;  // the scan's `isMoving` the gait was last set for
    std::optional<double> welcomeDeadline_;
    std::optional<FloatingPlacement> remembered_;  // the last place recorded in this run
    std::optional<QRectF> normalFrame_;
    std::optional<QRectF> speechFrame_;
    std::unique_ptr<RoadStripSurface> strip_;
    std::unique_ptr<RunLoopTimer> hintTimer_;
    std::unique_ptr<QWidget> standingWindow_;  // until the card moves in
};

}  // namespace roam::app
