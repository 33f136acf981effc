/*
 * Builds a receipt from a hub report and converts receipts to and from JSON. received is the place
 * where outside text is cut down to capped plain text; fromJson takes the stored fields as they
 * are and does not repeat that step.
 */
#include "RoamCore/Records/Correspondence/StrayLetterReceipt.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/StrayText.hpp"

namespace roam {

std::optional<StrayLetterReceipt> StrayLetterReceipt::received(const Report& report, Instant receivedAt,
                                                               DeliveryTime deliveryTime,
                                                               const Calendar& calendar) {
    // Worked out first because it is the step that can come back without a value; nothing of the
    // receipt is built unless the delivery can be placed.
    std::optional<StrayLetter::Delivery> delivery =
        StrayLetter::Delivery::received(receivedAt, deliveryTime, calendar);
    if (!delivery)
        return std::nullopt;
    StrayLetterReceipt receipt;
    receipt.letterId = report.letterId;
    // The city id is outside text as well, so it is capped like the names, while the texts have a
    // cap of their own.
    receipt.originCityId = StrayText::plain(report.originCityId, StrayText::nameCap);
    receipt.originCityNames = StrayText::plain(report.originCityNames, StrayText::nameCap);
    receipt.forwarderAppearance = report.forwarderAppearance;
    receipt.texts = StrayText::plain(report.texts, StrayText::textCap);
    receipt.forwardedAt = report.forwardedAt;
    // The day comes from the moment of arrival, not from forwardedAt: a letter forwarded on Monday
    // and reported on Wednesday is dated Wednesday. The delivery above was placed from the same
    // receivedAt and calendar.
    receipt.date = DayKey::string(receivedAt, calendar);
    receipt.delivery = *delivery;
    return receipt;
}

StrayLetterReceipt StrayLetterReceipt::fromJson(const Json& json, const JsonPath& path) {
    using Texts = LocalizedText;
    JsonObjectReader r(json, path);
    StrayLetterReceipt receipt;
    receipt.letterId = r.required<Uuid>("letterId");
    receipt.originCityId = r.required<std::string>("originCityId");
    receipt.originCityNames = r.required<Texts>("originCityNames");
    receipt.forwarderAppearance = r.required<EncounterAppearance>("forwarderAppearance");
    receipt.texts = r.required<Texts>("texts");
    receipt.forwardedAt = r.required<Instant>("forwardedAt");
    receipt.date = r.required<std::string>("date");
    receipt.delivery = r.required<StrayLetter::Delivery>("delivery");
    return receipt;
}

void to_json(Json& json, const StrayLetterReceipt& receipt) {
    JsonObjectWriter w(json);
    w.put("letterId", receipt.letterId);
    w.put("originCityId", receipt.originCityId);
    w.put("originCityNames", receipt.originCityNames);
    w.put("forwarderAppearance", receipt.forwarderAppearance);
    w.put("texts", receipt.texts);
    w.put("forwardedAt", receipt.forwardedAt);
    w.put("date", receipt.date);
    w.put("delivery", receipt.delivery);
}

}  // namespace roam
