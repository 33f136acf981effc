/*
 * Decodes the hub's answers about stray letters and pen pals, each fromJson reading one JSON
 * object. Records nest: an inbox decodes its relationships and each relationship its cards, so one
 * bad card fails the whole inbox. Dates arrive as text and go through hubDate instead of being
 * decoded as Instant directly.
 */
#include "TallyRoam/Services/Hub/HubCorrespondence.hpp"

#include "TallyRoam/Services/Hub/HubClient.hpp"

namespace roam::app {

namespace {

// hubDate receives only the text, so its failure cannot name the key.
Instant requiredDate(const JsonObjectReader& r, std::string_view key) {
    return hubDate(r.required<std::string>(key));
}

std::optional<Instant> optionalDate(const JsonObjectReader& r, std::string_view key) {
    const auto text = r.optional<std::string>(key);
    // Only a missing date gives nothing; text that is present must parse, or the whole record
    // fails.
    return text ? std::optional(hubDate(*text)) : std::nullopt;
}

}  // namespace

StrayParticipationResult StrayParticipationResult::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return {r.required<Status>("status"), r.required<std::int64_t>("choiceVersion"),
            r.required<bool>("participating")};
}

ClaimedStrayLetter ClaimedStrayLetter::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return {r.required<Uuid>("letterId"), r.required<std::string>("originCityId"),
            r.required<EncounterAppearance>("senderAppearance")};
}

StrayForwardResult StrayForwardResult::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    // The status stays plain text, so a word not known here is accepted, whereas the enum statuses
    // fail on one.
    return {r.required<std::string>("status"), optionalDate(r, "forwardedAt")};
}

StrayReceipt StrayReceipt::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return {r.required<Uuid>("letterId"), r.required<std::string>("originCityId"),
            r.required<EncounterAppearance>("forwarderAppearance"), requiredDate(r, "forwardedAt")};
}

PenPalCardRecord PenPalCardRecord::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    // Values fill the members by position, so this order must follow the declaration. Swapping
    // outgoing and received, both bool, would still compile and mix up the card's direction.
    return {r.required<Uuid>("cardId"),        r.required<PenPalCategory>("category"),
            r.required<std::string>("cityId"), r.required<EncounterAppearance>("appearance"),
            requiredDate(r, "sentAt"),         r.required<bool>("outgoing"),
            r.required<bool>("received")};
}

PenPalRecord PenPalRecord::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    // endedAt and canSendAt share a type too, so only their position here keeps them apart.
    return {r.required<Uuid>("relationshipId"),
            optionalDate(r, "endedAt"),
            r.required<bool>("yourTurn"),
            optionalDate(r, "canSendAt"),
            r.required<EncounterAppearance>("appearance"),
            r.required<std::vector<PenPalCardRecord>>("cards")};
}

RideInvitation RideInvitation::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    return {r.required<Uuid>("passageId"), requiredDate(r, "expiresAt")};
}

PenPalInbox PenPalInbox::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    // Even an answer with status "disabled" must carry enabled and relationships, or decoding
    // fails.
    return {r.required<PenPalWriteStatus>("status"), r.required<bool>("enabled"),
            r.required<std::vector<PenPalRecord>>("relationships"),
            r.optional<std::vector<RideInvitation>>("rideInvitations")};
}

PenPalWriteResult PenPalWriteResult::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    // The relationship may be missing whatever the status says, so test it even after ok.
    return {r.required<PenPalWriteStatus>("status"), r.optional<PenPalRecord>("relationship")};
}

}  // namespace roam::app
