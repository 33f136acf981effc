#pragma once

// The plan quotas of the three sources (the Codex and Claude providers, and every other coding tool as
// the usage tool reports them): whether each is linked, what the views show for it, its latest good
// readings and the latest failure. It starts reads, runs each under the time-out race on a worker
// thread, applies the outcome on the main thread, backs off after failures (30 s doubling to an hour,
// a 429's Retry-After first) and remembers in the user defaults which sources the user linked.
//
//     QuotaRuntime runtime({.defaults = &defaults});
//     runtime.begin(QuotaSource::codex, /*linking=*/true, [&] { show(runtime.account(QuotaSource::codex));
//     }); runtime.trigger();   // the run loop's unprompted reads
//
// Everything here is used on the main thread. Nothing is logged: a failure is only ever a reason.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "RoamCore/Records/Quota/ProviderQuota.hpp"
#include "RoamCore/Records/Quota/QuotaCredential.hpp"
#include "RoamCore/Records/Quota/QuotaReading.hpp"
#include "RoamCore/Records/Quota/QuotaStatus.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "TallyRoam/Platform/Cancellation.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Services/Quota/ProviderQuotaTransport.hpp"
#include "TallyRoam/Services/Quota/QuotaOutcome.hpp"
#include "TallyRoam/Services/Quota/QuotaSource.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include <QObject>

namespace roam::app {

class QuotaRace;

// One source as the accounts view and the quota tab show it.
struct QuotaAccountState {
    bool linked = false;  // the user linked it and a read succeeded while linking
    QuotaStatus status = QuotaStatus::notLinked();
    std::vector<QuotaReading> readings;   // of the latest good read; kept through failures
    std::optional<QuotaFailure> failure;  // the latest; none after a success
    bool isRefreshing = false;

    bool operator==(const QuotaAccountState&) const = default;
};

using QuotaAccounts = std::map<QuotaSource, QuotaAccountState>;

class QuotaRuntime : public QObject {
    Q_OBJECT

  public:
    // Each runs on a worker thread, stops soon after its cancellation is set, and may throw.
    using CredentialReader = std::function<QuotaCredential(QuotaSource, const Cancellation&)>;
    using OtherReader = std::function<std::vector<ProviderQuota>(const Cancellation&)>;
    // Safe to call from any thread.
    using Clock = std::function<Instant()>;
    // Calls `fire` once, on the main thread, after `delay`; the runtime itself drops a retry it no
    // longer wants, and passes its own lifetime in `fire`.
    using Schedule = std::function<void(std::chrono::milliseconds delay, std::function<void()> fire)>;

    static constexpr std::chrono::milliseconds standardTimeout{20'000};
    // The back-off after n consecutive failures: 30 s × 2^(n − 1), at most an hour; n stops at 8.
    static constexpr double firstBackOffSeconds = 30;
    static constexpr double longestBackOffSeconds = 3600;
    static constexpr int countedFailures = 8;

    struct Options {
        UserDefaults* defaults = nullptr;   // required; outlives the runtime
        bool disabled = false;              // never reads, links or writes the defaults (snapshot mode)
        CredentialReader credentials = {};  // none: LocalCredentials::standard()
        std::shared_ptr<ProviderQuotaTransport> transport = {};  // none: over the application's client
        OtherReader otherReader = {};                            // none: the usage tool's quota report
        Clock now = {};                                          // none: the system clock
        std::chrono::milliseconds timeout = standardTimeout;
        Schedule schedule = {};  // none: a Qt timer
    };

    explicit QuotaRuntime(Options options, QObject* parent = nullptr);
    ~QuotaRuntime() override;

    const QuotaAccounts& accounts() const { return accounts_; }
    // Every source has an account from construction on.
    const QuotaAccountState& account(QuotaSource source) const { return accounts_.at(source); }
    bool disabled() const { return disabled_; }

    // Starts a read of the source and returns whether it did. An unprompted read (linking false) starts
    // only for a linked source whose back-off has passed; a linking read always does, and on success
    // links the source. Either cancels the source's running read and pending retry first. `ended` is
    // called once the read's work is over, whatever became of it (also when a newer read replaced it).
    bool begin(QuotaSource source, bool linking, std::function<void()> ended = {});
    // An unprompted read of every source that is not expired.
    void trigger();
    // An unprompted read of every source, expired ones too; `done` once all started reads ended (at
    // once when none started).
    void refresh(std::function<void()> done = {});
    // Cancels every running read and pending retry; statuses, readings and back-off stay.
    void stop();
    // Unlinks the source: its read is cancelled, its account starts over, the stored link is forgotten.
    void disconnect(QuotaSource source);
    using QObject::disconnect;
    // Shows `given` while `render` runs; only a disabled runtime does this.
    void withSnapshotAccounts(QuotaAccounts given, const std::function<void()>& render);

    // The back-off of a source, for the views' and the tests' eyes.
    std::optional<Instant> nextAttempt(QuotaSource source) const;
    int failureCount(QuotaSource source) const;
    bool hasPendingRetry(QuotaSource source) const { return retries_.contains(source); }

  signals:
    void accountsChanged();

  private:
    struct Read;

    void cancel(QuotaSource source);
    void complete(QuotaSource source, std::uint64_t generation, bool linking, const QuotaOutcome& outcome);
    void apply(const QuotaFailure& failure, QuotaSource source);
    void scheduleRetry(QuotaSource source, double delaySeconds);
    void storeLinked(QuotaSource source, bool linked);
    std::uint64_t freshGeneration(QuotaSource source);

    QuotaAccounts accounts_;
    UserDefaults* defaults_ = nullptr;
    bool disabled_ = false;
    CredentialReader credentials_;
    std::shared_ptr<ProviderQuotaTransport> transport_;
    OtherReader otherReader_;
    Clock now_;
    std::chrono::milliseconds timeout_;
    Schedule schedule_;

    std::map<QuotaSource, std::shared_ptr<Read>> requests_;
    std::map<QuotaSource, std::uint64_t> retries_;  // the pending retry's ticket
    std::map<QuotaSource, std::uint64_t> generations_;
    std::map<QuotaSource, int> failures_;
    std::map<QuotaSource, Instant> nextAttempts_;
    std::uint64_t nextTicket_ = 1;
};

}  // namespace roam::app
