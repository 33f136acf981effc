#pragma once

// What the hub answers about stray letters and pen pals. Answers are read leniently (unknown keys are
// ignored, optional keys may be null) and strictly where it counts: a required key that is missing,
// null or of another type, a status outside the known texts or an id that is no UUID fails the
// decoding with DecodingError; a date that is no internet date-time fails with HubClientError
// invalidResponse.

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Correspondence/PenPalCategory.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Uuid.hpp"

namespace roam::app {

// ---- stray letters ---------------------------------------------------------------------------------

struct StrayParticipationResult {
    enum class Status { ok, disabled };
    Status status = Status::ok;
    std::int64_t choiceVersion = 0;
    bool participating = false;

    static StrayParticipationResult fromJson(const Json& json, const JsonPath& path);
    bool operator==(const StrayParticipationResult&) const = default;
};
constexpr auto enumTexts(StrayParticipationResult::Status) {
    using S = StrayParticipationResult::Status;
    return enumTextTable<S>("StrayParticipationResult.Status", {{S::ok, "ok"}, {S::disabled, "disabled"}});
}

struct ClaimedStrayLetter {
    Uuid letterId;
    std::string originCityId;
    EncounterAppearance senderAppearance;

    static ClaimedStrayLetter fromJson(const Json& json, const JsonPath& path);
    bool operator==(const ClaimedStrayLetter&) const = default;
};

// A claim gives another user's letter, or leaves the claimant with its own fallback letter.
struct StrayClaimResult {
    std::optional<ClaimedStrayLetter> claimed;  // none: fallback
    bool operator==(const StrayClaimResult&) const = default;
};

struct StrayForwardResult {
    std::string status;
    std::optional<Instant> forwardedAt;

    static StrayForwardResult fromJson(const Json& json, const JsonPath& path);
    bool operator==(const StrayForwardResult&) const = default;
};

struct StrayReceipt {
    Uuid letterId;
    std::string originCityId;
    EncounterAppearance forwarderAppearance;
    Instant forwardedAt;

    static StrayReceipt fromJson(const Json& json, const JsonPath& path);
    bool operator==(const StrayReceipt&) const = default;
};

// ---- pen pals --------------------------------------------------------------------------------------

enum class PenPalWriteStatus { ok, disabled, unavailable, busy, notYourTurn, tooSoon };
constexpr auto enumTexts(PenPalWriteStatus) {
    using S = PenPalWriteStatus;
    return enumTextTable<S>("PenPalWriteStatus", {{S::ok, "ok"},
                                                  {S::disabled, "disabled"},
                                                  {S::unavailable, "unavailable"},
                                                  {S::busy, "busy"},
                                                  {S::notYourTurn, "not_your_turn"},
                                                  {S::tooSoon, "too_soon"}});
}

struct PenPalCardRecord {
    Uuid cardId;
    PenPalCategory category = PenPalCategory::greeting;
    std::string cityId;
    EncounterAppearance appearance;
    Instant sentAt;
    bool outgoing = false;
    bool received = false;

    static PenPalCardRecord fromJson(const Json& json, const JsonPath& path);
    bool operator==(const PenPalCardRecord&) const = default;
};

struct PenPalRecord {
    Uuid relationshipId;
    std::optional<Instant> endedAt;
    bool yourTurn = false;
    std::optional<Instant> canSendAt;
    EncounterAppearance appearance;
    std::vector<PenPalCardRecord> cards;

    static PenPalRecord fromJson(const Json& json, const JsonPath& path);
    bool operator==(const PenPalRecord&) const = default;
};

struct RideInvitation {
    Uuid passageId;
    Instant expiresAt;

    static RideInvitation fromJson(const Json& json, const JsonPath& path);
    bool operator==(const RideInvitation&) const = default;
};

struct PenPalInbox {
    PenPalWriteStatus status = PenPalWriteStatus::ok;
    bool enabled = false;
    std::vector<PenPalRecord> relationships;
    std::optional<std::vector<RideInvitation>> rideInvitations;  // absent stays absent

    static PenPalInbox fromJson(const Json& json, const JsonPath& path);
    bool operator==(const PenPalInbox&) const = default;
};

struct PenPalWriteResult {
    PenPalWriteStatus status = PenPalWriteStatus::ok;
    std::optional<PenPalRecord> relationship;

    static PenPalWriteResult fromJson(const Json& json, const JsonPath& path);
    bool operator==(const PenPalWriteResult&) const = default;
};

}  // namespace roam::app
