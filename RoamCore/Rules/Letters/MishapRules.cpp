#include "RoamCore/Rules/Letters/MishapRules.hpp"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/DayKey.hpp"

namespace roam::MishapRules {

namespace {

// What the letters before one hold of their mishaps: which were told, and the greatest of their day
// keys (empty for none).
struct Told {
    std::set<std::string> ids;
    std::string greatestDate;
};

}  // namespace

std::optional<LetterMishap> choose(const Letter& letter, const JourneyState& journey,
                                   const std::optional<MishapContent>& content, const Calendar& calendar) {
    // A mishap is the street's (a puddle, a missed bus, a locked gate): a letter written aboard a plane or
    // a ship tells none, not even after the landing it tells.
    const bool aboard = letter.arrivals.empty() && letter.transitTargetId &&
                        (letter.terrain == TransitTerrain::air || letter.terrain == TransitTerrain::sea);
    if (!content || aboard)
        return std::nullopt;
    // Day keys parse to the start of their day, so the calendar's day count counts calendar days.
    const std::optional<Instant> day = DayKey::date(letter.date, calendar);
    const std::optional<Instant> firstDay = DayKey::date(journey.startDate, calendar);
    if (!day || !firstDay || !calendar.atLeastDays(*firstDay, *day, firstMishapDay))
        return std::nullopt;

    LetterIndex& index = journey.letterIndex();
    const Told earlier = index.summaryBefore<Told>(
        journey, LetterIndex::Part::mishap, letter.id, [](Told& told, const Letter& mishapLetter) {
            told.ids.insert(mishapLetter.mishap->id);
            told.greatestDate = std::max(told.greatestDate, mishapLetter.date);
        });
    const std::set<std::string>& told = earlier.ids;
    // The latest day is the greatest key that reads as a day; nearly always the greatest key.
    std::optional<CalendarDay> last = DayKey::parse(earlier.greatestDate, calendar);
    if (!last) {
        std::vector<std::string_view> dates;
        for (const std::size_t position : index.positionsWith(journey, LetterIndex::Part::mishap, letter.id))
            dates.push_back(journey.letters[position].date);
        last = DayKey::latest(std::move(dates), calendar);
    }
    std::optional<Instant> latest;
    if (last)
        latest = DayKey::date(*last, calendar);
    if (latest && !calendar.atLeastDays(*latest, *day, daysBetweenMishaps))
        return std::nullopt;

    const std::uint64_t start =
        SplitMix64::value(mishapSalt) ^ seedKey(journey.seed, static_cast<std::uint64_t>(letter.id));
    if (SplitMix64::output(start, 1) % oneLetterIn != 0)
        return std::nullopt;

    std::vector<const MishapContent::Entry*> candidates;
    for (const MishapContent::Entry& entry : content->mishaps)
        if (!told.contains(entry.id))
            candidates.push_back(&entry);
    if (candidates.empty())
        for (const MishapContent::Entry& entry : content->mishaps)
            candidates.push_back(&entry);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto* a, const auto* b) { return a->id < b->id; });

    const std::optional<std::size_t> pick = guardedPick(SplitMix64::output(start, 2), candidates.size());
    if (!pick)
        return std::nullopt;
    return LetterMishap{candidates[*pick]->id, candidates[*pick]->texts};
}

}  // namespace roam::MishapRules
