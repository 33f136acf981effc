#pragma once

#include <cstdint>
#include <string_view>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Journey/DayRecord.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/CheckedArithmetic.hpp"
#include "RoamCore/Support/DateFormat.hpp"

namespace roam {

// Bounds a save must keep before it may replace the save files from outside (an archive, a picked
// backup): records that decode but hold empty ids, positions off the globe, negative or overflowing
// amounts, days that do not exist, or a photo name that is a path. Nothing is repaired.
namespace SaveArchiveChecks {

// The largest fuel or token amount of one day record, and the largest token amount of one letter.
inline constexpr std::int64_t dayAmountLimit = DayUsage::amountLimit;
// One less than the largest 64-bit integer: the largest value a counter may hold, and the one the
// growing counts stop at.
inline constexpr std::int64_t counterLimit = countLimit;

// Reads "yyyy-MM-dd" in the Gregorian calendar at UTC, strictly; one is built per validation.
class DayReader {
  public:
    DayReader();
    // Exactly 10 characters that read as a real day and write back unchanged.
    bool validDay(std::string_view text) const;

  private:
    DateFormat format_;
};

bool validCoordinate(const Coordinate& coordinate);
// Not empty, not "." or "..", and free of "/", "\" and NUL.
bool isPlainFileName(std::string_view name);
bool validRecord(const DayRecord& record, std::int64_t limit = dayAmountLimit);

bool journeyPasses(const JourneyState& journey, const DayReader& days);
bool letterPasses(const Letter& letter, const DayReader& days, std::int64_t limit = dayAmountLimit);
bool carePasses(const CareState& care, const DayReader& days);

// The journey checks, then the letter checks for every letter in list order.
bool journeyAndLettersPass(const JourneyState& journey, const DayReader& days);

}  // namespace SaveArchiveChecks

}  // namespace roam
