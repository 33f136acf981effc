/*
 * Keeps one set of two flags for the whole process, displays asleep and motion reduced, and runs
 * the registered actions when either one flips. Session events drive the sleep flag through its
 * setter. The actions receive no value, so a listener asks for the current verdict again, which
 * joins both flags with the state of the view's own window.
 */
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"

#include <vector>

#include "TallyRoam/Platform/SessionEvents.hpp"

namespace roam::app {

DisplaySleepMonitor& DisplaySleepMonitor::shared() {
    static DisplaySleepMonitor monitor;
    return monitor;
}

void DisplaySleepMonitor::setAsleep(bool asleep) {
    // A lock followed by sleep sets true twice; the second call ends here, so listeners run once.
    if (asleep == asleep_)
        return;
    asleep_ = asleep;
    notify();
}

void DisplaySleepMonitor::setReducesMotion(bool reduces) {
    if (reduces == reducesMotion_)
        return;
    reducesMotion_ = reduces;
    notify();
}

void DisplaySleepMonitor::follow(SessionEvents& events) {
    QObject::connect(&events, &SessionEvents::willSleep, [this] { setAsleep(true); });
    QObject::connect(&events, &SessionEvents::screenLocked, [this] { setAsleep(true); });
    QObject::connect(&events, &SessionEvents::didWake, [this] { setAsleep(false); });
    QObject::connect(&events, &SessionEvents::screenUnlocked, [this] { setAsleep(false); });
}

namespace {

constexpr const char* unseenProperty = "tallyRoamUnseen";

}  // namespace

bool DisplaySleepMonitor::motionAllowed(const QWidget& view) const {
    const QWidget* window = view.window();
    // Qt still counts a widget in a minimised window as visible, hence the separate check.
    return !asleep_ && !reducesMotion_ && view.isVisible() && !window->isMinimized() &&
           !window->property(unseenProperty).toBool();
}

void DisplaySleepMonitor::markUnseen(QWidget& window) {
    window.setProperty(unseenProperty, true);
}

void DisplaySleepMonitor::listen(QObject* owner, std::function<void()> action) {
    listeners_[owner] = Entry{owner, std::move(action)};
}

void DisplaySleepMonitor::removeObserver(const QObject* owner) {
    listeners_.erase(owner);
}

void DisplaySleepMonitor::notify() {
    // The listeners as they stood at the change: an action may register or remove others.
    std::vector<std::pair<const QObject*, Entry>> visit(listeners_.begin(), listeners_.end());
    for (auto& [key, entry] : visit) {
        // The owner was destroyed without unregistering; its address now serves only as the map
        // key.
        if (entry.owner.isNull()) {
            listeners_.erase(key);
            continue;
        }
        entry.action();
    }
}

}  // namespace roam::app
