#include "RoamCore/Rules/Letters/RegularStamps.hpp"

#include <algorithm>

#include "RoamCore/Content/World/CanonicalCityId.hpp"

namespace roam::RegularStamps {

RegularDates regularDates(const JourneyState& journey, const CityCatalog& catalog) {
    std::map<std::string, std::int64_t> visits;
    for (const std::string& entry : journey.route)
        ++visits[canonicalCityId(catalog, entry)];

    // The day records hold the arrivals in order; `days` is ordered by day key.
    std::vector<std::pair<const std::string*, std::string>> arrivals;
    std::map<std::string, std::int64_t> recorded;
    for (const auto& [day, record] : journey.days) {
        for (const std::string& arrival : record.arrivals) {
            std::string id = canonicalCityId(catalog, arrival);
            ++recorded[id];
            arrivals.emplace_back(&day, std::move(id));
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
        const auto counter = running.find(id);
        if (counter == running.end() || dates.contains(id))
            continue;
        if (++counter->second >= staysToBecomeRegular)
            dates.emplace(id, *day);
    }
    return dates;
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
