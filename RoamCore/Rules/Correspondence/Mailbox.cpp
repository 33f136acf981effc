#include "RoamCore/Rules/Correspondence/Mailbox.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

namespace roam {

namespace {

// The stored letter that arrived on the enclosure's delivery day: the earliest delivered that day,
// the first stored at equal moments. Stand-alone entries never carry anything.
std::optional<std::size_t> carrier(const std::vector<Letter>& stored, const StrayLetter::Delivery& delivery) {
    const double start = delivery.day.start.seconds;
    const double end = start + delivery.day.duration;
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const double at = stored[i].deliverAt.seconds;
        if (at < start || !(at < end))
            continue;
        if (!found || at < stored[*found].deliverAt.seconds)
            found = i;
    }
    return found;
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
void appendTo(std::optional<std::vector<T>>& list, const T& item) {
    if (!list)
        list.emplace();
    list->push_back(item);
}

bool isUnread(const StrayLetter::Delivery& delivery) {
    return !delivery.read;
}

}  // namespace

std::vector<Letter> Mailbox::letters(const JourneyState& journey) {
    const std::vector<Letter>& stored = journey.letters;
    std::vector<Letter> mailbox = stored;

    if (journey.strayLetters) {
        const auto& strays = *journey.strayLetters;
        for (std::size_t k = 0; k < strays.size(); ++k) {
            const StrayLetter& stray = strays[k];
            if (!stray.delivery || !stray.replyDate)
                continue;
            if (const auto at = carrier(stored, *stray.delivery)) {
                mailbox[*at].strayReply = stray;  // the last reply of a shared carrier is shown
            } else {
                Letter entry = standAlone(journey, firstStrayReplyId - static_cast<std::int64_t>(k),
                                          *stray.replyDate, journey.homeCityId, stray.reply, *stray.delivery);
                entry.strayReply = stray;
                mailbox.push_back(std::move(entry));
            }
        }
    }

    if (journey.strayLetterReceipts) {
        const auto& receipts = *journey.strayLetterReceipts;
        for (std::size_t k = 0; k < receipts.size(); ++k) {
            const StrayLetterReceipt& receipt = receipts[k];
            if (const auto at = carrier(stored, receipt.delivery)) {
                appendTo(mailbox[*at].strayReceipts, receipt);
            } else {
                Letter entry =
                    standAlone(journey, firstReceiptId + static_cast<std::int64_t>(k), receipt.date,
                               receipt.originCityId, receipt.texts, receipt.delivery);
                entry.strayReceipts = std::vector<StrayLetterReceipt>{receipt};
                mailbox.push_back(std::move(entry));
            }
        }
    }

    if (journey.penPals) {
        const auto& cards = journey.penPals->cards;
        for (std::size_t k = 0; k < cards.size(); ++k) {
            const PenPalCard& card = cards[k];
            // The user's own cards have no delivery: they are never in the mailbox.
            if (!card.delivery || !card.receivedDate)
                continue;
            if (const auto at = carrier(stored, *card.delivery)) {
                appendTo(mailbox[*at].penPalCards, card);
            } else {
                Letter entry = standAlone(journey, firstPenPalCardId + static_cast<std::int64_t>(k),
                                          *card.receivedDate, card.cityId, card.texts, *card.delivery);
                entry.penPalCards = std::vector<PenPalCard>{card};
                mailbox.push_back(std::move(entry));
            }
        }
    }

    if (journey.transitEncounterCards) {
        const auto& cards = *journey.transitEncounterCards;
        for (std::size_t k = 0; k < cards.size(); ++k) {
            const TransitEncounterCard& card = cards[k];
            const double start = card.delivery.day.start.seconds;
            const double end = start + card.delivery.day.duration;
            // A card rides with the day's own letter of its passage day: the first stored one.
            const auto carrying = std::find_if(stored.begin(), stored.end(), [&](const Letter& letter) {
                const bool dayLetter = letter.kind == Letter::Kind::daily ||
                                       (letter.kind == Letter::Kind::postcard && !letter.encounter);
                const double at = letter.deliverAt.seconds;
                return letter.date == card.passageDay && dayLetter && at >= start && at < end;
            });
            if (carrying != stored.end()) {
                appendTo(mailbox[static_cast<std::size_t>(carrying - stored.begin())].transitEncounterCards,
                         card);
            } else {
                Letter entry = standAlone(journey, firstTransitCardId + static_cast<std::int64_t>(k),
                                          card.passageDay, journey.homeCityId, card.texts, card.delivery);
                entry.transitEncounterCards = std::vector<TransitEncounterCard>{card};
                mailbox.push_back(std::move(entry));
            }
        }
    }
    return mailbox;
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
    for (const Letter& entry : Mailbox::letters(journey)) {
        if (entry.deliverAt.seconds > now.seconds || !entry.penPalCards)
            continue;
        const auto& carried = *entry.penPalCards;
        if (std::none_of(carried.begin(), carried.end(),
                         [&](const PenPalCard& shown) { return shown.id == cardId; }))
            continue;
        if (!journey.penPals)
            return false;
        // The first copy not read yet: a pen pal's card may reach the device twice under one id.
        auto& cards = journey.penPals->cards;
        const auto unread = std::find_if(cards.begin(), cards.end(), [&](const PenPalCard& card) {
            return card.id == cardId && card.delivery && !card.delivery->read;
        });
        if (unread == cards.end())
            return false;
        unread->delivery->read = true;
        return true;
    }
    return false;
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
    for (const Letter& entry : Mailbox::letters(journey)) {
        if (entry.deliverAt.seconds > now.seconds || !entry.transitEncounterCards)
            continue;
        const auto& carried = *entry.transitEncounterCards;
        if (std::any_of(carried.begin(), carried.end(),
                        [&](const TransitEncounterCard& shown) { return shown.id == cardId; })) {
            card->delivery.read = true;
            return true;
        }
    }
    return false;
}

}  // namespace roam
