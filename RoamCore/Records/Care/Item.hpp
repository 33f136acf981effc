#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Road/Sponsor.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/PixelSprite.hpp"

namespace roam {

// A souvenir, bag item, menu or gift, as item files and letters store it.
struct Item {
    std::string id;
    std::string kind;  // "bag", "souvenir", "menu" or "gift"
    std::optional<std::string> cityId;
    std::optional<std::string> rarity;  // souvenirs only: "common", "uncommon", "rare"
    std::string icon;                   // icon sprite name, drawn when `sprite` is absent
    std::optional<std::string> habit;   // bag items only
    LocalizedText names;
    // The name inside a sentence where it is not the name with its first letter in lower case: a
    // name that begins with a proper noun ("West Lake silk parasol"). English only; Chinese has no case.
    std::optional<LocalizedText> runningNames;
    LocalizedText descriptions;
    std::optional<std::string> source;  // how a non-travel souvenir is obtained
    std::optional<Sponsor> sponsor;
    std::optional<PixelSprite> sprite;
    std::optional<std::map<std::string, std::vector<std::string>>> echoes;  // parallel lists per language
    // A thing for travel abroad (a phrasebook): its echoes and stories are told only outside the home's
    // country, where a stranger speaks another tongue.
    std::optional<bool> abroad;

    static Item fromJson(const Json& json, const JsonPath& path);
    // Built once, in the source file: every file that copies one would otherwise build its own.
    Item();
    Item(const Item&);
    Item(Item&&) noexcept;
    Item& operator=(const Item&);
    Item& operator=(Item&&) noexcept;
    ~Item();
    bool operator==(const Item&) const;
};

void to_json(Json& json, const Item& item);

}  // namespace roam
