#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Journey/ArrivalDays.hpp"
#include "RoamCore/Aggregates/Journey/LetterIndex.hpp"
#include "RoamCore/Aggregates/Journey/LetterTally.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Encounters/TransitEncounterCard.hpp"
#include "RoamCore/Content/Journey/VisitedCities.hpp"
#include "RoamCore/Records/Care/Homecoming.hpp"
#include "RoamCore/Records/Correspondence/PenPalState.hpp"
#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Records/Correspondence/StrayLetterClaim.hpp"
#include "RoamCore/Records/Correspondence/StrayLetterReceipt.hpp"
#include "RoamCore/Records/Correspondence/WishTarget.hpp"
#include "RoamCore/Records/Encounters/EncounterPhoto.hpp"
#include "RoamCore/Records/Encounters/EncounterStay.hpp"
#include "RoamCore/Records/Encounters/TransitPassage.hpp"
#include "RoamCore/Records/Journey/DayRecord.hpp"
#include "RoamCore/Records/Journey/JourneyPhase.hpp"
#include "RoamCore/Records/Journey/JourneyRecords.hpp"
#include "RoamCore/Records/Journey/JourneySegment.hpp"
#include "RoamCore/Records/Letters/DepartureHint.hpp"
#include "RoamCore/Records/Memory/Logbook.hpp"
#include "RoamCore/Records/Pets/PetID.hpp"
#include "RoamCore/Records/Rides/CurrentRide.hpp"
#include "RoamCore/Records/Rides/RideTicket.hpp"
#include "RoamCore/Records/Rides/RideVehicle.hpp"
#include "RoamCore/Records/Road/LetterRouteStamp.hpp"
#include "RoamCore/Records/Usage/TokenRates.hpp"
#include "RoamCore/Records/Usage/UsageEvents.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/TransitTerrain.hpp"

namespace roam {

// Only referred to: a journey is planned over the catalog, never holds it.
class CityCatalog;
class VehicleRoster;

// The pet's persistent journey: home, the phase of the trip, the leg under way and its fuel, the
// planned itinerary and the ride on it, the passport, every day record and letter, and the
// bookkeeping of the journey's neighbours. Members follow the stored field order; "own" members
// are kept by the journey's own operations only.
struct JourneyState {
    using Phase = JourneyPhase;

    static constexpr std::int64_t currentVersion = 9;
    // The rates and the stay as the journey names them; their values live in TokenRates.hpp.
    static constexpr double stayDuration = stayLength;
    static constexpr std::int64_t outboundTokensPerKm = roam::outboundTokensPerKm;
    static constexpr std::int64_t returningTokensPerKm = returnTokensPerKm;
    static constexpr std::int64_t minimumLegCost = roam::minimumLegCost;

    std::int64_t version = currentVersion;
    std::uint32_t seed = 0;
    PetID pet;
    std::string startDate;  // day key
    std::string homeCityId;
    Coordinate homeCoordinate;
    Phase phase = Phase::outbound;
    Instant phaseSince;
    std::int64_t travelFund = 0;  // saved tokens not yet turned into distance
    std::int64_t tripCount = 0;   // trips completed; the trip under way is tripCount + 1
    std::optional<Homecoming> homecoming;
    std::optional<std::vector<std::string>> homecomingRevisitCities;  // own; sorted
    std::optional<bool> didRedrawForWish;
    std::string currentCityId;
    std::string targetCityId;
    std::int64_t legCost = minimumLegCost;  // tokens the whole leg needs
    // legFrom and legTo (observed) sit here in the stored order; see the accessors below.
    std::optional<TransitTerrain> legTerrain;
    std::optional<std::string> targetCountryCode;  // absent when the catalog does not hold the target
    std::int64_t legFuel = 0;  // tokens put into the leg; while pending, those waiting for departure
    std::optional<std::vector<JourneySegment>> outboundSegments;  // absent for one direct leg
    std::int64_t segmentIndex = 0;
    std::optional<double> outboundMedianKm;
    std::int64_t outboundUsefulDays = 0;
    std::optional<Instant> boardedOn;
    std::int64_t scheduledDaysRemaining = 0;
    std::optional<CurrentRide> currentRide;
    std::map<std::string, RideTicket> rideBook;        // vehicle id → ticket
    std::optional<Coordinate> outboundCityCoordinate;  // own; when the itinerary ends elsewhere
    std::optional<std::string> outboundLastUsefulDay;  // own
    std::optional<std::string> outboundRideCheckedOn;  // own
    std::optional<std::string> boardedDay;             // own
    std::optional<std::int64_t> trainSpentTokens;      // own
    std::optional<double> outboundDistanceBeforePlan;  // own; km covered before the plan existed
    std::optional<std::vector<LetterRouteStamp::Kind>> outboundRouteMilestones;
    std::vector<std::string> route;  // destinations reached, one per outbound arrival
    std::vector<Stamp> stamps;
    std::string openDate;                   // day key of the day the day step has open
    std::map<std::string, DayRecord> days;  // by day key
    std::vector<Letter> letters;            // in the order written
    std::optional<std::int64_t> pinnedPostcardLetterID;
    std::int64_t totalFuel = 0;
    double totalKm = 0;
    std::optional<std::string> lastOpenedDate;
    std::optional<std::string> weeklyMailEligibleFrom;
    std::optional<std::string> lastWeeklyMailSunday;
    std::optional<std::string> roadCluesEligibleFrom;
    std::optional<UsageEvents> usageEvents;
    std::optional<std::map<std::int64_t, TripContentSnapshot>> remoteContentByTrip;  // by trip number
    std::optional<DepartureHint> activeDepartureHint;
    std::optional<std::map<std::int64_t, EncounterStay>> encounterStaysByTrip;
    std::optional<std::vector<EncounterPhoto>> encounterPhotos;
    std::optional<std::string> lastEncounterSyncDay;
    std::optional<std::vector<StrayLetter>> strayLetters;
    std::optional<StrayLetterClaim> pendingStrayLetterClaim;
    std::optional<std::vector<StrayLetterReceipt>> strayLetterReceipts;
    std::optional<std::string> lastStrayReceiptPullDay;
    std::optional<PenPalState> penPals;
    std::optional<std::vector<TransitPassage>> transitPassages;
    std::optional<std::vector<TransitEncounterCard>> transitEncounterCards;
    // Not stored: the route's cities as the destination draw looks them up, kept between draws, and
    // how often the route reached each; a cache, so a read of the journey may bring it up to date.
    mutable VisitedCities visitedCities;
    // Not stored: the first day each city was arrived at, over the closed days; a cache as well.
    mutable ArrivalDays arrivalDays;
    // Not stored: counts over the letters that the day step asks for on each closed day.
    LetterTally letterTally;

    // ---- construction

    // A new journey from `startCityId`, already outbound to its first destination, with the
    // logbook letter (id 0) as its only letter. An unknown start id makes a placeholder home at
    // (0, 0) without a stamp. Without `now` the start is the beginning of `date` in the current
    // calendar; without `pet` it is the catalog's first pet. Throws std::invalid_argument when
    // neither gives a start moment or a pet.
    static JourneyState newJourney(std::uint32_t seed, std::string_view startCityId, std::optional<PetID> pet,
                                   std::string_view date, std::optional<Instant> now,
                                   std::optional<Logbook> logbook, std::optional<double> historyMedianKm,
                                   const CityCatalog& catalog);

    // ---- the leg's ends; changing one makes the terrain unknown and drops an itinerary it leaves
    const Coordinate& legFrom() const { return legFrom_; }
    const Coordinate& legTo() const { return legTo_; }
    void setLegFrom(const Coordinate& from);
    void setLegTo(const Coordinate& to);
    // Both ends as stored, without the effects above: for readers of a saved record.
    void restoreLeg(const Coordinate& from, const Coordinate& to);

    // ---- operations of the journey engine

    // A new destination: a direct leg to a placeholder or when the catalog has no hubs, else a
    // planned itinerary from home's side of the world.
    void setTarget(std::string_view cityId, const Coordinate& from, double medianKm,
                   const CityCatalog& catalog);
    // Forgets the itinerary and the ride on it; the leg stays as it is.
    void clearOutboundPlan();
    // Plans the trip to `target` for trip tripCount + 1 and selects its first segment.
    void installOutboundPlan(const Coordinate& from, const std::string& fromCityId,
                             const std::string& fromCountryCode, const City& target, double medianKm,
                             const CityCatalog& catalog, bool keepsHubAccess);
    // Makes the segment at `index` the current leg with no fuel in it. The index must lie inside
    // the installed itinerary.
    void selectOutboundSegment(std::int64_t index);

    // Tokens of a direct leg between two cities: at least one km's worth.
    static std::int64_t cost(const City& from, const City& to);

    // ---- derived values
    // The stored letter with this id, or null. Letters are written in id order, so it is found by
    // halving; a list out of that order (an old or edited save) is still searched whole.
    const Letter* letterWithId(std::int64_t id) const;
    Letter* letterWithId(std::int64_t id);
    // The index of the stored letters, kept with the journey and brought up to date on every read; a
    // copy of the journey takes it along. Never saved.
    LetterIndex& letterIndex() const { return letterIndex_; }
    std::int64_t tokensPerKm() const;
    double travelFundKm() const;  // always at the outbound rate
    double legProgress() const;   // 0 at home; not clamped
    std::int64_t remainingFuel() const;
    double remainingKm() const;
    double legKm() const;
    bool petIsHome() const;  // "home" or "pending"
    bool inFlight() const;
    std::optional<JourneySegment> currentSegment() const;
    std::optional<Coordinate> outboundDestination() const;
    double outboundTripKm() const;
    double outboundTripProgress() const;
    Coordinate position() const;
    // One above the largest id of the letters that count: encounter and memory letters are numbered
    // apart and never take part.
    std::int64_t nextLetterID() const;

    // ---- queries
    // What festival stories earlier letters told: "festivalId|year|cityId" of each visit, and the
    // story ids. A visit is told once per festival, year and city.
    struct ToldFestivalVisits {
        std::set<std::string> keys;
        std::set<std::string> stories;
    };
    ToldFestivalVisits toldFestivalVisits(std::int64_t before) const;
    // A road clue waits on a day whose decision drew one that the user has not found yet.
    bool roadClueWaiting(std::string_view day) const;
    // Marks the waiting clue found at `at`; false, changing nothing, when none waits.
    bool findRoadClue(std::string_view day, Instant at);
    // The first day from which the day step draws clues; set once, never moved.
    void enableRoadClues(std::string_view day);
    // Fixes, once, the first Sunday for which a weekly letter may be written: the Sunday strictly
    // after `day` (a Sunday gives the one a week later). Nothing for a key that does not parse.
    void enableWeeklyMail(std::string_view day, const Calendar& calendar);
    std::int64_t fuel(std::string_view day) const;  // 0 without a day record
    std::optional<DayRide> rideToday(std::string_view day) const;
    // The roster's vehicle serving the current segment; null without one.
    const RideVehicle* scheduledVehicle(const VehicleRoster& roster) const;
    // Positions in `arrivals` (the arrivals of `day`) that came after the wish was written.
    std::vector<std::int64_t> arrivalOffsetsAfterWish(const std::vector<std::string>& arrivals,
                                                      std::string_view day, const WishTarget& target,
                                                      const Calendar& calendar) const;

    static JourneyState fromJson(const Json& json, const JsonPath& path);
    // Built once, in the source file: every file that copies one would otherwise build its own.
    JourneyState();
    JourneyState(const JourneyState&);
    JourneyState(JourneyState&&) noexcept;
    JourneyState& operator=(const JourneyState&);
    JourneyState& operator=(JourneyState&&) noexcept;
    ~JourneyState();
    bool operator==(const JourneyState&) const;

  private:
    Coordinate legFrom_;
    Coordinate legTo_;
    mutable LetterIndex letterIndex_;
};

void to_json(Json& json, const JourneyState& journey);

// Whether this trip notes route milestones: any plan but one plain walk of moderate length over land.
bool usesOutboundRouteMilestones(const JourneyState& journey);

}  // namespace roam
