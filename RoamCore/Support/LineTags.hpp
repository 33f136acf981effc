#pragma once

// A list of tags that content gives a list of lines, one a line by its place, "" for a line without
// one, as the light or the view below each of a vehicle's letter lines needs:
//
//     v.letterLineLight = readLineTags<Sky::Need>(r, "letterLineLight", [](std::string_view name,
//                             const JsonPath& at) { return Sky::readNeed(name, at, {.blankIsAny = true}); });
//     w.put("letterLineLight", lineTagNames(v.letterLineLight, Sky::needName));

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The tags under `key`, each read by `readOne(name, path)` (absent for ""); empty when the key is
// missing or null.
template <class Tag, class ReadOne>
std::vector<std::optional<Tag>> readLineTags(const JsonObjectReader& r, std::string_view key,
                                             const ReadOne& readOne) {
    const std::vector<std::string> names =
        r.optional<std::vector<std::string>>(key).value_or(std::vector<std::string>{});
    const JsonPath list = r.path().key(key);
    std::vector<std::optional<Tag>> tags;
    for (std::size_t at = 0; at < names.size(); ++at)
        tags.push_back(readOne(names[at], list.index(at)));
    return tags;
}

// Such a list as it is written, each tag by `nameOf(tag)`.
template <class Tag, class NameOf>
std::vector<std::string> lineTagNames(const std::vector<std::optional<Tag>>& tags, const NameOf& nameOf) {
    std::vector<std::string> names;
    for (const std::optional<Tag>& tag : tags)
        names.emplace_back(tag ? std::string_view(nameOf(*tag)) : std::string_view());
    return names;
}

}  // namespace roam
