#include "RoamCore/Records/World/CityElevations.hpp"

#include <charconv>
#include <sstream>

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
    std::istringstream lines{std::string(bytes)};
    std::string line;
    if (!std::getline(lines, line) || line != "id\televation")
        fail("Invalid TSV header");
    for (std::size_t row = 2; std::getline(lines, line); ++row) {
        if (line.empty())
            continue;
        const std::size_t tab = line.find('\t');
        if (tab == 0 || tab == std::string::npos || tab + 1 == line.size() ||
            line.find('\t', tab + 1) != std::string::npos)
            fail("Invalid TSV row " + std::to_string(row));
        const std::string_view field = std::string_view(line).substr(tab + 1);
        long metres = 0;
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), metres);
        if (error != std::errc{} || end != field.data() + field.size() || metres < lowest || metres > highest)
            fail("Invalid elevation on row " + std::to_string(row));
        if (!elevations.metresByCity.emplace(line.substr(0, tab), static_cast<double>(metres)).second)
            fail("Duplicate city ID " + line.substr(0, tab) + " on row " + std::to_string(row));
    }
    return elevations;
}

}  // namespace roam
