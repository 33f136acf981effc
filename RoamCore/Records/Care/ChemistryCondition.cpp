#include "RoamCore/Records/Care/ChemistryCondition.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace roam {

namespace {

// The second part of "yyyy-MM-dd" as a number; absent when it is missing or not decimal digits.
std::optional<int> monthOf(std::string_view date) {
    const std::size_t first = date.find('-');
    if (first == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = date.substr(first + 1);
    const std::string_view part = rest.substr(0, rest.find('-'));
    if (part.empty() || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int month = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), month);
    if (error != std::errc{} || end != part.data() + part.size())
        return std::nullopt;
    return month;
}

}  // namespace

std::string_view ChemistryCondition::hemisphereSeason(double latitude, int month) {
    // Seasons turn over south of the equator; the equator itself counts as north.
    const int index = ((month % 12) / 3 + (latitude < 0 ? 2 : 0)) % 4;
    return seasons[static_cast<std::size_t>(index)];
}

std::optional<std::string_view> ChemistryCondition::seasonOf(double latitude, int month) {
    if (std::fabs(latitude) < climateLimits[0])
        return std::nullopt;
    return hemisphereSeason(latitude, month);
}

bool ChemistryCondition::isSingle() const {
    if (rainySeason == false)
        return false;
    const int present = int(tag.has_value()) + int(rainySeason.has_value()) + int(season.has_value()) +
                        int(climate.has_value()) + int(continent.has_value());
    return present == 1;
}

bool ChemistryCondition::matches(const City& city, std::string_view date) const {
    if (city.isPlaceholder())
        return false;
    const std::optional<int> month = monthOf(date);
    if (!month)
        return false;
    if (tag)
        return std::find(city.tags.begin(), city.tags.end(), *tag) != city.tags.end();
    if (rainySeason == true)
        return std::find(city.rainyMonths.begin(), city.rainyMonths.end(), *month) != city.rainyMonths.end();
    if (season)
        return seasonOf(city.lat, *month) == *season;
    if (climate) {
        const double latitude = std::fabs(city.lat);
        auto band = std::count_if(climateLimits.begin(), climateLimits.end(),
                                  [latitude](double limit) { return limit <= latitude; });
        // Air cools by about 6.5 °C for every 1,000 m of height, so a highland city (2,000 m and more)
        // is some 13 °C cooler than the lowlands of its band: a warm band's city there has the warmth of
        // a temperate one, without the palms, cicadas and heat its latitude promises. The cold bands
        // only grow colder, and their lines of frost and bare fields hold there already.
        constexpr auto temperate = 2;
        if (band < temperate && std::find(city.tags.begin(), city.tags.end(), "highland") != city.tags.end())
            band = temperate;
        return climates[static_cast<std::size_t>(band)] == *climate;
    }
    if (continent)
        return *continent == city.continent;
    return false;
}

ChemistryCondition ChemistryCondition::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    ChemistryCondition condition;
    condition.tag = r.optional<std::string>("tag");
    condition.rainySeason = r.optional<bool>("rainySeason");
    condition.season = r.optional<std::string>("season");
    condition.climate = r.optional<std::string>("climate");
    condition.continent = r.optional<std::string>("continent");
    return condition;
}

void to_json(Json& json, const ChemistryCondition& condition) {
    JsonObjectWriter w(json);
    w.putIfPresent("tag", condition.tag);
    w.putIfPresent("rainySeason", condition.rainySeason);
    w.putIfPresent("season", condition.season);
    w.putIfPresent("climate", condition.climate);
    w.putIfPresent("continent", condition.continent);
}

}  // namespace roam
