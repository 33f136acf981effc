/*
 * Counts crew postcards per vehicle and gathers their dates from a letter list, keeping both
 * between calls. Each read first runs the catch-up, which takes in only the letters appended
 * since, or recounts from the start when the list no longer matches.
 */
#include "RoamCore/Aggregates/Journey/LetterTally.hpp"

#include <utility>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam {

LetterTally::LetterTally(LetterTally&& other) noexcept {
    swap(other);
}

LetterTally& LetterTally::operator=(LetterTally&& other) noexcept {
    // The old contents leave with this local, and moving a tally onto itself keeps its value.
    LetterTally taken(std::move(other));
    swap(taken);
    return *this;
}

void LetterTally::swap(LetterTally& other) noexcept {
    std::swap(taken_, other.taken_);
    std::swap(firstId_, other.firstId_);
    std::swap(lastId_, other.lastId_);
    crewPostcards_.swap(other.crewPostcards_);
    crewPostcardDays_.swap(other.crewPostcardDays_);
}

void LetterTally::catchUp(const std::vector<Letter>& letters) {
    // Only the two end ids are compared, so letters between them must stay as counted. After ids
    // 5, 6, 7, a list 5, 6, 7, 8 adds just 8, while 5, 6 is recounted.
    const bool same = taken_ <= letters.size() &&
                      (taken_ == 0 || (letters.front().id == firstId_ && letters[taken_ - 1].id == lastId_));
    if (!same)
        *this = LetterTally{};
    for (; taken_ < letters.size(); ++taken_) {
        const Letter& letter = letters[taken_];
        if (letter.driverPostcard) {
            crewPostcards_[letter.driverPostcard->vehicleId] += 1;
            crewPostcardDays_.insert(letter.date);
        }
    }
    // An empty list has no front or back to read.
    if (taken_ > 0) {
        firstId_ = letters.front().id;
        lastId_ = letters.back().id;
    }
}

const std::map<std::string, std::int64_t>& LetterTally::crewPostcards(const std::vector<Letter>& letters) {
    catchUp(letters);
    return crewPostcards_;
}

std::optional<CalendarDay> LetterTally::lastCrewPostcardDay(const std::vector<Letter>& letters,
                                                            const Calendar& calendar) {
    catchUp(letters);
    // The greatest key that parses, as the latest of the keys is found.
    for (auto day = crewPostcardDays_.rbegin(); day != crewPostcardDays_.rend(); ++day)
        if (const std::optional<CalendarDay> parsed = DayKey::parse(*day, calendar))
            return parsed;
    return std::nullopt;
}

}  // namespace roam
