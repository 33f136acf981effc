/*
 * Splits a tab-separated text into checked key and value rows, stopping through the caller's fail
 * function at the first broken rule.
 */
#include "RoamCore/Records/World/TwoColumnTable.hpp"

#include <set>
#include <sstream>

namespace roam {

std::vector<TwoColumnRow> readTwoColumnTable(std::string_view bytes, std::string_view header,
                                             const std::function<void(std::string)>& fail) {
    std::istringstream lines{std::string(bytes)};
    std::string line;
    if (!std::getline(lines, line) || line != header)
        fail("Invalid TSV header");
    std::vector<TwoColumnRow> rows;
    std::set<std::string, std::less<>> keys;
    for (std::size_t row = 2; std::getline(lines, line); ++row) {
        if (line.empty())
            continue;
        const std::size_t tab = line.find('\t');
        if (tab == 0 || tab == std::string::npos || tab + 1 == line.size() ||
            line.find('\t', tab + 1) != std::string::npos)
            fail("Invalid TSV row " + std::to_string(row));
        std::string key = line.substr(0, tab);
        // The set keeps its own copy, so the key can be moved into the row afterwards.
        if (!keys.insert(key).second)
            fail("Duplicate city ID " + key + " on row " + std::to_string(row));
        rows.push_back({std::move(key), line.substr(tab + 1), row});
    }
    return rows;
}

}  // namespace roam
