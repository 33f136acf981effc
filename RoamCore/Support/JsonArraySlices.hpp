#pragma once

// Cutting a large document's one long array into its elements' texts without building any tree, so
// that the elements can be parsed on several threads at once.
//
//     if (std::optional<JsonArraySlices> slices = sliceJsonRootArray(text, "letters")) {
//         // slices->elements[i] is the text of the i-th element; slices->rest the root with "letters": []
//     }

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace roam {

struct JsonArraySlices {
    std::vector<std::string_view> elements;  // into the text given, in their order
    std::string rest;                        // the text with the array written as []
};

// The elements of the array under `key` in the root object, found by following strings and brackets
// only: nothing is checked beyond that, so each element and the rest must still be parsed, and any of
// them may fail to. None where the text is not that plain shape: a root that is not an object, the key
// absent, written with escapes or given twice, its value not an array, brackets that never close or
// anything after the root. The caller then parses the text whole, which also tells what is wrong.
std::optional<JsonArraySlices> sliceJsonRootArray(std::string_view text, std::string_view key);

}  // namespace roam
