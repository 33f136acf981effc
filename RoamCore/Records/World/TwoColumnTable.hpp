#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace roam {

// One row of a "key\tvalue" table file, with its line number for the reader's messages.
struct TwoColumnRow {
    std::string key;
    std::string value;
    std::size_t row = 0;
};

// The rows of a world table after its header line, in file order; empty lines are skipped. Calls `fail`
// (which must throw) with "Invalid TSV header", "Invalid TSV row N" for a row without exactly two
// non-empty fields, or "Duplicate city ID K on row N" for a key seen before.
std::vector<TwoColumnRow> readTwoColumnTable(std::string_view bytes, std::string_view header,
                                             const std::function<void(std::string)>& fail);

}  // namespace roam
