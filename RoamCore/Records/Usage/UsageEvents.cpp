/*
 * Converts the usage-event records to and from JSON and defines the order of tickets. Each
 * fromJson reads the same keys that the matching to_json writes, so a renamed key must change in
 * both. Records nest: the usage-event state decodes its notes, tickets and nightcap through their
 * own functions. List order, uniqueness and the form of day keys are not checked here.
 */
#include "RoamCore/Records/Usage/UsageEvents.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

#include <tuple>

namespace roam {

UsageEventNote UsageEventNote::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return UsageEventNote{r.required<std::string>("id"), r.required<std::int64_t>("contentVersion"),
                          r.required<LocalizedText>("texts")};
}

void to_json(Json& json, const UsageEventNote& note) {
    JsonObjectWriter w(json);
    w.put("id", note.id);
    w.put("contentVersion", note.contentVersion);
    w.put("texts", note.texts);
}

bool ToolTicket::precedes(const ToolTicket& a, const ToolTicket& b) {
    // The tool ID decides only when the dates are equal: "codex" on "2025-03-07" precedes "claude"
    // on "2025-03-10". Equal tickets precede each other in neither direction, as sorting requires.
    return std::tie(a.date, a.toolID) < std::tie(b.date, b.toolID);
}

ToolTicket ToolTicket::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    // The values are matched to fields by position. Both are strings, so a swapped order would
    // still compile.
    return ToolTicket{r.required<std::string>("toolID"), r.required<std::string>("date")};
}

void to_json(Json& json, const ToolTicket& ticket) {
    JsonObjectWriter w(json);
    w.put("toolID", ticket.toolID);
    w.put("date", ticket.date);
}

NightcapEvent NightcapEvent::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return NightcapEvent{r.required<std::string>("date"), r.required<Instant>("observedAt"),
                         r.required<UsageEventNote>("note")};
}

void to_json(Json& json, const NightcapEvent& event) {
    JsonObjectWriter w(json);
    w.put("date", event.date);
    w.put("observedAt", event.observedAt);
    w.put("note", event.note);
}

UsageEvents UsageEvents::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    // The type has constructors of its own, so the fields are assigned one by one after the only
    // one the constructor takes.
    UsageEvents events(r.required<std::string>("eligibleFrom"));
    events.seenTools = r.required<std::vector<std::string>>("seenTools");
    events.tickets = r.required<std::vector<ToolTicket>>("tickets");
    events.pendingTea = r.optional<UsageEventNote>("pendingTea");
    events.pendingFirstRoam = r.optional<UsageEventNote>("pendingFirstRoam");
    events.pendingFirstRoamTicket = r.optional<ToolTicket>("pendingFirstRoamTicket");
    events.nightcapWeeks = r.required<std::vector<std::string>>("nightcapWeeks");
    events.nightcap = r.optional<NightcapEvent>("nightcap");
    return events;
}

void to_json(Json& json, const UsageEvents& events) {
    JsonObjectWriter w(json);
    w.put("eligibleFrom", events.eligibleFrom);
    w.put("seenTools", events.seenTools);
    w.put("tickets", events.tickets);
    // The optional fields are written with putIfPresent and read with optional; the two choices
    // belong together.
    w.putIfPresent("pendingTea", events.pendingTea);
    w.putIfPresent("pendingFirstRoam", events.pendingFirstRoam);
    w.putIfPresent("pendingFirstRoamTicket", events.pendingFirstRoamTicket);
    w.put("nightcapWeeks", events.nightcapWeeks);
    w.putIfPresent("nightcap", events.nightcap);
}

}  // namespace roam
