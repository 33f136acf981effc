#include "TallyRoam/Services/Quota/QuotaRuntime.hpp"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "RoamCore/Records/Quota/ClaudeQuota.hpp"
#include "RoamCore/Records/Quota/CodexQuota.hpp"
#include "RoamCore/Records/Quota/QuotaProviderError.hpp"
#include "RoamCore/Records/Quota/QuotaReadingConversions.hpp"
#include "TallyRoam/Platform/ApplicationResources.hpp"
#include "TallyRoam/Platform/HttpClient.hpp"
#include "TallyRoam/Scanning/UsageError.hpp"
#include "TallyRoam/Scanning/UsageSource.hpp"
#include "TallyRoam/Services/Quota/LocalCredentials.hpp"
#include "TallyRoam/Services/Quota/QuotaRace.hpp"

namespace roam::app {

namespace {

using Unavailable = QuotaUnavailable;

QuotaOutcome unavailable(Unavailable reason) {
    return QuotaOutcome::failure(QuotaFailure::unavailable(reason));
}

// What one read needs, copied into its worker so that it never touches the runtime.
struct Fetch {
    QuotaSource source;
    QuotaRuntime::CredentialReader credentials;
    std::shared_ptr<ProviderQuotaTransport> transport;
    QuotaRuntime::OtherReader otherReader;
    QuotaRuntime::Clock now;

    QuotaOutcome operator()(const Cancellation& cancellation) const {
        try {
            return read(cancellation);
        } catch (...) {
            return classify(std::current_exception(), cancellation);
        }
    }

    QuotaOutcome read(const Cancellation& cancellation) const {
        cancellation.check();
        if (source == QuotaSource::otherTools) {
            const std::vector<ProviderQuota> rows = otherReader(cancellation);
            cancellation.check();
            std::vector<QuotaReading> readings = roam::QuotaRuntime::otherReadings(rows, now());
            if (readings.empty())
                return unavailable(Unavailable::localSource);
            return QuotaOutcome::success(std::move(readings));
        }
        const CodexQuota codex;
        const ClaudeQuota claude;
        const QuotaProvider& provider =
            source == QuotaSource::codex ? static_cast<const QuotaProvider&>(codex) : claude;
        const QuotaCredential credential = credentials(source, cancellation);
        cancellation.check();
        const QuotaHTTPRequest request = provider.request(credential);
        const QuotaHTTPResponse response = transport->send(request, cancellation);
        cancellation.check();
        const std::int64_t status = response.statusCode;
        if (status == 200)
            return QuotaOutcome::success({provider.parse(response.data, now())});
        if (status == 401 || status == 403)
            return QuotaOutcome::failure(QuotaFailure::expired());
        if (status == 429)
            return QuotaOutcome::failure(
                QuotaFailure::rateLimited(roam::QuotaRuntime::retryAfter(response.headers, now())));
        if (status >= 500 && status <= 599)
            return unavailable(Unavailable::service);
        return unavailable(Unavailable::invalidResponse);
    }

    // The first matching kind of error decides; nothing of the error's text is kept.
    QuotaOutcome classify(const std::exception_ptr& error, const Cancellation& cancellation) const {
        if (cancellation.isCancelled())
            return QuotaOutcome::cancelled();
        try {
            std::rethrow_exception(error);
        } catch (const CancellationError&) {
            return QuotaOutcome::cancelled();
        } catch (const QuotaProviderError& providerError) {
            return unavailable(providerError.kind() == QuotaProviderError::Kind::missingLogin
                                   ? Unavailable::missingLogin
                                   : Unavailable::invalidResponse);
        } catch (const HttpError& httpError) {
            if (httpError.kind() == HttpError::Kind::timedOut)
                return unavailable(Unavailable::timedOut);
            if (httpError.kind() == HttpError::Kind::cancelled)
                return QuotaOutcome::cancelled();
        } catch (const UsageError& usageError) {
            if (usageError.kind() == UsageError::Kind::timedOut)
                return unavailable(Unavailable::timedOut);
        } catch (...) {
        }
        return unavailable(source == QuotaSource::otherTools ? Unavailable::localSource
                                                             : Unavailable::network);
    }
};

// The earliest readAt of the readings: since when the shown figures are old.
Instant lastGoodAt(const std::vector<QuotaReading>& readings) {
    return std::min_element(readings.begin(), readings.end(),
                            [](const auto& a, const auto& b) { return a.readAt < b.readAt; })
        ->readAt;
}

}  // namespace

// One running read: its race, and who waits for its end.
struct QuotaRuntime::Read {
    std::shared_ptr<QuotaRace> race;
    std::vector<std::function<void()>> ended;
};

QuotaRuntime::QuotaRuntime(Options options, QObject* parent)
    : QObject(parent),
      defaults_(options.defaults),
      disabled_(options.disabled),
      credentials_(std::move(options.credentials)),
      transport_(std::move(options.transport)),
      otherReader_(std::move(options.otherReader)),
      now_(std::move(options.now)),
      timeout_(options.timeout),
      schedule_(std::move(options.schedule)) {
    if (!credentials_)
        credentials_ = [login = LocalCredentials::standard()](QuotaSource source,
                                                              const Cancellation& cancellation) {
            return login.read(source, cancellation);
        };
    if (!transport_)
        transport_ = std::make_shared<ProviderQuotaTransport>(std::make_shared<CurlHttpClient>());
    if (!otherReader_)
        otherReader_ = [](const Cancellation& cancellation) {
            UsageReadOptions usage;
            usage.resourcesFolder = ApplicationResources::folder();
            usage.cancellation = cancellation;
            return UsageSource::fetchQuotas(usage);
        };
    if (!now_)
        now_ = [] { return Instant::now(); };
    if (!schedule_)
        schedule_ = [this](std::chrono::milliseconds delay, std::function<void()> fire) {
            QTimer::singleShot(delay, this, std::move(fire));
        };
    for (QuotaSource source : quotaSources) {
        const bool linked = !disabled_ && defaults_->boolean(linkedDefaultsKey(source)).value_or(false);
        accounts_[source] = linked
                                ? QuotaAccountState{.linked = true,
                                                    .status = QuotaStatus::unavailable(Unavailable::network),
                                                    .readings = {},
                                                    .failure = std::nullopt,
                                                    .isRefreshing = false}
                                : QuotaAccountState{};
    }
}

QuotaRuntime::~QuotaRuntime() {
    for (auto& [source, read] : requests_)
        read->race->cancel();
}

std::uint64_t QuotaRuntime::freshGeneration(QuotaSource source) {
    return generations_[source] = nextTicket_++;
}

bool QuotaRuntime::begin(QuotaSource source, bool linking, std::function<void()> ended) {
    if (disabled_)
        return false;
    if (!linking) {
        if (!account(source).linked)
            return false;
        const auto next = nextAttempts_.find(source);
        if (next != nextAttempts_.end() && now_() < next->second)
            return false;
    }
    cancel(source);
    const std::uint64_t generation = freshGeneration(source);
    accounts_[source].isRefreshing = true;

    auto read = std::make_shared<Read>();
    if (ended)
        read->ended.push_back(std::move(ended));
    Fetch fetch{source, credentials_, transport_, otherReader_, now_};
    read->race = QuotaRace::run(this, timeout_, std::move(fetch),
                                [this, source, generation, linking, read](QuotaOutcome outcome) {
                                    complete(source, generation, linking, outcome);
                                    for (auto& call : read->ended)
                                        call();
                                });
    requests_[source] = read;
    emit accountsChanged();
    return true;
}

void QuotaRuntime::cancel(QuotaSource source) {
    freshGeneration(source);
    if (const auto running = requests_.find(source); running != requests_.end()) {
        running->second->race->cancel();
        requests_.erase(running);
    }
    retries_.erase(source);
}

void QuotaRuntime::complete(QuotaSource source, std::uint64_t generation, bool linking,
                            const QuotaOutcome& outcome) {
    if (generations_[source] != generation)
        return;
    requests_.erase(source);
    QuotaAccountState& account = accounts_[source];
    account.isRefreshing = false;
    if (const auto* success = outcome.get<QuotaOutcome::Success>()) {
        account = {.linked = true,
                   .status = QuotaStatus::ok(),
                   .readings = success->readings,
                   .failure = std::nullopt,
                   .isRefreshing = false};
        failures_.erase(source);
        nextAttempts_.erase(source);
        if (linking)
            storeLinked(source, true);
    } else if (const auto* failure = outcome.get<QuotaFailure>()) {
        apply(*failure, source);
    }
    emit accountsChanged();
}

void QuotaRuntime::apply(const QuotaFailure& failure, QuotaSource source) {
    QuotaAccountState& account = accounts_[source];
    account.failure = failure;
    if (failure.get<QuotaFailure::Expired>()) {
        account.status = QuotaStatus::expired();
        nextAttempts_.erase(source);
        return;
    }
    if (const auto* reason = failure.get<QuotaFailure::Unavailable>())
        account.status = account.readings.empty() ? QuotaStatus::unavailable(reason->reason)
                                                  : QuotaStatus::stale(lastGoodAt(account.readings));

    const int count = std::min(failures_[source] + 1, countedFailures);
    failures_[source] = count;
    const Instant now = now_();
    const auto* limited = failure.get<QuotaFailure::RateLimited>();
    const Instant next =
        limited && limited->until
            ? *limited->until
            : now.advanced(std::min(firstBackOffSeconds * std::pow(2.0, count - 1), longestBackOffSeconds));
    nextAttempts_[source] = next;
    if (limited) {
        // A 429 without a usable Retry-After waits for the back-off, and says until when.
        account.failure = QuotaFailure::rateLimited(next);
        account.status = account.readings.empty() ? QuotaStatus::rateLimited(next)
                                                  : QuotaStatus::stale(lastGoodAt(account.readings));
    }
    if (account.linked)
        scheduleRetry(source, std::max(0.0, next.since(now)));
}

void QuotaRuntime::scheduleRetry(QuotaSource source, double delaySeconds) {
    const std::uint64_t ticket = nextTicket_++;
    retries_[source] = ticket;
    const auto delay = std::chrono::milliseconds(static_cast<std::int64_t>(std::ceil(delaySeconds * 1000)));
    schedule_(delay, [self = QPointer<QuotaRuntime>(this), source, ticket] {
        if (!self)
            return;
        const auto pending = self->retries_.find(source);
        if (pending == self->retries_.end() || pending->second != ticket)
            return;
        self->retries_.erase(pending);
        self->begin(source, false);
    });
}

void QuotaRuntime::storeLinked(QuotaSource source, bool linked) {
    if (disabled_)
        return;
    try {
        defaults_->set(linkedDefaultsKey(source), linked);
    } catch (const std::exception&) {
        // The link holds for this run; the defaults' own error handling keeps the file as it was.
    }
}

void QuotaRuntime::trigger() {
    for (QuotaSource source : quotaSources)
        if (account(source).status.kind() != QuotaStatus::Kind::expired)
            begin(source, false);
}

void QuotaRuntime::refresh(std::function<void()> done) {
    auto left = std::make_shared<int>(0);
    auto finish = std::make_shared<std::function<void()>>(std::move(done));
    std::vector<QuotaSource> started;
    for (QuotaSource source : quotaSources) {
        // Counted before begin: an ended call never comes back within it.
        ++*left;
        if (!begin(source, false, [left, finish] {
                if (--*left == 0 && *finish)
                    (*finish)();
            }))
            --*left;
    }
    if (*left == 0 && *finish)
        (*finish)();
}

void QuotaRuntime::stop() {
    for (QuotaSource source : quotaSources) {
        cancel(source);
        accounts_[source].isRefreshing = false;
    }
    emit accountsChanged();
}

void QuotaRuntime::disconnect(QuotaSource source) {
    cancel(source);
    accounts_[source] = QuotaAccountState{};
    failures_.erase(source);
    nextAttempts_.erase(source);
    storeLinked(source, false);
    emit accountsChanged();
}

void QuotaRuntime::withSnapshotAccounts(QuotaAccounts given, const std::function<void()>& render) {
    if (!disabled_)
        std::abort();  // a running runtime's accounts are its own
    QuotaAccounts kept = std::exchange(accounts_, std::move(given));
    emit accountsChanged();
    render();
    accounts_ = std::move(kept);
    emit accountsChanged();
}

std::optional<Instant> QuotaRuntime::nextAttempt(QuotaSource source) const {
    const auto next = nextAttempts_.find(source);
    return next != nextAttempts_.end() ? std::optional(next->second) : std::nullopt;
}

int QuotaRuntime::failureCount(QuotaSource source) const {
    const auto count = failures_.find(source);
    return count != failures_.end() ? count->second : 0;
}

}  // namespace roam::app
