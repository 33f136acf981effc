/*
 * Turns the pet's interactions into bond points and reads hearts, full days and anniversaries back
 * from the care record. Earning works on a copy of the record: addBondPoints changes the bond and
 * settles the wardrobe in it, recordBond hands the copy to commit, and noteIncrease tells the
 * listener only once the save has reported done. The member functions read the model's current
 * record and pass it to the free functions of the same names.
 */
#include "TallyRoam/Flows/Bond/BondFlows.hpp"

#include "RoamCore/Records/Care/BondEngine.hpp"
#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Model/FriendGiftDays.hpp"

namespace roam::app {

BondState bondState(const CareState& care) {
    return care.bond ? *care.bond : BondEngine::backfill(care.companionDays);
}

int bondHearts(const CareState& care) {
    // A stored bond is read in place; only a record without one pays for the backfill.
    return care.bond ? care.bond->hearts() : bondState(care).hearts();
}

std::optional<int> hatchAnniversaryYears(const CareState& care, Instant at, const Calendar& calendar) {
    const std::optional<Instant> hatched = DayKey::date(care.hatchedAt, calendar);
    if (!hatched)
        return std::nullopt;
    // A leap-day pet asked about on 28 February of the following year has its day lowered to 28
    // and gets 1. In a leap year February has 29 days, so the day stays 29 and the 28th gives
    // none. On the hatching day itself years is 0, which is refused below.
    const int month = calendar.month(*hatched);
    int day = calendar.day(*hatched);
    const int year = calendar.year(at);
    // Outside leap years a leap-day pet keeps its anniversary on the last day of February.
    if (month == 2 && day == 29 && calendar.month(at) == 2 && calendar.daysInMonth(year, 2) <= 28)
        day = 28;
    const int years = year - calendar.year(*hatched);
    if (calendar.month(at) != month || calendar.day(at) != day || years < 1)
        return std::nullopt;
    return years;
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
    // The points go into a separate bond, so returning 0 leaves even a missing bond missing: a
    // backfilled one is stored only together with new points.
    BondState bond = bondState(care);
    const std::int64_t points = BondEngine::record(source, DayKey::string(at, Calendar::current()), bond);
    if (points < 1)
        return 0;
    care.bond = std::move(bond);
    settleWardrobe(care, journey, at, catalog);
    return points;
}

bool BondFlows::recordBond(BondSource source, std::optional<Instant> at) {
    // One instant serves the interaction, the day key and the gifts, so a call near midnight
    // cannot be split over two days.
    const Instant when = at.value_or(clock_());
    if (source == BondSource::pet || source == BondSource::greet)
        model_.recordMetricsInteraction(when);
    // Stands for the early return below; each later path overwrites it.
    lastOutcome_ = FlowOutcome::refused;
    if (!takesChanges(model_) || model_.savesInMemory() || !model_.state() || !model_.care())
        return false;
    CareState care = *model_.care();
    const std::int64_t points = addBondPoints(care, source, when, *model_.state(), model_.catalog());
    if (points == 0) {
        lastOutcome_ = FlowOutcome::unchanged;
        return false;
    }
    // Points above 0 mean addBondPoints has stored a bond, so the dereference holds. This line and
    // the gift comparison must precede the commit, which moves the record away.
    const bool filled = care.bond->isFull(DayKey::string(when, Calendar::current()));
    FriendGiftDays::recordNewGifts(model_.defaults(), *model_.state(), model_.care(), care, when);
    // The hearts show points that were kept: they wait for the save.
    lastOutcome_ =
        commit(model_, {.care = std::move(care)},
               [self = this, alive = std::weak_ptr<const bool>(alive_), points, filled](FlowOutcome saved) {
                   if (alive.expired())
                       return;
                   // When the reply comes before commit returns, commit returns this same outcome,
                   // so the assignment outside does not undo it.
                   self->lastOutcome_ = saved;
                   if (saved == FlowOutcome::done)
                       self->noteIncrease(points, filled);
               });
    // The interaction earned its points either way; a failed write is the model's error to report, and
    // a caller that answered "nothing earned" would try to save the same record again.
    return true;
}

BondState BondFlows::bondState() const {
    // The qualified name is needed because the member hides the free function.
    return model_.care() ? roam::app::bondState(*model_.care()) : BondEngine::backfill({});
}

bool BondFlows::bondIsFullToday() const {
    return bondState().isFull(DayKey::string(clock_(), Calendar::current()));
}

bool BondFlows::allowsBondPerformance(int hearts, bool wearingNightcap) const {
    if (model_.clockStandsStill() || nightcapNote(model_).has_value() != wearingNightcap ||
        bondState().hearts() < hearts)
        return false;
    return !(reducesMotion_ && reducesMotion_());
}

std::optional<int> BondFlows::hatchAnniversaryYears(Instant at, const Calendar& calendar) const {
    return model_.care() ? roam::app::hatchAnniversaryYears(*model_.care(), at, calendar) : std::nullopt;
}

void BondFlows::noteIncrease(std::int64_t points, bool filledToday) {
    // Serials run 1, 2, 3; the increase is stored before the listener is called, so lastIncrease
    // already agrees with it.
    const std::int64_t serial = lastIncrease_ ? lastIncrease_->serial + 1 : 1;
    lastIncrease_ = BondIncrease{.serial = serial, .points = points, .filledToday = filledToday};
    if (onIncrease)
        onIncrease(*lastIncrease_);
}

}  // namespace roam::app
