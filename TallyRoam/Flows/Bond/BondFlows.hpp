#pragma once

// The bond between the user and the pet: points for petting, clicking, greeting, a day spent together
// and care, each with its daily cap, kept in the pet's record.
//
//     BondFlows bond(model, clock);
//     bond.onIncrease = [](const BondIncrease& increase) { showHearts(increase); };
//     bond.recordBond(BondSource::pet);   // the hearts follow once the points are saved

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Records/Care/BondState.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Flows/Common/FlowOutcome.hpp"
#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

// The last points that reached the saves, for the hearts' animation.
struct BondIncrease {
    std::int64_t serial = 0;  // one more on every increase, so two equal increases still show twice
    std::int64_t points = 0;
    bool filledToday = false;  // the day's points are all earned
    bool operator==(const BondIncrease&) const = default;
};

// The bond a record has: its own, else the one its companion days give.
BondState bondState(const CareState& care);
// The hearts of `bondState` without a copy of the record's ledger of every day.
int bondHearts(const CareState& care);

// How many years ago the pet hatched, when `at` is the day of its hatching anniversary in `calendar`
// (a pet hatched on 29 February keeps it on 28 February in other years); none on any other day, on
// the hatching day itself, and for a hatching day that does not read.
std::optional<int> hatchAnniversaryYears(const CareState& care, Instant at, const Calendar& calendar);

// Grants the wardrobe what has fallen due by `at` (a bond heart, a festival, a friend's gift, a reward
// letter); without a catalog nothing.
void settleWardrobe(CareState& care, const JourneyState& journey, Instant at,
                    const std::optional<CityCatalog>& catalog);

// Adds the source's points to `care` on the day of `at`, then lets the wardrobe settle into it (its
// rules look at the bond). The points earned; 0 leaves `care` untouched.
std::int64_t addBondPoints(CareState& care, BondSource source, Instant at, const JourneyState& journey,
                           const std::optional<CityCatalog>& catalog);

class BondFlows {
  public:
    // `reducesMotion` none: the desktop never asks for less motion.
    BondFlows(AppModel& model, AppModel::Clock clock, std::function<bool()> reducesMotion = {})
        : model_(model), clock_(std::move(clock)), reducesMotion_(std::move(reducesMotion)) {}
    // A save's reply must find the flows it was asked by, or none.
    BondFlows(const BondFlows&) = delete;
    BondFlows& operator=(const BondFlows&) = delete;

    // The pet's bond as shown: its record's, filled in from the companion days when it has none yet.
    BondState bondState() const;
    // Today's points are all earned.
    bool bondIsFullToday() const;
    // Whether the floating pet may play a bond performance: not in a snapshot, not on a card whose
    // nightcap differs from tonight's, not below `hearts`, and not while the desktop asks for less motion.
    bool allowsBondPerformance(int hearts, bool wearingNightcap) const;
    std::optional<int> hatchAnniversaryYears(Instant at, const Calendar& calendar) const;

    // True when points were earned, also when saving them then fails; they are saved off the main thread and the increase is noted (and
    // `onIncrease` hears it) once they are on disk. A failed save takes them back and turns `lastOutcome`
    // to `saveFailed`. Petting and greeting count as the day's interaction first, whatever happens to the
    // points.
    bool recordBond(BondSource source, std::optional<Instant> at = std::nullopt);

    // Notes an increase that has been saved elsewhere (a letter's companion day).
    void noteIncrease(std::int64_t points, bool filledToday);

    const std::optional<BondIncrease>& lastIncrease() const { return lastIncrease_; }
    // Hears every new increase, for the floating pet's hearts.
    std::function<void(const BondIncrease&)> onIncrease;
    // `done` as soon as points are earned, until their save reports otherwise.
    FlowOutcome lastOutcome() const { return lastOutcome_; }

  private:
    AppModel& model_;
    AppModel::Clock clock_;
    std::function<bool()> reducesMotion_;
    std::optional<BondIncrease> lastIncrease_;
    FlowOutcome lastOutcome_ = FlowOutcome::unchanged;
    // Expires with the flows, so that a save's late reply leaves them alone.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace roam::app
