#include "TallyRoam/Flows/Presence/PresenceFlows.hpp"

#include <algorithm>

#include "RoamCore/Engines/Care/FirstOpen.hpp"
#include "RoamCore/Rules/Rides/DriverMail.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"

namespace roam::app {

void PresenceFlows::setMainWindowPresented(bool presented) {
    model_.setMainWindowPresented(presented);
    if (!presented) {
        model_.setDisplayedPetMoment(std::nullopt);
        return;
    }
    processCompanionMail();
    // The hub's correspondence follows the model's flag (the shell's hub services). The transit
    // encounters wait for no tick, unless a usage read runs now.
    if (!model_.scanBook().scanOwner)
        model_.services().beginTransitEncounterWork();
    // A second pass when the room is on screen; the mail acts on the day's first opening only, so it
    // finds nothing right after the first.
    postOfficeDidDisplay(PostOfficeSurface::mainWindow);
    // A dashboard shown with the window is brought up to date now, not at the next tick.
    model_.refreshDashboardIfShown();
}

FlowOutcome PresenceFlows::processCompanionMail() {
    if (model_.savesInMemory() || !takesChanges(model_) || !model_.state() || !model_.care() ||
        !model_.catalog())
        return FlowOutcome::refused;
    // The day's mail reads the letters as settled: a start that draws its window first settles them just
    // after, and runs the mail then.
    if (model_.loadedLettersPending())
        return FlowOutcome::refused;
    const Instant now = clock_();
    model_.setNow(now);
    const Calendar calendar = Calendar::current();
    // Only the day's first opening opens anything: a later one costs no copy of a long journey.
    if (!CareEngine::isFirstOpening(*model_.state(), now, calendar))
        return FlowOutcome::unchanged;
    const FlowSnapshot before = FlowSnapshot::of(model_);
    JourneyState journey = *before.state;
    CareState care = *before.care;
    // A stray letter found opens a hub claim only while the hub's stray letters can be used, and the
    // claim's traveller looks like the pet does now.
    std::optional<EncounterAppearance> claimAppearance;
    if (model_.services().canUseHubStrayLetters() && model_.catalog()->hasStrayTravelerContent())
        claimAppearance = petAppearance(model_);
    CareEngine::open(journey, care,
                     CareEngine::OpenInput{.at = now,
                                           .catalog = *model_.catalog(),
                                           .calendar = calendar,
                                           .sponsorContentEnabled = sponsorContentAllowed(model_),
                                           .deliveryTime = model_.deliveryTime(),
                                           .strayClaimAppearance = claimAppearance,
                                           .findsStrayLetters = true});
    if (journey == *before.state && care == *before.care)
        return FlowOutcome::unchanged;
    return commit(model_, {.state = std::move(journey), .care = std::move(care)});
}

void PresenceFlows::navigate(MainTab tab) {
    model_.navigate(tab);
    postOfficeDidDisplay(PostOfficeSurface::mainWindow);
}

void PresenceFlows::postOfficeDidDisplay(PostOfficeSurface surface) {
    if (surface != PostOfficeSurface::mainWindow)
        return;
    if (!model_.mainWindowPresented() || model_.tab() != MainTab::home ||
        model_.homePage() != HomePage::room || model_.showingSettings() || model_.ritualLetterID())
        return;
    processCompanionMail();
}

FlowOutcome PresenceFlows::replyToDriver(std::int64_t letterId, PenPalCategory category) {
    if (model_.savesInMemory() || !takesChanges(model_) || !model_.state() || !model_.catalog())
        return FlowOutcome::refused;
    const FlowSnapshot before = FlowSnapshot::of(model_);
    JourneyState journey = *before.state;
    if (!DriverMail::replyToDriver(journey, letterId, category, clock_(), *model_.catalog()))
        return FlowOutcome::notFound;
    // The reply counts once it is kept: a failed write leaves the postcard to be answered again.
    if (!model_.changeOnceSaved({.state = std::move(journey)}))
        return FlowOutcome::saveFailed;
    const auto& letters = model_.state()->letters;
    const auto letter =
        std::find_if(letters.begin(), letters.end(), [&](const Letter& l) { return l.id == letterId; });
    if (letter != letters.end())
        if (LocalMetricsRecorder* metrics = model_.localMetrics())
            metrics->recordDriverReply(letter->deliverAt);
    return FlowOutcome::done;
}

}  // namespace roam::app
