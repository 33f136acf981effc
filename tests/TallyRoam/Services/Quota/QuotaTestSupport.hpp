#pragma once

// What the quota runtime's tests share: a clock the test moves, a schedule whose timers the test
// fires, a home folder holding both coding tools' logins, and the provider server.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TallyRoam/Services/Quota/QuotaRuntime.hpp"

namespace roam::app::testsupport {

// Read on the runtime's worker threads too.
struct TestClock {
    std::shared_ptr<std::atomic<double>> seconds = std::make_shared<std::atomic<double>>(800'000'000);

    Instant now() const { return Instant{seconds->load()}; }
    void advance(double by) const { seconds->store(seconds->load() + by); }
    QuotaRuntime::Clock clock() const {
        return [seconds = seconds] { return Instant{seconds->load()}; };
    }
};

// Timers that wait for the test: it sees each delay and fires the timer when it likes.
struct TestSchedule {
    struct Timer {
        std::chrono::milliseconds delay;
        std::function<void()> fire;
    };
    std::shared_ptr<std::vector<Timer>> timers = std::make_shared<std::vector<Timer>>();

    QuotaRuntime::Schedule schedule() const {
        return [timers = timers](std::chrono::milliseconds delay, std::function<void()> fire) {
            timers->push_back({delay, std::move(fire)});
        };
    }
    // Fires the oldest timer not yet fired; false when there is none.
    bool fireNext() const {
        if (timers->empty())
            return false;
        const Timer timer = timers->front();
        timers->erase(timers->begin());
        timer.fire();
        return true;
    }
};

inline constexpr const char* codexToken = "codex-secret-3f9a1c7e";
inline constexpr const char* claudeToken = "claude-secret-b84d20aa";

// Writes both tools' logins, with the tokens above, where they keep them under `home`.
void writeLogins(const std::filesystem::path& home);

}  // namespace roam::app::testsupport
