/*
 * Decides with a plain yes or no whether a decoded journey, its letters and a care state keep
 * their bounds, ending at the first broken rule without saying which one it was. The caller builds
 * one DayReader and passes it to the journey, letter and care checks, so they share a single date
 * format. Journey and letters are checked by separate functions that journeyAndLettersPass joins,
 * while the care state is checked on its own.
 */
#include "RoamCore/Rules/Save/SaveArchiveChecks.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/CheckedArithmetic.hpp"

namespace roam::SaveArchiveChecks {

namespace {

// The one 64-bit value with no positive counterpart: negating it would overflow, so letterPasses
// refuses it as a percentage.
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
// 2 to the 63rd power: the distance must stay below what a 64-bit integer could count.
constexpr double kmLimit = 9'223'372'036'854'775'808.0;

bool within(std::int64_t value, std::int64_t low, std::int64_t high) {
    return value >= low && value <= high;
}

// Both ends are allowed. Stopping one short of the largest 64-bit integer leaves room to add one
// without overflow.
bool isCounter(std::int64_t value) {
    return within(value, 0, counterLimit);
}

// An empty list passes.
template <class Range>
bool allDays(const Range& texts, const DayReader& days) {
    return std::all_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return days.validDay(text); });
}

}  // namespace

// Locale, calendar and zone are fixed, so the same text gets the same answer whatever the device's
// settings.
DayReader::DayReader()
    : format_(DateFormat::fromPattern("en_US_POSIX", Calendar::gregorian("UTC"), "yyyy-MM-dd")) {}

bool DayReader::validDay(std::string_view text) const {
    if (text.size() != 10) {
        return false;
    }
    // Writing the day back catches text that a parser might accept by rolling over: if
    // "2025-02-30" were read as 2 March, it would come back as "2025-03-02" and fail.
    const auto day = format_.parse(text);
    return day && format_.format(*day) == text;
}

bool validCoordinate(const Coordinate& coordinate) {
    // Written so that NaN fails.
    return coordinate.lat >= -90 && coordinate.lat <= 90 && coordinate.lon >= -180 && coordinate.lon <= 180;
}

bool isPlainFileName(std::string_view name) {
    // The length 3 is given explicitly because a view made from the literal alone would end before
    // the NUL and leave it out of the search.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool validRecord(const DayRecord& record, std::int64_t limit) {
    if (!within(record.fuel, 0, limit) || (record.tokens && !within(*record.tokens, 0, limit))) {
        return false;
    }
    // The clients' fuel must add up without overflow, and a negative share fails at once so it
    // cannot hide behind larger ones. The sum is not compared with record.fuel.
    std::int64_t sum = 0;
    for (const auto& [client, fuel] : record.byClient) {
        const std::optional<std::int64_t> next = fuel < 0 ? std::nullopt : checkedSum(sum, fuel);
        if (!next) {
            return false;
        }
        sum = *next;
    }
    return true;
}

bool journeyPasses(const JourneyState& journey, const DayReader& days) {
    using Phase = JourneyState::Phase;
    if (journey.homeCityId.empty()) {
        return false;
    }
    if (std::any_of(journey.route.begin(), journey.route.end(),
                    [](const std::string& id) { return id.empty(); })) {
        return false;
    }
    if (!validCoordinate(journey.homeCoordinate) || journey.travelFund < 0 || journey.tripCount < 0 ||
        journey.currentCityId.empty() || journey.targetCityId.empty() || journey.legFuel < 0) {
        return false;
    }
    // The phase fixes how leg fuel relates to leg cost. With a cost of 100, staying needs exactly
    // 100, while home, outbound and returning accept 0 to 99. As legFuel is already known not to
    // be negative, those three also need a cost of at least 1. Pending sets no relation.
    switch (journey.phase) {
        case Phase::pending:
            break;
        case Phase::staying:
            if (journey.legFuel != journey.legCost) {
                return false;
            }
            break;
        case Phase::home:
        case Phase::outbound:
        case Phase::returning:
            if (journey.legFuel >= journey.legCost) {
                return false;
            }
            break;
    }
    if (!within(journey.totalFuel, 0, DayUsage::totalFuelLimit)) {
        return false;
    }
    // The upper bound is exclusive because a double cannot hold the largest 64-bit integer: the
    // nearest value is kmLimit itself, which is already one too many.
    if (!std::isfinite(journey.totalKm) || journey.totalKm < 0 || journey.totalKm >= kmLimit) {
        return false;
    }
    if (!validCoordinate(journey.legFrom()) || !validCoordinate(journey.legTo())) {
        return false;
    }
    // Both days must pass validDay before they are compared: only with a fixed width and leading
    // zeros does text order match date order. Equal days pass.
    if (!days.validDay(journey.startDate) || !days.validDay(journey.openDate) ||
        journey.openDate < journey.startDate) {
        return false;
    }
    for (const auto& [day, record] : journey.days) {
        if (!days.validDay(day)) {
            return false;
        }
    }
    for (const auto& [day, record] : journey.days) {
        if (!validRecord(record)) {
            return false;
        }
    }
    return std::all_of(journey.stamps.begin(), journey.stamps.end(),
                       [&](const Stamp& stamp) { return days.validDay(stamp.date); });
}

bool letterPasses(const Letter& letter, const DayReader& days, std::int64_t limit) {
    // The optional fields are checked only when present, so a letter without a percentage, tokens
    // or photo passes on those points.
    return days.validDay(letter.date) && isCounter(letter.id) && letter.fuel >= 0 &&
           (!letter.compareToMedianPercent || *letter.compareToMedianPercent != int64Min) &&
           (!letter.tokens || within(*letter.tokens, 0, limit)) &&
           (!letter.photoFile || isPlainFileName(*letter.photoFile));
}

bool carePasses(const CareState& care, const DayReader& days) {
    if (!days.validDay(care.hatchedAt) || !days.validDay(care.weekly.weekStart)) {
        return false;
    }
    if (!within(care.habits.talkative, 0, 100) || !within(care.habits.observant, 0, 100)) {
        return false;
    }
    if (!isCounter(care.pity) || !isCounter(care.boxesOpened)) {
        return false;
    }
    for (const auto& [city, clues] : care.trailClues) {
        if (!isCounter(clues)) {
            return false;
        }
    }
    for (const auto& promise : care.pendingPromises) {
        if (!isCounter(promise.attempts)) {
            return false;
        }
    }
    if (!allDays(care.companionDays, days) || !allDays(care.weekly.stamps, days)) {
        return false;
    }
    for (const auto& memory : care.memories) {
        if (!days.validDay(memory.date)) {
            return false;
        }
    }
    return std::all_of(care.specialDays.begin(), care.specialDays.end(),
                       [&](const CareState::SpecialDay& day) { return days.validDay(day.date); });
}

// journeyPasses does not look at the letters, so a caller that needs both must come through here.
bool journeyAndLettersPass(const JourneyState& journey, const DayReader& days) {
    return journeyPasses(journey, days) &&
           std::all_of(journey.letters.begin(), journey.letters.end(),
                       [&](const Letter& letter) { return letterPasses(letter, days); });
}

}  // namespace roam::SaveArchiveChecks
