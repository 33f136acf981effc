#include "RoamCore/Aggregates/Journey/LetterIndex.hpp"

namespace roam {

LetterIndex::LetterIndex(const JourneyState& journey) {
    catchUp(journey);
}

void LetterIndex::catchUp(const JourneyState& journey) {
    const std::vector<Letter>& letters = journey.letters;
    if (entries_.size() == letters.size())
        return;
    if (entries_.size() > letters.size())
        entries_.clear();  // not the journey it was made for: read it afresh
    entries_.reserve(letters.capacity());
    for (std::size_t position = entries_.size(); position < letters.size(); ++position)
        entries_.push_back(Entry{letters[position].id, letters[position].kind});
}

const std::vector<LetterIndex::Entry>& LetterIndex::entries(const JourneyState& journey) {
    catchUp(journey);
    return entries_;
}

std::vector<std::size_t> LetterIndex::positionsOf(const JourneyState& journey, Letter::Kind kind) {
    catchUp(journey);
    std::vector<std::size_t> positions;
    for (std::size_t position = 0; position < entries_.size(); ++position)
        if (entries_[position].kind == kind)
            positions.push_back(position);
    return positions;
}

}  // namespace roam
