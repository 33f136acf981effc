#include "RoamCore/Rules/Letters/RegularStamps.hpp"

#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_map>

#include "RoamCore/Content/World/CanonicalCityId.hpp"

namespace roam::RegularStamps {

namespace {

// The dates of the cities `wanted` takes (all of them without a filter). Each city counts apart from
// the others, so leaving some out changes nothing for the rest.
template <class Wanted>
RegularDates datesOf(const JourneyState& journey, const CityCatalog& catalog, const Wanted& wanted) {
    // The route and the day records name the same few cities over and over: each spelling is made
    // canonical once.
    std::unordered_map<std::string_view, std::optional<std::string>> canonical;
    const auto kept = [&](const std::string& entry) -> const std::optional<std::string>& {
        auto [found, added] = canonical.try_emplace(entry);
        if (added) {
            std::string id = canonicalCityId(catalog, entry);
            if (wanted(id))
                found->second = std::move(id);
        }
        return found->second;
    };

    std::map<std::string, std::int64_t> visits;
    for (const std::string& entry : journey.route)
        if (const auto& id = kept(entry))
            ++visits[*id];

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
