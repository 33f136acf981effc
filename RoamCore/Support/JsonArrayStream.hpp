#pragma once

// Reading a large document one element at a time: for outside files whose bulk is one long array (a
// usage report of years of days), so that their tree never stands in memory whole.
//
//     std::vector<Day> days;
//     const Json rest = parseJsonStreamingArray(text, "days", [&](const Json& day, std::size_t index) {
//         days.push_back(Day::fromJson(day, JsonPath().key("days").index(index)));
//     });
//     // `rest` is the root with "days": [] — check its other keys as usual.

#include <cstddef>
#include <functional>
#include <string_view>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// parseJson for a document whose bulk is one array in its root object: each element of the array under
// `key` is handed to `element` with its index as soon as it is read, and the returned root holds an
// empty array there. Memory is the rest of the root and one element, not the whole document's tree.
// A key given twice restarts the indices at 0 (the last value counts, as parseJson reads it); what
// `element` throws ends the parse.
Json parseJsonStreamingArray(std::string_view text, std::string_view key,
                             const std::function<void(const Json& element, std::size_t index)>& element);

}  // namespace roam
