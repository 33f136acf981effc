#include "RoamCore/Records/World/CityZones.hpp"

#include <sstream>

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
    std::istringstream lines(readContentFile(path));
    std::string line;
    if (!std::getline(lines, line) || line != "id\ttimezone")
        fail("Invalid TSV header");
    for (std::size_t row = 2; std::getline(lines, line); ++row) {
        if (line.empty())
            continue;
        const std::size_t tab = line.find('\t');
        if (tab == 0 || tab == std::string::npos || tab + 1 == line.size() ||
            line.find('\t', tab + 1) != std::string::npos)
            fail("Invalid TSV row " + std::to_string(row));
        if (!zones.zoneByCity.emplace(line.substr(0, tab), line.substr(tab + 1)).second)
            fail("Duplicate city ID " + line.substr(0, tab) + " on row " + std::to_string(row));
    }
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
    return own ? *own == offset : city.countryCode == countryCode;
}

}  // namespace roam
