/*
 * Carries the journey's open claim to the hub and turns the answer into a kept letter. begin has
 * the journey written, send makes the request under a watchdog, and finish closes the claim with
 * whatever snapshotStrayTraveler could build. settleUnavailable goes straight to finish when the
 * route is closed, so both endings pass the same checks. The steps share the open claim in the
 * model and read it anew, because it may be settled or replaced while a save or a request is out.
 */
#include "TallyRoam/Flows/Hub/StrayLetterClaimFlow.hpp"

#include <QPointer>

#include <QTimer>
#include <algorithm>

#include "RoamCore/Rules/Correspondence/StrayLetterRules.hpp"
#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

namespace {

// Stored texts get one entry for each language listed here; a language missing from the list has
// no entry in letters already kept.
constexpr std::array contentLanguages{Language::zhHans, Language::en};

LocalizedText inEachLanguage(const std::function<std::string(const L10n&)>& text) {
    LocalizedText out;
    for (const Language language : contentLanguages)
        out[rawValue(language)] = text(L10n(language));
    return out;
}

}  // namespace

StrayLetterClaimFlow::StrayLetterClaimFlow(AppModel& model, const StrayLetterParticipationFlow& participation,
                                           std::shared_ptr<HubClient> hub, HubTaskTable& tasks,
                                           std::function<Instant()> clock, std::chrono::milliseconds watchdog)
    : model_(model),
      participation_(participation),
      hub_(std::move(hub)),
      tasks_(tasks),
      clock_(std::move(clock)),
      watchdog_(watchdog) {}

// The species must be 1 to maxSpeciesBytes bytes of ASCII letters, digits, dot, underscore or
// hyphen: "red_fox.2" passes, "red fox" fails on the space. A stage other than the three named
// ones is refused too.
bool StrayLetterClaimFlow::validStrayAppearance(const EncounterAppearance& appearance) {
    const std::string& species = appearance.species;
    const bool speciesOK = !species.empty() && species.size() <= EncounterAppearance::maxSpeciesBytes &&
                           std::all_of(species.begin(), species.end(), [](char c) {
                               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                      (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
                           });
    return speciesOK &&
           (appearance.stage == "hatchling" || appearance.stage == "juvenile" || appearance.stage == "teen");
}

std::optional<City> StrayLetterClaimFlow::strayCity(std::string_view id) const {
    if (model_.catalog())
        if (auto city = model_.catalog()->find(id))
            return city;
    if (model_.bundledCatalog())
        return model_.bundledCatalog()->find(id);
    return std::nullopt;
}

LocalizedText StrayLetterClaimFlow::strayCityNames(const City& city) {
    return inEachLanguage([&](const L10n& l10n) { return l10n.cityName(city); });
}

LocalizedText StrayLetterClaimFlow::strayTravelerNames(const EncounterAppearance& appearance) {
    return inEachLanguage([&](const L10n& l10n) { return l10n.strayTraveler(appearance); });
}

std::optional<StrayLetter> StrayLetterClaimFlow::snapshotStrayTraveler(
    const ClaimedStrayLetter& claimed, const StrayLetterClaim& pending) const {
    const auto& catalog = model_.catalog();
    if (!catalog || !validStrayAppearance(claimed.senderAppearance))
        return std::nullopt;
    // A city in neither catalog still gets a value from catalog->city, so an unknown id does not
    // stop the letter. That call runs even when strayCity succeeds, since the argument of value_or
    // is evaluated first.
    const City city = strayCity(claimed.originCityId).value_or(catalog->city(claimed.originCityId));
    const LocalizedText cityNames = strayCityNames(city);
    const LocalizedText travelers = strayTravelerNames(claimed.senderAppearance);
    const auto texts = catalog->strayTravelerLetter(claimed.letterId, cityNames, travelers);
    if (!texts)
        return std::nullopt;
    StrayLetter letter;
    // Two ids are kept: id comes from the chosen template texts, letterId is the hub's own and is
    // what forward reports are sent and matched by.
    letter.id = texts->id;
    letter.foundDate = pending.fallback.foundDate;
    letter.sender = inEachLanguage([](const L10n& l10n) { return l10n("stray.anonymousTraveler"); });
    letter.addressee = inEachLanguage([](const L10n& l10n) { return l10n("stray.anonymousAddressee"); });
    letter.envelope = texts->envelope;
    letter.reply = texts->reply;
    letter.letterId = claimed.letterId;
    letter.originCityId = claimed.originCityId;
    letter.originCityNames = cityNames;
    letter.senderAppearance = claimed.senderAppearance;
    // Taken from this device's clock when the answer is applied; the forward flow measures its
    // report window from this time.
    letter.hubClaimedAt = clock_();
    return letter;
}

void StrayLetterClaimFlow::finish(const Uuid& id, const std::optional<ClaimedStrayLetter>& claimed) {
    // An answer for a claim that has been settled or replaced meanwhile has another id, or finds
    // no claim, and changes nothing. A locked model is left alone as well.
    if (model_.isLocked() || !model_.state() || !model_.state()->pendingStrayLetterClaim ||
        model_.state()->pendingStrayLetterClaim->id != id)
        return;
    const StrayLetterClaim pending = *model_.state()->pendingStrayLetterClaim;
    // A hub letter that cannot be turned into a local one ends up like no letter at all: the claim
    // closes with the pet's own.
    const std::optional<StrayLetter> letter =
        claimed ? snapshotStrayTraveler(*claimed, pending) : std::nullopt;
    JourneyState journey = *model_.state();
    if (StrayLetterRules::finishStrayLetterClaim(journey, id, letter))
        model_.change({.state = std::move(journey)});
}

void StrayLetterClaimFlow::settleUnavailable() {
    const auto& choice = model_.strayLetterChoice();
    // Only a definite no closes the route. An unset choice, a hub switch not yet known (an empty
    // optional is not equal to false) or a catalog not loaded leaves the claim open.
    const bool closed = !model_.encountersEnabled() ||
                        (choice && (choice->state == StrayLetterChoice::State::off ||
                                    choice->state == StrayLetterChoice::State::leaving)) ||
                        participation_.hubStrayLettersEnabled() == false || !hub_->isConfigured() ||
                        (model_.catalog() && !model_.catalog()->hasStrayTravelerContent());
    if (!closed || !model_.state() || !model_.state()->pendingStrayLetterClaim)
        return;
    finish(model_.state()->pendingStrayLetterClaim->id, std::nullopt);
}

void StrayLetterClaimFlow::begin() {
    if (!participation_.canUseHubStrayLetters() || tasks_.isRunning(taskKey) || !model_.state() ||
        !model_.state()->pendingStrayLetterClaim)
        return;
    // A claim goes out only once it is on disk: the journey is written (off the main thread) first.
    model_.change({}, [self = QPointer<StrayLetterClaimFlow>(this),
                       claim = *model_.state()->pendingStrayLetterClaim](bool saved) {
        // The flow may be gone by the time the write ends, hence the QPointer. After a failed
        // write the claim stays open and unsent.
        if (self && saved)
            self->send(claim);
    });
}

void StrayLetterClaimFlow::send(const StrayLetterClaim& claim) {
    // The gate is asked again: the save took a moment, and an earlier save's reply may have sent it.
    if (!participation_.canUseHubStrayLetters() || tasks_.isRunning(taskKey) || !model_.state() ||
        model_.state()->pendingStrayLetterClaim != claim)
        return;
    // Remembered at sending, so that an answer arriving after the model's generation has moved on
    // is dropped.
    const std::int64_t generation = model_.backgroundGeneration();
    const std::optional<Cancellation> cancellation = tasks_.start(taskKey);
    // The watchdog: an answer later than this is not waited for; the claim goes out again later.
    auto* watchdog = new QTimer(this);
    watchdog->setSingleShot(true);
    // The timer only cancels. The task key stays taken until the call comes back, so no second
    // claim goes out beside a slow one.
    connect(watchdog, &QTimer::timeout, this, [cancellation] { cancellation->cancel(); });
    watchdog->start(watchdog_);
    runHubCall<StrayClaimResult>(
        this, [hub = hub_, claim, cancellation] { return hub->claimStrayLetter(claim, cancellation); },
        [this, claim, generation, cancellation, watchdog](HubCallOutcome<StrayClaimResult> outcome) {
            watchdog->stop();
            watchdog->deleteLater();
            // Freed before the checks below, so that a failed, late or outdated answer does not
            // block the next claim.
            tasks_.finish(taskKey);
            const auto* result = std::get_if<StrayClaimResult>(&outcome);
            if (result == nullptr || cancellation->isCancelled() ||
                model_.backgroundGeneration() != generation || !participation_.canUseHubStrayLetters())
                return;
            // An answer without a letter still settles the claim, with the pet's own letter; an
            // error returned above and left it open.
            finish(claim.id, result->claimed);
        });
}

}  // namespace roam::app
