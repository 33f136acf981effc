#include "RoamCore/Rules/Letters/RegularStamps.hpp"

#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_map>

#include "RoamCore/Content/World/CanonicalCityId.hpp"

namespace roam::RegularStamps {

namespace {

// The canonical ids of the spellings `wanted` takes, each spelling made canonical once: the route and
// the day records name the same few cities over and over.
template <class Wanted>
class KeptCities {
  public:
    KeptCities(const CityCatalog& catalog, const Wanted& wanted) : catalog_(catalog), wanted_(wanted) {}

    const std::optional<std::string>& operator()(const std::string& entry) {
        auto [found, added] = canonical_.try_emplace(entry);
        if (added) {
            std::string id = canonicalCityId(catalog_, entry);
            if (wanted_(id))
                found->second = std::move(id);
        }
        return found->second;
    }

  private:
    const CityCatalog& catalog_;
    const Wanted& wanted_;
    std::unordered_map<std::string_view, std::optional<std::string>> canonical_;
};

// How often the route reached each city `kept` takes.
template <class Kept>
std::map<std::string, std::int64_t> visitsOf(const JourneyState& journey, Kept& kept) {
    std::map<std::string, std::int64_t> visits;
    for (const std::string& entry : journey.route)
        if (const auto& id = kept(entry))
            ++visits[*id];
    return visits;
}

// The dates of the cities `wanted` takes (all of them without a filter). Each city counts apart from
// the others, so leaving some out changes nothing for the rest.
template <class Wanted>
RegularDates datesOf(const JourneyState& journey, const CityCatalog& catalog, const Wanted& wanted) {
    KeptCities<Wanted> kept(catalog, wanted);
    const std::map<std::string, std::int64_t> visits = visitsOf(journey, kept);

    // The day records hold the arrivals in order; `days` is ordered by day key.
    std::vector<std::pair<const std::string*, const std::string*>> arrivals;
    std::map<std::string, std::int64_t> recorded;
    for (const auto& [day, record] : journey.days) {
        for (const std::string& arrival : record.arrivals) {
            if (const auto& id = kept(arrival)) {
                ++recorded[*id];
                arrivals.emplace_back(&day, &*id);
            }
        }
    }

    RegularDates dates;
    std::map<std::string, std::int64_t> running;
    for (const auto& [id, count] : visits) {
        if (count < staysToBecomeRegular)
            continue;
        // Route entries older than the day records count before the first recorded arrival.
        const auto found = recorded.find(id);
        const std::int64_t unrecorded =
            std::max<std::int64_t>(count - (found == recorded.end() ? 0 : found->second), 0);
        running[id] = unrecorded;
        if (unrecorded >= staysToBecomeRegular)
            dates.emplace(id, std::nullopt);
    }
    for (const auto& [day, id] : arrivals) {
        const auto counter = running.find(*id);
        if (counter == running.end() || dates.contains(*id))
            continue;
        if (++counter->second >= staysToBecomeRegular)
            dates.emplace(*id, *day);
    }
    return dates;
}

}  // namespace

RegularDates regularDates(const JourneyState& journey, const CityCatalog& catalog) {
    return datesOf(journey, catalog, [](const std::string&) { return true; });
}

RegularDates regularDates(const JourneyState& journey, const CityCatalog& catalog,
                          const std::vector<std::string>& cities) {
    std::set<std::string> wanted;
    for (const std::string& city : cities)
        wanted.insert(canonicalCityId(catalog, city));
    return datesOf(journey, catalog, [&](const std::string& id) { return wanted.contains(id); });
}

RegularDates regularDatesOn(const JourneyState& journey, const CityCatalog& catalog,
                            const std::vector<std::string>& cities, const std::string& day) {
    std::set<std::string> wanted;
    for (const std::string& city : cities)
        wanted.insert(canonicalCityId(catalog, city));
    const auto isWanted = [&](const std::string& id) { return wanted.contains(id); };
    KeptCities<decltype(isWanted)> kept(catalog, isWanted);

    // The recorded arrivals on the day and after it: only the last day records are read.
    std::map<std::string, std::int64_t> fromDay;
    for (auto record = journey.days.lower_bound(day); record != journey.days.end(); ++record)
        for (const std::string& arrival : record->second.arrivals)
            if (const auto& id = kept(arrival))
                ++fromDay[*id];

    // A city counts its stays from the route entries the records do not show, then through the recorded
    // arrivals in order; it becomes a regular on the day only when the stays before the day's arrivals,
    // at least its visits less those from the day on, are fewer than needed. A city visited that often
    // besides cannot have become one on the day, whatever the older records hold; the others are
    // counted in full. A city without arrivals from the day on cannot have become one on it either.
    // The route's visits are counted beside the journey, so only those few cities are looked up.
    const std::unordered_map<std::string, std::int64_t>& visits =
        journey.visitedCities.visits(journey.route, catalog);
    std::set<std::string> undecided;
    for (const auto& [id, recent] : fromDay) {
        const auto found = visits.find(id);
        const std::int64_t count = found == visits.end() ? 0 : found->second;
        if (count >= staysToBecomeRegular && count < staysToBecomeRegular + recent)
            undecided.insert(id);
    }
    if (undecided.empty())
        return {};
    return datesOf(journey, catalog, [&](const std::string& id) { return undecided.contains(id); });
}

std::vector<std::string> newRegulars(const Letter& letter, const RegularDates& dates,
                                     const CityCatalog& catalog) {
    std::vector<std::string> regulars;
    for (const std::string& arrival : letter.arrivals) {
        std::string id = canonicalCityId(catalog, arrival);
        const auto found = dates.find(id);
        if (found == dates.end() || found->second != letter.date)
            continue;
        if (std::find(regulars.begin(), regulars.end(), id) == regulars.end())
            regulars.push_back(std::move(id));
    }
    return regulars;
}

std::vector<std::pair<std::string, Letter>> regularLetters(const JourneyState& journey,
                                                           const CityCatalog& catalog) {
    std::vector<std::pair<std::string, Letter>> letters;
    for (const auto& dated : regularDates(journey, catalog)) {
        // Named, not bound: a lambda below captures the id, which clang 14 refuses for a binding.
        const std::string& id = dated.first;
        const auto& day = dated.second;
        if (!day)
            continue;
        const Letter* announcing = nullptr;
        for (const Letter& letter : journey.letters) {
            if (letter.kind != Letter::Kind::daily || letter.date != *day)
                continue;
            const bool arrivedThere = std::any_of(
                letter.arrivals.begin(), letter.arrivals.end(),
                [&](const std::string& arrival) { return canonicalCityId(catalog, arrival) == id; });
            if (arrivedThere && (announcing == nullptr || letter.id < announcing->id))
                announcing = &letter;
        }
        if (announcing != nullptr)
            letters.emplace_back(id, *announcing);
    }
    return letters;
}

}  // namespace roam::RegularStamps
