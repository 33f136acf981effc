/*
 * Steps pet views on repeating timers, one per cadence, each with its own map of subscribers.
 * Subscribing moves a view into one map and starts that timer if it stands still. A tick then
 * visits the map's entries and advances the frame, redraws for rain or leaves the view alone.
 * Removals end in a check that stops the timer once its map is empty, and the next subscription
 * starts it again.
 */
#include "TallyRoam/Views/Sprites/SpriteClock.hpp"

#include <vector>

namespace roam::app {

namespace {

std::size_t slot(SpriteClock::Cadence cadence) {
    return static_cast<std::size_t>(cadence);
}

}  // namespace

ViewTimer::Schedule SpriteClock::schedule(Cadence cadence) {
    using std::chrono::milliseconds;
    // A walk steps twice as fast as a resting pet breathes.
    if (cadence == Cadence::moving)
        return {.interval = milliseconds(400), .tolerance = milliseconds(100), .repeats = true};
    return {.interval = milliseconds(800), .tolerance = milliseconds(200), .repeats = true};
}

SpriteClock::SpriteClock(ViewTimers& timers) : timers_(timers) {}

SpriteClock& SpriteClock::shared() {
    static SpriteClock clock;
    return clock;
}

void SpriteClock::remove(SpriteClockSubscriber* view, Cadence cadence) {
    subscribers_[slot(cadence)].erase(view);
    stopIfIdle(cadence);
}

void SpriteClock::stopIfIdle(Cadence cadence) {
    if (!subscribers_[slot(cadence)].empty())
        return;
    // Stopped, not destroyed: this may run inside the timer's own callback.
    if (running_[slot(cadence)])
        running_[slot(cadence)]->stop();
}

void SpriteClock::subscribe(SpriteClockSubscriber* view, Cadence cadence) {
    for (const Cadence other : cadences)
        if (other != cadence)
            remove(view, other);
    // Keyed by the view's address, so subscribing again replaces the entry and never doubles the
    // ticks.
    subscribers_[slot(cadence)][view] = Entry{view->clockOwner(), view};
    auto& timer = running_[slot(cadence)];
    if (!timer)
        timer = timers_.make();
    // A running timer is left alone: restarting it would delay the next frame of the views already
    // on it.
    if (timer->isActive())
        return;
    timer->start(schedule(cadence), [this, cadence] { tick(cadence); });
}

void SpriteClock::unsubscribe(SpriteClockSubscriber* view) {
    for (const Cadence cadence : cadences)
        remove(view, cadence);
}

void SpriteClock::tick(Cadence cadence) {
    auto& entries = subscribers_[slot(cadence)];
    // The entries as they stood when the tick began; a view may unsubscribe while it redraws.
    std::vector<Entry> visit;
    visit.reserve(entries.size());
    for (const auto& [view, entry] : entries)
        visit.push_back(entry);
    for (const Entry& entry : visit) {
        // The owner is tested before the view pointer is used: once the owner is gone that pointer
        // dangles and serves only as a map key.
        if (entry.owner.isNull()) {
            entries.erase(entry.view);
            continue;
        }
        // A view visited earlier in this tick may have unsubscribed this one.
        if (!entries.contains(entry.view))
            continue;
        if (!entry.view->holdsFrame())
            entry.view->advanceFrame();
        else if (entry.view->rainFalls())
            entry.view->redisplay();
    }
    stopIfIdle(cadence);
}

bool SpriteClock::isRunning(Cadence cadence) const {
    return running_[slot(cadence)] && running_[slot(cadence)]->isActive();
}

std::size_t SpriteClock::subscriberCount(Cadence cadence) const {
    return subscribers_[slot(cadence)].size();
}

}  // namespace roam::app
