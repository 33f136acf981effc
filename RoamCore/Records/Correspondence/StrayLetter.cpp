/*
 * Places a received letter on the local day it arrived and carries letters, deliveries and day
 * intervals to and from JSON. Delivery::received first asks DateInterval::dayOf for the day and
 * then sets the delivery time on it. If either step finds no moment the result is absent, and
 * callers have to handle that, as PenPalCard::make does by returning no card. Reading takes stored
 * days and moments as they are and does not work them out again.
 */
#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

std::optional<DateInterval> DateInterval::dayOf(Instant at, const Calendar& calendar) {
    const Instant start = calendar.startOfDay(at);
    // Noon never falls into a clock change, so a day later it is surely on the next day.
    const std::optional<Instant> noon = calendar.atTime(start, 12, 0, 0);
    // A missing noon is passed on as a missing next noon, so the one check below covers both
    // failures.
    const std::optional<Instant> nextNoon = noon ? calendar.addingDays(1, *noon) : std::nullopt;
    if (!nextNoon)
        return std::nullopt;
    // Going back from the next day's noon to that day's start makes this end the same moment as
    // the following interval's start, so neighbouring days meet without a gap.
    const Instant end = calendar.startOfDay(*nextNoon);
    // Measured, not assumed to be 86400 seconds: a day whose clock jumps ahead one hour lasts
    // 82800, and one set back an hour lasts 90000.
    return DateInterval{.start = start, .duration = end.seconds - start.seconds};
}

// Only the day of receivedAt counts, not its hour. With a delivery time of 9:30, letters received
// at 8:00 and at 20:00 are both placed at 9:30 that day, which for the second lies before its
// receipt.
std::optional<StrayLetter::Delivery> StrayLetter::Delivery::received(Instant receivedAt,
                                                                     DeliveryTime deliveryTime,
                                                                     const Calendar& calendar) {
    const std::optional<DateInterval> day = DateInterval::dayOf(receivedAt, calendar);
    if (!day)
        return std::nullopt;
    // A skipped delivery time moves to the first moment after the gap; a repeated one means its first
    // occurrence, as every wall time of the calendar does.
    const std::optional<Instant> at =
        calendar.atTime(day->start, static_cast<int>(deliveryTime.hour),
                        static_cast<int>(deliveryTime.minute), 0, SkippedTime::nextValid);
    if (!at)
        return std::nullopt;
    // Starts unread, so a pen-pal card made with it holds PenPalState::canSend at false while it
    // is the latest card.
    return Delivery{.day = *day, .deliverAt = *at, .read = false};
}

DateInterval DateInterval::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    DateInterval interval;
    interval.start = r.required<Instant>("start");
    // In seconds, the unit dayOf measures in. The stored length is kept, so a later change of
    // calendar does not move the day's end.
    interval.duration = r.required<double>("duration");
    return interval;
}

StrayLetter::Delivery StrayLetter::Delivery::fromJson(const Json& json, const JsonPath& path) {
    JsonObjectReader r(json, path);
    Delivery delivery;
    delivery.day = r.required<DateInterval>("day");
    delivery.deliverAt = r.required<Instant>("deliverAt");
    delivery.read = r.required<bool>("read");
    return delivery;
}

// Takes its texts by value and moves them in, so a caller that hands over temporaries pays for no
// copies. Fields not named here keep their defaults.
StrayLetter StrayLetter::make(std::string id, std::string foundDate, LocalizedText sender,
                              LocalizedText addressee, LocalizedText envelope, LocalizedText reply) {
    StrayLetter letter;
    letter.id = std::move(id);
    letter.foundDate = std::move(foundDate);
    letter.sender = std::move(sender);
    letter.addressee = std::move(addressee);
    letter.envelope = std::move(envelope);
    letter.reply = std::move(reply);
    return letter;
}

StrayLetter StrayLetter::fromJson(const Json& json, const JsonPath& path) {
    using Texts = LocalizedText;
    JsonObjectReader r(json, path);
    StrayLetter letter;
    letter.id = r.required<std::string>("id");
    letter.foundDate = r.required<std::string>("foundDate");
    letter.sender = r.required<Texts>("sender");
    letter.addressee = r.required<Texts>("addressee");
    letter.envelope = r.required<Texts>("envelope");
    letter.reply = r.required<Texts>("reply");
    // Everything from here on is optional, so a letter stored with only the six fields above still
    // loads.
    letter.forwardedDate = r.optional<std::string>("forwardedDate");
    letter.replyDate = r.optional<std::string>("replyDate");
    letter.letterId = r.optional<Uuid>("letterId");
    letter.originCityId = r.optional<std::string>("originCityId");
    letter.originCityNames = r.optional<Texts>("originCityNames");
    letter.senderAppearance = r.optional<EncounterAppearance>("senderAppearance");
    letter.hubClaimedAt = r.optional<Instant>("hubClaimedAt");
    letter.hubForwardedAt = r.optional<Instant>("hubForwardedAt");
    // An optional flag has three states; a stored false stays distinct from no value.
    letter.forwardReported = r.optional<bool>("forwardReported");
    letter.forwarderAppearance = r.optional<EncounterAppearance>("forwarderAppearance");
    letter.delivery = r.optional<Delivery>("delivery");
    return letter;
}

void to_json(Json& json, const DateInterval& interval) {
    JsonObjectWriter w(json);
    w.put("start", interval.start);
    w.put("duration", interval.duration);
}

void to_json(Json& json, const StrayLetter::Delivery& delivery) {
    JsonObjectWriter w(json);
    w.put("day", delivery.day);
    w.put("deliverAt", delivery.deliverAt);
    w.put("read", delivery.read);
}

// Mirrors fromJson key for key. A field added to only one of the two would not survive saving and
// loading.
void to_json(Json& json, const StrayLetter& letter) {
    JsonObjectWriter w(json);
    w.put("id", letter.id);
    w.put("foundDate", letter.foundDate);
    w.put("sender", letter.sender);
    w.put("addressee", letter.addressee);
    w.put("envelope", letter.envelope);
    w.put("reply", letter.reply);
    w.putIfPresent("forwardedDate", letter.forwardedDate);
    w.putIfPresent("replyDate", letter.replyDate);
    w.putIfPresent("letterId", letter.letterId);
    w.putIfPresent("originCityId", letter.originCityId);
    w.putIfPresent("originCityNames", letter.originCityNames);
    w.putIfPresent("senderAppearance", letter.senderAppearance);
    w.putIfPresent("hubClaimedAt", letter.hubClaimedAt);
    w.putIfPresent("hubForwardedAt", letter.hubForwardedAt);
    w.putIfPresent("forwardReported", letter.forwardReported);
    w.putIfPresent("forwarderAppearance", letter.forwarderAppearance);
    w.putIfPresent("delivery", letter.delivery);
}

}  // namespace roam
