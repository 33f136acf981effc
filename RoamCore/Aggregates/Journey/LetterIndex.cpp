#include "RoamCore/Aggregates/Journey/LetterIndex.hpp"

#include <algorithm>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"

namespace roam {

namespace {

void insertSorted(std::vector<std::size_t>& positions, std::size_t position) {
    const auto at = std::lower_bound(positions.begin(), positions.end(), position);
    if (at == positions.end() || *at != position)
        positions.insert(at, position);
}

void eraseSorted(std::vector<std::size_t>& positions, std::size_t position) {
    const auto at = std::lower_bound(positions.begin(), positions.end(), position);
    if (at != positions.end() && *at == position)
        positions.erase(at);
}

// Places `position` among the positions ordered by delivery: after every letter delivered earlier, and
// every one delivered then and stored before it. Letters arrive mostly in delivery order, so this
// moves few positions.
void placeByDelivery(std::vector<std::size_t>& byDelivery, const std::vector<LetterIndex::Entry>& entries,
                     std::size_t position) {
    const double deliverAt = entries[position].deliverAt;
    const auto later = std::upper_bound(
        byDelivery.begin(), byDelivery.end(), position, [&](std::size_t placed, std::size_t other) {
            const double otherAt = entries[other].deliverAt;
            return deliverAt < otherAt || (deliverAt == otherAt && placed < other);
        });
    byDelivery.insert(later, position);
}

void cutPositions(std::vector<std::size_t>& positions, std::size_t size) {
    while (!positions.empty() && positions.back() >= size)
        positions.pop_back();
}

}  // namespace

LetterIndex::LetterIndex(const JourneyState& journey) {
    catchUp(journey);
}

LetterIndex::Entry LetterIndex::entryOf(const Letter& letter) {
    Entry entry{.id = letter.id, .deliverAt = letter.deliverAt.seconds, .kind = letter.kind, .parts = 0};
    const auto mark = [&entry](Part part, bool held) {
        if (held)
            entry.parts = static_cast<std::uint8_t>(entry.parts | bit(part));
    };
    mark(Part::mishap, static_cast<bool>(letter.mishap));
    mark(Part::interaction, static_cast<bool>(letter.interaction));
    mark(Part::replyArc, static_cast<bool>(letter.replyArc));
    mark(Part::bagCombo, static_cast<bool>(letter.bagCombo));
    mark(Part::festivalVisits, static_cast<bool>(letter.festivalVisits));
    mark(Part::friendGift, static_cast<bool>(letter.friendGift));
    mark(Part::encounter, static_cast<bool>(letter.encounter));
    mark(Part::enclosures, static_cast<bool>(letter.strayReply) || static_cast<bool>(letter.strayReceipts) ||
                               static_cast<bool>(letter.penPalCards) ||
                               static_cast<bool>(letter.transitEncounterCards));
    return entry;
}

void LetterIndex::clear() {
    entries_.clear();
    for (std::vector<std::size_t>& positions : byKind_)
        positions.clear();
    for (std::vector<std::size_t>& positions : byPart_)
        positions.clear();
    unread_.clear();
    byDelivery_.clear();
    idsAscending_ = true;
}

void LetterIndex::append(const Letter& letter) {
    const std::size_t position = entries_.size();
    const Entry entry = entryOf(letter);
    if (!entries_.empty() && entry.id < entries_.back().id)
        idsAscending_ = false;
    entries_.push_back(entry);
    placeByDelivery(byDelivery_, entries_, position);
    byKind_[static_cast<std::size_t>(entry.kind)].push_back(position);
    for (std::size_t part = 0; part < partCount; ++part)
        if (entry.has(static_cast<Part>(part)))
            byPart_[part].push_back(position);
    if (!letter.read)
        unread_.push_back(position);
}

void LetterIndex::cutTo(std::size_t size) {
    entries_.resize(size);
    for (std::vector<std::size_t>& positions : byKind_)
        cutPositions(positions, size);
    for (std::vector<std::size_t>& positions : byPart_)
        cutPositions(positions, size);
    cutPositions(unread_, size);
    std::erase_if(byDelivery_, [size](std::size_t position) { return position >= size; });
    idsAscending_ = std::is_sorted(entries_.begin(), entries_.end(),
                                   [](const Entry& a, const Entry& b) { return a.id < b.id; });
}

void LetterIndex::catchUp(const JourneyState& journey) {
    const std::vector<Letter>& letters = journey.letters;
    if (entries_.size() > letters.size())
        cutTo(letters.size());  // a shortened list: a step undone
    if (!entries_.empty() && letters[entries_.size() - 1].id != entries_.back().id)
        clear();  // not the list it was made for: read it afresh
    if (entries_.size() == letters.size())
        return;
    entries_.reserve(letters.capacity());
    for (std::size_t position = entries_.size(); position < letters.size(); ++position)
        append(letters[position]);
}

const std::vector<LetterIndex::Entry>& LetterIndex::entries(const JourneyState& journey) {
    catchUp(journey);
    return entries_;
}

std::vector<std::size_t> LetterIndex::positionsOf(const JourneyState& journey, Letter::Kind kind) {
    catchUp(journey);
    return byKind_[static_cast<std::size_t>(kind)];
}

std::vector<std::size_t> LetterIndex::positionsWith(const JourneyState& journey, Part part) {
    catchUp(journey);
    return byPart_[static_cast<std::size_t>(part)];
}

std::vector<std::size_t> LetterIndex::unreadPositions(const JourneyState& journey) {
    catchUp(journey);
    std::erase_if(unread_, [&journey](std::size_t position) { return journey.letters[position].read; });
    return unread_;
}

std::optional<std::size_t> LetterIndex::positionOf(const JourneyState& journey, std::int64_t id) {
    catchUp(journey);
    // The same search as the journey's own, over the entries: halving first, then from the start.
    const auto byId = [](const Entry& entry, std::int64_t wanted) { return entry.id < wanted; };
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), id, byId);
    if (found != entries_.end() && found->id == id)
        return static_cast<std::size_t>(found - entries_.begin());
    if (idsAscending_)
        return std::nullopt;
    const auto anywhere =
        std::find_if(entries_.begin(), entries_.end(), [id](const Entry& entry) { return entry.id == id; });
    if (anywhere == entries_.end())
        return std::nullopt;
    return static_cast<std::size_t>(anywhere - entries_.begin());
}

std::vector<std::size_t> LetterIndex::positionsWithId(const JourneyState& journey, std::int64_t id) {
    catchUp(journey);
    std::vector<std::size_t> positions;
    if (idsAscending_) {
        const auto byId = [](const Entry& entry, std::int64_t wanted) { return entry.id < wanted; };
        for (auto at = std::lower_bound(entries_.begin(), entries_.end(), id, byId);
             at != entries_.end() && at->id == id; ++at)
            positions.push_back(static_cast<std::size_t>(at - entries_.begin()));
        return positions;
    }
    for (std::size_t position = 0; position < entries_.size(); ++position)
        if (entries_[position].id == id)
            positions.push_back(position);
    return positions;
}

std::vector<std::size_t> LetterIndex::deliveredWithin(const JourneyState& journey, double start, double end) {
    catchUp(journey);
    const auto from = std::lower_bound(
        byDelivery_.begin(), byDelivery_.end(), start,
        [this](std::size_t position, double at) { return entries_[position].deliverAt < at; });
    std::vector<std::size_t> positions;
    for (auto at = from; at != byDelivery_.end() && entries_[*at].deliverAt < end; ++at)
        positions.push_back(*at);
    return positions;
}

std::optional<std::size_t> LetterIndex::firstDeliveredWithin(const JourneyState& journey, double start,
                                                             double end) {
    catchUp(journey);
    const auto from = std::lower_bound(
        byDelivery_.begin(), byDelivery_.end(), start,
        [this](std::size_t position, double at) { return entries_[position].deliverAt < at; });
    if (from == byDelivery_.end() || !(entries_[*from].deliverAt < end))
        return std::nullopt;
    return *from;
}

void LetterIndex::rewrote(const JourneyState& journey, std::size_t position) {
    catchUp(journey);
    if (position >= entries_.size())
        return;
    const Letter& letter = journey.letters[position];
    const Entry was = entries_[position];
    const Entry now = entryOf(letter);
    if (was.kind != now.kind) {
        eraseSorted(byKind_[static_cast<std::size_t>(was.kind)], position);
        insertSorted(byKind_[static_cast<std::size_t>(now.kind)], position);
    }
    for (std::size_t part = 0; part < partCount; ++part) {
        const auto which = static_cast<Part>(part);
        if (was.has(which) && !now.has(which))
            eraseSorted(byPart_[part], position);
        else if (!was.has(which) && now.has(which))
            insertSorted(byPart_[part], position);
    }
    if (!letter.read)
        insertSorted(unread_, position);
    entries_[position] = now;
    if (was.deliverAt != now.deliverAt) {
        std::erase(byDelivery_, position);
        placeByDelivery(byDelivery_, entries_, position);
    }
}

}  // namespace roam
