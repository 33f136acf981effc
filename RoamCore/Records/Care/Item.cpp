/*
 * Carries an Item to and from JSON and holds the definitions of its special members. Five keys are
 * always written and required; the other nine are left out when absent and read back as absent.
 */
#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

Item Item::fromJson(const Json& json, const JsonPath& path) {
    using Texts = LocalizedText;
    const JsonObjectReader r(json, path);
    Item item;
    item.id = r.required<std::string>("id");
    // Kept as free text: neither the kind nor the rarity is checked against the known values here.
    item.kind = r.required<std::string>("kind");
    item.cityId = r.optional<std::string>("cityId");
    item.rarity = r.optional<std::string>("rarity");
    item.icon = r.required<std::string>("icon");
    item.habit = r.optional<std::string>("habit");
    item.names = r.required<Texts>("names");
    item.runningNames = r.optional<Texts>("runningNames");
    item.descriptions = r.required<Texts>("descriptions");
    item.source = r.optional<std::string>("source");
    item.sponsor = r.optional<Sponsor>("sponsor");
    item.sprite = r.optional<PixelSprite>("sprite");
    item.echoes = r.optional<std::map<std::string, std::vector<std::string>>>("echoes");
    item.abroad = r.optional<bool>("abroad");
    return item;
}

void to_json(Json& json, const Item& item) {
    JsonObjectWriter w(json);
    w.put("id", item.id);
    w.put("kind", item.kind);
    w.putIfPresent("cityId", item.cityId);
    w.putIfPresent("rarity", item.rarity);
    w.put("icon", item.icon);
    w.putIfPresent("habit", item.habit);
    w.put("names", item.names);
    w.putIfPresent("runningNames", item.runningNames);
    w.put("descriptions", item.descriptions);
    w.putIfPresent("source", item.source);
    w.putIfPresent("sponsor", item.sponsor);
    w.putIfPresent("sprite", item.sprite);
    w.putIfPresent("echoes", item.echoes);
    w.putIfPresent("abroad", item.abroad);
}

Item::Item() = default;
Item::Item(const Item&) = default;
// Being noexcept lets std::vector move items instead of copying all their texts when it grows.
Item::Item(Item&&) noexcept = default;
Item& Item::operator=(const Item&) = default;
Item& Item::operator=(Item&&) noexcept = default;
Item::~Item() = default;
// Compares every member, so a new field joins equality by itself but must be added by hand to
// fromJson and to_json. An absent `abroad` differs from one that is false.
bool Item::operator==(const Item&) const = default;

}  // namespace roam
