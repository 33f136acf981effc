#pragma once

#include <map>
#include <optional>
#include <string>

#include "RoamCore/Support/Json.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam::test {

// A d x d sprite, transparent above row `top` and drawn in `fill` from there down.
inline Json squareSprite(int d, int top = 0, char fill = 'k') {
    Json rows = Json::array();
    for (int y = 0; y < d; ++y)
        rows.push_back(std::string(static_cast<std::size_t>(d), y < top ? '.' : fill));
    return Json{{"size", {d, d}}, {"rows", rows}};
}

// A sprite from its rows, sized by them.
inline Json spriteOf(std::initializer_list<std::string> rows) {
    const int height = static_cast<int>(rows.size());
    const int width = height == 0 ? 0 : static_cast<int>(rows.begin()->size());
    Json lines = Json::array();
    for (const std::string& row : rows)
        lines.push_back(row);
    return Json{{"size", {width, height}}, {"rows", lines}};
}

inline Json bothLanguages(const std::string& en, const std::string& zh) {
    return Json{{"zh-Hans", zh}, {"en", en}};
}

// A species that passes every rule: bodies from row 2 down, feet on the last two rows, nightcaps at
// the top-left, one accessory pixel.
inline Json validPet(const std::string& id, int order) {
    Json accessory = squareSprite(20, 20);
    accessory["rows"][0] = "k" + std::string(19, '.');
    return Json{{"id", id},
                {"order", order},
                {"names", bothLanguages("Pip", "皮皮")},
                {"eggNames", bothLanguages("Pip egg", "皮皮蛋")},
                {"egg", {{"recolor", {{"k", "w"}}}}},
                {"sprite", squareSprite(16, 2)},
                {"juvenile", squareSprite(20, 2)},
                {"hatchlingMotion", {{"footRows", {14, 15}}, {"nightcapAnchor", {2, 0}}}},
                {"juvenileMotion", {{"footRows", {18, 19}}, {"nightcapAnchor", {5, 0}}}},
                {"accessories", Json::array({{{"id", "bow"}, {"sprite", accessory}}})},
                {"quirks", Json::array({bothLanguages("hums", "哼歌"), bothLanguages("naps", "打盹"),
                                        bothLanguages("waves", "挥手")})}};
}

// The documents of a pet content directory, valid as built; tests break one part and write it out.
struct PetContentFiles {
    std::optional<Json> palette = Json{{".", nullptr},   {"k", "#000000"}, {"w", "#FFFFFF"}, {"r", "#FF0000"},
                                       {"l", "#0000FF"}, {"g", "#00FF00"}, {"p", "#FF00FF"}};
    std::optional<Json> eggs = Json{{"base", squareSprite(16, 4)},
                                    {"cracked", squareSprite(16, 6)},
                                    {"placeholder", squareSprite(16, 8)}};
    std::optional<Json> icons = Json{{"apple", squareSprite(12, 2, 'r')}};
    std::optional<Json> wardrobe;  // absent: no "wardrobe.json"
    std::map<std::string, Json> pets{{"pip.json", validPet("pip", 1)}};
    std::map<std::string, std::string> rawFiles;  // written as they are, after the documents
    bool petsFolder = true;                       // false: no "pets" folder at all

    void write(const ContentDirectory& directory) const {
        const auto put = [&](const char* file, const std::optional<Json>& json) {
            if (json)
                directory.write(file, json->dump());
        };
        put("sprites/palette.json", palette);
        put("sprites/eggs.json", eggs);
        put("sprites/icons.json", icons);
        put("wardrobe.json", wardrobe);
        if (petsFolder)
            directory.makeFolder("pets");
        for (const auto& [name, pet] : pets)
            directory.write("pets/" + name, pet.dump());
        for (const auto& [name, bytes] : rawFiles)
            directory.write(name, bytes);
    }
};

// A wardrobe item with one-pixel layers.
inline Json wardrobeItem(const std::string& id, const std::string& slot, Json offset = Json::array({0, 0}),
                         std::optional<bool> system = std::nullopt) {
    Json item{{"id", id},
              {"slot", slot},
              {"names", bothLanguages(id, "衣")},
              {"hatchling", spriteOf({"r"})},
              {"juvenile", spriteOf({"r"})},
              {"offset", std::move(offset)}};
    if (system)
        item["system"] = *system;
    return item;
}

}  // namespace roam::test
