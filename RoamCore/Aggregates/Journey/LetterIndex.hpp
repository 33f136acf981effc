#pragma once

// The stored letters' ids and kinds in one small table, for a run that reads the letters many times.
// A stored letter is several kilobytes, so a walk over a long life's letters to find the few of one
// kind costs a cache miss per letter; the table costs one such walk, and the passes after it touch only
// the letters they want.
//
//   LetterIndex index(journey);
//   for (const std::size_t position : index.positionsOf(journey, Letter::Kind::festival))
//       use(journey.letters[position]);
//
// The run appends letters and rewrites their contents but never removes, reorders or changes the id
// or kind of a stored letter; every read first takes in the letters appended since.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"

namespace roam {

class LetterIndex {
  public:
    struct Entry {
        std::int64_t id = 0;
        Letter::Kind kind = Letter::Kind::daily;
    };

    explicit LetterIndex(const JourneyState& journey);

    // One entry per stored letter, in stored order.
    const std::vector<Entry>& entries(const JourneyState& journey);
    // The positions of the stored letters of one kind, in stored order.
    std::vector<std::size_t> positionsOf(const JourneyState& journey, Letter::Kind kind);

  private:
    void catchUp(const JourneyState& journey);

    std::vector<Entry> entries_;
};

}  // namespace roam
