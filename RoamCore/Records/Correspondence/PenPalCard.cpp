/*
 * Builds pen-pal cards from their parts and carries them to and from JSON. A card made without a
 * receipt moment has neither delivery nor received date; one made with it gets both, or is not
 * made at all. The read flag lives inside the delivery, so isRead is false for the user's own
 * cards.
 */
#include "RoamCore/Records/Correspondence/PenPalCard.hpp"

#include <cmath>

#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

std::optional<PenPalCard> PenPalCard::make(const Input& input) {
    PenPalCard card;
    card.id = input.id;
    card.relationshipId = input.relationshipId;
    card.category = input.category;
    card.cityId = input.cityId;
    card.cityNames = input.cityNames;
    card.appearance = input.appearance;
    card.texts = input.texts;
    card.sentAt = input.sentAt;
    // The user's own card is finished here; its empty delivery is what makes isIncoming false.
    if (!input.receivedAt)
        return card;
    // A moment no calendar can place has no delivery day, so there is no card to show.
    if (!std::isfinite(input.receivedAt->seconds))
        return std::nullopt;
    card.delivery = StrayLetter::Delivery::received(*input.receivedAt, input.deliveryTime, input.calendar);
    if (!card.delivery)
        return std::nullopt;
    // Uses the same moment and calendar as the delivery, so the day key and the delivery's day
    // name the same local day.
    card.receivedDate = DayKey::string(*input.receivedAt, input.calendar);
    return card;
}

PenPalCard PenPalCard::fromJson(const Json& json, const JsonPath& path) {
    using Texts = LocalizedText;
    JsonObjectReader r(json, path);
    PenPalCard card;
    card.id = r.required<Uuid>("id");
    card.relationshipId = r.required<Uuid>("relationshipId");
    card.category = r.required<PenPalCategory>("category");
    card.cityId = r.required<std::string>("cityId");
    card.cityNames = r.required<Texts>("cityNames");
    card.appearance = r.required<EncounterAppearance>("appearance");
    card.texts = r.required<Texts>("texts");
    card.sentAt = r.required<Instant>("sentAt");
    card.receivedDate = r.optional<std::string>("receivedDate");
    card.delivery = r.optional<StrayLetter::Delivery>("delivery");
    card.acknowledged = r.required<bool>("acknowledged");
    return card;
}

// The keys must stay the ones fromJson reads. The two fields written with putIfPresent are the two
// that fromJson treats as optional.
void to_json(Json& json, const PenPalCard& card) {
    JsonObjectWriter w(json);
    w.put("id", card.id);
    w.put("relationshipId", card.relationshipId);
    w.put("category", card.category);
    w.put("cityId", card.cityId);
    w.put("cityNames", card.cityNames);
    w.put("appearance", card.appearance);
    w.put("texts", card.texts);
    w.put("sentAt", card.sentAt);
    w.putIfPresent("receivedDate", card.receivedDate);
    w.putIfPresent("delivery", card.delivery);
    w.put("acknowledged", card.acknowledged);
}

}  // namespace roam
