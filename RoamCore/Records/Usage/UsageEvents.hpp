#pragma once

// The usage events a journey keeps: tea on a day of unusually heavy usage, a nightcap after late-night
// work and a ticket for the first journey with each coding tool. The work-break gift lives only in
// memory and is not here.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam {

// One line of bilingual text chosen from the usage-event content, waiting for (or carried by) a letter.
struct UsageEventNote {
    std::string id;                   // the chosen content line's id
    std::int64_t contentVersion = 0;  // version of the content the line came from
    LocalizedText texts;              // language code → text, the tool slot already filled

    bool operator==(const UsageEventNote&) const = default;
    static UsageEventNote fromJson(const Json& json, const JsonPath& path);
};
void to_json(Json& json, const UsageEventNote& note);

// The ticket for the first journey with one coding tool.
struct ToolTicket {
    std::string toolID;  // normalised client ID
    std::string date;    // day key of the day the tool was first seen

    bool operator==(const ToolTicket&) const = default;
    // Ticket order: by date, then by tool ID, both in plain text order (day keys sort by date).
    static bool precedes(const ToolTicket& a, const ToolTicket& b);

    static ToolTicket fromJson(const Json& json, const JsonPath& path);
};
void to_json(Json& json, const ToolTicket& ticket);

// The latest nightcap: shown during the night it was earned, never mailed.
struct NightcapEvent {
    std::string date;  // usage day key on which the late-night work was seen
    Instant observedAt;
    UsageEventNote note;

    bool operator==(const NightcapEvent&) const = default;
    static NightcapEvent fromJson(const Json& json, const JsonPath& path);
};
void to_json(Json& json, const NightcapEvent& event);

// The usage-event state of one journey. Every field but the optional ones is required when read.
struct UsageEvents {
    std::string eligibleFrom;                          // day key: first day on which tea may be served
    std::vector<std::string> seenTools;                // normalised tool IDs; sorted, no duplicates
    std::vector<ToolTicket> tickets;                   // in ticket order
    std::optional<UsageEventNote> pendingTea;          // for the next daily letter
    std::optional<UsageEventNote> pendingFirstRoam;    // for the next daily letter
    std::optional<ToolTicket> pendingFirstRoamTicket;  // the ticket that pendingFirstRoam celebrates
    std::vector<std::string> nightcapWeeks;            // Monday day keys, in the order recorded
    std::optional<NightcapEvent> nightcap;

    UsageEvents() = default;
    // A fresh record: nothing seen, nothing pending.
    explicit UsageEvents(std::string eligibleFrom) : eligibleFrom(std::move(eligibleFrom)) {}

    bool operator==(const UsageEvents&) const = default;
    static UsageEvents fromJson(const Json& json, const JsonPath& path);
};
void to_json(Json& json, const UsageEvents& events);

}  // namespace roam
