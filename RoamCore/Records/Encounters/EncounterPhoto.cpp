/*
 * Builds, keys and serialises the record of one meeting. Both kinds of meeting pass through
 * meeting, which fills the common fields, and courierMeeting adds the snapshot afterwards. slot
 * takes the presence of that snapshot as the sign of a courier meeting. The JSON functions use the
 * same keys in both directions, with courier, spotIndex and scene optional.
 */
#include "RoamCore/Records/Encounters/EncounterPhoto.hpp"

namespace roam {

EncounterPhoto EncounterPhoto::meeting(std::string cityId, EncounterAppearance partner, std::string localDate,
                                       EncounterAppearance own, std::optional<std::int64_t> spotIndex,
                                       std::optional<EncounterSceneSnapshot> scene) {
    EncounterPhoto photo;
    photo.cityId = std::move(cityId);
    photo.partner = std::move(partner);
    photo.localDate = std::move(localDate);
    photo.own = std::move(own);
    photo.spotIndex = spotIndex;
    photo.scene = std::move(scene);
    return photo;
}

EncounterPhoto EncounterPhoto::courierMeeting(std::string cityId, CourierSnapshot courier,
                                              std::string localDate, EncounterAppearance own,
                                              std::optional<std::int64_t> spotIndex,
                                              std::optional<EncounterSceneSnapshot> scene) {
    // Has to be built while courier is still intact, because the snapshot is moved into the photo
    // further down.
    EncounterAppearance partner{courier.id, std::string(enumText(courier.tier))};
    EncounterPhoto photo = meeting(std::move(cityId), std::move(partner), std::move(localDate),
                                   std::move(own), spotIndex, std::move(scene));
    photo.courier = std::move(courier);
    return photo;
}

EncounterPhoto::Slot EncounterPhoto::slot() const {
    // The courier test comes first, so a courier met at spot 2 still occupies its own id with
    // index 0, and meeting it in another city gives the same slot.
    if (courier)
        return Slot{Slot::Kind::courier, courier->id, 0};
    // Tests presence, not value: spot 0 becomes a citySpot with index 0, which differs from the
    // plain city slot by its kind alone.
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
