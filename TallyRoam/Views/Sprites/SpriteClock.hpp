#pragma once

// One frame clock for every pet on screen: a repeating timer per cadence, however many pets walk,
// running only while some view is subscribed. A view subscribes when its motion is allowed and
// unsubscribes when it is hidden, its window is minimised, the displays sleep or motion is reduced,
// so a locked screen leaves no timer running.
//
//     SpriteClock::shared().subscribe(this, moving ? SpriteClock::Cadence::moving :
//     SpriteClock::Cadence::idle);

#include <array>
#include <chrono>
#include <map>
#include <memory>

#include "TallyRoam/Views/Sprites/ViewTimers.hpp"

#include <QPointer>

namespace roam::app {

// What the clock reads and changes on a pet view.
class SpriteClockSubscriber {
  public:
    virtual ~SpriteClockSubscriber() = default;
    virtual QObject* clockOwner() = 0;  // held weakly: a released view is dropped on the next tick
    // The pose pauses walking or a road-show frame is on show: the frame stays.
    virtual bool holdsFrame() const = 0;
    // Rain keeps falling while the pet stands still (raining, and the view's motion not reduced).
    virtual bool rainFalls() const = 0;
    virtual void advanceFrame() = 0;  // the frame counter goes up by one and the view redraws
    virtual void redisplay() = 0;
};

class SpriteClock {
  public:
    enum class Cadence { idle, moving };
    static constexpr std::array<Cadence, 2> cadences{Cadence::idle, Cadence::moving};
    static ViewTimer::Schedule schedule(Cadence cadence);

    explicit SpriteClock(ViewTimers& timers = ViewTimers::qt());
    static SpriteClock& shared();

    // Ticks the view on this cadence and on no other.
    void subscribe(SpriteClockSubscriber* view, Cadence cadence);
    void unsubscribe(SpriteClockSubscriber* view);
    // Run by the cadence's timer.
    void tick(Cadence cadence);

    bool isRunning(Cadence cadence) const;
    std::size_t subscriberCount(Cadence cadence) const;

  private:
    struct Entry {
        QPointer<QObject> owner;
        SpriteClockSubscriber* view = nullptr;
    };
    void remove(SpriteClockSubscriber* view, Cadence cadence);
    void stopIfIdle(Cadence cadence);

    ViewTimers& timers_;
    std::array<std::map<SpriteClockSubscriber*, Entry>, 2> subscribers_;
    std::array<std::unique_ptr<ViewTimer>, 2> running_;
};

}  // namespace roam::app
