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

// Records a special day unless one with its id is stored, the stored days' ids looked up in those
// the record keeps.
class SpecialDayRecorder {
  public:
    explicit SpecialDayRecorder(CareState& care) : care_(care) {}

    bool holds(const CareState::SpecialDay& day) const {
        return care_.knownSpecialDays().holds(care_.specialDays, day);
    }
    void operator()(CareState::SpecialDay day) {
        if (!holds(day))
            care_.specialDays.push_back(std::move(day));
    }

  private:
    CareState& care_;
};

// Later than any letter's delivery: every repaired route counts, delivered or not.
constexpr Instant distantFuture{std::numeric_limits<double>::max()};

}  // namespace

void backfill(const JourneyState& journey, CareState& care) {
    LetterIndex& index = journey.letterIndex();
    backfill(journey, care, index);
}

void backfill(const JourneyState& journey, CareState& care, LetterIndex& index) {
    SpecialDayRecorder record(care);
    // The hatching day and the first letter are recorded once, whatever letter they name: the letters
    // are looked through for them only while they are missing.
    if (!record.holds(CareState::SpecialDay{Kind::hatched, {}, std::nullopt})) {
        const std::vector<LetterIndex::Entry>& entries = index.entries(journey);
        const Letter* first = nullptr;
        for (std::size_t position = 0; position < entries.size(); ++position)
            if (first == nullptr || entries[position].id < first->id)
                first = &journey.letters[position];
        std::optional<std::int64_t> hatchLetter;
        if (first != nullptr && first->date == care.hatchedAt)
            hatchLetter = first->id;
        record(CareState::SpecialDay{Kind::hatched, care.hatchedAt, hatchLetter});
    }

    if (!record.holds(CareState::SpecialDay{Kind::firstLetter, {}, std::nullopt})) {
        const Letter* daily = nullptr;
        for (const std::size_t position : index.positionsOf(journey, Letter::Kind::daily))
            if (daily == nullptr || journey.letters[position].id < daily->id)
                daily = &journey.letters[position];
        if (daily != nullptr)
            record(CareState::SpecialDay{Kind::firstLetter, daily->date, daily->id});
    }

    if (care.metFriends)
        for (const CareState::MetFriend& met : *care.metFriends)
            record(CareState::SpecialDay{Kind::friendMet, met.date, met.letterId});

    // The first letter to complete each route, as the mail route rules count a repair.
    std::vector<const Letter*> routeFinals;
    for (const std::size_t position : index.positionsWith(journey, LetterIndex::Part::routeCompleted))
        if (const Letter& letter = journey.letters[position]; letter.deliverAt <= distantFuture)
            routeFinals.push_back(&letter);
    std::stable_sort(routeFinals.begin(), routeFinals.end(),
                     [](const Letter* a, const Letter* b) { return a->id < b->id; });
    std::set<std::string_view> routes;
    for (const Letter* letter : routeFinals)
        if (routes.insert(letter->mailRouteSettlement->routeId).second)
            record(CareState::SpecialDay{Kind::mailRouteRepaired, letter->date, letter->id});

    for (const std::size_t position : index.positionsWith(journey, LetterIndex::Part::firstFestival)) {
        const Letter& letter = journey.letters[position];
        record(CareState::SpecialDay{Kind::festivalFirst, letter.date, letter.id});
    }

    for (const std::size_t position : index.positionsWith(journey, LetterIndex::Part::anniversary)) {
        const Letter& letter = journey.letters[position];
        record(CareState::SpecialDay{Kind::anniversary, letter.memorySettlement->date, letter.id});
    }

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
    // again at every mark once it is there (its id is its kind alone).
    SpecialDayRecorder record(care);
    if (record.holds(CareState::SpecialDay{Kind::hundredDays, {}, std::nullopt}))
        return;
    const std::optional<std::string> day = hundredthCompanionDay(care.companionDays);
    if (!day)
        return;
    record(CareState::SpecialDay{Kind::hundredDays, *day, std::nullopt});
}

}  // namespace roam::MemoryBook
