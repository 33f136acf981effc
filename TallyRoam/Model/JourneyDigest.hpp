#pragma once

// What the pet's surfaces show of the journey's mail, worked out once per change of the model and read
// by all of them (the card, the road strip, the notch, the status menu, the main window's mail mark and
// the widget): the unread count by the mailbox's own rule, how many entries the mailbox lists, and when
// the next one is delivered, until which the clock changes none of it. Each change of the model raises
// the digest's stamp and notes what kind it was, so a view keeps the stamp it last read and asks what
// changed since, and skips the work nothing it shows needs.
//
//     const JourneyDigest& digest = model.digest();
//     if (digest.changedSince(seen_) & (JourneyDigest::journey | JourneyDigest::catalog)) rebuild();
//     seen_ = digest.stamp;

#include <array>
#include <cstdint>
#include <optional>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::app {

struct JourneyDigest {
    // The kinds of change, a bit each.
    enum Change : unsigned {
        journey = 1U << 0,  // the journey was replaced
        care = 1U << 1,     // the pet's record was replaced
        catalog = 1U << 2,  // the content was replaced
        mail = 1U << 3,     // what the mailbox lists or counts: a letter came, was written or read
        unread = 1U << 4,   // the unread count itself
    };
    static constexpr unsigned everything = journey | care | catalog | mail | unread;
    // How many stamps back `changedSince` can tell apart.
    static constexpr std::uint64_t remembered = 64;

    std::uint64_t stamp = 0;              // raised by every change
    std::uint64_t revision = 0;           // the model's revision the digest was made at
    Instant countedAt;                    // the moment the counts below hold for
    std::int64_t unreadCount = 0;         // delivered entries unread in the mailbox
    std::int64_t listedCount = 0;         // delivered entries the mailbox lists
    std::optional<Instant> nextDelivery;  // the next entry's delivery after `countedAt`

    // Every kind of change made after the digest of stamp `since` (none for the current stamp); all of
    // them when that one is too old to tell.
    unsigned changedSince(std::uint64_t since) const;

    // The counts no longer hold at `now`: a delivery has come, or the clock went back.
    bool stale(Instant now) const { return now < countedAt || (nextDelivery && !(now < *nextDelivery)); }

    // Counts again for the journey `state` at `now` and records one change of the kinds `changes` and of what
    // the counts show moved; a change of no kind leaves the stamp as it is. The kinds recorded.
    unsigned record(unsigned changes, const std::optional<JourneyState>& state, Instant now,
                    std::uint64_t modelRevision);

  private:
    std::array<unsigned, remembered> history_{};  // the kinds of stamp s at s % remembered
};

}  // namespace roam::app
