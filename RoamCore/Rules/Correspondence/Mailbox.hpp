#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam {

// The one list of letters the mail views, the unread counters and read marking work on: the
// journey's own letters, with what reached the user through the hub tucked into the letter that
// arrived on the same delivery day, or shown as a letter of kind `stray` of its own. Never stored;
// rebuilt from the journey on every call, so an unchanged journey always gives the same entries.
namespace Mailbox {

// Ids of stand-alone entries: the source's first id plus the enclosure's position in its list.
// Journey letters have positive ids, so no two ranges meet for any list shorter than 2^61.
inline constexpr std::int64_t firstStrayReplyId = -1;                     // counts down: -1, -2, …
inline constexpr std::int64_t firstTransitCardId = -2305843009213693952;  // -2^61
inline constexpr std::int64_t firstPenPalCardId = -4611686018427387904;   // -2^62
inline constexpr std::int64_t firstReceiptId = std::numeric_limits<std::int64_t>::min();

// The journey's letters in stored order, with enclosures added, then the stand-alone entries.
// The user's own pen-pal cards, and any card or stray reply without a delivery, are not listed.
std::vector<Letter> letters(const JourneyState& journey);

// What `letters` adds to the journey's own letters, for a reader that lists the mailbox without copying
// the letters that carry nothing: each letter carrying an enclosure, as the mailbox shows it, under its
// position among the journey's letters, and the stand-alone entries in the mailbox's order.
struct Additions {
    std::map<std::size_t, Letter> carriers;
    std::vector<Letter> entries;
};
Additions additions(const JourneyState& journey);

// The one entry of `letters` with this id (the first, as a search of the list finds it), built alone:
// a read of one letter copies that letter only. Nothing for an id the mailbox does not list.
std::optional<Letter> entry(const JourneyState& journey, std::int64_t id);

// The entry with this id that `letters` delivered by `now` would show first, newest delivery first:
// the latest delivered, the first listed at equal moments. Built alone, as `entry` is.
std::optional<Letter> deliveredEntry(const JourneyState& journey, std::int64_t id, Instant now);

// How many entries of `letters` are delivered by `now` and unread in the mailbox, without building them.
std::int64_t unreadCount(const JourneyState& journey, Instant now);
// How many entries of `letters` are delivered by `now`, without building them.
std::int64_t listedCount(const JourneyState& journey, Instant now);
// The first moment after `now` at which an entry of `letters` is delivered: until then what the mailbox
// lists and counts stays as it is for this journey. None when nothing more is on its way.
std::optional<Instant> nextDelivery(const JourneyState& journey, Instant now);

// A stray reply with an unread delivery, or a receipt with one; a reply without a delivery never counts.
bool hasUnreadStrayCards(const Letter& letter);
// A pen-pal card without a delivery, or with an unread one.
bool hasUnreadPenPalCards(const Letter& letter);
bool hasUnreadTransitEncounterCards(const Letter& letter);
// The letter itself unread, or anything it carries.
bool isUnreadInMailbox(const Letter& letter);

// Marks the first unread incoming pen-pal card `cardId` read, once a mailbox entry delivered by `now`
// carries it. False, changing nothing, for an unknown, undelivered or already read card.
bool markPenPalCardRead(JourneyState& journey, const Uuid& cardId, Instant now);

// Marks the first unread transit encounter card `cardId` read, once a mailbox entry delivered by `now`
// carries it: a card counts as read only after it has been shown. False, changing nothing, otherwise.
bool markTransitEncounterCardRead(JourneyState& journey, const Uuid& cardId, Instant now);

}  // namespace Mailbox

}  // namespace roam
