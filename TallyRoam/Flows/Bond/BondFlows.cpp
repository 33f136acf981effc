#include "TallyRoam/Flows/Bond/BondFlows.hpp"

#include "RoamCore/Records/Care/BondEngine.hpp"
#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::app {

BondState bondState(const CareState& care) {
    return care.bond ? *care.bond : BondEngine::backfill(care.companionDays);
}

void settleWardrobe(CareState& care, const JourneyState& journey, Instant at,
                    const std::optional<CityCatalog>& catalog) {
    if (!catalog)
        return;
    // The application keeps its days in the Gregorian calendar, so one calendar serves both roles.
    const Calendar calendar = Calendar::current();
    WardrobeRules::reconcile(care, {journey.letters, at, *catalog, calendar, calendar});
}

std::int64_t addBondPoints(CareState& care, BondSource source, Instant at, const JourneyState& journey,
                           const std::optional<CityCatalog>& catalog) {
    BondState bond = bondState(care);
    const std::int64_t points = BondEngine::record(source, DayKey::string(at, Calendar::current()), bond);
    if (points < 1)
        return 0;
    care.bond = std::move(bond);
    settleWardrobe(care, journey, at, catalog);
    return points;
}

bool BondFlows::recordBond(BondSource source, std::optional<Instant> at) {
    const Instant when = at.value_or(clock_());
    if (source == BondSource::pet || source == BondSource::greet)
        model_.recordMetricsInteraction(when);
    lastOutcome_ = FlowOutcome::refused;
    if (!takesChanges(model_) || model_.isSnapshot() || !model_.state() || !model_.care())
        return false;
    const FlowSnapshot before = FlowSnapshot::of(model_);
    CareState care = *model_.care();
    const std::int64_t points = addBondPoints(care, source, when, *model_.state(), model_.catalog());
    if (points == 0) {
        lastOutcome_ = FlowOutcome::unchanged;
        return false;
    }
    const bool filled = care.bond->isFull(DayKey::string(when, Calendar::current()));
    model_.setCare(std::move(care));
    lastOutcome_ = commit(model_, before);
    if (lastOutcome_ == FlowOutcome::done)
        noteIncrease(points, filled);
    return lastOutcome_ == FlowOutcome::done;
}

void BondFlows::noteIncrease(std::int64_t points, bool filledToday) {
    const std::int64_t serial = lastIncrease_ ? lastIncrease_->serial + 1 : 1;
    lastIncrease_ = BondIncrease{.serial = serial, .points = points, .filledToday = filledToday};
}

}  // namespace roam::app
