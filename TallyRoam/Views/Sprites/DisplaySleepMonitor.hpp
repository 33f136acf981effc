#pragma once

// Whether anybody can see an animation: the displays asleep or the screen locked stop every loop,
// and so does the user's wish for less motion. Views register a callback and restart or stop their
// timers when either changes.
//
//     DisplaySleepMonitor::shared().listen(this, [this] { restartTimer(); });

#include <functional>
#include <map>

#include <QPointer>
#include <QWidget>

namespace roam::app {

class SessionEvents;

class DisplaySleepMonitor {
  public:
    static DisplaySleepMonitor& shared();

    bool isAsleep() const { return asleep_; }
    // A change runs every listener whose owner still exists and forgets the others.
    void setAsleep(bool asleep);
    // The desktop's reduce-motion wish (off unless the shell says otherwise).
    bool reducesMotion() const { return reducesMotion_; }
    void setReducesMotion(bool reduces);
    // Sleep and the screen lock count as asleep; waking and unlocking as awake.
    void follow(SessionEvents& events);

    // Whether a view may animate now: shown in a window that is not minimised and not marked unseen,
    // the displays awake, motion not reduced.
    bool motionAllowed(const QWidget& view) const;
    // Marks a window nobody can see (the offscreen renderer's): its views stand still on frame 0, so a
    // render does not depend on the moment it was taken.
    static void markUnseen(QWidget& window);

    // One entry per owner: a second call replaces the first. The owner is held weakly.
    void listen(QObject* owner, std::function<void()> action);
    void removeObserver(const QObject* owner);

  private:
    struct Entry {
        QPointer<QObject> owner;
        std::function<void()> action;
    };
    void notify();

    bool asleep_ = false;
    bool reducesMotion_ = false;
    std::map<const QObject*, Entry> listeners_;
};

}  // namespace roam::app
