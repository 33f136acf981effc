/*
 * Recounts the mail on each record and keeps the kinds of change in a ring indexed by stamp, which
 * changedSince merges for a reader.
 */
#include "TallyRoam/Model/JourneyDigest.hpp"

#include "RoamCore/Rules/Correspondence/Mailbox.hpp"

namespace roam::app {

unsigned JourneyDigest::changedSince(std::uint64_t since) const {
    if (since >= stamp)
        return 0;
    // At stamp 100, a reader at 36 still gets the exact kinds, from slots 37 to 100; one at 35
    // would need a slot already overwritten, so it is told everything.
    if (stamp - since > remembered)
        return everything;
    unsigned changes = 0;
    for (std::uint64_t s = since + 1; s <= stamp; ++s)
        changes |= history_[s % remembered];
    return changes;
}

unsigned JourneyDigest::record(unsigned changes, const std::optional<JourneyState>& state, Instant now,
                               std::uint64_t modelRevision) {
    const std::int64_t unreadNow = state ? Mailbox::unreadCount(*state, now) : 0;
    const std::int64_t listedNow = state ? Mailbox::listedCount(*state, now) : 0;
    const std::optional<Instant> next = state ? Mailbox::nextDelivery(*state, now) : std::nullopt;
    if (unreadNow != unreadCount)
        changes |= unread | mail;
    if (listedNow != listedCount || next != nextDelivery)
        changes |= mail;
    revision = modelRevision;
    countedAt = now;
    unreadCount = unreadNow;
    listedCount = listedNow;
    nextDelivery = next;
    if (changes != 0) {
        ++stamp;
        history_[stamp % remembered] = changes;
    }
    return changes;
}

}  // namespace roam::app
