#pragma once

// What the pointer does over the floating pet, turned into its small reactions: it greets a slow
// arrival and startles at a rush, turns towards the pointer, enjoys a rub (and turns shy when rubbed
// too often), wonders when the pointer rests, dozes under its nightcap, looks back while walking,
// nuzzles a pointer that stays near, cheers at new mail and glows after a bond point. It also holds the
// card's short-lived display state (the detail view, the mail mark, the envelope, the one-off line).
// Pointer positions are in the card's coordinates at scale 1; times are seconds of system uptime.
//
//     interaction.pointer(QPointF(20, 24), uptime, PetForm::hatchling, {.moving = true});
//     view.setCue(interaction.cue());
//
//     interaction.play(PetCue::Kind::seeOff, interaction.uptime(), true);
//
//     show = interaction.playRoadShow(reactions.roadShowRequest(), reactions, clock);  // drop to stop

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "RoamCore/Records/Care/BondState.hpp"
#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Records/Pixels/PetCue.hpp"
#include "RoamCore/Records/Pixels/RoadShowFrame.hpp"
#include "TallyRoam/Flows/Presence/FloatingReactions.hpp"
#include "TallyRoam/Views/Sprites/ViewTimers.hpp"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

namespace roam::app {

// Recognises a rub: the pointer stroking back and forth over the sprite, two reversals within 1.5 s.
struct RubDetector {
    static constexpr double minimumStroke = 5;
    std::optional<double> anchor;
    double direction = 0;
    std::vector<double> reversals;

    bool move(double x, double time);
    void reset() { *this = {}; }
};

class FloatingInteraction final : public QObject, public ReactionStage {
    Q_OBJECT

  public:
    class RoadShow;
    static constexpr double rushSpeed = 1500;  // points a second
    struct Services {
        ViewTimers* timers = nullptr;      // none: Qt's
        std::function<double()> uptime{};  // none: the process's monotonic clock
        std::function<bool()> buttonsHeld{};  // none: the desktop's mouse buttons
    };
    struct PointerContext {
        bool nightcap = false;
        bool moving = false;  // the pet walks on its journey
        double scale = 1;     // the card's size factor, to judge the pointer's speed on screen
        std::function<bool()> canNuzzle = {};        // none: no nuzzle now
        std::function<bool()> canSayGoodMorning = {};  // asked only when the pointer comes in
    };

    explicit FloatingInteraction(std::function<void(BondSource)> onBond = {});
    FloatingInteraction(std::function<void(BondSource)> onBond, Services services);
    ~FloatingInteraction() override;

    // `at` none: the pointer left the pet.
    void pointer(std::optional<QPointF> at, double time, PetForm form, const PointerContext& context);
    // A mouse button went down: the pending wonder and nuzzle are off.
    void pressed();
    void resetGesture();
    void unreadChanged(std::int64_t from, std::int64_t to);
    void bonded(bool filledToday);
    // `at` is on the monotonic clock.
    void updateMovement(bool moving, double at, bool canStretch);
    // Plays a cue through the per-kind cool-downs; true when it was accepted.
    bool play(PetCue::Kind kind, double time, std::optional<bool> towardsLeft = std::nullopt);
    double uptime() const;
    // Seconds on the process's monotonic clock, which keeps running while the machine sleeps.
    static double processUptime();
    // Starts one road show: it waits for the request's ready time on `clock` (the model's), takes the
    // day's show from `reactions` and steps through its frames. Dropping the result ends it at once; a
    // show another caller started later takes over and keeps its own frame. None without a request.
    std::unique_ptr<RoadShow> playRoadShow(std::optional<RoadShowRequest> request,
                                           FloatingReactions& reactions, AppModel::Clock clock);
    // The road-show frame to draw now.
    const std::optional<RoadShowFrame>& roadShowFrame() const { return roadShowFrame_; }

    // ReactionStage
    const std::optional<FloatingLine>& specialLine() const override { return specialLine_; }
    void setSpecialLine(std::optional<FloatingLine> line) override;
    void emitCue(PetCue::Kind kind) override { play(kind, uptime()); }

    const std::optional<bool>& facingLeft() const { return facingLeft_; }
    const std::optional<PetCue>& cue() const { return cue_; }
    const std::optional<bool>& spriteMoving() const { return spriteMoving_; }
    bool showsDetail() const { return showsDetail_; }
    bool mailFocused() const { return mailFocused_; }
    bool showsEnvelope() const { return showsEnvelope_; }
    bool asleep() const { return asleep_; }
    void setAsleep(bool asleep) { asleep_ = asleep; }
    // Where the card drew the unread mark, in its coordinates at scale 1; none: it shows none.
    const std::optional<QRectF>& mailMarkFrame() const { return mailMarkFrame_; }
    void setMailMarkFrame(std::optional<QRectF> frame) { mailMarkFrame_ = frame; }
    // The detail and the mail count shown without the pointer's gestures (pictures of the card).
    void showDisplay(bool showsDetail, bool mailFocused);
    void cancelFond();

  signals:
    // Something the card draws changed.
    void changed();

  private:
    struct Arrival {
        QPointF point;
        double time = 0;
        bool playedMorning = false;
    };
    // Records the cue's time when its cool-down allows; the bond report of pet, shy and greet too.
    bool allow(PetCue::Kind kind, double time);
    void pointerLeft();
    void pointerRested();
    void pointerStayedStill();
    void showDetailIfDue();
    void petOrShy(double time);
    template <typename T>
    void assign(T& field, T value);
    std::unique_ptr<ViewTimer> makeTimer();

    std::function<void(BondSource)> onBond_;
    ViewTimers& timers_;
    std::function<double()> uptime_;
    std::function<bool()> buttonsHeld_;

    std::optional<bool> facingLeft_;
    std::optional<PetCue> cue_;
    std::optional<bool> spriteMoving_;
    std::optional<FloatingLine> specialLine_;
    std::optional<RoadShowFrame> roadShowFrame_;
    bool showsDetail_ = false;
    bool mailFocused_ = false;
    bool showsEnvelope_ = false;

    std::optional<QRectF> mailMarkFrame_;
    bool inside_ = false;
    bool detailDue_ = false;
    std::optional<Arrival> arrival_;
    RubDetector rub_;
    std::vector<double> pats_;
    std::map<PetCue::Kind, double> lastCue_;
    std::optional<double> stoppedAt_;
    std::optional<std::uint64_t> runningRoadShow_;
    std::uint64_t roadShowsStarted_ = 0;
    bool asleep_ = false;
    std::unique_ptr<ViewTimer> detailTimer_;
    std::unique_ptr<ViewTimer> stillTimer_;
    std::unique_ptr<ViewTimer> nuzzleTimer_;
    std::unique_ptr<ViewTimer> envelopeTimer_;
    std::unique_ptr<ViewTimer> fondTimer_;
};

// A road show on its way (see playRoadShow).
class FloatingInteraction::RoadShow {
  public:
    RoadShow(FloatingInteraction& stage, RoadShowRequest request, FloatingReactions& reactions,
             AppModel::Clock clock);
    ~RoadShow();
    RoadShow(const RoadShow&) = delete;
    RoadShow& operator=(const RoadShow&) = delete;

  private:
    void begin();
    void step(std::size_t index);
    void finish();

    QPointer<FloatingInteraction> stage_;
    RoadShowRequest request_;
    FloatingReactions& reactions_;
    std::unique_ptr<ViewTimer> timer_;
    std::vector<std::pair<RoadShowFrame, double>> steps_;
    std::optional<std::uint64_t> identity_;
};

}  // namespace roam::app
