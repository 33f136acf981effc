#pragma once

#include <map>
#include <optional>
#include <string>

#include "RoamCore/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam {

// A span of time: {"start": instant, "duration": seconds}.
struct DateInterval {
    Instant start;
    double duration = 0;  // seconds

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

    static StrayLetter fromJson(const Json& json, const JsonPath& path);
    bool operator==(const StrayLetter&) const = default;
};

void to_json(Json& json, const DateInterval& interval);
void to_json(Json& json, const StrayLetter::Delivery& delivery);
void to_json(Json& json, const StrayLetter& letter);

}  // namespace roam
