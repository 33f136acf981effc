/*
 * Loads the transfer points of a content directory, checks them and tells which countries a
 * segment between two of them touches. Validation runs in two passes: the first goes through the
 * hubs and collects the usable international airports, the second measures each active city
 * against that collection. The second pass therefore depends on the first being complete. Findings
 * are gathered in one list instead of stopping at the first, except when the file cannot be read.
 */
#include "RoamCore/Records/Journey/JourneyHub.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

constexpr std::string_view kHubsFile = "world/hubs.json";
// Every active city must be reachable from an international airport within this distance.
constexpr int kAirportCoverageKm = 400;

bool isBlank(std::string_view value) {
    return text::trimmed(value).empty();
}

}  // namespace

std::optional<std::string> JourneyHub::segmentCountry(const JourneyHub* from, const JourneyHub* to) {
    return segmentCountries(from, to).within();
}

RouteCountries JourneyHub::segmentCountries(const JourneyHub* from, const JourneyHub* to) {
    // The country code is copied out of the hub, so the result does not depend on how long the
    // hubs live. A null hub gives an absent country.
    const auto country = [](const JourneyHub* hub) {
        return hub ? std::optional<std::string>(hub->countryCode) : std::nullopt;
    };
    return {country(from), country(to)};
}

std::vector<JourneyHub> JourneyHub::read(const std::filesystem::path& directory) {
    const std::filesystem::path file = directory / kHubsFile;
    if (!std::filesystem::exists(file)) {
        return {};
    }
    // Nothing is caught here: a failure to read or decode reaches the caller, whereas
    // validateKnowing turns it into a finding.
    return readContentJson<std::vector<JourneyHub>>(file);
}

std::vector<ContentIssue> JourneyHub::validateKnowing(
    const std::filesystem::path& directory, const std::function<bool(const std::string&)>& knowsCity,
    const std::vector<City>& coverageCities) {
    const std::string file(kHubsFile);
    std::vector<ContentIssue> issues;
    std::vector<JourneyHub> hubs;
    try {
        const std::filesystem::path path = directory / kHubsFile;
        // A directory without the file gives no findings at all, so the cities' airport coverage
        // is not judged either.
        if (!std::filesystem::exists(path)) {
            return issues;
        }
        hubs = readContentJson<std::vector<JourneyHub>>(path);
    } catch (const std::exception& error) {
        issues.push_back({file, "hubs", std::string("Cannot read hubs: ") + error.what()});
        // Without decoded hubs the later checks would report each active city as uncovered, so the
        // read failure stands as the only finding.
        return issues;
    }

    // A blank id is reported without entering this set. Of two hubs sharing an id, the second is
    // the one reported.
    std::set<std::string> seenIDs;
    std::vector<Coordinate> airports;
    for (const JourneyHub& hub : hubs) {
        // Ids are compared exactly: "Tokyo" and "tokyo" are two hubs.
        if (isBlank(hub.id) || !seenIDs.insert(hub.id).second) {
            issues.push_back({file, "hubID", "Hub IDs must be nonempty and unique: " + hub.id});
        }
        if (!isComplete(hub.names)) {
            issues.push_back({file, "hubNames", "Hub " + hub.id + " requires zh-Hans and en names"});
        }
        if (hub.cityId && !knowsCity(*hub.cityId)) {
            issues.push_back(
                {file, "hubCity", "Hub " + hub.id + " references an unknown city: " + *hub.cityId});
        }
        // The two branches exclude each other, so a hub gets at most one network finding. A rail
        // hub with a network of spaces is treated like one with none.
        if (hub.kind != Kind::rail && hub.network) {
            issues.push_back({file, "hubNetwork", "Only rail hubs may specify a network: " + hub.id});
        } else if (hub.kind == Kind::rail && (!hub.network || isBlank(*hub.network))) {
            issues.push_back({file, "hubNetwork", "Rail hub " + hub.id + " requires a nonempty network"});
        }
        // Written so that NaN fails.
        const bool validCoordinate = std::abs(hub.lat) <= 90 && std::abs(hub.lon) <= 180;
        // A hub with bad coordinates never joins the airports, so it cannot make a city count as
        // reached.
        if (!validCoordinate) {
            issues.push_back({file, "hubCoordinate", "Invalid coordinates for hub " + hub.id});
        } else if (hub.kind == Kind::internationalAirport) {
            airports.push_back(hub.coordinate());
        }
    }

    // Pointers are sorted in place of the cities, which spares copying them and leaves the
    // caller's order alone. The findings then come out by city id however the cities were given.
    std::vector<const City*> covered;
    covered.reserve(coverageCities.size());
    for (const City& city : coverageCities) {
        covered.push_back(&city);
    }
    std::stable_sort(covered.begin(), covered.end(),
                     [](const City* a, const City* b) { return a->id < b->id; });
    for (const City* city : covered) {
        if (city->status != "active") {
            continue;
        }
        const Coordinate position = city->coordinate();
        // A distance of exactly 400 km still counts as reached. With no airports collected this is
        // false, and each active city gets a finding.
        const bool reached = std::any_of(airports.begin(), airports.end(), [&](const Coordinate& airport) {
            return airport.distanceKm(position) <= kAirportCoverageKm;
        });
        if (!reached) {
            issues.push_back({file, "hubCoverage",
                              "No international airport within " + std::to_string(kAirportCoverageKm) +
                                  " km of " + city->id});
        }
    }
    return issues;
}

// Only the shape is read here, not the sense: a latitude of 95 is kept as it stands, and it is
// validateKnowing that reports it.
JourneyHub JourneyHub::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    JourneyHub hub;
    hub.id = r.required<std::string>("id");
    hub.kind = r.required<Kind>("kind");
    hub.names = r.required<LocalizedText>("names");
    hub.lat = r.required<double>("lat");
    hub.lon = r.required<double>("lon");
    hub.countryCode = r.required<std::string>("countryCode");
    hub.cityId = r.optional<std::string>("cityId");
    hub.network = r.optional<std::string>("network");
    return hub;
}

void to_json(Json& json, const JourneyHub& hub) {
    JsonObjectWriter w(json);
    w.put("id", hub.id);
    w.put("kind", hub.kind);
    w.put("names", hub.names);
    w.put("lat", hub.lat);
    w.put("lon", hub.lon);
    w.put("countryCode", hub.countryCode);
    w.putIfPresent("cityId", hub.cityId);
    w.putIfPresent("network", hub.network);
}

}  // namespace roam
