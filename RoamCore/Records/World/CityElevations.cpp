/*
 * Turns a two-column table of city ids and heights into a map, throwing one kind of validation
 * error for a bad row. Reading from disk goes through the same parser as bytes in memory.
 */
#include "RoamCore/Records/World/CityElevations.hpp"

#include <charconv>

#include "RoamCore/Records/World/TwoColumnTable.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"

namespace roam {

namespace {

[[noreturn]] void fail(std::string message) {
    throw ContentValidationError(std::string(CityElevations::file), "cityElevationsTSV", std::move(message));
}

}  // namespace

CityElevations CityElevations::read(const std::filesystem::path& directory) {
    const std::filesystem::path path = directory / file;
    if (!std::filesystem::exists(path))
        return {};
    return parse(readContentFile(path));
}

CityElevations CityElevations::parse(std::string_view bytes) {
    CityElevations elevations;
    for (const TwoColumnRow& row : readTwoColumnTable(bytes, "id\televation", fail)) {
        long metres = 0;
        const char* const last = row.value.data() + row.value.size();
        // The whole field must be consumed, so "12.5" fails because parsing stops at the dot, and
        // an empty field fails with an error code. Both bounds themselves are accepted.
        const auto [end, error] = std::from_chars(row.value.data(), last, metres);
        if (error != std::errc{} || end != last || metres < lowest || metres > highest)
            fail("Invalid elevation on row " + std::to_string(row.row));
        elevations.metresByCity.emplace(row.key, static_cast<double>(metres));
    }
    return elevations;
}

}  // namespace roam
