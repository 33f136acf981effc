#include "RoamCore/Records/World/Railways.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace roam::Railways {

namespace {

// Countries and territories of the gazetteer where no railway carries passengers, each checked by
// hand against what is known of its railways at the end of 2026. A freight or ore line alone, a
// line closed or never opened, a museum or tourist line does not count; a metro or light rail does
// (Qatar, Mauritius, Macau, Panama), so they are not here.
// Togo is here: its lines have carried freight alone since passenger trains stopped around 2000.
constexpr std::array<std::string_view, 76> withoutRailway{
    "AD", "AF", "AG", "AW", "BB", "BH", "BI", "BM", "BN", "BS", "BT", "BZ", "CF", "CK", "CV", "CW",
    "CY", "DM", "ER", "FJ", "FM", "GD", "GF", "GI", "GM", "GN", "GP", "GQ", "GU", "GW", "GY", "HT",
    "IS", "JM", "KI", "KM", "KN", "KW", "LB", "LC", "LR", "LS", "LY", "MH", "ML", "MQ", "MT", "MV",
    "NC", "NE", "OM", "PF", "PG", "PW", "PY", "RE", "RW", "SB", "SC", "SL", "SM", "SO", "SR", "SS",
    "ST", "SZ", "TD", "TG", "TL", "TO", "TT", "TV", "VC", "VU", "WS", "YE",
};

// Countries whose passenger trains run in a few of the gazetteer's cities only, and those cities: in
// Colombia Medellín's metro (Bogotá's is still being built; the Sabana train is a tourist line); in
// Venezuela the metros of Caracas, Valencia and Maracaibo. Their other cities have no platform.
struct CityLine {
    std::string_view country;
    std::string_view city;
};
constexpr std::array<CityLine, 4> onlyInCities{{
    {"CO", "q48278"},   // Medellín
    {"VE", "q1533"},    // Caracas
    {"VE", "q54880"},   // Valencia
    {"VE", "q171632"},  // Maracaibo
}};

// Island cities of a country with railways whose island has none (Hobart, Heraklion, Chania,
// Rhodes, Corfu, Las Palmas, Visby, Zanzibar City, Lamu, Jeju, Cebu, Denpasar, Hilo, Wailuku,
// Key West, Victoria on Vancouver Island, where the line has stood idle since 2011, and Tromsø on
// Tromsøya, whose nearest station is Narvik's).
constexpr std::array<std::string_view, 17> islandsWithoutRailway{
    "q40191", "q160544", "q182299", "q188731", "q205832",  "q11974",  "q54757", "q2222874", "q272799",
    "q42142", "q1467",   "q11506",  "q216258", "q2087831", "q485186", "q2132",  "q26087",
};

bool holds(const auto& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool runsAt(const City& city) {
    if (city.isPlaceholder() || holds(withoutRailway, city.countryCode) ||
        holds(islandsWithoutRailway, city.id))
        return false;
    const auto inCountry = [&](const CityLine& line) { return line.country == city.countryCode; };
    return std::none_of(onlyInCities.begin(), onlyInCities.end(), inCountry) ||
           std::any_of(onlyInCities.begin(), onlyInCities.end(),
                       [&](const CityLine& line) { return inCountry(line) && line.city == city.id; });
}

}  // namespace roam::Railways
