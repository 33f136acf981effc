/*
 * Checks the hub for a newer content pack when the last recorded check is old enough, then
 * downloads and installs the best release on offer. The check drives everything: it reads the
 * state file, notes the attempt as failed before it touches the network, chooses a release,
 * fetches its bytes and hands them with the public key to the store. The recorded outcome selects
 * the interval that the next call waits for. Network failures lead to another attempt, while a
 * pack the store refuses ends the check.
 */
#include "TallyRoam/Services/Content/ContentPackUpdater.hpp"

#include <algorithm>
#include <thread>

#include "RoamCore/Content/Packs/ContentPack.hpp"
#include "RoamCore/Records/Packs/AppVersion.hpp"
#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Support/Base64.hpp"
#include "RoamCore/Support/FileRead.hpp"
#include "RoamCore/Support/UrlReference.hpp"

namespace roam::app {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    // Changes ASCII letters only, whatever the locale: H is 72 and becomes 104, which is h.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

// How long a whole pack download may take; a pack is at most 32 MiB.
constexpr std::chrono::seconds downloadTimeout{300};
// Each hop of a redirect is checked again by the HTTP client.
constexpr int downloadRedirects = 5;

}  // namespace

ContentPackUpdater::State ContentPackUpdater::State::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    // A state without the failed flag reads as a successful check, but the time of the last
    // attempt has to be there.
    return State{.lastAttempt = r.required<Instant>("lastAttempt"),
                 .failed = r.optional<bool>("failed").value_or(false)};
}

void to_json(Json& json, const ContentPackUpdater::State& state) {
    JsonObjectWriter w(json);
    w.put("lastAttempt", state.lastAttempt);
    w.put("failed", state.failed);
}

ContentPackUpdater::ContentPackUpdater(Options options) : options_(std::move(options)) {
    if (!options_.download)
        options_.download = httpDownload(std::make_shared<CurlHttpClient>());
    if (!options_.sleep) {
        // Captures the cancellation by value and not the updater, so the function does not depend
        // on the updater's address.
        options_.sleep = [cancellation = options_.cancellation](std::chrono::seconds duration) {
            const auto end = std::chrono::steady_clock::now() + duration;
            while (std::chrono::steady_clock::now() < end) {
                if (cancellation)
                    cancellation->check();
                // Sleeping in slices of 100 milliseconds lets a cancellation end a long wait soon
                // after it comes.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            // Catches a cancellation that came during the last slice, before the caller starts
            // another attempt.
            if (cancellation)
                cancellation->check();
        };
    }
}

std::optional<ContentPackUpdater::State> ContentPackUpdater::readState() const {
    try {
        // A file that is missing, larger than 4096 bytes or not decodable counts as no state,
        // which makes a check due at once.
        return decodeJsonText<State>(readRegularFile(options_.stateFile, 4096, "content pack check"));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void ContentPackUpdater::record(const State& state) const {
    // A state that cannot be written does not stop the check; the next call then goes by whatever
    // the file still holds.
    try {
        PrivateStorage::createDirectory(options_.stateFile.parent_path());
        PrivateStorage::writeReplacingAtomically(encodeJsonText(state), options_.stateFile);
        PrivateStorage::secureFile(options_.stateFile);
    } catch (const std::exception&) {
    }
}

std::optional<std::int64_t> ContentPackUpdater::checkIfDue(HubClient& hub, Instant now) {
    // Held through the waits and the download, so a second caller blocks until the first is done
    // and then judges by the state that one recorded.
    const std::lock_guard guard(running_);
    if (const auto state = readState()) {
        // A last attempt in the future (a clock set back) gives a negative age: not due.
        const double interval = state->failed ? failedCheckInterval : checkInterval;
        // An age exactly equal to the interval is due.
        if (now.since(state->lastAttempt) < interval)
            return std::nullopt;
    }
    // Written before the first request, so a process that ends midway, a cancelled wait or a run
    // of failed attempts all leave a failed check behind, and the next call uses the interval for
    // failures.
    record({.lastAttempt = now, .failed = true});
    // There is one attempt more than there are waits: two waits would give three attempts, the
    // first of them without delay.
    for (std::size_t attempt = 0; attempt <= retryWaits.size(); ++attempt) {
        if (attempt > 0) {
            try {
                options_.sleep(retryWaits[attempt - 1]);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        }
        std::optional<ContentPackRelease> release;
        std::string bytes;
        try {
            release = candidate(hub.contentPacks(options_.cancellation));
            // Nothing newer on offer is a successful check and replaces the failed mark.
            if (!release) {
                record({.lastAttempt = now, .failed = false});
                return std::nullopt;
            }
            bytes = options_.download(release->url, release->size);
        } catch (const std::exception&) {
            continue;  // the list or the download failed: the next attempt chooses anew
        }
        // The network part is over, so the check counts as successful before the install begins;
        // whatever the install does, the next check waits for the normal interval.
        record({.lastAttempt = now, .failed = false});
        try {
            options_.store.install(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), *release,
                options_.publicKey, options_.appVersion);
            return release->packVersion;
        } catch (const std::exception&) {
            // A refused pack is not tried again before the next daily check.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<ContentPackRelease> ContentPackUpdater::candidate(
    const std::vector<ContentPackRelease>& releases) const {
    const std::int64_t inUse = options_.store.currentVersion(options_.appVersion);
    std::optional<ContentPackRelease> best;
    for (const ContentPackRelease& release : releases) {
        // Size and address are tested here so that an empty, oversized or disallowed release is
        // never chosen, and a smaller usable one can win in its place.
        const bool eligible =
            release.formatVersion == ContentPack::formatVersion && release.packVersion > inUse &&
            AppVersion::isAtLeast(options_.appVersion, release.minAppVersion) && release.size >= 1 &&
            release.size <= ContentPack::maximumSize && isAllowedURL(release.url);
        // With version 7 in use and 8, 10 and 10 on offer, the first 10 is taken, since a later
        // equal version does not replace it.
        if (eligible && (!best || release.packVersion > best->packVersion))
            best = release;
    }
    return best;
}

bool ContentPackUpdater::isAllowedURL(std::string_view url) {
    const auto parts = UrlReference::parse(url);
    if (!parts || !parts->scheme)
        return false;
    const std::string scheme = lowered(*parts->scheme);
    const std::string_view host = parts->host.value_or("");
    if (scheme == "https")
        return !host.empty();
    // Plain HTTP is accepted only for this machine. The IPv6 loopback is listed with and without
    // brackets, so either form of the parsed host matches; the host is compared as written, and
    // only the scheme is lowered.
    if (scheme == "http")
        return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
    return false;
}

ContentPackUpdater::Download ContentPackUpdater::httpDownload(std::shared_ptr<HttpClient> http) {
    return [http = std::move(http)](const std::string& url, std::int64_t maxBytes) {
        // The function can be called without going through the release choice, so it checks the
        // address itself. A negative limit has to be stopped before the cast below, which would
        // turn it into a huge unsigned one.
        if (!isAllowedURL(url) || maxBytes < 0)
            throw HttpError(HttpError::Kind::insecureUrl, "The pack cannot be fetched from there.");
        HttpRequest request;
        request.url = url;
        request.timeout = downloadTimeout;
        request.maxBodyBytes = static_cast<std::size_t>(maxBytes);
        request.maxRedirects = downloadRedirects;
        HttpResponse response = http->send(request);
        // Any status but 200 throws, which the check treats as a failed attempt and retries.
        if (response.status != 200)
            throw HubClientError::httpStatusError(response.status);
        return std::move(response.body);
    };
}

std::optional<ContentPackUpdater::PublicKey> ContentPackUpdater::configuredPublicKey(const Json& info) {
    // The order of the tests matters: the lookup on a constant object needs the key to be present.
    if (!info.is_object() || !info.contains("RoamContentPublicKey") ||
        !info["RoamContentPublicKey"].is_string())
        return std::nullopt;
    const std::string text = info["RoamContentPublicKey"].get<std::string>();
    const auto bytes = Base64::decode(text);
    // Encoding the bytes again has to give the same text, so a key is accepted in one spelling
    // only, even where the decoder would tolerate another. A key of any length but 32 bytes gives
    // none.
    if (!bytes || bytes->size() != 32 || Base64::encode(*bytes) != text)
        return std::nullopt;
    PublicKey key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

}  // namespace roam::app
