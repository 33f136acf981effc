/*
 * Runs two separate chains against the hub: reports of letters the user's pet forwarded, and the
 * daily pull of receipts for the user's own letters. Each chain holds its own task key from its
 * start to its last step and sends one request at a time, the answer of one starting the next. A
 * Run records the cancellation and both generations at the start, and stillCurrent compares them
 * before results are applied. Receipts go through pull, merge, save and acknowledgement in that
 * order, so an acknowledged receipt is one the journey already holds on disk.
 */
#include "TallyRoam/Flows/Hub/StrayLetterForwardFlow.hpp"

#include <QPointer>

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Localization/L10n.hpp"

namespace roam::app {

StrayLetterForwardFlow::StrayLetterForwardFlow(AppModel& model, const CorrespondenceFacts& facts,
                                               const StrayLetterParticipationFlow& participation,
                                               const StrayLetterClaimFlow& claims,
                                               std::shared_ptr<HubClient> hub, HubTaskTable& tasks,
                                               std::function<Instant()> clock)
    : model_(model),
      facts_(facts),
      participation_(participation),
      claims_(claims),
      hub_(std::move(hub)),
      tasks_(tasks),
      clock_(std::move(clock)) {}

// An unset hub switch counts as off, and without pen-pal content in the catalog the hub's yes is
// not enough.
bool StrayLetterForwardFlow::penPalsUsable() const {
    return facts_.hubPenPalsEnabled.value_or(false) && model_.catalog() &&
           model_.catalog()->hasPenPalContent();
}

// Asked again after each wait, since the gate, the encounter generation or the journey may have
// changed while a request was out.
bool StrayLetterForwardFlow::stillCurrent(const Run& run) const {
    return !run.cancellation->isCancelled() && participation_.canUseHubStrayLetters() &&
           facts_.encounterGeneration == run.encounterGeneration &&
           model_.backgroundGeneration() == run.backgroundGeneration;
}

// ---- forward reports ---------------------------------------------------------------------------------

void StrayLetterForwardFlow::beginForwardReports() {
    const bool penPals = penPalsUsable();
    // The same window decides which letters are asked again here and which are given up in
    // reportNext, so it is chosen once and passed along.
    const double window = penPals ? penPalReportWindow : reportWindow;
    if (!participation_.canUseHubStrayLetters() || tasks_.isRunning(forwardTaskKey) || !model_.state() ||
        !model_.state()->strayLetters)
        return;
    const Instant now = clock_();
    std::vector<StrayLetter> selected;
    for (const StrayLetter& letter : *model_.state()->strayLetters) {
        // forwardReported has three states: unset means nothing to report, false means a report is
        // waiting, true means the hub has confirmed it.
        if (!letter.forwardReported)
            continue;
        // A reported letter without the hub's forward time is asked again while a pen pal may still
        // start from it, since that start reads the time.
        const bool again = *letter.forwardReported && penPals && !letter.hubForwardedAt &&
                           letter.hubClaimedAt && now.since(*letter.hubClaimedAt) < window;
        if (!*letter.forwardReported || again)
            selected.push_back(letter);
    }
    if (selected.empty())
        return;
    Run run{facts_.encounterGeneration, model_.backgroundGeneration(), tasks_.start(forwardTaskKey)};
    reportNext(std::move(selected), 0, window, std::move(run));
}

// Letters that need no request are passed in the loop; the first that does is sent and the
// function returns, to be entered again at the next index by the answer. With three letters of
// which the first is too old, index 0 is closed in the loop, 1 is sent, and its answer goes on
// with 2.
void StrayLetterForwardFlow::reportNext(std::vector<StrayLetter> letters, std::size_t index, double window,
                                        Run run) {
    for (; index < letters.size(); ++index) {
        if (!stillCurrent(run))
            break;
        const StrayLetter& letter = letters[index];
        if (!letter.letterId || !letter.hubClaimedAt || !letter.forwarderAppearance)
            continue;
        // A letter whose age has reached the window is given up: clearing its flag keeps
        // beginForwardReports from selecting it again. An age exactly equal to the window already
        // counts as too old.
        if (clock_().since(*letter.hubClaimedAt) >= window) {
            if (!apply(*letter.letterId, std::nullopt, std::nullopt, run))
                break;
            continue;
        }
        // Copied before `letters` moves into the answer's step.
        const Uuid id = *letter.letterId;
        const EncounterAppearance appearance = *letter.forwarderAppearance;
        runHubCall<StrayForwardResult>(
            this,
            [hub = hub_, id, appearance, cancellation = run.cancellation] {
                return hub->forwardStrayLetter(id, appearance, cancellation);
            },
            [this, letters = std::move(letters), index, window, run,
             id](HubCallOutcome<StrayForwardResult> outcome) {
                if (const auto* result = std::get_if<StrayForwardResult>(&outcome)) {
                    // An unexpected status, or a result that could not be applied, ends the whole
                    // run. Letters not yet confirmed keep their flag and wait for the next
                    // trigger.
                    if (result->status != "forwarded" || !apply(id, true, result->forwardedAt, run)) {
                        tasks_.finish(forwardTaskKey);
                        return;
                    }
                } else {
                    // The outcome carries the error as an exception_ptr, which has to be rethrown
                    // to learn its type. Errors other than a 404 change nothing on the letter, and
                    // the run moves on to the next one.
                    try {
                        std::rethrow_exception(std::get<std::exception_ptr>(outcome));
                    } catch (const HubClientError& error) {
                        // The hub no longer knows the letter: it is never reported again.
                        if (error == HubClientError::httpStatusError(404) &&
                            !apply(id, std::nullopt, std::nullopt, run)) {
                            tasks_.finish(forwardTaskKey);
                            return;
                        }
                    } catch (...) {
                    }
                }
                reportNext(letters, index + 1, window, run);
            });
        // The task key stays taken here because a request is out; it is freed below once the loop
        // ends without sending one.
        return;
    }
    tasks_.finish(forwardTaskKey);
}

// Sets both fields on the letter, so passing nothing for them clears an earlier report and its
// time. False means the run is outdated or the letter is gone, which callers take as the end of
// the run. True does not wait for the disk.
bool StrayLetterForwardFlow::apply(const Uuid& letterId, std::optional<bool> reported,
                                   std::optional<Instant> forwardedAt, const Run& run) {
    if (!stillCurrent(run) || !model_.state() || !model_.state()->strayLetters)
        return false;
    // Works on the journey as it is now, not on the letters copied at the start, so changes made
    // during the request are kept.
    JourneyState journey = *model_.state();
    for (StrayLetter& letter : *journey.strayLetters) {
        if (letter.letterId != letterId)
            continue;
        letter.forwardReported = reported;
        letter.hubForwardedAt = forwardedAt;
        model_.change({.state = std::move(journey)});
        return true;
    }
    return false;
}

// ---- receipts ------------------------------------------------------------------------------------------

void StrayLetterForwardFlow::beginReceiptPull() {
    const Instant now = clock_();
    const std::string today = DayKey::string(now);
    if (!participation_.canUseHubStrayLetters() || tasks_.isRunning(receiptTaskKey) || !model_.catalog() ||
        !model_.catalog()->hasStrayTravelerContent())
        return;
    // Spaces out attempts, failed ones included, since the time is set before the request. A
    // failed pull does not use up the day: the day is stored in merge, so another try is possible
    // once the spacing has passed.
    if (lastReceiptAttempt_ && now.since(*lastReceiptAttempt_) < receiptAttemptSpacing)
        return;
    // At most one merged pull per calendar day; a clock set back waits until the stored day has passed.
    if (!model_.state() || !(model_.state()->lastStrayReceiptPullDay.value_or("") < today))
        return;
    lastReceiptAttempt_ = now;
    Run run{facts_.encounterGeneration, model_.backgroundGeneration(), tasks_.start(receiptTaskKey)};
    runHubCall<std::optional<std::vector<StrayReceipt>>>(
        this,
        [hub = hub_, cancellation = run.cancellation] { return hub->strayLetterReceipts(cancellation); },
        [this, today, run](HubCallOutcome<std::optional<std::vector<StrayReceipt>>> outcome) {
            const auto* result = std::get_if<std::optional<std::vector<StrayReceipt>>>(&outcome);
            // Both an error and an answer without a list end here with the day unmarked. An empty
            // list is a valid answer and goes on to merge, which marks the day.
            if (result == nullptr || !result->has_value()) {
                tasks_.finish(receiptTaskKey);
                return;
            }
            merge(**result, today, run);
        });
}

void StrayLetterForwardFlow::merge(const std::vector<StrayReceipt>& receipts, const std::string& today,
                                   Run run) {
    if (!stillCurrent(run) || !model_.catalog() || !model_.state()) {
        tasks_.finish(receiptTaskKey);
        return;
    }
    const Instant receivedAt = clock_();
    const CityCatalog& catalog = *model_.catalog();
    JourneyState journey = *model_.state();
    std::vector<StrayLetterReceipt> stored =
        journey.strayLetterReceipts.value_or(std::vector<StrayLetterReceipt>{});
    // Collects the receipts already stored as well as those added now; skipped ones stay out and
    // so are not acknowledged.
    std::vector<Uuid> acknowledged;
    for (const StrayReceipt& receipt : receipts) {
        if (std::any_of(stored.begin(), stored.end(),
                        [&](const StrayLetterReceipt& kept) { return kept.letterId == receipt.letterId; })) {
            // The hub may list a stored receipt again, for example when an earlier acknowledgement
            // failed. It is acknowledged once more but not stored twice; stored grows in this
            // loop, so a repeat within one answer is caught too.
            acknowledged.push_back(receipt.letterId);
            continue;
        }
        if (!StrayLetterClaimFlow::validStrayAppearance(receipt.forwarderAppearance))
            continue;
        const City city =
            claims_.strayCity(receipt.originCityId).value_or(catalog.city(receipt.originCityId));
        const LocalizedText cityNames = StrayLetterClaimFlow::strayCityNames(city);
        const LocalizedText travelers = StrayLetterClaimFlow::strayTravelerNames(receipt.forwarderAppearance);
        const auto texts = catalog.strayTravelerReceipt(receipt.letterId, cityNames, travelers);
        if (!texts)
            continue;
        auto kept = StrayLetterReceipt::received({.letterId = receipt.letterId,
                                                  .originCityId = receipt.originCityId,
                                                  .originCityNames = cityNames,
                                                  .forwarderAppearance = receipt.forwarderAppearance,
                                                  .texts = *texts,
                                                  .forwardedAt = receipt.forwardedAt},
                                                 receivedAt, model_.deliveryTime(), Calendar::current());
        if (!kept)
            continue;
        stored.push_back(std::move(*kept));
        acknowledged.push_back(receipt.letterId);
    }
    // The day counts as pulled even if receipts were skipped above, so those are not asked for
    // again before a later day.
    journey.lastStrayReceiptPullDay = today;
    // A journey without receipts keeps the field unset instead of gaining an empty list.
    if (!stored.empty())
        journey.strayLetterReceipts = std::move(stored);
    model_.setNow(receivedAt);
    // Acknowledged only once on disk; the task stays out while the save runs.
    model_.change({.state = std::move(journey)},
                  [self = QPointer<StrayLetterForwardFlow>(this), acknowledged = std::move(acknowledged),
                   run = std::move(run)](bool saved) mutable {
                      if (!self)
                          return;
                      // Nothing is acknowledged after a failed save, because the hub's copy would
                      // then be the only one left.
                      if (!saved)
                          return self->tasks_.finish(receiptTaskKey);
                      self->acknowledge(std::move(acknowledged), 0, std::move(run));
                  });
}

// Goes through the ids one request at a time and frees the receipt key at the end of the list, or
// earlier when the run is outdated. An empty list frees it at once.
void StrayLetterForwardFlow::acknowledge(std::vector<Uuid> ids, std::size_t index, Run run) {
    if (index >= ids.size() || !stillCurrent(run)) {
        tasks_.finish(receiptTaskKey);
        return;
    }
    const Uuid id = ids[index];
    runHubCall<bool>(
        this,
        [hub = hub_, id, cancellation = run.cancellation] {
            hub->ackStrayLetter(id, cancellation);
            // The call has no result of its own; the value is there because runHubCall<bool>
            // expects one.
            return true;
        },
        [this, ids = std::move(ids), index, run](HubCallOutcome<bool>) { acknowledge(ids, index + 1, run); });
}

}  // namespace roam::app
