/*
 * Serves the hub's routes from in-memory state behind one HTTPS handler. The handler names the
 * route, takes a script if one is set, verifies the signature where the route needs one, logs the
 * request, waits while the route is held, and then sends a refusal, the scripted answer or the
 * hub's own. Server threads and the test's thread meet in the private state under a single mutex
 * that is not recursive, so code holding it must not call a method that locks it again.
 */
#include "StandInHub.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <regex>
#include <thread>

#include "RoamCore/Support/Base64.hpp"
#include "RoamCore/Support/Sha256.hpp"

namespace roam::app::testsupport {

namespace {

using Document = StandInHub::Document;

std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The route's name with each id segment written "*", so a test scripts "POST /v1/stray-letters/*/ack".
std::string routeOf(const std::string& method, const std::string& path) {
    static const std::regex id("/(?:[0-9A-Fa-f-]{36}|[A-Za-z0-9-]+(?=/content$))");
    std::string route = method + " " + path;
    if (path.starts_with("/packs/"))
        return method + " /packs/*";
    // The lengths 10 and 13 are those of the two prefixes, so at least one character must follow
    // them. Cutting at the last slash stars the segment whatever its form, so a malformed id still
    // lands on the scripted route.
    if (path.starts_with("/v1/footprints/") || (path.starts_with("/v1/stays/") && path.size() > 10) ||
        (path.starts_with("/v1/passages/") && path.size() > 13))
        return method + " " + path.substr(0, path.rfind('/')) + "/*";
    return std::regex_replace(route, id, "/*");
}

std::string serverId(std::int64_t n) {
    // The number is padded to the last group's 12 digits, so 7 gives
    // "00000000-0000-4000-8000-000000000007". It must not be negative; the callers pass a counter
    // that starts at 0 and is raised first.
    std::string digits = std::to_string(n % 1'000'000'000'000);
    return "00000000-0000-4000-8000-" + std::string(12 - digits.size(), '0') + digits;
}

Document parsed(const std::string& body) {
    // Parsing without exceptions turns a missing or broken body into an empty object, so the
    // routes fall back on their defaults for each field instead of throwing.
    Document out = Document::parse(body, nullptr, false);
    return out.is_discarded() ? Document::object() : out;
}

void sendJson(httplib::Response& response, const Document& document, int status = 200) {
    response.status = status;
    response.set_content(document.dump(), "application/json");
}

}  // namespace

std::function<Instant()> steppingClock() {
    // The last reading is shared by every copy of the returned function, and the mutex lets
    // several threads draw from it. Readings at 100.2 and 100.4 come out as 100.2 and 101.2. Ten
    // quick calls end about nine seconds ahead of the system, which counts against the window in
    // verify().
    auto last = std::make_shared<std::pair<std::mutex, double>>();
    return [last] {
        const std::lock_guard guard(last->first);
        last->second = std::max(Instant::now().seconds, last->second + 1);
        return Instant{last->second};
    };
}

std::string internetDate(std::int64_t unixSeconds) {
    const std::time_t time = unixSeconds;
    std::tm parts{};
    // Fills a local struct in UTC, so threads formatting dates at the same time do not share a
    // buffer.
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

StandInHub::StandInHub(const std::filesystem::path& folder)
    : config(Document{{"schemaVersion", 1},
                      {"cityContentEnabled", true},
                      {"wishResolveEnabled", true},
                      {"encountersEnabled", true},
                      {"sponsorContentEnabled", false},
                      {"strayLettersEnabled", true},
                      {"penPalsEnabled", true},
                      {"sameRideEnabled", true}}),
      wishAnswer(Document{{"tags", Document::array()}, {"source", "model"}}),
      https_(folder, [this](httplib::Server& server, LoopbackServer&) { install(server); }) {
    // A return of 1 means the library was already initialised, as with a second hub in the same
    // process, so a negative value alone is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("the signature library would not start");
}

// Members go in reverse order of declaration: https_, declared last, is destroyed before the
// mutex, the maps and the condition variable its handler uses. Keep it last in the class.
StandInHub::~StandInHub() = default;

HubClientOptions StandInHub::clientOptions(std::shared_ptr<SecretStore> secrets,
                                           std::optional<std::filesystem::path> configFile) const {
    // Each call makes a clock of its own, so options from two calls do not step past each other's
    // readings.
    return HubClientOptions{.baseURL = base(),
                            .configFile = std::move(configFile),
                            .http = std::make_shared<CurlHttpClient>(trusting()),
                            .keyLoader = HubClient::deviceKeyLoader(std::move(secrets)),
                            .clock = steppingClock(),
                            .requestTimeout = std::chrono::seconds(60),
                            .wishTimeout = std::chrono::seconds(60)};
}

void StandInHub::script(const std::string& route, Script script) {
    const std::lock_guard guard(lock_);
    // Replaces any script already on the route, along with whatever was left of its count. The key
    // must be spelled as routeOf() spells it, or the script is not found.
    scripts_[route] = std::move(script);
}

void StandInHub::clearScripts() {
    const std::lock_guard guard(lock_);
    scripts_.clear();
}

void StandInHub::hold(const std::string& route) {
    const std::lock_guard guard(lock_);
    // Routes form a set, so holding one twice still takes a single release().
    held_.insert(route);
}

void StandInHub::release(const std::string& route) {
    {
        const std::lock_guard guard(lock_);
        held_.erase(route);
    }
    // Wakes the waiting requests of all routes; each looks again whether its own route is still
    // held and goes back to waiting if so.
    released_.notify_all();
}

std::size_t StandInHub::holding(const std::string& route) const {
    const std::lock_guard guard(lock_);
    const auto it = holding_.find(route);
    // A route that has held nothing yet gives 0. A test can wait for this to rise before it acts,
    // and so knows that the request is in flight.
    return it == holding_.end() ? 0 : it->second;
}

std::vector<StandInHub::Received> StandInHub::received() const {
    const std::lock_guard guard(lock_);
    // A copy, so the caller can go through it while further requests arrive.
    return received_;
}

std::size_t StandInHub::count(const std::string& route) const {
    const std::lock_guard guard(lock_);
    // Counts arrivals, not successes: refused, held and scripted requests are in the log too.
    return static_cast<std::size_t>(std::count_if(received_.begin(), received_.end(),
                                                  [&](const Received& r) { return r.route == route; }));
}

void StandInHub::allowClockSkew(std::int64_t seconds) {
    const std::lock_guard guard(lock_);
    skew_ = seconds;
}

void StandInHub::publishPack(const std::string& name, std::string bytes) {
    const std::lock_guard guard(lock_);
    // Stores the bytes alone. The list of packs on offer is the separate public field `packs`,
    // which has to name the file for it to be listed.
    packFiles_[name] = std::move(bytes);
}

void StandInHub::dropStrayLetter(const std::string& letterId, const std::string& originCityId,
                                 const Document& senderAppearance) {
    const std::lock_guard guard(lock_);
    // Letters are claimed in the order they were dropped, and only after the user has joined.
    pool_.push_back({letterId, originCityId, senderAppearance});
}

void StandInHub::forwardByAnother(const std::string& letterId, const std::string& originCityId,
                                  const Document& forwarderAppearance) {
    const std::lock_guard guard(lock_);
    // The receipt is listed on every read until the letter is acknowledged. Two forwards of one
    // letter make two receipts, and one acknowledgement removes both.
    receipts_.push_back({{"letterId", letterId},
                         {"originCityId", originCityId},
                         {"forwarderAppearance", forwarderAppearance},
                         {"forwardedAt", internetDate(unixNow())}});
}

std::set<std::string> StandInHub::forwardedLetters() const {
    const std::lock_guard guard(lock_);
    return forwarded_;
}

std::optional<bool> StandInHub::participating() const {
    const std::lock_guard guard(lock_);
    // Empty until a join or leave has been accepted, and again after the user's data is deleted,
    // which tells "not asked yet" from "declined".
    return participating_;
}

std::int64_t StandInHub::choiceVersion() const {
    const std::lock_guard guard(lock_);
    return choiceVersion_;
}

void StandInHub::penPalWrites(const std::string& relationshipId, const std::string& category,
                              const std::string& cityId) {
    const std::lock_guard guard(lock_);
    // An id that matches no relationship changes nothing and reports nothing. The turn is not
    // checked either, so the pen pal can write several cards in a row.
    for (auto& relationship : relationships_) {
        if (relationship["relationshipId"] != relationshipId)
            continue;
        relationship["cards"].push_back({{"cardId", serverId(++cardCounter_)},
                                         {"category", category},
                                         {"cityId", cityId},
                                         {"appearance", relationship["appearance"]},
                                         {"sentAt", internetDate(unixNow())},
                                         {"outgoing", false},
                                         {"received", false}});
        relationship["yourTurn"] = true;
    }
}

StandInHub::Document StandInHub::relationships() const {
    const std::lock_guard guard(lock_);
    return relationships_;
}

// The hub's reading of a signed request: the same four lines the device signed, taken from the wire.
std::string StandInHub::canonicalText(const httplib::Request& request) const {
    // The raw target keeps the query and the percent-encoding as they were sent, which the decoded
    // path does not, and the signature covers that text. The path is the fallback when no target
    // is set.
    std::string target = request.target.empty() ? request.path : request.target;
    return request.method + "\n" + target + "\n" + request.get_header_value("X-Roam-Timestamp") + "\n" +
           sha256Hex(std::string_view(request.body));
}

bool StandInHub::verify(const httplib::Request& request, Received& received) {
    const auto device = Base64::decode(request.get_header_value("X-Roam-Device"));
    const auto signature = Base64::decode(request.get_header_value("X-Roam-Signature"));
    const std::string timestampText = request.get_header_value("X-Roam-Timestamp");
    // The sizes are checked first because the library reads a fixed number of bytes from both
    // buffers. Digits alone, at most 15 of them, mean that std::stoll below can neither throw nor
    // overflow.
    if (!device || device->size() != crypto_sign_PUBLICKEYBYTES || !signature ||
        signature->size() != crypto_sign_BYTES || timestampText.empty() ||
        !std::all_of(timestampText.begin(), timestampText.end(),
                     [](char c) { return c >= '0' && c <= '9'; }) ||
        timestampText.size() > 15)
        return false;
    const std::string text = canonicalText(request);
    if (crypto_sign_verify_detached(signature->data(), reinterpret_cast<const unsigned char*>(text.data()),
                                    text.size(), device->data()) != 0)
        return false;
    const std::int64_t timestamp = std::stoll(timestampText);
    // Taken only now, so the decoding and the signature check of parallel requests do not wait for
    // one another.
    const std::lock_guard guard(lock_);
    // The limit is inclusive and works both ways: with a window of 300, a timestamp 300 seconds
    // off passes and 301 is refused. A request refused here has not yet had its signature
    // recorded.
    if (std::llabs(timestamp - unixNow()) > skew_)
        return false;
    // A replayed write carries a signature already seen. Reads are left alone: the same read signed
    // twice within a second carries the same signature, and repeating it changes nothing.
    if (request.method != "GET" &&
        !seenSignatures_.insert(request.get_header_value("X-Roam-Signature")).second)
        return false;
    received.signatureChecked = true;
    received.device = request.get_header_value("X-Roam-Device");
    return true;
}

void StandInHub::install(httplib::Server& server) {
    // 1,048,576 bytes. The server library turns down a larger body by itself, so such a request
    // does not reach the handler or the log.
    server.set_payload_max_length(1 << 20);
    const auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        Received arrival{.method = request.method,
                         .route = routeOf(request.method, request.path),
                         .target = request.target.empty() ? request.path : request.target,
                         .body = request.body,
                         .headers = {},
                         .device = {}};
        // Names are folded to lower case so a test can look them up in one spelling. If a header
        // is repeated, the value met last stays.
        for (const auto& [name, value] : request.headers) {
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            arrival.headers[lower] = value;
        }
        const auto json = [&](const Document& document, int status) { sendJson(response, document, status); };

        std::optional<Script> scripted;
        {
            const std::lock_guard guard(lock_);
            if (auto it = scripts_.find(arrival.route); it != scripts_.end()) {
                // Copied so that the answer can be sent after the lock is gone and the entry
                // perhaps erased.
                scripted = it->second;
                // A count of 2 drops to 1 and stays; 1 drops to 0 and is removed; -1 is not
                // touched. The count goes down before the signature is checked, so a request
                // refused with 401 uses up one answer as well.
                if (it->second.times > 0 && --it->second.times == 0)
                    scripts_.erase(it);
            }
        }
        const std::string& route = arrival.route;
        const bool unsigned_ = route == "GET /v1/config" || route == "GET /v1/vehicles" ||
                               route == "GET /v1/content-packs" || route == "GET /packs/*";
        // verify() locks the mutex itself, so the block above has to end first. It also fills in
        // the signer in `arrival`, so it must run before the request is logged. Routes without a
        // signature keep signatureChecked false.
        const bool refused = !unsigned_ && !verify(request, arrival);
        {
            // A held request waits whether or not it will be refused.
            std::unique_lock guard(lock_);
            received_.push_back(arrival);
            if (held_.contains(route)) {
                ++holding_[route];
                // wait_for gives up the lock while it waits, so other requests and release() can
                // go on. The 10 ms limit is there for `stopping`, which is read again on each turn
                // and so ends the wait without a release().
                while (held_.contains(route) && !https_.server->stopping)
                    released_.wait_for(guard, std::chrono::milliseconds(10));
                --holding_[route];
            }
        }
        if (refused) {
            ++refused_;
            return json(Document{{"status", "unauthorized"}}, 401);
        }
        if (scripted) {
            // Sleeps in steps of 10 ms without the lock, so that a stopping server is not kept
            // waiting. A delay is rounded up to whole steps: 25 ms takes three of them, about 30
            // ms.
            for (auto waited = std::chrono::milliseconds(0); waited < scripted->delay;
                 waited += std::chrono::milliseconds(10)) {
                if (https_.server->stopping)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            response.status = scripted->status;
            for (const auto& [name, value] : scripted->headers)
                response.set_header(name, value);
            if (scripted->retryAfter)
                response.set_header("Retry-After", std::to_string(*scripted->retryAfter));
            response.set_content(scripted->body, "application/json");
            return;
        }
        answer(request, arrival, response);
    };
    // Paths outside these two prefixes do not reach the handler, so they are neither logged nor
    // scriptable.
    for (const char* pattern : {R"(/v1/.*)", R"(/packs/.*)"}) {
        server.Get(pattern, handle);
        server.Post(pattern, handle);
        server.Put(pattern, handle);
        server.Delete(pattern, handle);
    }
}

// What the hub itself answers, when no script stands in for it.
void StandInHub::answer(const httplib::Request& request, const Received& arrival,
                        httplib::Response& response) {
    const std::string& route = arrival.route;
    const std::string& path = request.path;
    const Document body = parsed(request.body);
    // Held to the end of the function, since almost every branch reads or changes shared state. No
    // method sets the public fields such as `config` and `packs` under this lock, so a test should
    // assign them while no request is running.
    const std::lock_guard guard(lock_);
    const bool strayOpen =
        config.value("encountersEnabled", false) && config.value("strayLettersEnabled", false);
    // The id segment of "/v1/stray-letters/ID/forward" and the like.
    const auto idIn = [&](std::string_view prefix) {
        // From "/v1/stray-letters/ID/forward" the prefix is cut and then everything from the next
        // slash, which leaves "ID". The path must begin with the prefix; the route test before
        // each use ensures that.
        const std::string rest = path.substr(prefix.size());
        return rest.substr(0, rest.find('/'));
    };

    if (route == "GET /v1/config")
        return sendJson(response, config);
    if (route == "GET /v1/vehicles") {
        response.set_content(vehicles, "application/json");
        return;
    }
    if (route == "GET /v1/content-packs")
        return sendJson(response, Document{{"schemaVersion", 1}, {"packs", packs}});
    if (route == "GET /packs/*") {
        const auto file = packFiles_.find(path.substr(7));
        if (file == packFiles_.end())
            return sendJson(response, Document{{"status", "missing"}}, 404);
        response.set_content(file->second, "application/octet-stream");
        return;
    }
    if (route == "POST /v1/wishes/resolve")
        return sendJson(response, wishAnswer);
    if (route == "GET /v1/cities/*/content") {
        const std::string city = idIn("/v1/cities/");
        if (const auto it = cityContent.find(city); it != cityContent.end())
            return sendJson(response, it->second);
        // A city without prepared content is reported as still generating, with no items, in the
        // language that was asked for.
        return sendJson(response, Document{{"schemaVersion", 1},
                                           {"cityId", city},
                                           {"language", request.get_param_value("lang")},
                                           {"disabled", false},
                                           {"generating", true},
                                           {"items", Document::array()}});
    }

    // ---- encounters: nobody else is in town ---------------------------------------------------------
    if (route == "POST /v1/stays" || route == "GET /v1/stays/*" || route == "POST /v1/passages" ||
        route == "GET /v1/passages/*")
        return sendJson(response, Document{{"status", "waiting"}});
    if (route == "GET /v1/footprints/*")
        return sendJson(response,
                        Document{{"status", "ok"},
                                 {"cityId", path.substr(std::string_view("/v1/footprints/").size())},
                                 {"band", "none"},
                                 {"appearances", Document::array()}});
    if (route == "PUT /v1/sync")
        return sendJson(response, Document::object());
    // The user leaves: whatever the hub kept of them goes, their pen pals see the relationships end.
    if (route == "DELETE /v1/me") {
        participating_.reset();
        // A relationship that had already ended keeps its first end date. The choice version is
        // not reset, so a later join must carry a number at least as high.
        for (auto& r : relationships_)
            if (!r.contains("endedAt"))
                r["endedAt"] = internetDate(unixNow());
        return sendJson(response, Document{{"status", "ok"}});
    }

    // ---- stray letters ------------------------------------------------------------------------------
    if (route == "POST /v1/stray-letters/join" || route == "POST /v1/stray-letters/leave") {
        if (!strayOpen)
            return sendJson(response, Document{{"status", "disabled"},
                                               {"choiceVersion", choiceVersion_},
                                               {"participating", false}});
        // A missing version reads as -1, below the starting 0, and so changes nothing. With 3
        // stored, 2 is ignored while 3 and 4 are applied, and the answer gives the state now held,
        // not the one requested.
        const std::int64_t version = body.value("choiceVersion", std::int64_t{-1});
        // An older choice that arrives late does not undo a newer one.
        if (version >= choiceVersion_) {
            choiceVersion_ = version;
            participating_ = route.ends_with("/join");
        }
        return sendJson(response, Document{{"status", "ok"},
                                           {"choiceVersion", choiceVersion_},
                                           {"participating", participating_.value_or(false)}});
    }
    // Covers claim, forward and ack. Join, leave and the receipts list test the flags themselves
    // because their "disabled" answers carry more fields.
    if (!strayOpen && route.starts_with("POST /v1/stray-letters"))
        return sendJson(response, Document{{"status", "disabled"}});
    if (route == "POST /v1/stray-letters/claim") {
        const std::string claimId = body.value("clientClaimId", "");
        if (claimId.empty() || !body.contains("appearance"))
            return sendJson(response, Document{{"status", "invalid"}}, 400);
        // The same claim asked again gets the same answer.
        if (const auto it = claims_.find(claimId); it != claims_.end())
            return sendJson(response, it->second);
        // An "empty" answer is remembered under the claim id as well. A letter dropped afterwards
        // is not given to that id again; it takes a claim with a new one.
        Document answered{{"status", "empty"}};
        if (!pool_.empty() && participating_.value_or(false)) {
            // Copied before the erase, which would leave a reference to the front element
            // dangling.
            const StrayLetter letter = pool_.front();
            pool_.erase(pool_.begin());
            answered = {{"status", "claimed"},
                        {"letter",
                         {{"letterId", letter.letterId},
                          {"originCityId", letter.originCityId},
                          {"senderAppearance", letter.appearance}}}};
        }
        claims_[claimId] = answered;
        return sendJson(response, answered);
    }
    if (route == "POST /v1/stray-letters/*/forward") {
        forwarded_.insert(idIn("/v1/stray-letters/"));
        return sendJson(response,
                        Document{{"status", "forwarded"}, {"forwardedAt", internetDate(unixNow())}});
    }
    if (route == "GET /v1/stray-letters/receipts") {
        if (!strayOpen)
            return sendJson(response, Document{{"status", "disabled"}, {"receipts", Document::array()}});
        return sendJson(response, Document{{"status", "ok"}, {"receipts", receipts_}});
    }
    if (route == "POST /v1/stray-letters/*/ack") {
        const std::string letter = idIn("/v1/stray-letters/");
        // Acknowledging a letter without receipts removes nothing and is still "ok", so the
        // request can be repeated.
        std::erase_if(receipts_, [&](const Document& receipt) { return receipt["letterId"] == letter; });
        return sendJson(response, Document{{"status", "ok"}});
    }

    // ---- pen pals -----------------------------------------------------------------------------------
    const bool penPalsOpen = config.value("penPalsEnabled", false);
    // The pointer leads into the relationships_ array, and adding a relationship may move its
    // elements, so it must not be kept across a push_back.
    const auto relationship = [&](const std::string& id) -> Document* {
        for (auto& r : relationships_)
            if (r["relationshipId"] == id)
                return &r;
        return nullptr;
    };
    if (route == "GET /v1/pen-pals") {
        // The inbox is sent even when pen pals are switched off; `enabled` then says so and the
        // existing relationships stay visible.
        Document inbox{{"status", "ok"}, {"enabled", penPalsOpen}, {"relationships", relationships_}};
        if (!rideInvitations.is_null())
            inbox["rideInvitations"] = rideInvitations;
        return sendJson(response, inbox);
    }
    if (route == "POST /v1/pen-pals/start" || route == "POST /v1/pen-pals/send") {
        if (!penPalsOpen)
            return sendJson(response, Document{{"status", "disabled"}});
        Document* into = nullptr;
        if (route.ends_with("/start")) {
            // A start from a shared ride needs an open invitation for that passage. The two
            // differing defaults keep an invitation without an id from matching, and the
            // invitation is not used up by the start.
            if (body.contains("passageId")) {
                const bool invited =
                    rideInvitations.is_array() &&
                    std::any_of(rideInvitations.begin(), rideInvitations.end(), [&](const Document& i) {
                        return i.value("passageId", "") == body.value("passageId", "-");
                    });
                if (!invited)
                    return sendJson(response, Document{{"status", "unavailable"}});
            }
            // Stands when the start names no claimed letter, as from a ride; otherwise the
            // appearance of the letter's sender replaces it.
            Document appearance{{"species", "fox"}, {"stage", "juvenile"}};
            for (const auto& [claimId, claim] : claims_)
                if (claim.contains("letter") && claim["letter"]["letterId"] == body.value("letterId", ""))
                    appearance = claim["letter"]["senderAppearance"];
            // Relationships and cards draw ids from one counter. The card's fallback id below is
            // made even when the client sends its own, so on a fresh hub the first start takes 1
            // and 2 and the next relationship gets 3.
            relationships_.push_back({{"relationshipId", serverId(++cardCounter_)},
                                      {"yourTurn", true},
                                      {"appearance", appearance},
                                      {"cards", Document::array()}});
            // Taken after the push_back, so it points at the element's final place.
            into = &relationships_.back();
        } else {
            into = relationship(body.value("relationshipId", ""));
            // Tested before the turn, so an ended relationship is "unavailable" whoever's turn it
            // was.
            if (into == nullptr || into->contains("endedAt"))
                return sendJson(response, Document{{"status", "unavailable"}});
            if (!(*into)["yourTurn"].get<bool>())
                return sendJson(response, Document{{"status", "not_your_turn"}, {"relationship", *into}});
        }
        (*into)["cards"].push_back({{"cardId", body.value("clientCardId", serverId(++cardCounter_))},
                                    {"category", body.value("category", "greeting")},
                                    {"cityId", body.value("cityId", "")},
                                    {"appearance", body.value("appearance", Document::object())},
                                    {"sentAt", internetDate(unixNow())},
                                    {"outgoing", true},
                                    {"received", false}});
        (*into)["yourTurn"] = false;
        return sendJson(response, Document{{"status", "ok"}, {"relationship", *into}});
    }
    if (route == "POST /v1/pen-pals/ack") {
        const std::string card = body.value("cardId", "");
        for (auto& r : relationships_)
            for (auto& c : r["cards"])
                if (c["cardId"] == card && !c["outgoing"].get<bool>()) {
                    c["received"] = true;
                    return sendJson(response, Document{{"status", "ok"}});
                }
        return sendJson(response, Document{{"status", "unavailable"}});
    }
    if (route == "POST /v1/pen-pals/end") {
        // Ending twice is allowed and moves the end date to the later call. The relationship stays
        // in the inbox, but sending into it is refused from then on.
        Document* r = relationship(body.value("relationshipId", ""));
        if (r == nullptr)
            return sendJson(response, Document{{"status", "unavailable"}});
        (*r)["endedAt"] = internetDate(unixNow());
        return sendJson(response, Document{{"status", "ok"}});
    }
    // Reached by signed requests that match no route above, for example a PUT on "/v1/config";
    // without a valid signature that one gets 401 first.
    sendJson(response, Document{{"status", "unknown"}}, 404);
}

}  // namespace roam::app::testsupport
