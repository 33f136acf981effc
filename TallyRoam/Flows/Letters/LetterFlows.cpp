/*
 * Runs the mail: delivers and settles letters, records readings and answers, and steers the mail
 * tab to a letter. Changes work on copies of the journey and care record, pass them to
 * `MailWorkflow`, and give the model the result only when the step accepted it. `processLetters`
 * and `answer` save through `commit`, while `markRead` updates the model first and writes in the
 * background. The lists shown depend on the model's `now`, but changes take their time from
 * `clock_`, so methods that open a notification or a route move `now` forward before reading the
 * list.
 */
#include "TallyRoam/Flows/Letters/LetterFlows.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "RoamCore/Engines/Journey/HomeAndMailbox.hpp"
#include "RoamCore/Engines/Mail/MailWorkflow.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Letters/PreparedJourney.hpp"
#include "TallyRoam/Model/FriendGiftDays.hpp"

namespace roam::app {

namespace {

// Empty without a record, without a resolution or without a fulfilled letter, so the three compare
// as equal when the mail step looks for a newly fulfilled wish.
std::optional<std::int64_t> fulfilledLetter(const std::optional<CareState>& care) {
    return care && care->wishResolution ? care->wishResolution->fulfilledLetterId : std::nullopt;
}

// A letter counts as delivered from the exact moment of `deliverAt`, not only after it.
bool isDelivered(const JourneyState& journey, std::int64_t letterId, Instant at) {
    return std::any_of(journey.letters.begin(), journey.letters.end(), [&](const Letter& letter) {
        return letter.id == letterId && !(at < letter.deliverAt);
    });
}

}  // namespace

bool includes(MailFilter filter, const Letter& letter) {
    switch (filter) {
        case MailFilter::all:
            return true;
        case MailFilter::travel:
            return letter.kind == Letter::Kind::daily;
        case MailFilter::postcards:
            return letter.kind == Letter::Kind::postcard || letter.kind == Letter::Kind::stray;
        case MailFilter::weekly:
            return letter.kind == Letter::Kind::weekly;
        case MailFilter::serial:
            return letter.kind == Letter::Kind::serial;
        case MailFilter::memory:
            return letter.kind == Letter::Kind::memory;
    }
    // Reached only by a value outside the enumeration; the switch has no default, so compilers can
    // warn when a new filter is not handled.
    return false;
}

// Either way of answering is enough: a chosen reply, or an interaction carried through to its end.
bool isAnswered(const Letter& letter) {
    return letter.selectedReplyId.has_value() || (letter.interaction && letter.interaction->isCompleted());
}

// Both the model's own setting and the hub's must be on; either one alone switches sponsor content
// off.
bool sponsorContentAllowed(const AppModel& model) {
    return model.sponsorContentEnabled() && model.hubBook().hubSponsorContentEnabled;
}

void LetterFlows::checkNotifications(const std::function<void(const NotificationCheck&)>& evaluate) const {
    if (model_.savesInMemory() || !takesChanges(model_) || !model_.state() || !model_.catalog() || !evaluate)
        return;
    evaluate(NotificationCheck{.journey = model_.sharedState(),
                               .now = clock_(),
                               .language = model_.language(),
                               .petName = model_.petName(),
                               .catalog = *model_.catalog(),
                               .morningEnabled = model_.morningNotificationsEnabled(),
                               .calendar = Calendar::current()});
}

// ---- what the mail tab shows

std::vector<Letter> LetterFlows::letters() const {
    // Judged at the model's `now`, so a letter whose time has just passed appears only once that
    // time is moved on.
    return model_.state() ? JourneyEngine::deliveredLetters(*model_.state(), model_.now())
                          : std::vector<Letter>{};
}

std::int64_t LetterFlows::unread() const {
    return model_.digest().unreadCount;
}

std::vector<Letter> LetterFlows::filteredLetters() const {
    std::vector<Letter> shown = letters();
    const MailFilter filter = model_.mailFilter();
    const std::optional<std::string>& route = model_.mailRouteFilterID();
    std::erase_if(shown, [&](const Letter& letter) {
        if (!includes(filter, letter))
            return true;
        // A letter outside every mail route is hidden while a route is chosen.
        return route && (!letter.mailRouteSettlement || letter.mailRouteSettlement->routeId != *route);
    });
    return shown;
}

std::vector<MailRouteSettlement> LetterFlows::repairedMailRoutes() const {
    return model_.state() ? roam::repairedMailRoutes(*model_.state(), model_.now())
                          : std::vector<MailRouteSettlement>{};
}

// ---- changes

FlowOutcome LetterFlows::processLetters(ProcessOptions options) {
    // The care record and the catalog are dereferenced below without further checks, so this test
    // has to cover them both.
    if (!takesChanges(model_) || !model_.state() || !model_.care() || !model_.catalog())
        return FlowOutcome::refused;
    // Trips that departed since the last run claim their city's content first (saved on its own).
    if (departure_)
        departure_->beginDepartureContent();
    // The departure step above can change the model, so the state is tested again and the snapshot
    // taken only now; an earlier one would miss the claims that step saved.
    if (!model_.state())
        return FlowOutcome::refused;
    const FlowSnapshot before = FlowSnapshot::of(model_);
    JourneyState journey = *before.state;
    CareState care = *before.care;
    const Instant at = clock_();
    const Calendar calendar = Calendar::current();
    MailWorkflow::process(journey, care,
                          MailWorkflow::StepInput{.catalog = *model_.catalog(),
                                                  .at = at,
                                                  .calendar = calendar,
                                                  .weeklyMail = options.weeklyMail,
                                                  .sponsorContentEnabled = sponsorContentAllowed(model_),
                                                  .deliveryTime = model_.deliveryTime()});
    // Comes before the comparison below, so a change to the wardrobe alone still counts as a
    // change and is kept.
    settleWardrobe(care, journey, at, model_.catalog());
    // A friend's gift settled here (a departure's letters, the loop's scan and tick) dates its note too.
    if (!model_.savesInMemory())
        FriendGiftDays::recordNewGifts(model_.defaults(), journey, before.care, care, at);
    // An idle tick must move no property and write nothing.
    if (journey == *before.state && care == *before.care)
        return FlowOutcome::unchanged;
    // The wish card's answer line belongs to the wish it answered; a newly fulfilled wish retires it.
    if (fulfilledLetter(before.care) != care.wishResolution.value_or(WishResolution{}).fulfilledLetterId)
        model_.setWishReply(std::nullopt);
    // Without `persistChanges` the result goes into the model only, and writing it is left to the
    // caller.
    if (options.persistChanges)
        return commit(model_, {.state = std::move(journey), .care = std::move(care)});
    model_.setState(std::move(journey));
    model_.setCare(std::move(care));
    return FlowOutcome::done;
}

// The helper is made on the first call that wants it. A call with false before then does nothing;
// later ones are passed on to it.
void LetterFlows::prepareReading(bool wanted) {
    if (!prepared_ && !wanted)
        return;
    if (!prepared_)
        prepared_ = std::make_shared<PreparedJourney>(model_);
    prepared_->prepare(wanted);
}

// Marks one letter read and settles what the reading brings. The model shows the result at once
// and the write follows in the background, so `done` means accepted, not yet on disk; the final
// outcome goes to `saved`.
FlowOutcome LetterFlows::markRead(std::int64_t letterId, bool opened,
                                  std::function<void(FlowOutcome)> saved) {
    // Gives the early exits one way to report, so `saved` hears of them too. It refers to `saved`,
    // which the background save at the end moves away, so it must not be used after that point.
    const auto tell = [&saved](FlowOutcome outcome) {
        if (saved)
            saved(outcome);
        return outcome;
    };
    const Instant at = clock_();
    if (!takesChanges(model_) || !model_.state())
        return tell(FlowOutcome::refused);
    HeldSnapshot before = HeldSnapshot::of(model_);
    // A journey copied ahead of time spares the copy here; when none is handed over, the
    // snapshot's journey is copied now.
    std::optional<JourneyState> prepared = prepared_ ? prepared_->take(*before.state) : std::nullopt;
    JourneyState journey = prepared ? std::move(*prepared) : *before.state;
    const Calendar calendar = Calendar::current();
    const CityCatalog* catalog = model_.catalog() ? &*model_.catalog() : nullptr;
    // Fixtures show the letter read, and nothing the reading would settle: their record is not copied.
    std::optional<CareState> care;
    if (!model_.savesInMemory() && before.care)
        care = *before.care;
    // Points into `care`, so its last use has to come before `care` is moved into the model;
    // `careChanged` keeps the answer for later.
    CareState* settled = care ? &*care : nullptr;
    const std::optional<MailWorkflow::Reading> reading =
        MailWorkflow::read(journey, settled,
                           {.letterId = letterId,
                            .at = at,
                            .calendar = calendar,
                            .catalog = catalog,
                            .sponsorContentEnabled = sponsorContentAllowed(model_),
                            .deliveryTime = model_.deliveryTime()});
    // Only local copies have been altered so far, so leaving here changes nothing in the model.
    if (!reading)
        return tell(FlowOutcome::notFound);
    // Most readings settle nothing in the record: one comparison says so, and no gift is new then.
    const bool careChanged = settled && *settled != *before.care;
    if (careChanged)
        FriendGiftDays::recordNewGifts(model_.defaults(), journey, before.care.get(), *settled, at);
    if (LocalMetricsRecorder* metrics = model_.localMetrics())
        metrics->recordLetterRead(reading->letter, opened, journey, at);

    const bool wasUnread = Mailbox::isUnreadInMailbox(reading->letter);
    const bool settledMore = careChanged || journey.letters.size() != before.state->letters.size();
    // A stored letter that was unread is read now: the journey differs, and comparing the two (all the
    // journey's letters) would only say so.
    // (Stored letters keep their places; the table asked is the copy's own, which no worker shares.)
    const std::optional<std::size_t> stored = journey.letterIndex().positionOf(journey, letterId);
    // The size check keeps out a letter the reading itself added: with 40 letters before, position
    // 40 is new and has no old `read` flag to look at.
    const bool flipped =
        stored && *stored < before.state->letters.size() && !before.state->letters[*stored].read;
    // `replaceState` is taken when the journeys are known to differ, by a flag or by the number of
    // letters; otherwise `setState` is left to find out.
    if (flipped || journey.letters.size() != before.state->letters.size())
        model_.replaceState(std::move(journey));
    else
        model_.setState(std::move(journey));
    if (careChanged)
        model_.setCare(std::move(care));
    if (!wasUnread && !settledMore)
        return tell(FlowOutcome::unchanged);
    // Copied out because the callback can run after `reading` has gone out of scope.
    const std::int64_t bondPoints = reading->bondPoints;
    // The snapshot is handed over for good, so `before` must not be read below this call.
    commitInBackground(model_, std::move(before),
                       [model = &model_, bond = bond_, bondPoints, at, calendar,
                        saved = std::move(saved)](FlowOutcome outcome) {
                           // No hearts for points that were not kept.
                           if (outcome == FlowOutcome::done && bondPoints > 0 && bond != nullptr &&
                               model->care() && model->care()->bond)
                               bond->noteIncrease(bondPoints,
                                                  model->care()->bond->isFull(DayKey::string(at, calendar)));
                           if (saved)
                               saved(outcome);
                       });
    return FlowOutcome::done;
}

// The shared path for both kinds of answer. `change` edits the two copies and returns whether it
// did anything; on false they are dropped and the result is `unchanged`. `needsCare` must be true
// for a change that dereferences the care record or the catalog.
template <class Change>
FlowOutcome LetterFlows::answer(std::int64_t letterId, bool needsCare, Change change) {
    const Instant at = clock_();
    if (!takesChanges(model_) || !model_.state() || (needsCare && (!model_.care() || !model_.catalog())))
        return FlowOutcome::refused;
    const FlowSnapshot before = FlowSnapshot::of(model_);
    if (!isDelivered(*before.state, letterId, at))
        return FlowOutcome::notFound;
    // `isDelivered` has just found a letter with this id in the same snapshot, so the result is
    // used without a test against the end.
    const auto old = std::find_if(before.state->letters.begin(), before.state->letters.end(),
                                  [&](const Letter& letter) { return letter.id == letterId; });
    // Taken from the snapshot, before the change. A letter answered by a reply and later by its
    // interaction adds one response to the metrics, not two.
    const bool answeredBefore = isAnswered(*old);

    JourneyState journey = *before.state;
    std::optional<CareState> care = before.care;
    if (!change(journey, care, at))
        return FlowOutcome::unchanged;
    if (!answeredBefore)
        if (LocalMetricsRecorder* metrics = model_.localMetrics())
            metrics->update(at, [](DailyMetrics& day) { ++day.responses; });
    return commit(model_, {.state = std::move(journey), .care = std::move(care)});
}

// Passing true for `needsCare` is what allows `*care` and the catalog to be dereferenced inside
// the change.
FlowOutcome LetterFlows::reply(std::int64_t letterId, const std::string& optionId) {
    return answer(letterId, true, [&](JourneyState& journey, std::optional<CareState>& care, Instant at) {
        const Calendar calendar = Calendar::current();
        return MailWorkflow::reply(journey, *care,
                                   {.letterId = letterId,
                                    .optionId = optionId,
                                    .catalog = *model_.catalog(),
                                    .at = at,
                                    .calendar = calendar,
                                    .deliveryTime = model_.deliveryTime()});
    });
}

// Needs no care record or catalog, so an interaction can be completed while either is absent.
FlowOutcome LetterFlows::completeInteraction(std::int64_t letterId, std::optional<std::int64_t> choice) {
    return answer(letterId, false, [&](JourneyState& journey, std::optional<CareState>&, Instant at) {
        return MailWorkflow::completeInteraction(journey, letterId, choice, at);
    });
}

// Picks the earliest delivered letter after this one that answers the same reply. For letter 12,
// with matches 9, 15 and 20, the result is 15: 9 is older and 20 comes later.
std::optional<Letter> LetterFlows::followUp(const Letter& letter) const {
    if (!letter.selectedReplyId)
        return std::nullopt;
    std::optional<Letter> next;
    for (const Letter& candidate : letters())
        if (candidate.id > letter.id && candidate.fulfilledReplyId == letter.selectedReplyId &&
            (!next || candidate.id < next->id))
            next = candidate;
    return next;
}

// ---- opening a letter

void LetterFlows::openNotificationLetter(std::optional<std::int64_t> letterId) {
    // The letter was delivered just now: the model's time catches up so that it is in the list.
    model_.setNow(clock_());
    model_.setMailFilter(MailFilter::all);
    const std::vector<Letter> delivered = letters();
    const bool found = letterId && std::any_of(delivered.begin(), delivered.end(),
                                               [&](const Letter& letter) { return letter.id == *letterId; });
    // An id that is missing or not among the delivered letters clears the selection, and the mail
    // tab still opens on the full list.
    model_.setSelectedLetterID(found ? letterId : std::nullopt);
    model_.navigate(MainTab::mail);
}

// On false the filter, the selection and the current tab are all left as they were.
bool LetterFlows::openCollectionLetter(std::optional<std::int64_t> letterId) {
    if (!letterId || !model_.state())
        return false;
    // The one entry the mail tab would show for it, built alone rather than the whole mailbox.
    const std::optional<Letter> found = Mailbox::deliveredEntry(*model_.state(), *letterId, model_.now());
    if (!found)
        return false;
    openFollowUp(*found);
    return true;
}

// Does not check that the letter is delivered; callers pass one they took from the delivered mail.
void LetterFlows::openFollowUp(const Letter& letter) {
    model_.setMailFilter(MailFilter::all);
    model_.setSelectedLetterID(letter.id);
    model_.navigate(MainTab::mail);
}

void LetterFlows::openMailRoute(const std::string& routeId) {
    // Moves the model's time first, so that a letter due by now is already in the list filtered
    // below.
    model_.setNow(clock_());
    model_.setMailFilter(MailFilter::serial);  // clears the route filter, so it comes first
    model_.setMailRouteFilterID(routeId);
    const std::vector<Letter> shown = filteredLetters();
    // Selects the first letter in the list's own order; a route without delivered letters opens
    // the tab with none selected.
    model_.setSelectedLetterID(shown.empty() ? std::nullopt : std::optional<std::int64_t>(shown.front().id));
    model_.navigate(MainTab::mail);
}

}  // namespace roam::app
