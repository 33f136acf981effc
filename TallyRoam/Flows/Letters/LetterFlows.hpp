#pragma once

// What the user and the run loop do with letters: the daily mail over the loaded journey and pet, which
// letters are delivered, unread and shown under the mail filter, reading a letter with all it brings
// (a day together, the pet's growth and bond, clothes, the reading metric), answering a letter, its
// follow-up, and opening a letter from a notification, a collection or a mail route.
//
// Each change works on copies of the journey and the pet's record and commits them once (see
// FlowOutcome): a letter that is not there changes nothing and says so.
//
//     LetterFlows letters(model, clock, &bond);
//     letters.processLetters({.persistChanges = true});
//     letters.markRead(id, /*opened=*/true, [](FlowOutcome saved) { … });

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Rules/Letters/MailRouteRules.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Flows/Common/FlowOutcome.hpp"
#include "TallyRoam/Flows/Departure/DepartureContent.hpp"
#include "TallyRoam/Model/AppModel.hpp"

namespace roam::app {

class PreparedJourney;

// Whether the mail tab lists `letter` under `filter`; only the letter's kind counts.
bool includes(MailFilter filter, const Letter& letter);

// Answered: a reply chosen, or its interaction completed.
bool isAnswered(const Letter& letter);

// The sponsor's stories and items may be used: the user allows them and so does the hub.
bool sponsorContentAllowed(const AppModel& model);

// What the morning-letter notification is decided on: the journey as the model holds it (a value that
// never changes in place), a copy of the catalog, the time of the check and the words and name it would
// be written with. The notification service alone decides whether and what to post; nothing comes back
// to the model.
struct NotificationCheck {
    std::shared_ptr<const JourneyState> journey;  // the model's own: a long journey is not copied each tick
    Instant now;
    Language language = Language::en;
    std::string petName;
    CityCatalog catalog;
    bool morningEnabled = false;
    Calendar calendar;
};

class LetterFlows {
  public:
    struct ProcessOptions {
        bool persistChanges = false;  // the scan and the tick save on their own
        bool weeklyMail = false;      // the scan writes the weekly letter
    };

    // `bond` (optional, outliving this and the saves it asks for) hears of the points a day together
    // earned once they are written; `departure` (optional, outliving this) claims the content of trips
    // that departed before the mail runs.
    LetterFlows(AppModel& model, AppModel::Clock clock, BondFlows* bond = nullptr,
                DepartureContent* departure = nullptr)
        : model_(model), clock_(std::move(clock)), bond_(bond), departure_(departure) {}

    // ---- what the mail tab shows, at the model's `now`
    std::vector<Letter> letters() const;  // delivered, the latest delivery first
    std::int64_t unread() const;
    std::vector<Letter> filteredLetters() const;
    std::vector<MailRouteSettlement> repairedMailRoutes() const;

    // ---- changes
    // The daily mail once. `unchanged` when it found nothing to do (then no property moves and nothing
    // is written); `done` when the records moved, saved only with `persistChanges`.
    FlowOutcome processLetters(ProcessOptions options);
    // Reads the letter: `opened` when the user opened it rather than collecting it with the others.
    // `notFound` when no such letter is delivered. Re-reading a read letter that changes nothing else is
    // kept in memory only (`unchanged`) and goes out with the next save. What it did at once: `done`
    // means the model shows the letter read and its write is queued on the save worker; `saved` then
    // hears `done` or `saveFailed` (the model put back as the files are) once the write is over, or the
    // at-once outcome when nothing is written.
    FlowOutcome markRead(std::int64_t letterId, bool opened, std::function<void(FlowOutcome)> saved = {});
    // For a view that lists unread letters: a worker copies the model's journey now, so that reading
    // one of them later takes that copy instead of making one on the main thread (a long journey's
    // thousands of letters take milliseconds to copy). `wanted` false lets the copy go. A copy of a
    // journey the model has replaced since, or one the worker has not finished, is not used.
    void prepareReading(bool wanted = true);
    // Reads from `copy`, which another holder keeps ready too (the main window, before its mail tab
    // exists), instead of from one of its own.
    void shareReadingCopy(std::shared_ptr<PreparedJourney> copy) { prepared_ = std::move(copy); }
    // Answers the letter's question. `notFound` for a letter not delivered, `unchanged` when the answer
    // is not taken (say, the letter was answered already).
    FlowOutcome reply(std::int64_t letterId, const std::string& optionId);
    // Completes the letter's stamp, torn map, snapshots or porthole; as `reply`.
    FlowOutcome completeInteraction(std::int64_t letterId, std::optional<std::int64_t> choice);

    // The delivered letter that continues the answered one: the lowest-numbered later letter fulfilling
    // its chosen reply.
    std::optional<Letter> followUp(const Letter& letter) const;

    // After a scan's save and on every tick: hands the notification service what it decides on; nothing
    // in a snapshot, while locked, during the first run, or without a journey or a catalog.
    void checkNotifications(const std::function<void(const NotificationCheck&)>& evaluate) const;

    // ---- opening a letter in the mail tab
    void openNotificationLetter(std::optional<std::int64_t> letterId);
    // False, changing nothing, when no such letter is delivered.
    bool openCollectionLetter(std::optional<std::int64_t> letterId);
    void openFollowUp(const Letter& letter);
    void openMailRoute(const std::string& routeId);

  private:
    // A reply or an interaction: `change` answers on copies of the journey and pet record.
    template <class Change>
    FlowOutcome answer(std::int64_t letterId, bool needsCare, Change change);

    AppModel& model_;
    AppModel::Clock clock_;
    BondFlows* bond_;
    DepartureContent* departure_;
    std::shared_ptr<PreparedJourney> prepared_;
};

}  // namespace roam::app
