/*
 * Decodes, validates and writes one courier. fromJson fails on a wrong sprite size or a slot
 * number out of range, while isValid answers with a bool on ids, texts, tier and palette. isValid
 * leaves the sprite size and the set's numbering to decoding; the route slot check is shared by
 * both.
 */
#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"

#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/StrayText.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam {

namespace {

bool isCourierSprite(const PixelSprite& sprite) {
    constexpr auto side = CourierSnapshot::spriteSide;
    // The declared size and the actual rows are tested separately, since either can disagree with
    // the other.
    if (sprite.size != std::vector<std::int64_t>{side, side})
        return false;
    if (sprite.rows.size() != static_cast<std::size_t>(side))
        return false;
    for (const std::string& row : sprite.rows)
        if (text::graphemeCount(row) != static_cast<std::size_t>(side))
            return false;
    return true;
}

bool isValidRouteSlot(const CourierSnapshot::RouteSlot& slot) {
    const auto inRange = [](std::int64_t total) {
        return total >= 0 && total <= CourierSnapshot::maxSetSize;
    };
    // The number is held against its own terrain's total only: with 12 land and 5 sea couriers,
    // land number 12 passes, while land 13 and sea 6 fail. Both totals must still be within 0 to
    // 100.
    return inRange(slot.totals.sea) && inRange(slot.totals.land) && slot.number >= 1 &&
           slot.number <= slot.totals[slot.terrain];
}

// Present in both content languages, not blank, within `cap`, and plain: a text that the plain-text
// filter would change holds a control or bidirectional character (or is not UTF-8).
bool isShowable(const LocalizedText& texts, std::size_t cap) {
    for (Language language : allLanguages) {
        const auto found = texts.find(std::string(rawValue(language)));
        if (found == texts.end() || text::trimmed(found->second).empty())
            return false;
        // `cap` is used nowhere else here, so this one comparison must catch overlong text as well
        // as stray characters.
        if (StrayText::plain(found->second, cap) != found->second)
            return false;
    }
    return true;
}

// A courier has at most one slot, and the tier decides its kind: a common courier with any slot
// fails, and so does an epic one with both a set and a route.
bool tierMatchesSlots(const CourierSnapshot& courier) {
    using Tier = CourierSnapshot::Tier;
    switch (courier.tier) {
        case Tier::common:
            return !courier.set && !courier.route;
        case Tier::rare:
        case Tier::epic:
            return courier.set && !courier.route;
        case Tier::route:
            return courier.route && !courier.set;
    }
    // Reached only by a value that is none of the enumerators.
    return false;
}

bool usesPalette(const PixelSprite& sprite, const std::set<std::string>& palette) {
    for (const std::string& row : sprite.rows)
        for (const std::string& pixel : PixelSprite::characters(row))
            if (pixel != "." && !palette.contains(pixel))
                return false;
    return true;
}

}  // namespace

bool CourierSnapshot::isValid(const std::set<std::string>& palette) const {
    if (!EncounterAppearance::isSpeciesID(id))
        return false;
    if (!isShowable(names, maxNameCharacters) || !isShowable(intro, maxIntroCharacters))
        return false;
    if (!tierMatchesSlots(*this) || !usesPalette(sprite, palette))
        return false;
    // The set's id and names follow the same rules as the courier's own, while its theme gets the
    // longer introduction limit of 240.
    if (set && (!EncounterAppearance::isSpeciesID(set->id) || !isShowable(set->names, maxNameCharacters) ||
                !isShowable(set->theme, maxIntroCharacters)))
        return false;
    // A missing route is fine at this point, since tierMatchesSlots has already demanded one for
    // the route tier.
    return !route || isValidRouteSlot(*route);
}

std::int64_t CourierSnapshot::RouteSlot::Totals::operator[](TransitTerrain terrain) const {
    switch (terrain) {
        case TransitTerrain::land:
            return land;
        case TransitTerrain::sea:
            return sea;
        case TransitTerrain::air:
            // A total of 0 makes isValidRouteSlot ask for a number of at least 1 and at most 0, so
            // every air slot is refused without a case of its own.
            return 0;
    }
    return 0;
}

// Number and size are taken as they come; CourierSnapshot::fromJson checks their range and reports
// it on the "set" key.
CourierSnapshot::SetSlot CourierSnapshot::SetSlot::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    SetSlot slot;
    slot.id = r.required<std::string>("id");
    slot.names = r.required<LocalizedText>("names");
    slot.theme = r.required<LocalizedText>("theme");
    slot.number = r.required<std::int64_t>("number");
    slot.size = r.required<std::int64_t>("size");
    return slot;
}

CourierSnapshot::RouteSlot::Totals CourierSnapshot::RouteSlot::Totals::fromJson(const Json& json,
                                                                                const JsonPath& path) {
    JsonObjectReader r(json, path);
    Totals totals;
    totals.sea = r.required<std::int64_t>("sea");
    totals.land = r.required<std::int64_t>("land");
    return totals;
}

CourierSnapshot::RouteSlot CourierSnapshot::RouteSlot::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    RouteSlot slot;
    slot.terrain = r.required<TransitTerrain>("terrain");
    slot.number = r.required<std::int64_t>("number");
    slot.totals = r.required<Totals>("totals");
    return slot;
}

CourierSnapshot CourierSnapshot::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    CourierSnapshot courier;
    courier.id = r.required<std::string>("id");
    courier.tier = r.required<Tier>("tier");
    courier.names = r.required<LocalizedText>("names");
    courier.intro = r.required<LocalizedText>("intro");
    courier.sprite = r.required<PixelSprite>("sprite");
    // Either slot may be absent for any tier here; whether it fits the tier is left to isValid.
    courier.set = r.optional<SetSlot>("set");
    courier.route = r.optional<RouteSlot>("route");

    if (!isCourierSprite(courier.sprite))
        r.corrupted("sprite", "A courier sprite is 20\u00D720");
    // Size needs no lower bound of its own, because 1 <= number <= size already makes it at least
    // 1. Number 5 of 5 passes; 6 of 5 and 1 of 101 fail.
    if (courier.set && !(courier.set->number >= 1 && courier.set->number <= courier.set->size &&
                         courier.set->size <= maxSetSize))
        r.corrupted("set", "A set slot is 1...size");
    if (courier.route && !isValidRouteSlot(*courier.route))
        r.corrupted("route", "A route slot is 1...terrain total");
    return courier;
}

// SetSlot::fromJson requires each of these keys, so leaving one out or renaming it on one side
// makes saved couriers undecodable.
void to_json(Json& json, const CourierSnapshot::SetSlot& slot) {
    JsonObjectWriter w(json);
    w.put("id", slot.id);
    w.put("names", slot.names);
    w.put("theme", slot.theme);
    w.put("number", slot.number);
    w.put("size", slot.size);
}

void to_json(Json& json, const CourierSnapshot::RouteSlot::Totals& totals) {
    JsonObjectWriter w(json);
    w.put("sea", totals.sea);
    w.put("land", totals.land);
}

void to_json(Json& json, const CourierSnapshot::RouteSlot& slot) {
    JsonObjectWriter w(json);
    w.put("terrain", slot.terrain);
    w.put("number", slot.number);
    w.put("totals", slot.totals);
}

void to_json(Json& json, const CourierSnapshot& courier) {
    JsonObjectWriter w(json);
    w.put("id", courier.id);
    w.put("tier", courier.tier);
    w.put("names", courier.names);
    w.put("intro", courier.intro);
    w.put("sprite", courier.sprite);
    // The optional slots are written only when they hold a value, matching the optional reads in
    // fromJson.
    w.putIfPresent("set", courier.set);
    w.putIfPresent("route", courier.route);
}

}  // namespace roam
