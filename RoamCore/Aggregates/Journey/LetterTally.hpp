#pragma once

// What the day step counts over every stored letter, kept beside the journey: the crew postcards
// among the letters (the next letter's id is the letter index's). A long life's count would cost a
// cache miss per letter on every closed day; the tally takes in only the letters added since it was
// last asked.
//
//   const auto& sentBy = journey.letterTally.crewPostcards(journey.letters);
//
// It is a cache, never saved: it equals any other, and it starts again from the first letter when
// the list no longer begins with the letters it took in. Letters are only appended, and a letter's
// id, kind and crew postcard are fixed when it is written; a list cut back and written again cannot
// be told from the one it was, so whoever cuts letters away drops the tally (the day step's rollback
// does).

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace roam {

class Calendar;
class CalendarDay;
struct Letter;

class LetterTally {
  public:
    LetterTally() = default;
    LetterTally(const LetterTally&) = default;
    LetterTally& operator=(const LetterTally&) = default;
    // A moved-from tally is empty, and knows it.
    LetterTally(LetterTally&& other) noexcept;
    LetterTally& operator=(LetterTally&& other) noexcept;
    ~LetterTally() = default;

    // The crew postcards among the letters, by vehicle id.
    const std::map<std::string, std::int64_t>& crewPostcards(const std::vector<Letter>& letters);
    // The latest day a letter with a crew postcard was written on; absent when no such day parses.
    std::optional<CalendarDay> lastCrewPostcardDay(const std::vector<Letter>& letters,
                                                   const Calendar& calendar);

    // Two journeys that differ only in what they have counted are the same journey.
    bool operator==(const LetterTally&) const { return true; }

  private:
    void catchUp(const std::vector<Letter>& letters);
    void swap(LetterTally& other) noexcept;

    std::size_t taken_ = 0;     // letters taken in
    std::int64_t firstId_ = 0;  // the ids of the first and the last of them, to know the list again
    std::int64_t lastId_ = 0;
    std::map<std::string, std::int64_t> crewPostcards_;
    std::set<std::string> crewPostcardDays_;  // day keys
};

}  // namespace roam
