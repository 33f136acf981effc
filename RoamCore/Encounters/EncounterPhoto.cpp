/*
 * Converts an encounter photo to and from JSON and derives the slot by which the settlement tells
 * whether a letter already holds it.
 */
#include "RoamCore/Encounters/EncounterPhoto.hpp"

namespace roam {

EncounterPhoto::Slot EncounterPhoto::slot() const {
    // The courier is tested first, so city and spot play no part: the same courier met in two
    // cities gives one slot.
    if (courier)
        return Slot{Slot::Kind::courier, courier->id, 0};
    // The kind keeps a photo without a spot apart from one at spot 0, as both carry the index 0.
    if (!spotIndex)
        return Slot{Slot::Kind::city, cityId, 0};
    return Slot{Slot::Kind::citySpot, cityId, *spotIndex};
}

EncounterPhoto EncounterPhoto::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    EncounterPhoto photo;
    photo.cityId = r.required<std::string>("cityId");
    photo.partner = r.required<EncounterAppearance>("partner");
    photo.localDate = r.required<std::string>("localDate");
    photo.own = r.required<EncounterAppearance>("own");
    photo.courier = r.optional<CourierSnapshot>("courier");
    photo.spotIndex = r.optional<std::int64_t>("spotIndex");
    photo.scene = r.optional<EncounterSceneSnapshot>("scene");
    return photo;
}

void to_json(Json& json, const EncounterPhoto& photo) {
    JsonObjectWriter w(json);
    w.put("cityId", photo.cityId);
    w.put("partner", photo.partner);
    w.put("localDate", photo.localDate);
    w.put("own", photo.own);
    w.putIfPresent("courier", photo.courier);
    w.putIfPresent("spotIndex", photo.spotIndex);
    w.putIfPresent("scene", photo.scene);
}

}  // namespace roam
