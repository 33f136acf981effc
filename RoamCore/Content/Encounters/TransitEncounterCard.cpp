/*
 * Converts transit encounter cards and their two kinds of photo to and from JSON, and builds a
 * same-ride photo from a ticket. Pixel bytes are stored as base64 text, and reading checks their
 * count, so a parsed photo is always a full picture. Readers and writers repeat the same key
 * names, so a key has to change on both sides.
 */
#include "RoamCore/Content/Encounters/TransitEncounterCard.hpp"

#include "RoamCore/Content/Encounters/TransitPhoto.hpp"
#include "RoamCore/Support/Base64.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/TransitMailContent.hpp"

namespace roam {

namespace {

// The first read is made for its checks alone and its value is dropped. Since it fails on a
// missing key, the result of find can be dereferenced below without a test.
std::vector<std::uint8_t> requiredBytes(const JsonObjectReader& r, std::string_view key) {
    (void)r.required<std::string>(key);  // the ordinary missing-key and type errors
    const JsonPath keyPath = r.path().key(key);
    return Base64::fromJson(*r.find(key), keyPath);
}

}  // namespace

RouteCourierPhoto RouteCourierPhoto::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    RouteCourierPhoto photo;
    photo.courier = r.required<CourierSnapshot>("courier");
    photo.rgb = requiredBytes(r, "rgb");
    // Well-formed base64 can still hold the wrong amount of data; a full picture is 120 × 68 × 3 =
    // 24,480 bytes.
    if (photo.rgb.size() != transitPhotoBytes)
        r.corrupted("rgb", "Invalid route photo size");
    return photo;
}

SameRidePhoto SameRidePhoto::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    SameRidePhoto photo;
    // Both fields are decoded before either is validated, so undecodable "rgb" text is reported
    // ahead of invalid vehicle names.
    photo.vehicleNames = r.required<LocalizedText>("vehicleNames");
    photo.rgb = requiredBytes(r, "rgb");
    if (!TransitMailContent::isParagraph(photo.vehicleNames, {}))
        r.corrupted("vehicleNames", "Invalid vehicle names");
    if (photo.rgb.size() != transitPhotoBytes)
        r.corrupted("rgb", "Invalid same-ride photo size");
    return photo;
}

std::vector<std::optional<std::uint32_t>> RouteCourierPhoto::pixels() const {
    return TransitPhoto::pixels(rgb);
}

std::vector<std::optional<std::uint32_t>> SameRidePhoto::pixels() const {
    return TransitPhoto::pixels(rgb);
}

std::optional<SameRidePhoto> SameRidePhoto::make(const RideTicket& ticket, const EncounterAppearance& own,
                                                 const EncounterAppearance& partner, const PetCatalog& pets) {
    // This test must come before rendering: given no vehicle, render would not fail but draw the
    // two-figure layout.
    if (!ticket.sprite)
        return std::nullopt;
    // Only the partner's sprite is looked up here; render finds the own pet's sprite itself from
    // its appearance.
    const PixelSprite& companion = pets.sprite(PetID{partner.species}, TransitPhoto::form(partner));
    return SameRidePhoto{
        .vehicleNames = ticket.vehicle.names,
        .rgb = TransitPhoto::render(ticket.vehicle.terrain, own, companion, ticket.sprite, pets),
    };
}

// Keys are read one after another, so when several are bad the earliest in this order is the one
// reported.
TransitEncounterCard TransitEncounterCard::fromJson(const Json& json, const JsonPath& path) {
    using Texts = LocalizedText;
    JsonObjectReader r(json, path);
    TransitEncounterCard card;
    card.id = r.required<Uuid>("id");
    card.passageDay = r.required<std::string>("passageDay");
    card.partner = r.required<EncounterAppearance>("partner");
    card.region = r.required<Texts>("region");
    card.texts = r.required<Texts>("texts");
    card.delivery = r.required<StrayLetter::Delivery>("delivery");
    card.routePhoto = r.optional<RouteCourierPhoto>("routePhoto");
    card.sameRidePhoto = r.optional<SameRidePhoto>("sameRidePhoto");
    return card;
}

void to_json(Json& json, const RouteCourierPhoto& photo) {
    JsonObjectWriter w(json);
    w.put("courier", photo.courier);
    // The reader insists on a text under "rgb", so the bytes must not be written as an array of
    // numbers.
    w.put("rgb", Base64::encode(photo.rgb));
}

void to_json(Json& json, const SameRidePhoto& photo) {
    JsonObjectWriter w(json);
    w.put("vehicleNames", photo.vehicleNames);
    w.put("rgb", Base64::encode(photo.rgb));
}

void to_json(Json& json, const TransitEncounterCard& card) {
    JsonObjectWriter w(json);
    w.put("id", card.id);
    w.put("passageDay", card.passageDay);
    w.put("partner", card.partner);
    w.put("region", card.region);
    w.put("texts", card.texts);
    w.put("delivery", card.delivery);
    // A card without a photo gets no key for it at all, which the optional reads in fromJson
    // accept.
    w.putIfPresent("routePhoto", card.routePhoto);
    w.putIfPresent("sameRidePhoto", card.sameRidePhoto);
}

}  // namespace roam
