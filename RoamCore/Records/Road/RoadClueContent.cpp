/*
 * Loads the road clues, refuses a set that breaks the content rules, and picks the clue for a
 * given day. Loading first decodes through fromJson, which checks no rules, and then runs one
 * yes-or-no test over the whole set. A draw keeps no state between calls: a coin and a position in
 * a shuffled cycle follow from its arguments and the clues alone.
 */
#include "RoamCore/Records/Road/RoadClueContent.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

bool isBlank(std::string_view text) {
    return text::trimmed(text).empty();
}

bool followsTheRules(const RoadClueContent& content) {
    if (content.version < 1 || content.clues.size() < RoadClueContent::minimumClues) {
        return false;
    }
    std::set<std::string> ids;
    for (const RoadClue& clue : content.clues) {
        ids.insert(clue.id);
    }
    // The set drops repeated ids, so 30 clues with one id used twice leave 29 entries and fail.
    if (ids.size() != content.clues.size()) {
        return false;
    }
    for (const RoadClue& clue : content.clues) {
        if (isBlank(clue.id)) {
            return false;
        }
        for (const char* language : {"zh-Hans", "en"}) {
            // Either brace alone refuses a text; languages other than these two are not looked at.
            const auto text = clue.texts.find(language);
            if (text == clue.texts.end() || isBlank(text->second) ||
                text->second.find_first_of("{}") != std::string::npos) {
                return false;
            }
        }
    }
    return true;
}

// The key's day as a number: "2024-03-05" is 20240305.
std::uint64_t dayNumber(CalendarDay date) {
    return static_cast<std::uint64_t>(date.year()) * 10000 + static_cast<std::uint64_t>(date.month()) * 100 +
           static_cast<std::uint64_t>(date.day());
}

// Days from 2001-01-01 to the key's calendar date, counted in UTC so that no time zone or clock
// change shifts a day.
std::int64_t utcOrdinal(CalendarDay date, const Calendar& calendar) {
    static const Calendar utc = Calendar::gregorian("UTC");
    const Instant start = DayKey::date(date, calendar);
    const DateParts parts = Calendar::gregorian(calendar.timeZoneID()).parts(start);
    const std::optional<Instant> sameDay =
        utc.date(parts.era, parts.year, parts.month, parts.day, 0, 0, 0, SkippedTime::nextValid);
    return sameDay ? DayKey::ordinal(*sameDay, utc) : 0;
}

}  // namespace

RoadClueContent RoadClueContent::load(const std::filesystem::path& directory) {
    RoadClueContent content = readContentJson<RoadClueContent>(directory / file);
    if (!followsTheRules(content)) {
        throw ContentValidationError(
            std::string(file), "roadClues",
            "At least 30 unique observations with complete bilingual literal text are "
            "required");
    }
    return content;
}

RoadClueDecision RoadClueContent::draw(std::uint32_t seed, CalendarDay date, const Calendar& calendar) const {
    // The day number of a four-digit year stays below 2^32, so adding it leaves the seed in the
    // upper half intact. An odd output means no clue.
    const std::uint64_t coin = SplitMix64::firstOutput(
        SplitMix64::value(coinSalt) ^ ((static_cast<std::uint64_t>(seed) << 32) + dayNumber(date)));
    if (coin % 2 == 1 || clues.empty()) {
        return RoadClueDecision{version, std::nullopt};
    }
    std::vector<RoadClue> cycle = clues;
    // Sorting by id first keeps the cycle independent of the order in the file.
    std::sort(cycle.begin(), cycle.end(), [](const RoadClue& a, const RoadClue& b) { return a.id < b.id; });
    // Only the seed enters here: each day must rebuild the same order for consecutive days to walk
    // through it without repeats.
    SplitMix64 shuffle(SplitMix64::value(cycleSalt) ^ (static_cast<std::uint64_t>(seed) << 32));
    for (std::size_t i = cycle.size() - 1; i >= 1; --i) {
        const std::size_t j = static_cast<std::size_t>(shuffle.next() % (i + 1));
        if (i != j) {
            std::swap(cycle[i], cycle[j]);
        }
    }
    const auto n = static_cast<std::int64_t>(cycle.size());
    // A C++ remainder takes the sign of its left operand, so days before 2001 need the added n:
    // with n = 30, ordinal -1 gives -1, then 29.
    const std::int64_t k = ((utcOrdinal(date, calendar) % n) + n) % n;
    return RoadClueDecision{version, cycle[static_cast<std::size_t>(k)]};
}

RoadClueContent RoadClueContent::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return RoadClueContent{r.required<std::int64_t>("version"), r.required<std::vector<RoadClue>>("clues")};
}

}  // namespace roam
