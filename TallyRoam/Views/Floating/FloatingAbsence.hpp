#pragma once

// Whether the user is away from the machine (it sleeps, or the screen is locked) and whether they have
// just come back from a long absence, which the floating pet greets. Times are seconds on a monotonic
// clock that keeps running while the machine sleeps.
//
//     absence.began(FloatingAbsence::Reason::lock, now);
//     if (absence.returned(FloatingAbsence::Reason::lock, later)) greet();

#include <optional>
#include <set>

namespace roam::app {

struct FloatingAbsence {
    enum class Reason { sleep, lock };
    static constexpr double longAbsence = 1800;  // seconds

    std::set<Reason> reasons;
    std::optional<double> leftAt;

    bool away() const { return !reasons.empty(); }
    // A reason that arrives while another goes on keeps the earlier start.
    void began(Reason reason, double now) {
        if (reasons.empty())
            leftAt = now;
        reasons.insert(reason);
    }
    // Ends one reason; true when that was the last one and the absence lasted at least 30 minutes.
    bool returned(Reason reason, double now) {
        if (reasons.erase(reason) == 0 || !reasons.empty() || !leftAt)
            return false;
        const double left = *leftAt;
        leftAt.reset();
        return now - left >= longAbsence;
    }
};

}  // namespace roam::app
