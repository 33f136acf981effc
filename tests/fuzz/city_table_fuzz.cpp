// Rows of the city table after its header. The reader must give exactly what it gives for the same
// bytes with their UTF-8 repaired in advance, and every coordinate it reads must be the correctly
// rounded value of its field.

#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RoamCore/Records/World/CityContent.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Text.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

namespace {

struct Outcome {
    std::vector<roam::City> rows;
    std::string failure;  // the issue's message when the read failed
};

Outcome read(std::string_view bytes) {
    Outcome outcome;
    try {
        outcome.rows = roam::CityContent::parseBaseRows(bytes);
    } catch (const roam::ContentValidationError& error) {
        outcome.failure = error.issues.empty() ? "?" : error.issues.front().message;
    }
    return outcome;
}

// The field's value as the general parser reads it (a leading plus sign allowed).
double generalValue(std::string_view field) {
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    double value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string table =
        "id\tlat\tlon\tcountryCode\tcontinent\ttier\ten\tzh\n" + std::string(roam::fuzz::textOf(data, size));
    const std::string repaired = roam::text::utf8(roam::text::codePoints(table));
    const Outcome outcome = read(table);
    const Outcome expected = read(repaired);
    if (outcome.failure != expected.failure || outcome.rows != expected.rows)
        std::abort();
    if (!outcome.failure.empty())
        return 0;
    // Rows end at LF; fields at TAB. The reader accepted every row, so each has eight fields.
    std::size_t row = 0;
    std::size_t lineStart = repaired.find('\n') + 1;
    while (lineStart < repaired.size()) {
        std::size_t lineEnd = repaired.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = repaired.size();
        const std::string_view line(repaired.data() + lineStart, lineEnd - lineStart);
        const std::size_t latStart = line.find('\t') + 1;
        const std::size_t lonStart = line.find('\t', latStart) + 1;
        const std::size_t lonEnd = line.find('\t', lonStart);
        const roam::City& city = outcome.rows.at(row++);
        if (std::bit_cast<std::uint64_t>(city.lat) !=
                std::bit_cast<std::uint64_t>(generalValue(line.substr(latStart, lonStart - 1 - latStart))) ||
            std::bit_cast<std::uint64_t>(city.lon) !=
                std::bit_cast<std::uint64_t>(generalValue(line.substr(lonStart, lonEnd - lonStart))))
            std::abort();
        lineStart = lineEnd + 1;
    }
    if (row != outcome.rows.size())
        std::abort();
    return 0;
}
