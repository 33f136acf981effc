/*
 * Loads a table from city id to time zone and compares clocks with it: an offset comes from the
 * city's zone through the calendar, and the country code decides only where no offset can be
 * found.
 */
#include "RoamCore/Records/World/CityZones.hpp"

#include "RoamCore/Records/World/TwoColumnTable.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"

namespace roam {

namespace {

[[noreturn]] void fail(std::string message) {
    throw ContentValidationError(std::string(CityZones::file), "cityZonesTSV", std::move(message));
}

}  // namespace

CityZones CityZones::read(const std::filesystem::path& directory) {
    const std::filesystem::path path = directory / file;
    CityZones zones;
    if (!std::filesystem::exists(path))
        return zones;
    // On a repeated id emplace would silently keep the first row, so duplicates have to be refused
    // while the table is read.
    for (TwoColumnRow& row : readTwoColumnTable(readContentFile(path), "id\ttimezone", fail))
        zones.zoneByCity.emplace(std::move(row.key), std::move(row.value));
    return zones;
}

std::optional<int> CityZones::utcOffset(const City& city, Instant at) const {
    const auto zone = zoneByCity.find(city.id);
    if (zone == zoneByCity.end() || !Calendar::isKnownTimeZone(zone->second))
        return std::nullopt;
    return Calendar::gregorian(zone->second).utcOffset(at);
}

bool CityZones::keepsClockOf(const City& city, Instant at, int offset, std::string_view countryCode) const {
    const std::optional<int> own = utcOffset(city, at);
    // A known offset outranks the country: 3600 against 7200 is false even when both country codes
    // match.
    return own ? *own == offset : city.countryCode == countryCode;
}

}  // namespace roam
