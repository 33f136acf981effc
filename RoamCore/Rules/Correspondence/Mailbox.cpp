#include "RoamCore/Rules/Correspondence/Mailbox.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "RoamCore/Aggregates/Journey/LetterIndex.hpp"

namespace roam {

namespace {

// A delivery whose day holds the moment `at`: only a letter delivered then can carry it.
bool dayHolds(const StrayLetter::Delivery& delivery, double at) {
    const double start = delivery.day.start.seconds;
    return !(at < start) && at < start + delivery.day.duration;
}

// The stored letter that arrived on the enclosure's delivery day: the earliest delivered that day,
// the first stored at equal moments. Stand-alone entries never carry anything.
std::optional<std::size_t> carrier(const JourneyState& journey, const StrayLetter::Delivery& delivery) {
    const double start = delivery.day.start.seconds;
    return journey.letterIndex().firstDeliveredWithin(journey, start, start + delivery.day.duration);
}

// The day's own letters: a transit encounter card rides with one of them.
bool isDayLetter(const LetterIndex::Entry& entry) {
    return entry.kind == Letter::Kind::daily ||
           (entry.kind == Letter::Kind::postcard && !entry.has(LetterIndex::Part::encounter));
}

// A transit encounter card rides with the day's own letter of its passage day: the first stored one.
bool carriesTransitCard(const Letter& letter, const TransitEncounterCard& card) {
    const bool dayLetter =
        letter.kind == Letter::Kind::daily || (letter.kind == Letter::Kind::postcard && !letter.encounter);
    return letter.date == card.passageDay && dayLetter && dayHolds(card.delivery, letter.deliverAt.seconds);
}

std::optional<std::size_t> transitCarrier(const JourneyState& journey, const TransitEncounterCard& card) {
    LetterIndex& index = journey.letterIndex();
    const double start = card.delivery.day.start.seconds;
    const std::vector<LetterIndex::Entry>& entries = index.entries(journey);
    std::optional<std::size_t> first;
    for (const std::size_t position :
         index.deliveredWithin(journey, start, start + card.delivery.day.duration))
        if ((!first || position < *first) && isDayLetter(entries[position]) &&
            journey.letters[position].date == card.passageDay)
            first = position;
    return first;
}

// Stray replies and pen-pal cards without these never reach the mailbox.
bool listed(const StrayLetter& stray) {
    return stray.delivery && stray.replyDate;
}

bool listed(const PenPalCard& card) {
    return card.delivery && card.receivedDate;
}

Letter standAlone(const JourneyState& journey, std::int64_t id, std::string date, std::string cityId,
                  const LocalizedText& texts, const StrayLetter::Delivery& delivery) {
    Letter letter;
    letter.id = id;
    letter.kind = Letter::Kind::stray;
    letter.date = std::move(date);
    letter.pet = journey.pet;
    letter.cityId = std::move(cityId);
    letter.texts = texts;
    letter.deliverAt = delivery.deliverAt;
    letter.read = delivery.read;
    letter.enrichmentDone = true;
    return letter;
}

template <class T>
void appendTo(HeapOptional<std::vector<T>>& list, const T& item) {
    if (!list)
        list.emplace();
    list->push_back(item);
}

bool isUnread(const StrayLetter::Delivery& delivery) {
    return !delivery.read;
}

// The stand-alone entries, one for each kind of enclosure that found no letter to ride with.
Letter strayEntry(const JourneyState& journey, std::size_t k) {
    const StrayLetter& stray = (*journey.strayLetters)[k];
    Letter entry = standAlone(journey, Mailbox::firstStrayReplyId - static_cast<std::int64_t>(k),
                              *stray.replyDate, journey.homeCityId, stray.reply, *stray.delivery);
    entry.strayReply = stray;
    return entry;
}

Letter receiptEntry(const JourneyState& journey, std::size_t k) {
    const StrayLetterReceipt& receipt = (*journey.strayLetterReceipts)[k];
    Letter entry = standAlone(journey, Mailbox::firstReceiptId + static_cast<std::int64_t>(k), receipt.date,
                              receipt.originCityId, receipt.texts, receipt.delivery);
    entry.strayReceipts = std::vector<StrayLetterReceipt>{receipt};
    return entry;
}

Letter penPalEntry(const JourneyState& journey, std::size_t k) {
    const PenPalCard& card = journey.penPals->cards[k];
    Letter entry = standAlone(journey, Mailbox::firstPenPalCardId + static_cast<std::int64_t>(k),
                              *card.receivedDate, card.cityId, card.texts, *card.delivery);
    entry.penPalCards = std::vector<PenPalCard>{card};
    return entry;
}

Letter transitEntry(const JourneyState& journey, std::size_t k) {
    const TransitEncounterCard& card = (*journey.transitEncounterCards)[k];
    Letter entry = standAlone(journey, Mailbox::firstTransitCardId + static_cast<std::int64_t>(k),
                              card.passageDay, journey.homeCityId, card.texts, card.delivery);
    entry.transitEncounterCards = std::vector<TransitEncounterCard>{card};
    return entry;
}

// The position of a stand-alone entry's enclosure, decoded from the entry's id: within [first, first +
// count) counting up, or down from `first` with `down`.
std::optional<std::size_t> standAloneIndex(std::int64_t id, std::int64_t first, std::size_t count,
                                           bool down) {
    // Both differences stay inside the range of the type for the negative ids stand-alone entries have.
    if (id >= 0 || (down ? id > first : id < first))
        return std::nullopt;
    const auto k = static_cast<std::uint64_t>(down ? first - id : id - first);
    if (k >= count)
        return std::nullopt;
    return static_cast<std::size_t>(k);
}

}  // namespace

Mailbox::Additions Mailbox::additions(const JourneyState& journey) {
    Additions added;
    // A carrier is copied once, when the first enclosure finds it.
    const auto carrierAt = [&](std::size_t at) -> Letter& {
        const auto [found, inserted] = added.carriers.try_emplace(at);
        if (inserted)
            found->second = journey.letters[at];
        return found->second;
    };

    if (journey.strayLetters) {
        const auto& strays = *journey.strayLetters;
        for (std::size_t k = 0; k < strays.size(); ++k) {
            const StrayLetter& stray = strays[k];
            if (!listed(stray))
                continue;
            if (const auto at = carrier(journey, *stray.delivery))
                carrierAt(*at).strayReply = stray;  // the last reply of a shared carrier is shown
            else
                added.entries.push_back(strayEntry(journey, k));
        }
    }

    if (journey.strayLetterReceipts) {
        const auto& receipts = *journey.strayLetterReceipts;
        for (std::size_t k = 0; k < receipts.size(); ++k) {
            if (const auto at = carrier(journey, receipts[k].delivery))
                appendTo(carrierAt(*at).strayReceipts, receipts[k]);
            else
                added.entries.push_back(receiptEntry(journey, k));
        }
    }

    if (journey.penPals) {
        const auto& cards = journey.penPals->cards;
        for (std::size_t k = 0; k < cards.size(); ++k) {
            // The user's own cards have no delivery: they are never in the mailbox.
            if (!listed(cards[k]))
                continue;
            if (const auto at = carrier(journey, *cards[k].delivery))
                appendTo(carrierAt(*at).penPalCards, cards[k]);
            else
                added.entries.push_back(penPalEntry(journey, k));
        }
    }

    if (journey.transitEncounterCards) {
        const auto& cards = *journey.transitEncounterCards;
        for (std::size_t k = 0; k < cards.size(); ++k) {
            if (const auto at = transitCarrier(journey, cards[k]))
                appendTo(carrierAt(*at).transitEncounterCards, cards[k]);
            else
                added.entries.push_back(transitEntry(journey, k));
        }
    }
    return added;
}

std::vector<Letter> Mailbox::letters(const JourneyState& journey) {
    Additions added = additions(journey);
    std::vector<Letter> mailbox;
    mailbox.reserve(journey.letters.size() + added.entries.size());
    for (std::size_t at = 0; at < journey.letters.size(); ++at) {
        const auto carried = added.carriers.find(at);
        mailbox.push_back(carried != added.carriers.end() ? std::move(carried->second) : journey.letters[at]);
    }
    std::move(added.entries.begin(), added.entries.end(), std::back_inserter(mailbox));
    return mailbox;
}

namespace {

// The mailbox entry of the stored letter at `index`: the letter with what rides with it. Only what was
// delivered on the letter's day can, so the carrier is looked for only then and building one entry
// costs no walk over the whole mailbox per enclosure.
Letter storedEntry(const JourneyState& journey, std::size_t index) {
    const std::vector<Letter>& stored = journey.letters;
    Letter letter = stored[index];
    const double at = letter.deliverAt.seconds;
    const auto carries = [&](const StrayLetter::Delivery& delivery) {
        return dayHolds(delivery, at) && carrier(journey, delivery) == index;
    };
    if (journey.strayLetters)
        for (const StrayLetter& stray : *journey.strayLetters)
            if (listed(stray) && carries(*stray.delivery))
                letter.strayReply = stray;
    if (journey.strayLetterReceipts)
        for (const StrayLetterReceipt& receipt : *journey.strayLetterReceipts)
            if (carries(receipt.delivery))
                appendTo(letter.strayReceipts, receipt);
    if (journey.penPals)
        for (const PenPalCard& card : journey.penPals->cards)
            if (listed(card) && carries(*card.delivery))
                appendTo(letter.penPalCards, card);
    if (journey.transitEncounterCards)
        for (const TransitEncounterCard& card : *journey.transitEncounterCards)
            if (carriesTransitCard(letter, card) && transitCarrier(journey, card) == index)
                appendTo(letter.transitEncounterCards, card);
    return letter;
}

// Whether a mailbox entry delivered by `now` shows a card of this id: a stored letter holding it in
// `held` (its own list), or the entry a card of the journey's `cards` shows in, whose moment
// `entryTime` gives (none for a card the mailbox does not list).
template <class Card, class Held, class EntryTime>
bool shownBy(const JourneyState& journey, const std::vector<Card>& cards, const Uuid& id, Instant now,
             const Held& held, const EntryTime& entryTime) {
    const std::vector<std::size_t> holders =
        journey.letterIndex().positionsWith(journey, LetterIndex::Part::enclosures);
    const bool holding = std::any_of(holders.begin(), holders.end(), [&](std::size_t position) {
        const Letter& letter = journey.letters[position];
        const auto& list = held(letter);
        return list && letter.deliverAt.seconds <= now.seconds &&
               std::any_of(list->begin(), list->end(), [&](const Card& card) { return card.id == id; });
    });
    return holding || std::any_of(cards.begin(), cards.end(), [&](const Card& card) {
               if (card.id != id)
                   return false;
               const std::optional<Instant> at = entryTime(card);
               return at && at->seconds <= now.seconds;
           });
}

// A stored letter that holds enclosures of its own, as an older record may.
bool holdsEnclosures(const Letter& letter) {
    return letter.strayReply || letter.strayReceipts || letter.penPalCards || letter.transitEncounterCards;
}

}  // namespace

namespace {

// The stand-alone entry with this id, in the mailbox's order; nothing for an id none of them has.
std::optional<Letter> standAloneEntry(const JourneyState& journey, std::int64_t id) {
    if (journey.strayLetters)
        if (const auto k =
                standAloneIndex(id, Mailbox::firstStrayReplyId, journey.strayLetters->size(), true)) {
            const StrayLetter& stray = (*journey.strayLetters)[*k];
            if (listed(stray) && !carrier(journey, *stray.delivery))
                return strayEntry(journey, *k);
        }
    if (journey.strayLetterReceipts)
        if (const auto k =
                standAloneIndex(id, Mailbox::firstReceiptId, journey.strayLetterReceipts->size(), false))
            if (!carrier(journey, (*journey.strayLetterReceipts)[*k].delivery))
                return receiptEntry(journey, *k);
    if (journey.penPals)
        if (const auto k =
                standAloneIndex(id, Mailbox::firstPenPalCardId, journey.penPals->cards.size(), false)) {
            const PenPalCard& card = journey.penPals->cards[*k];
            if (listed(card) && !carrier(journey, *card.delivery))
                return penPalEntry(journey, *k);
        }
    if (journey.transitEncounterCards)
        if (const auto k = standAloneIndex(id, Mailbox::firstTransitCardId,
                                           journey.transitEncounterCards->size(), false))
            if (!transitCarrier(journey, (*journey.transitEncounterCards)[*k]))
                return transitEntry(journey, *k);
    return std::nullopt;
}

}  // namespace

std::optional<Letter> Mailbox::entry(const JourneyState& journey, std::int64_t id) {
    if (const std::optional<std::size_t> position = journey.letterIndex().positionOf(journey, id))
        return storedEntry(journey, *position);
    return standAloneEntry(journey, id);
}

std::optional<Letter> Mailbox::deliveredEntry(const JourneyState& journey, std::int64_t id, Instant now) {
    LetterIndex& index = journey.letterIndex();
    const std::vector<LetterIndex::Entry>& entries = index.entries(journey);
    std::optional<std::size_t> latest;
    for (const std::size_t position : index.positionsWithId(journey, id))
        if (entries[position].deliverAt <= now.seconds &&
            (!latest || entries[position].deliverAt > entries[*latest].deliverAt))
            latest = position;
    // The list puts the stored letters before the stand-alone entries.
    std::optional<Letter> alone = standAloneEntry(journey, id);
    if (alone && alone->deliverAt.seconds <= now.seconds &&
        (!latest || alone->deliverAt.seconds > entries[*latest].deliverAt))
        return alone;
    if (latest)
        return storedEntry(journey, *latest);
    return std::nullopt;
}

std::int64_t Mailbox::unreadCount(const JourneyState& journey, Instant now) {
    // An entry is unread when its letter is, or when something it shows is. The index lists the
    // letters not read yet and those holding enclosures of their own, and unread enclosures are few,
    // so only their carriers are looked for: no letter is touched that cannot count.
    const std::vector<Letter>& stored = journey.letters;
    LetterIndex& index = journey.letterIndex();
    const auto delivered = [&](double at) { return at <= now.seconds; };
    std::int64_t count = 0;
    const std::vector<std::size_t> unread = index.unreadPositions(journey);
    const std::vector<LetterIndex::Entry>& entries = index.entries(journey);
    for (const std::size_t position : unread)
        if (delivered(entries[position].deliverAt))
            ++count;
    std::set<std::size_t> readCarriers;  // read letters made unread by what they show
    for (const std::size_t position : index.positionsWith(journey, LetterIndex::Part::enclosures)) {
        const Letter& letter = stored[position];
        if (letter.read && delivered(letter.deliverAt.seconds) && holdsEnclosures(letter) &&
            isUnreadInMailbox(storedEntry(journey, position)))
            readCarriers.insert(position);
    }
    const auto unreadEnclosure = [&](std::optional<std::size_t> at, const StrayLetter::Delivery& delivery) {
        if (!at) {
            if (delivered(delivery.deliverAt.seconds))
                ++count;
        } else if (stored[*at].read && delivered(stored[*at].deliverAt.seconds)) {
            readCarriers.insert(*at);
        }
    };
    if (journey.strayLetters) {
        const auto& strays = *journey.strayLetters;
        for (std::size_t k = 0; k < strays.size(); ++k) {
            if (!listed(strays[k]) || !isUnread(*strays[k].delivery))
                continue;
            const auto at = carrier(journey, *strays[k].delivery);
            // A letter shows the last reply it carries: an earlier one it hides counts for nothing.
            // Only a reply delivered on the carrier's day can share it.
            const bool hidden =
                at && std::any_of(strays.begin() + static_cast<std::ptrdiff_t>(k) + 1, strays.end(),
                                  [&](const StrayLetter& later) {
                                      return listed(later) &&
                                             dayHolds(*later.delivery, stored[*at].deliverAt.seconds) &&
                                             carrier(journey, *later.delivery) == at;
                                  });
            if (!hidden)
                unreadEnclosure(at, *strays[k].delivery);
        }
    }
    if (journey.strayLetterReceipts)
        for (const StrayLetterReceipt& receipt : *journey.strayLetterReceipts)
            if (isUnread(receipt.delivery))
                unreadEnclosure(carrier(journey, receipt.delivery), receipt.delivery);
    if (journey.penPals)
        for (const PenPalCard& card : journey.penPals->cards)
            if (listed(card) && isUnread(*card.delivery))
                unreadEnclosure(carrier(journey, *card.delivery), *card.delivery);
    if (journey.transitEncounterCards)
        for (const TransitEncounterCard& card : *journey.transitEncounterCards)
            if (isUnread(card.delivery))
                unreadEnclosure(transitCarrier(journey, card), card.delivery);
    return count + static_cast<std::int64_t>(readCarriers.size());
}

namespace {

// The delivery moment of every stand-alone entry `letters` lists, in no particular order.
template <class Visit>
void forEachStandAloneDelivery(const JourneyState& journey, const Visit& visit) {
    if (journey.strayLetters)
        for (const StrayLetter& stray : *journey.strayLetters)
            if (listed(stray) && !carrier(journey, *stray.delivery))
                visit(stray.delivery->deliverAt.seconds);
    if (journey.strayLetterReceipts)
        for (const StrayLetterReceipt& receipt : *journey.strayLetterReceipts)
            if (!carrier(journey, receipt.delivery))
                visit(receipt.delivery.deliverAt.seconds);
    if (journey.penPals)
        for (const PenPalCard& card : journey.penPals->cards)
            if (listed(card) && !carrier(journey, *card.delivery))
                visit(card.delivery->deliverAt.seconds);
    if (journey.transitEncounterCards)
        for (const TransitEncounterCard& card : *journey.transitEncounterCards)
            if (!transitCarrier(journey, card))
                visit(card.delivery.deliverAt.seconds);
}

}  // namespace

std::int64_t Mailbox::listedCount(const JourneyState& journey, Instant now) {
    std::int64_t count = 0;
    for (const LetterIndex::Entry& entry : journey.letterIndex().entries(journey))
        if (entry.deliverAt <= now.seconds)
            ++count;
    forEachStandAloneDelivery(journey, [&](double at) {
        if (at <= now.seconds)
            ++count;
    });
    return count;
}

std::optional<Instant> Mailbox::nextDelivery(const JourneyState& journey, Instant now) {
    // What an enclosure riding with a letter shows comes with that letter, so the entries' own moments
    // are all that can change the mailbox.
    std::optional<double> next;
    const auto consider = [&](double at) {
        if (at > now.seconds && (!next || at < *next))
            next = at;
    };
    for (const LetterIndex::Entry& entry : journey.letterIndex().entries(journey))
        consider(entry.deliverAt);
    forEachStandAloneDelivery(journey, consider);
    if (!next)
        return std::nullopt;
    return Instant{*next};
}

bool Mailbox::hasUnreadStrayCards(const Letter& letter) {
    if (letter.strayReply && letter.strayReply->delivery && isUnread(*letter.strayReply->delivery))
        return true;
    if (!letter.strayReceipts)
        return false;
    return std::any_of(letter.strayReceipts->begin(), letter.strayReceipts->end(),
                       [](const StrayLetterReceipt& receipt) { return isUnread(receipt.delivery); });
}

bool Mailbox::hasUnreadPenPalCards(const Letter& letter) {
    if (!letter.penPalCards)
        return false;
    return std::any_of(letter.penPalCards->begin(), letter.penPalCards->end(),
                       [](const PenPalCard& card) { return !card.delivery || isUnread(*card.delivery); });
}

bool Mailbox::hasUnreadTransitEncounterCards(const Letter& letter) {
    if (!letter.transitEncounterCards)
        return false;
    return std::any_of(letter.transitEncounterCards->begin(), letter.transitEncounterCards->end(),
                       [](const TransitEncounterCard& card) { return isUnread(card.delivery); });
}

bool Mailbox::isUnreadInMailbox(const Letter& letter) {
    return !letter.read || hasUnreadStrayCards(letter) || hasUnreadPenPalCards(letter) ||
           hasUnreadTransitEncounterCards(letter);
}

bool Mailbox::markPenPalCardRead(JourneyState& journey, const Uuid& cardId, Instant now) {
    if (!journey.penPals)
        return false;
    auto& cards = journey.penPals->cards;
    const std::vector<Letter>& stored = journey.letters;
    const bool shown = shownBy(
        journey, cards, cardId, now, [](const Letter& letter) -> const auto& { return letter.penPalCards; },
        [&](const PenPalCard& card) -> std::optional<Instant> {
            if (!listed(card))
                return std::nullopt;
            const auto at = carrier(journey, *card.delivery);
            return at ? stored[*at].deliverAt : card.delivery->deliverAt;
        });
    if (!shown)
        return false;
    // The first copy not read yet: a pen pal's card may reach the device twice under one id.
    const auto unread = std::find_if(cards.begin(), cards.end(), [&](const PenPalCard& card) {
        return card.id == cardId && card.delivery && !card.delivery->read;
    });
    if (unread == cards.end())
        return false;
    unread->delivery->read = true;
    return true;
}

bool Mailbox::markTransitEncounterCardRead(JourneyState& journey, const Uuid& cardId, Instant now) {
    if (!journey.transitEncounterCards)
        return false;
    auto& cards = *journey.transitEncounterCards;
    const auto card = std::find_if(cards.begin(), cards.end(), [&](const TransitEncounterCard& candidate) {
        return candidate.id == cardId && !candidate.delivery.read;
    });
    if (card == cards.end())
        return false;
    const std::vector<Letter>& stored = journey.letters;
    const bool shown = shownBy(
        journey, cards, cardId, now,
        [](const Letter& letter) -> const auto& { return letter.transitEncounterCards; },
        [&](const TransitEncounterCard& candidate) -> std::optional<Instant> {
            const auto at = transitCarrier(journey, candidate);
            return at ? stored[*at].deliverAt : candidate.delivery.deliverAt;
        });
    if (!shown)
        return false;
    card->delivery.read = true;
    return true;
}

}  // namespace roam
