#include "RoamCore/Engines/Memory/MemoryBook.hpp"

#include <algorithm>
#include <limits>
#include <set>
#include <string_view>
#include <vector>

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

// Records special days as `record` does, the stored days' ids worked out once for all of them.
class SpecialDayRecorder {
  public:
    explicit SpecialDayRecorder(CareState& care) : care_(care) {
        for (const CareState::SpecialDay& stored : care.specialDays)
            known_.insert(stored.id());
    }

    void operator()(CareState::SpecialDay day) {
        if (known_.insert(day.id()).second)
            care_.specialDays.push_back(std::move(day));
    }

  private:
    CareState& care_;
    std::set<std::string> known_;
};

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
    LetterIndex& index = journey.letterIndex();
    backfill(journey, care, index);
}

void backfill(const JourneyState& journey, CareState& care, LetterIndex& index) {
    // One pass over the index gathers what every kind of special day is read from: a long life's
    // letters are walked once, not once per kind, and only those of the kinds wanted are read.
    const std::vector<LetterIndex::Entry>& entries = index.entries(journey);
    const Letter* first = nullptr;
    const Letter* daily = nullptr;
    std::vector<const Letter*> routeFinals;
    std::vector<const Letter*> festivalFirsts;
    std::vector<const Letter*> anniversaries;
    for (std::size_t position = 0; position < entries.size(); ++position) {
        const Letter& letter = journey.letters[position];
        const std::int64_t id = entries[position].id;
        if (first == nullptr || id < first->id)
            first = &letter;
        switch (entries[position].kind) {
            case Letter::Kind::daily:
                if (daily == nullptr || id < daily->id)
                    daily = &letter;
                break;
            case Letter::Kind::serial:
                if (letter.deliverAt <= distantFuture && letter.mailRouteSettlement &&
                    letter.mailRouteSettlement->completesRoute())
                    routeFinals.push_back(&letter);
                break;
            case Letter::Kind::festival:
                if (letter.festivalSettlement && letter.festivalSettlement->first)
                    festivalFirsts.push_back(&letter);
                break;
            case Letter::Kind::memory:
                if (letter.memorySettlement &&
                    letter.memorySettlement->kind.kind == MemorySettlement::Kind::Case::anniversary)
                    anniversaries.push_back(&letter);
                break;
            default:
                break;
        }
    }

    SpecialDayRecorder record(care);
    std::optional<std::int64_t> hatchLetter;
    if (first != nullptr && first->date == care.hatchedAt)
        hatchLetter = first->id;
    record(CareState::SpecialDay{Kind::hatched, care.hatchedAt, hatchLetter});

    if (daily != nullptr)
        record(CareState::SpecialDay{Kind::firstLetter, daily->date, daily->id});

    if (care.metFriends)
        for (const CareState::MetFriend& met : *care.metFriends)
            record(CareState::SpecialDay{Kind::friendMet, met.date, met.letterId});

    // The first letter to complete each route, as the mail route rules count a repair.
    std::stable_sort(routeFinals.begin(), routeFinals.end(),
                     [](const Letter* a, const Letter* b) { return a->id < b->id; });
    std::set<std::string_view> routes;
    for (const Letter* letter : routeFinals)
        if (routes.insert(letter->mailRouteSettlement->routeId).second)
            record(CareState::SpecialDay{Kind::mailRouteRepaired, letter->date, letter->id});

    for (const Letter* letter : festivalFirsts)
        record(CareState::SpecialDay{Kind::festivalFirst, letter->date, letter->id});

    for (const Letter* letter : anniversaries)
        record(CareState::SpecialDay{Kind::anniversary, letter->memorySettlement->date, letter->id});

    recordCompanionMilestone(care);
}

std::optional<std::string> hundredthCompanionDay(const std::vector<std::string>& days) {
    if (days.size() < hundred)
        return std::nullopt;
    // Days are marked in order, so the hundredth is almost always the hundredth stored: the first
    // hundred rise and none after comes before the last of them. That takes a comparison a day.
    const auto firstHundred = days.begin() + static_cast<std::ptrdiff_t>(hundred);
    const std::string_view hundredth = days[hundred - 1];
    const bool rising =
        std::adjacent_find(days.begin(), firstHundred, [](const std::string& a, const std::string& b) {
            return !(a < b);
        }) == firstHundred;
    if (rising && std::none_of(firstHundred, days.end(),
                               [&](const std::string& day) { return std::string_view(day) < hundredth; }))
        return std::string(hundredth);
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
    // The milestone is recorded once and never moves, so a long life's companion days are not walked
    // again at every mark once it is there.
    if (std::any_of(care.specialDays.begin(), care.specialDays.end(),
                    [](const CareState::SpecialDay& stored) { return stored.kind == Kind::hundredDays; }))
        return;
    const std::optional<std::string> day = hundredthCompanionDay(care.companionDays);
    if (!day)
        return;
    record(CareState::SpecialDay{CareState::SpecialDay::Kind::hundredDays, *day, std::nullopt}, care);
}

}  // namespace roam::MemoryBook
