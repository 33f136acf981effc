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
}

void LetterIndex::append(const Letter& letter) {
    const std::size_t position = entries_.size();
    const Entry entry = entryOf(letter);
    entries_.push_back(entry);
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
}

}  // namespace roam
