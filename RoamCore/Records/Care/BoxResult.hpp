#pragma once

#include <string>

namespace roam {

// What opening a box gave.
struct BoxResult {
    enum class Case { item, clue };

    Case kind = Case::item;
    std::string id;    // item: the item id; clue: the city id
    std::string what;  // item: "souvenir" or "bag"; empty for a clue

    static BoxResult item(std::string id, std::string kind) {
        return {Case::item, std::move(id), std::move(kind)};
    }
    static BoxResult clue(std::string cityId) { return {Case::clue, std::move(cityId), {}}; }
    bool operator==(const BoxResult&) const = default;
};

}  // namespace roam
