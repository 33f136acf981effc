#pragma once

// The user's part in the stray-letter exchange: the consent that asks for it, the operations that
// change it, and the task that tells the hub, backing off from 30 s to 900 s while the hub cannot be
// reached. The back-off is no timer: the next trigger after it (the window shown, the hub configuration
// refreshed, a new choice) sends again. It also holds the gate of all hub stray-letter and pen-pal
// traffic, `canUseHubStrayLetters`.
//
// Runs on the main thread; only the hub request leaves it. A choice changed while a request is in
// flight wins: the answer can only raise the newer choice's version. The choice itself is the
// model's, kept in its user defaults.

// The model first: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include "TallyRoam/Model/AppModel.hpp"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Flows/Common/HubTasks.hpp"
#include "TallyRoam/Flows/Hub/CorrespondenceModel.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"

namespace roam::app {

class StrayLetterParticipationFlow : public QObject {
    Q_OBJECT

  public:
    struct Retry {
        Instant after;
        double delay = 0;  // seconds, the last wait used
        bool operator==(const Retry&) const = default;
    };

    // What the participation starts or ends in the neighbouring flows.
    struct Hooks {
        std::function<void()> beginExchanges{};      // claim, forward reports, receipts, pen-pal sync
        std::function<void()> withdraw{};            // cancel those, close pen pals, settle a pending claim
        std::function<void()> settleClaimLocally{};  // the hub switched stray letters off
    };

    static constexpr const char* taskKey = "stray-participation";
    static constexpr const char* deleteTaskKey = "delete";
    static constexpr double firstRetryDelay = 30;
    static constexpr double longestRetryDelay = 900;
    // The largest integer the hub reads exactly.
    static constexpr std::int64_t maxVersion = 9007199254740991;

    StrayLetterParticipationFlow(AppModel& model, const CorrespondenceFacts& facts,
                                 std::shared_ptr<HubClient> hub, HubTaskTable& tasks,
                                 std::function<Instant()> clock, Hooks hooks);

    const std::optional<StrayLetterChoice>& choice() const { return model_.strayLetterChoice(); }
    const std::optional<Retry>& retry() const { return retry_; }
    bool showingConsent() const { return showingConsent_; }
    bool participating() const;
    // The hub's stray-letter switch as last read from its configuration; absent when it does not say.
    const std::optional<bool>& hubStrayLettersEnabled() const { return hubStrayLettersEnabled_; }

    // Whether stray letters and pen pals may talk to the hub now.
    bool canUseHubStrayLetters() const;

    void showConsentIfNeeded();
    // The user's answer from the consent sheet or the settings switch.
    void setParticipating(bool participating);
    // Leaves the exchange: the user leaves, or encounters are switched off. Starts no sync.
    void endParticipation();
    // Tells the hub the pending choice, unless held back.
    void sync(bool allowImmediateRetry);
    // The hub's configuration was read: takes its stray-letter switch and syncs.
    void configurationRefreshed(const HubConfig& config);
    // The configuration an earlier run kept, before the first refresh: takes its switch, sends nothing.
    void configurationKept(const HubConfig& config) { hubStrayLettersEnabled_ = config.strayLettersEnabled; }

  signals:
    void changed();

  private:
    void setChoice(std::optional<StrayLetterChoice> choice);
    void record(StrayLetterChoice::State state);
    void scheduleRetry();
    void answered(const StrayLetterChoice& captured, bool joins, bool allowImmediateRetry,
                  const StrayParticipationResult& result);

    AppModel& model_;
    const CorrespondenceFacts& facts_;
    std::shared_ptr<HubClient> hub_;
    HubTaskTable& tasks_;
    std::function<Instant()> clock_;
    Hooks hooks_;

    std::optional<Retry> retry_;
    bool showingConsent_ = false;
    std::optional<bool> hubStrayLettersEnabled_;
};

}  // namespace roam::app
