/*
 * Decides the next step of a stay from the journey, the stay and the given time, keeping no state
 * and sending nothing. A stay made by open goes to visit, which returns one copy to send and one
 * to save; answered or failed then writes the outcome into the saved stay, and photo turns an
 * answer into a record. The flag finalChecked closes a stay: visit returns nothing once it is set,
 * and failed clears it when another try is still allowed.
 */
#include "TallyRoam/Services/Encounters/EncounterStays.hpp"

#include <algorithm>

#include "RoamCore/Rules/Encounters/EncounterSettlement.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::app::EncounterStays {

namespace {

// A missing date means there is nothing to wait for, so it counts as reached.
bool atOrAfter(Instant now, const std::optional<Instant>& date) {
    return !date || now.seconds >= date->seconds;
}

Instant later(Instant a, const std::optional<Instant>& b) {
    return b && b->seconds > a.seconds ? *b : a;
}

bool isOnly(const EncounterStay& stay) {
    return stay.courier == EncounterStay::CourierMode::only;
}

}  // namespace

std::optional<EncounterStay> open(const OpenInput& in) {
    const std::string today = DayKey::string(in.now, in.calendar);
    const JourneyState& journey = in.journey;
    // Only the step that turns the journey to staying gets through; later steps of the same stay
    // find the previous phase already staying.
    if (in.previous.phase == JourneyPhase::staying || journey.phase != JourneyPhase::staying)
        return std::nullopt;
    if (in.previous.openDate != today || journey.tripCount != in.previous.tripCount)
        return std::nullopt;
    if (DayKey::string(journey.phaseSince, in.calendar) != today)
        return std::nullopt;
    // tripCount does not yet include the trip under way: with a count of 4, this stay is filed
    // under 5, and visit treats trips up to 4 as over.
    const std::int64_t trip = journey.tripCount + 1;
    if (journey.encounterStaysByTrip && journey.encounterStaysByTrip->contains(trip))
        return std::nullopt;

    const std::string& city = journey.currentCityId;
    const std::set<std::int64_t> visited = visitedEncounterSpots(journey, city);
    // With 2 spots and one visited, the mode is fallback and that spot is excluded; with both
    // visited, the mode is only and no list is sent. visit later compares against this list, so it
    // must hold the spots visited at opening.
    const std::int64_t capacity = in.capacity.value_or(2);
    const auto mode = static_cast<std::int64_t>(visited.size()) >= capacity
                          ? EncounterStay::CourierMode::only
                          : EncounterStay::CourierMode::fallback;
    std::optional<std::vector<std::int64_t>> excluded;
    if (mode == EncounterStay::CourierMode::fallback && !visited.empty())
        excluded = std::vector<std::int64_t>(visited.begin(), visited.end());
    EncounterStay stay =
        EncounterStay::make(in.stayId, city, today, journey.phaseSince.advanced(stayLength),
                            {.species = journey.pet.rawValue, .stage = std::string(enumText(in.form))}, mode,
                            excluded, DayKey::string(in.now, Calendar::gregorian(in.calendar.timeZoneID())));
    // The registration goes out at once; the date only spaces out later attempts.
    stay.registerRetryAfter = in.now.advanced(retryAfter);
    return stay;
}

std::optional<Step> visit(const JourneyState& journey, std::int64_t trip, const EncounterStay& stay,
                          Instant now, bool running) {
    if (stay.finalChecked || running)
        return std::nullopt;
    const bool current = journey.phase == JourneyPhase::staying && trip == journey.tripCount + 1;
    const bool tripOver = trip <= journey.tripCount;
    Step step{.before = stay, .after = stay, .registering = !stay.registered};

    if (!stay.registered) {
        const bool active = current && now.seconds < stay.endsAt.seconds;
        // While the trip lasts, or when no attempt has been dated, a registration needs a running
        // stay and a retry date that has passed. A stay of a finished trip without a retry date
        // therefore gets no step.
        if (!stay.registerRetryAfter || !tripOver) {
            if (!active || !atOrAfter(now, stay.registerRetryAfter))
                return std::nullopt;
            step.after.registerRetryAfter = now.advanced(retryAfter);
            return step;
        }
        // The trip is over: one last registration, within the window after the stay's end.
        if (now.seconds >= later(*stay.registerRetryAfter, stay.endsAt).seconds &&
            now.seconds < stay.endsAt.seconds + finalWindow) {
            // finalChecked is saved before the request leaves, so this last registration is not
            // repeated after a restart; failed takes the flag back if the hub may answer later and
            // the window is still open.
            step.after.registerRetryAfter = now.advanced(retryAfter);
            step.after.finalChecked = true;
            return step;
        }
        return std::nullopt;
    }

    if (!isOnly(stay)) {
        // A photo recorded at a spot of this city since the stay was opened ends its polling.
        const auto visited = visitedEncounterSpots(journey, stay.cityId);
        const auto excludedList = stay.excludedSpots.value_or(std::vector<std::int64_t>{});
        const std::set<std::int64_t> excluded(excludedList.begin(), excludedList.end());
        // The spots are compared by number: with one excluded at opening, a second visited spot
        // makes 2 > 1 and ends the polling.
        if (visited.size() > excluded.size())
            return std::nullopt;
    }
    // The final check waits for the end of both the trip and the stay, and for the pause after a
    // failed final check. Unlike a late registration, it has no upper limit here.
    const bool ended = tripOver && atOrAfter(now, later(stay.endsAt, stay.finalRetryAfter));
    if (current && !isOnly(stay) && !ended) {
        if (stay.lastPollAt && now.seconds - stay.lastPollAt->seconds < retryAfter)
            return std::nullopt;
    } else if (!ended) {
        return std::nullopt;  // an "only" stay gets its answer at the final check
    }
    step.after.lastPollAt = now;
    if (ended)
        step.after.finalChecked = true;
    return step;
}

// The answer to a registration counts as a poll too, so the first real poll comes 900 s later. For
// a poll, visit has already set lastPollAt.
void answered(EncounterStay& stay, bool registering, Instant now) {
    stay.registered = true;
    stay.registerRetryAfter.reset();
    if (registering)
        stay.lastPollAt = now;
}

bool failed(EncounterStay& stay, bool registering, StayFailure failure, Instant now) {
    const bool inWindow = now.seconds < stay.endsAt.seconds + finalWindow;
    if (registering) {
        if (stay.registered || failure == StayFailure::cancelled)
            return false;
        // The copy lets the caller save only when the failure really changed the stay.
        const EncounterStay before = stay;
        if (failure == StayFailure::retryable && inWindow) {
            stay.finalChecked = false;
            stay.registerRetryAfter = now.advanced(retryAfter);
        } else {
            stay.finalChecked = true;
            stay.registerRetryAfter.reset();
        }
        return stay != before;
    }
    // A failed ordinary poll needs no change, as lastPollAt already spaces out the next one. A
    // failed final check is reopened only for a retryable failure within 604,800 s of the stay's
    // end; otherwise it stays closed.
    if (failure == StayFailure::retryable && stay.finalChecked && inWindow) {
        stay.finalChecked = false;
        stay.finalRetryAfter = now.advanced(retryAfter);
        return true;
    }
    return false;
}

std::optional<EncounterPhoto> photo(const StayResponse& answer, const EncounterStay& stay,
                                    const std::string& localDate,
                                    const std::optional<EncounterScenePack>& pack,
                                    std::optional<EncounterSceneImage>* image) {
    if (answer.status != "paired" && answer.status != "courier")
        return std::nullopt;
    std::optional<std::int64_t> spotIndex = answer.spotIndex;
    std::optional<EncounterSceneSnapshot> scene;
    if (pack) {
        // With a pack, a missing spot becomes 0, so the photo's index and its scene agree; without
        // one the index stays missing. The picture reference must be handed to `image` before it
        // is cleared from the scene. It may be filled even when a missing partner or courier below
        // means no photo.
        spotIndex = answer.spotIndex.value_or(0);
        scene = pack->spot(spotIndex);
        if (image != nullptr)
            *image = scene->image;
        scene->image.reset();
    }
    if (answer.status == "paired") {
        if (!answer.partner)
            return std::nullopt;
        return EncounterPhoto::meeting(stay.cityId, answer.partner->appearance, localDate, stay.appearance,
                                       spotIndex, scene);
    }
    if (!answer.courier)
        return std::nullopt;
    return EncounterPhoto::courierMeeting(stay.cityId, *answer.courier, localDate, stay.appearance, spotIndex,
                                          scene);
}

std::vector<std::string> collection(const std::optional<CareState>& care, const JourneyState& journey) {
    std::set<std::string> all(journey.route.begin(), journey.route.end());
    if (care) {
        all.insert(care->bag.owned.begin(), care->bag.owned.end());
        for (const auto& souvenir : care->souvenirs)
            all.insert(souvenir.id);
        for (const auto& menu : care->menus)
            all.insert(menu.id);
    }
    return {all.begin(), all.end()};
}

}  // namespace roam::app::EncounterStays
