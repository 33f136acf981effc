#pragma once

// A stand-in for the hub, on loopback HTTPS with a certificate made for the test: it answers every
// endpoint the client knows, holds the state a real hub would (the configuration document, the content
// packs on offer, stray letters waiting to be claimed, forwarded letters and their receipts, pen-pal
// relationships), and checks each signed request the way the hub does: the signature against the
// request's own public key, the timestamp within a window, and each signature used once.
//
// A test plays the other users through it (drops a stray letter, answers a pen pal, forwards one of the
// user's letters) and can make any route misbehave: answer slowly, with a status and a "Retry-After",
// with a body of its choosing (oversized, hostile, not JSON), or for a number of times only.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../../LoopbackHttps.hpp"
#include "RoamCore/Records/Hub/HubRequestSigner.hpp"
#include "TallyRoam/Services/Hub/HubClient.hpp"

namespace roam::app::testsupport {

class StandInHub {
  public:
    using Document = nlohmann::json;

    // A scripted answer that takes the place of the hub's own on one route ("GET /v1/config",
    // "POST /v1/stray-letters/claim", …; a path segment that is an id is written "*").
    struct Script {
        int status = 200;
        std::string body{};                  // sent as it is
        std::chrono::milliseconds delay{0};  // waited before answering, cut short when the hub stops
        std::optional<int> retryAfter{};     // seconds, as "Retry-After"
        int times = -1;                      // how many requests it answers; -1: all
        std::map<std::string, std::string> headers{};  // a "Location", for one
    };

    // One request as it arrived.
    struct Received {
        std::string method;
        std::string route;   // "POST /v1/stray-letters/*/forward"
        std::string target;  // the path and query as sent
        std::string body;
        std::map<std::string, std::string> headers;  // lower-case names
        bool signatureChecked = false;               // the route wants a signature and it verified
        std::string device;                          // the signer's public key, Base64
    };

    explicit StandInHub(const std::filesystem::path& folder);
    ~StandInHub();

    const std::string& base() const { return https_.base(); }
    CurlHttpClientOptions trusting() const { return https_.trusting(); }
    // A client of this hub that keeps its device key in `secrets`, signs with a stepping clock and
    // has time-outs long enough for a loaded machine; a test of a time-out sets its own.
    HubClientOptions clientOptions(std::shared_ptr<SecretStore> secrets,
                                   std::optional<std::filesystem::path> configFile = {}) const;

    void script(const std::string& route, Script script);
    void clearScripts();
    // Requests on the route are logged on arrival and then held, unanswered, until release() (or the
    // hub stops); then they are answered as usual. A request still in flight, with no clock involved.
    void hold(const std::string& route);
    void release(const std::string& route);
    // How many requests are being held on the route now.
    std::size_t holding(const std::string& route) const;
    std::vector<Received> received() const;
    std::size_t count(const std::string& route) const;
    // Requests refused because their signature, timestamp or freshness did not hold.
    std::size_t refusedSignatures() const { return refused_; }
    // How far a signature's timestamp may lie from the stand-in's clock, in seconds.
    void allowClockSkew(std::int64_t seconds);

    // ---- the hub's state --------------------------------------------------------------------------
    Document config;  // the configuration document, as the hub sends it
    // The release list's packs and the files they point at ("/packs/NAME" on this server).
    Document packs = Document::array();
    void publishPack(const std::string& name, std::string bytes);
    // City content answers by city id, and the roster.
    std::map<std::string, Document> cityContent;
    std::string vehicles = R"({"schemaVersion":1,"vehicles":[]})";
    Document wishAnswer;

    // A stray letter another user left in the exchange; the next claim takes it.
    void dropStrayLetter(const std::string& letterId, const std::string& originCityId,
                         const Document& senderAppearance);
    // Another user forwards one of the user's own letters: a receipt for the user.
    void forwardByAnother(const std::string& letterId, const std::string& originCityId,
                          const Document& forwarderAppearance);
    std::set<std::string> forwardedLetters() const;
    std::optional<bool> participating() const;
    std::int64_t choiceVersion() const;

    // The pen pal answers in a relationship: a card from them, and the turn goes to the user.
    void penPalWrites(const std::string& relationshipId, const std::string& category,
                      const std::string& cityId);
    Document relationships() const;
    // Open invitations to write to the other pet of a shared ride ({"passageId", "expiresAt"} each);
    // null leaves the list out of the inbox. A start from a passage not listed is "unavailable".
    Document rideInvitations;

  private:
    void install(httplib::Server& server);
    void answer(const httplib::Request& request, const Received& arrival, httplib::Response& response);
    std::string canonicalText(const httplib::Request& request) const;
    bool verify(const httplib::Request& request, Received& received);

    mutable std::mutex lock_;
    std::map<std::string, Script> scripts_;
    std::set<std::string> held_;
    std::map<std::string, std::size_t> holding_;
    std::condition_variable released_;
    std::vector<Received> received_;
    std::set<std::string> seenSignatures_;
    std::atomic<std::size_t> refused_{0};
    std::int64_t skew_ = 300;
    std::map<std::string, std::string> packFiles_;

    struct StrayLetter {
        std::string letterId, originCityId;
        Document appearance;
    };
    std::vector<StrayLetter> pool_;
    std::map<std::string, Document> claims_;  // by client claim id: the answer given
    std::set<std::string> forwarded_;
    std::vector<Document> receipts_;
    std::optional<bool> participating_;
    std::int64_t choiceVersion_ = 0;
    Document relationships_ = Document::array();
    std::int64_t cardCounter_ = 0;

    LoopbackHttps https_;
};

// The system's time, a second later than the last reading at least. The hub's timestamps are whole
// seconds, so the same write signed twice within one would look like a replay; a test that writes the
// same card again at once reads its clock from this.
std::function<Instant()> steppingClock();

// "2026-05-01T09:30:00Z" for seconds since 1970.
std::string internetDate(std::int64_t unixSeconds);

}  // namespace roam::app::testsupport
