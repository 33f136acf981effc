/*
 * Turns the journey, the catalog and the chosen country into the finished texts of the passport
 * page. `make` works out the city stays once, counts all of them for the heading, then makes a
 * tile for each stamp and, where there is something to show, a panel that lists only the chosen
 * country's stays. Nothing is kept between calls, so the result depends on the input alone.
 */
#include "TallyRoam/Views/Passport/PassportDisplay.hpp"

#include <algorithm>
#include <iterator>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Records/Usage/Format.hpp"

namespace roam::app {

namespace {

constexpr double earthCircumferenceKm = 40075.0;

using Display = PassportPageDisplay;

Display::StampTile makeStampTile(const Stamp& stamp, const PassportPageInput& in) {
    const L10n& l10n = in.l10n;
    // Kept in a local because the next line passes a pointer into it; a country the catalog has no
    // names for is passed as null.
    const std::optional<LocalizedText> countryNames = in.catalog.countryNames(stamp.countryCode);
    std::string country = l10n.countryName(countryNames ? &*countryNames : nullptr);
    // Made before the tile, since `country` is moved into the tile and must not be read after
    // that.
    std::string showCountry = l10n("passport.showCountry", country);
    return {.countryCode = stamp.countryCode,
            .country = std::move(country),
            .city = l10n.cityName(in.catalog.city(stamp.cityId)),
            .day = l10n.day(stamp.date, false),
            .showCountry = std::move(showCountry),
            .selected = in.selectedCountry == stamp.countryCode};
}

Display::CityRow makeCityRow(const PassportCityStay& stay, const PassportPageInput& in) {
    const L10n& l10n = in.l10n;
    Display::CityRow made{.id = stay.id,
                          .name = l10n.cityName(in.catalog.city(stay.id)),
                          .summary = stay.summary(l10n),
                          .regular = stay.isRegular,
                          .regularStamp = std::nullopt,
                          .stampIcon = std::nullopt,
                          .letterID = stay.letterID,
                          .openCity = {},
                          .description = {}};
    // The spoken name and the description build on fields set above, so they are filled in
    // afterwards.
    made.openCity = l10n("passport.openCity", made.name);
    made.description = made.summary;
    // Name, icon and the longer description are set together or not at all. A summary "A" with a
    // stamp named "B" is described as "A, B".
    if (stay.stampRegion) {
        made.regularStamp = l10n("passport.regularStamp",
                                 LetterComposer::localized(stay.stampRegion, l10n).value_or(std::string()));
        made.stampIcon = stay.stampIcon;
        made.description += ", " + *made.regularStamp;
    }
    return made;
}

Display::CityPanel makeCityPanel(const std::vector<PassportCityStay>& cities, const PassportPageInput& in) {
    const L10n& l10n = in.l10n;
    Display::CityPanel made{
        .title = l10n("passport.stayedCities"),
        .allCountries = in.selectedCountry ? std::optional(l10n("passport.allCountries")) : std::nullopt,
        .hint = l10n("passport.regularHint"),
        .empty = std::nullopt,
        .rows = {}};
    for (const PassportCityStay& stay : listedCities(cities, in.selectedCountry))
        made.rows.push_back(makeCityRow(stay, in));
    // Judged after filtering, so a chosen country without stays gets the empty text even when
    // other countries have some.
    if (made.rows.empty())
        made.empty = l10n("passport.empty");
    return made;
}

}  // namespace

std::vector<PassportCityStay> listedCities(const std::vector<PassportCityStay>& cities,
                                           const std::optional<std::string>& country) {
    if (!country)
        return cities;
    std::vector<PassportCityStay> listed;
    // The stays keep their order, and the result holds copies.
    std::ranges::copy_if(cities, std::back_inserter(listed),
                         [&](const PassportCityStay& stay) { return stay.countryCode == *country; });
    return listed;
}

// 80,150 km gives 2.0 and 10,018.75 km gives 0.25; rounding is left to the caller.
double earthLaps(double km) {
    return km / earthCircumferenceKm;
}

PassportPageDisplay PassportPageDisplay::make(const PassportPageInput& in) {
    const JourneyState& journey = in.journey;
    const L10n& l10n = in.l10n;
    // The unfiltered stays: the counts below use them whole, and only the panel narrows them.
    const std::vector<PassportCityStay> cities = passportCities(journey, in.catalog, in.now);
    PassportPageDisplay made{
        .counts = l10n("passport.counts", Format::grouped(static_cast<std::int64_t>(journey.stamps.size())),
                       Format::grouped(static_cast<std::int64_t>(cities.size()))),
        .summary = l10n("passport.summary", Format::km(journey.totalKm),
                        l10n.decimal(earthLaps(journey.totalKm), 2), l10n.day(journey.startDate, true)),
        .stamps = {},
        .cityPanel = std::nullopt,
        .tickets = journey.usageEvents ? journey.usageEvents->tickets : std::vector<ToolTicket>{}};
    made.stamps.reserve(journey.stamps.size());
    for (const Stamp& stamp : journey.stamps)
        made.stamps.push_back(makeStampTile(stamp, in));
    // A chosen country keeps the panel even with no stays at all, because the panel carries the
    // "all countries" text shown while a choice is in force.
    if (!cities.empty() || in.selectedCountry)
        made.cityPanel = makeCityPanel(cities, in);
    return made;
}

}  // namespace roam::app
