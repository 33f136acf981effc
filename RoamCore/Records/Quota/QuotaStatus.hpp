#pragma once

#include <iosfwd>
#include <optional>
#include <variant>

#include "RoamCore/Records/Quota/QuotaUnavailable.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

// The state of one quota source as the user sees it.
//
//     QuotaStatus status = QuotaStatus::rateLimited(retryAt);
//     if (const auto* limited = status.get<QuotaStatus::RateLimited>()) … limited->until …
struct QuotaStatus {
    enum class Kind { stale, rateLimited, unavailable, notLinked, ok, expired };

    // The last attempt failed; the readings of the last good read are still shown.
    struct Stale {
        Instant lastGoodAt;
        bool operator==(const Stale&) const = default;
    };
    // The provider asked to wait; `until` when it said how long.
    struct RateLimited {
        std::optional<Instant> until;
        bool operator==(const RateLimited&) const = default;
    };
    struct Unavailable {
        QuotaUnavailable reason = QuotaUnavailable::network;
        bool operator==(const Unavailable&) const = default;
    };
    struct NotLinked {
        bool operator==(const NotLinked&) const = default;
    };
    struct Ok {
        bool operator==(const Ok&) const = default;
    };
    // The provider refused the credential.
    struct Expired {
        bool operator==(const Expired&) const = default;
    };

    // In the order of Kind.
    std::variant<Stale, RateLimited, Unavailable, NotLinked, Ok, Expired> value = NotLinked{};

    static QuotaStatus stale(Instant lastGoodAt) { return {Stale{lastGoodAt}}; }
    static QuotaStatus rateLimited(std::optional<Instant> until) { return {RateLimited{until}}; }
    static QuotaStatus unavailable(QuotaUnavailable reason) { return {Unavailable{reason}}; }
    static QuotaStatus notLinked() { return {NotLinked{}}; }
    static QuotaStatus ok() { return {Ok{}}; }
    static QuotaStatus expired() { return {Expired{}}; }

    Kind kind() const { return static_cast<Kind>(value.index()); }
    // The case's payload, or null in any other case.
    template <class Case>
    const Case* get() const {
        return std::get_if<Case>(&value);
    }

    // Same case, equal payloads: an absent `until` equals only an absent `until`.
    bool operator==(const QuotaStatus&) const = default;
};

// "ok", "stale(lastGoodAt: 12.5)", "rateLimited(until: none)", "unavailable(network)" …
std::ostream& operator<<(std::ostream& out, const QuotaStatus& status);

}  // namespace roam
