#pragma once

#include <iosfwd>
#include <optional>
#include <variant>
#include <vector>

#include "RoamCore/Records/Quota/QuotaReading.hpp"
#include "RoamCore/Records/Quota/QuotaStatus.hpp"
#include "RoamCore/Records/Quota/QuotaUnavailable.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::app {

// Why the latest read of a source gave no reading.
struct QuotaFailure {
    // The same cases as the statuses they become: a 429 with when to ask again (when known), a reason,
    // or a refused credential (401 or 403).
    using RateLimited = QuotaStatus::RateLimited;
    using Unavailable = QuotaStatus::Unavailable;
    using Expired = QuotaStatus::Expired;

    std::variant<RateLimited, Unavailable, Expired> value = Unavailable{};

    static QuotaFailure rateLimited(std::optional<Instant> until) { return {RateLimited{until}}; }
    static QuotaFailure unavailable(QuotaUnavailable reason) { return {Unavailable{reason}}; }
    static QuotaFailure expired() { return {Expired{}}; }

    template <class Case>
    const Case* get() const {
        return std::get_if<Case>(&value);
    }
    bool operator==(const QuotaFailure&) const = default;
};

// What one read brought back to the main thread.
struct QuotaOutcome {
    struct Success {
        std::vector<QuotaReading> readings;  // one for a provider, one or more for other tools
        bool operator==(const Success&) const = default;
    };
    // The read was cancelled; nothing of it is applied.
    struct Cancelled {
        bool operator==(const Cancelled&) const = default;
    };

    std::variant<Success, QuotaFailure, Cancelled> value = Cancelled{};

    static QuotaOutcome success(std::vector<QuotaReading> readings) { return {Success{std::move(readings)}}; }
    static QuotaOutcome failure(QuotaFailure failure) { return {failure}; }
    static QuotaOutcome cancelled() { return {Cancelled{}}; }

    template <class Case>
    const Case* get() const {
        return std::get_if<Case>(&value);
    }
    bool operator==(const QuotaOutcome&) const = default;
};

// "rateLimited(until: 12.5)", "unavailable(timedOut)", "expired"; and "success(2 readings)",
// "cancelled" or a failure's text, for test messages.
std::ostream& operator<<(std::ostream& out, const QuotaFailure& failure);
std::ostream& operator<<(std::ostream& out, const QuotaOutcome& outcome);

}  // namespace roam::app
