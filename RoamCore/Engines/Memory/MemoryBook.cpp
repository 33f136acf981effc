#include "RoamCore/Engines/Memory/MemoryBook.hpp"

#include <algorithm>
#include <limits>
#include <set>

#include "RoamCore/Rules/Letters/MailRouteRules.hpp"

namespace roam::MemoryBook {

namespace {

constexpr std::size_t hundred = 100;
using Kind = CareState::SpecialDay::Kind;

void record(CareState::SpecialDay day, CareState& care) {
    const std::string id = day.id();
    const bool known = std::any_of(care.specialDays.begin(), care.specialDays.end(),
                                   [&](const CareState::SpecialDay& stored) { return stored.id() == id; });
    if (!known)
        care.specialDays.push_back(std::move(day));
}

// The letter with the smallest number among those `matches` accepts, or none.
template <class Matches>
const Letter* lowestNumbered(const JourneyState& journey, Matches matches) {
    const Letter* lowest = nullptr;
    for (const Letter& letter : journey.letters)
        if (matches(letter) && (lowest == nullptr || letter.id < lowest->id))
            lowest = &letter;
    return lowest;
}

// Later than any letter's delivery: every repaired route counts, delivered or not.
constexpr Instant distantFuture{std::numeric_limits<double>::max()};

}  // namespace

void backfill(const JourneyState& journey, CareState& care) {
    const Letter* first = lowestNumbered(journey, [](const Letter&) { return true; });
    std::optional<std::int64_t> hatchLetter;
    if (first != nullptr && first->date == care.hatchedAt)
        hatchLetter = first->id;
    record(CareState::SpecialDay{Kind::hatched, care.hatchedAt, hatchLetter}, care);

    if (const Letter* daily =
            lowestNumbered(journey, [](const Letter& letter) { return letter.kind == Letter::Kind::daily; }))
        record(CareState::SpecialDay{Kind::firstLetter, daily->date, daily->id}, care);

    if (care.metFriends)
        for (const CareState::MetFriend& met : *care.metFriends)
            record(CareState::SpecialDay{Kind::friendMet, met.date, met.letterId}, care);

    for (const Letter& letter : repairedMailRouteLetters(journey, distantFuture))
        record(CareState::SpecialDay{Kind::mailRouteRepaired, letter.date, letter.id}, care);

    for (const Letter& letter : journey.letters)
        if (letter.kind == Letter::Kind::festival && letter.festivalSettlement &&
            letter.festivalSettlement->first)
            record(CareState::SpecialDay{Kind::festivalFirst, letter.date, letter.id}, care);

    for (const Letter& letter : journey.letters)
        if (letter.kind == Letter::Kind::memory && letter.memorySettlement &&
            letter.memorySettlement->kind.kind == MemorySettlement::Kind::Case::anniversary)
            record(CareState::SpecialDay{Kind::anniversary, letter.memorySettlement->date, letter.id}, care);

    recordCompanionMilestone(care);
}

std::optional<std::string> hundredthCompanionDay(const std::vector<std::string>& days) {
    if (days.size() < hundred)
        return std::nullopt;
    // Only the hundred earliest distinct days are kept while going through: a long life's days cost a
    // comparison each, not a place in a set.
    std::set<std::string_view> earliest;
    for (const std::string& day : days) {
        if (earliest.size() == hundred && !(day < *earliest.rbegin()))
            continue;
        if (earliest.insert(day).second && earliest.size() > hundred)
            earliest.erase(std::prev(earliest.end()));
    }
    if (earliest.size() < hundred)
        return std::nullopt;
    return std::string(*earliest.rbegin());
}

void recordCompanionMilestone(CareState& care) {
    const std::optional<std::string> day = hundredthCompanionDay(care.companionDays);
    if (!day)
        return;
    record(CareState::SpecialDay{CareState::SpecialDay::Kind::hundredDays, *day, std::nullopt}, care);
}

}  // namespace roam::MemoryBook
