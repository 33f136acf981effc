#pragma once

// What the passport page shows, as plain values built from the journey, the catalog and the chosen
// country: the counts and the distance line, one tile per stamp, the panel of the cities stayed in
// (filtered to the chosen country) and the coding tools' tickets. Every text is already in the language
// of the localisation it was made with. The page makes one for each change of the model and builds its
// widgets from it only when it differs from the last. Beside it, the page's own views of the core's
// city stays (`PassportCityStay`, `passportCities`).
//
//     const auto display = PassportPageDisplay::make({.journey = j, .catalog = c, .l10n = l10n, .now = now});
//     counts->setText(QString::fromStdString(display.counts));

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Display/Share/PassportDisplay.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

// The cities of one country, or all of them without a country.
std::vector<PassportCityStay> listedCities(const std::vector<PassportCityStay>& cities,
                                           const std::optional<std::string>& country);
// How many times the distance goes round the Earth (40,075 km).
double earthLaps(double km);

struct PassportPageInput {
    const JourneyState& journey;
    const CityCatalog& catalog;
    const L10n& l10n;
    Instant now;  // the letters delivered by then are the ones a city row opens
    std::optional<std::string> selectedCountry = std::nullopt;
};

struct PassportPageDisplay {
    struct StampTile {
        std::string countryCode;
        std::string country;
        std::string city;
        std::string day;
        std::string showCountry;  // the tile's spoken name
        bool selected = false;    // its country is the chosen one
        bool operator==(const StampTile&) const = default;
    };
    struct CityRow {
        std::string id;
        std::string name;
        std::string summary;
        bool regular = false;
        std::optional<std::string> regularStamp;  // a regular's continent stamp, named
        std::optional<std::string> stampIcon;     // only together with `regularStamp`
        std::optional<std::int64_t> letterID;     // the letter the row opens; none: the row is disabled
        std::string openCity;                     // the row's spoken name
        std::string description;                  // the summary, with the regular stamp when there is one
        bool operator==(const CityRow&) const = default;
    };
    struct CityPanel {
        std::string title;
        std::optional<std::string> allCountries;  // only while a country is chosen
        std::string hint;
        std::optional<std::string> empty;  // only when no city is listed
        std::vector<CityRow> rows;
        bool operator==(const CityPanel&) const = default;
    };

    std::string counts;   // of every stamp and city, whatever the chosen country
    std::string summary;  // the distance, its laps of the Earth and the day the journey began
    std::vector<StampTile> stamps;
    std::optional<CityPanel> cityPanel;  // none while there is no city and no country is chosen
    std::vector<ToolTicket> tickets;

    static PassportPageDisplay make(const PassportPageInput& in);
    bool operator==(const PassportPageDisplay&) const = default;
};

}  // namespace roam::app
