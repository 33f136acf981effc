#pragma once

#include <optional>
#include <string>

#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Records/Journey/DeliveryTime.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam {

// A span of time: {"start": instant, "duration": seconds}.
struct DateInterval {
    Instant start;
    double duration = 0;  // seconds

    // The calendar day holding `at`: 86,400 s, or an hour less or more on a day with a clock change.
    // Absent when the calendar cannot give the next day.
    static std::optional<DateInterval> dayOf(Instant at, const Calendar& calendar);

    static DateInterval fromJson(const Json& json, const JsonPath& path);
    bool operator==(const DateInterval&) const = default;
};

// A letter the pet found on the road, forwarded between users and answered.
struct StrayLetter {
    // When an enclosure shows in the mailbox, and whether it has been read.
    struct Delivery {
        DateInterval day;   // the calendar day it shows on
        Instant deliverAt;  // the moment within that day
        bool read = false;

        // The unread delivery of something received at `receivedAt`: shown from the delivery time of
        // that same day, so anything received later in the day shows at once. Absent when the
        // calendar cannot place the day or the time.
        static std::optional<Delivery> received(Instant receivedAt, DeliveryTime deliveryTime,
                                                const Calendar& calendar);

        static Delivery fromJson(const Json& json, const JsonPath& path);
        bool operator==(const Delivery&) const = default;
    };

    std::string id;         // the text's content or template id; not unique across the list
    std::string foundDate;  // day key
    LocalizedText sender;
    LocalizedText addressee;
    LocalizedText envelope;
    LocalizedText reply;
    std::optional<std::string> forwardedDate;  // present together with replyDate
    std::optional<std::string> replyDate;
    // Set together on a letter claimed from the hub, and never changed afterwards:
    std::optional<Uuid> letterId;
    std::optional<std::string> originCityId;
    std::optional<LocalizedText> originCityNames;
    std::optional<EncounterAppearance> senderAppearance;
    std::optional<Instant> hubClaimedAt;
    std::optional<Instant> hubForwardedAt;
    // Absent when the forward never reaches the hub; false while it waits to be reported; then true.
    std::optional<bool> forwardReported;
    std::optional<EncounterAppearance> forwarderAppearance;
    std::optional<Delivery> delivery;  // set when the reply is scheduled into the mailbox

    // A new letter from its id, found day and four texts, every optional field absent.
    static StrayLetter make(std::string id, std::string foundDate, LocalizedText sender,
                            LocalizedText addressee, LocalizedText envelope, LocalizedText reply);

    static StrayLetter fromJson(const Json& json, const JsonPath& path);
    bool operator==(const StrayLetter&) const = default;
};

void to_json(Json& json, const DateInterval& interval);
void to_json(Json& json, const StrayLetter::Delivery& delivery);
void to_json(Json& json, const StrayLetter& letter);

}  // namespace roam
