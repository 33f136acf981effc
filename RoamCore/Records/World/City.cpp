/*
 * Turns city records into JSON and back, and defines the record's copy, move, destruction and
 * equality. Both readers wrap the value and its path in a JsonObjectReader, and the writers put
 * the same keys, so a key added on one side needs its match on the other. A city's facts are
 * nested records with a reader and writer of their own.
 */
#include "RoamCore/Records/World/City.hpp"

#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

using Texts = LocalizedText;

}  // namespace

// Coordinates, tier and lists keep their member defaults; the status alone makes isPlaceholder()
// true, which keeps the city out of CityContent::continents().
City City::placeholder(std::string id) {
    City city;
    city.id = std::move(id);
    city.status = "placeholder";
    city.countryCode = "ZZ";
    city.level = "basic";
    return city;
}

City::Fact City::Fact::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    Fact fact;
    fact.id = r.required<std::string>("id");
    fact.type = r.required<std::string>("type");
    fact.names = r.required<Texts>("names");
    fact.sources = r.required<std::vector<std::string>>("sources");
    fact.summary = r.optional<Texts>("summary");
    return fact;
}

City City::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    City city;
    city.id = r.required<std::string>("id");
    city.status = r.required<std::string>("status");
    city.lat = r.required<double>("lat");
    city.lon = r.required<double>("lon");
    city.countryCode = r.required<std::string>("countryCode");
    city.continent = r.required<std::string>("continent");
    city.tags = r.required<std::vector<std::string>>("tags");
    city.level = r.required<std::string>("level");
    city.names = r.required<Texts>("names");
    city.wikipedia = r.required<Texts>("wikipedia");
    city.facts = r.required<std::vector<Fact>>("facts");
    city.rainyMonths = r.defaulted<std::vector<std::int64_t>>("rainyMonths", {});
    // A missing tier becomes 2 before the range check, so only a written value such as 0 or 5 can
    // fail it.
    city.tier = r.optional<std::int64_t>("tier").value_or(2);
    if (city.tier < 1 || city.tier > 4) {
        r.corrupted("tier", "Tier must be in 1...4");
    }
    if (auto wikidata = r.optional<std::string>("wikidata")) {
        // CityContent::merge looks this identity up by exact text, so "Q90" has to become "q90" to
        // meet a table row whose id is "q90".
        city.wikidata = text::lowercased(*wikidata);
    }
    return city;
}

void to_json(Json& json, const City::Fact& fact) {
    JsonObjectWriter w(json);
    w.put("id", fact.id);
    w.put("type", fact.type);
    w.put("names", fact.names);
    w.put("sources", fact.sources);
    w.putIfPresent("summary", fact.summary);
}

void to_json(Json& json, const City& city) {
    JsonObjectWriter w(json);
    w.put("id", city.id);
    w.put("status", city.status);
    w.put("lat", city.lat);
    w.put("lon", city.lon);
    w.put("countryCode", city.countryCode);
    w.put("continent", city.continent);
    w.put("tags", city.tags);
    w.put("level", city.level);
    w.put("names", city.names);
    w.put("wikipedia", city.wikipedia);
    w.put("facts", city.facts);
    // Written even when empty, as tier is at its default, so a city read without these keys gains
    // them here.
    w.put("rainyMonths", city.rainyMonths);
    w.put("tier", city.tier);
    w.putIfPresent("wikidata", city.wikidata);
}

City::City(const City&) = default;
// Being noexcept lets a growing std::vector<City> move its elements instead of copying them.
City::City(City&&) noexcept = default;
City& City::operator=(const City&) = default;
City& City::operator=(City&&) noexcept = default;
City::~City() = default;
// Compares member by member, so the order of tags and facts counts and coordinates must match
// exactly.
bool City::operator==(const City&) const = default;

}  // namespace roam
