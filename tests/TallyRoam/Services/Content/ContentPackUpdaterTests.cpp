// The model's header comes before any of Qt's, whose "slots" would otherwise reach the catalog's.
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Services/Content/ContentPackUpdater.hpp"

#include <gtest/gtest.h>

#include <array>

#include "RoamCore/Content/Packs/ContentPack.hpp"
#include "RoamCore/Support/FileRead.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "tests/RoamCore/Records/Packs/PackFixture.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Services/Hub/StandInHub.hpp"

namespace roam::app {
namespace {

namespace fs = std::filesystem;
using testsupport::StandInHub;
using testsupport::TemporaryFolder;
using State = ContentPackUpdater::State;
using namespace std::chrono_literals;

// The hub, the data folder with its pack store over the shipped content, and an updater whose waits
// are recorded instead of slept.
struct UpdaterFixture {
    // Members are built in declaration order and destroyed in reverse. The folder must stay first,
    // because the data path, the hub and the pack store are all built from its path.
    TemporaryFolder folder;
    fs::path data = folder.path() / "data";
    StandInHub hub{folder.path()};
    HubClient client{hub.clientOptions(std::make_shared<MemorySecretStore>())};
    test::PackKeys publisher;
    std::vector<std::chrono::seconds> waits;
    ContentPackStore store{data / "content", testsupport::shippedContent()};
    // The sleep closure holds the fixture's own address, so a fixture has to stay where it was
    // built and must not be copied or moved. Because a wait is only written down, a check that
    // retries returns at once and the test can read the pauses it asked for.
    ContentPackUpdater updater{
        {.store = store,
         .publicKey = publisher.publicKey,
         .appVersion = AppModel::appVersion(),
         .stateFile = data / ContentPackUpdater::stateFileName,
         .download = ContentPackUpdater::httpDownload(std::make_shared<CurlHttpClient>(hub.trusting())),
         .sleep = [this](std::chrono::seconds s) { waits.push_back(s); }}};

    // A pack of the shipped content at `version`, published on the hub under `name`, signed by `keys`.
    ContentPackRelease publish(std::int64_t version, const test::PackKeys& keys,
                               const std::string& name = "p.pack") {
        // The lowest application version the pack accepts is exactly the running one, so a
        // published pack sits on the edge of being eligible.
        const test::PackIdentity identity{.packVersion = version, .minAppVersion = AppModel::appVersion()};
        const test::SignedPack pack =
            test::signedPack(keys, test::archiveText(identity, test::shippedContentFiles()));
        // Publishing takes two steps: the bytes answer GET /packs/<name>, and the entry pushed
        // below makes the list point to them. With only one of them the updater would find either
        // no release or no download.
        hub.publishPack(name, std::string(pack.bytes.begin(), pack.bytes.end()));
        ContentPackRelease release = test::releaseOf(pack, identity);
        // The address has to be set before the release is encoded, since the list holds the
        // encoded text and not this object.
        release.url = hub.base() + "/packs/" + name;
        hub.packs.push_back(StandInHub::Document::parse(encodeJsonText(release)));
        return release;
    }

    // Reads the state back from its file, at most 4096 bytes of it, so the tests check what the
    // updater persisted and not what it holds in memory.
    State state() const {
        return decodeJsonText<State>(readRegularFile(data / ContentPackUpdater::stateFileName, 4096, "test"));
    }
};

TEST(ContentPackUpdater, InstallsASignedPackThatTheModelUsesFromItsNextStart) {
    UpdaterFixture f;
    f.publish(2, f.publisher);
    const Instant now = Instant::now();
    // The result is the version that was installed; a check that installs nothing gives nullopt.
    EXPECT_EQ(f.updater.checkIfDue(f.client, now), 2);
    EXPECT_EQ(f.state(), (State{.lastAttempt = now, .failed = false}));
    EXPECT_EQ(f.store.currentVersion(AppModel::appVersion()), 2);
    EXPECT_EQ(testsupport::modeOf(f.data / ContentPackUpdater::stateFileName) & 0777, 0600u);

    // Not due again within the day, and not fetched.
    const std::size_t lists = f.hub.count("GET /v1/content-packs");
    // A day is 86,400 seconds, so this asks one second too early. The unchanged list count shows
    // that the check ended before any request, not merely that it found nothing new.
    EXPECT_EQ(f.updater.checkIfDue(f.client, now.advanced(86399)), std::nullopt);
    EXPECT_EQ(f.hub.count("GET /v1/content-packs"), lists);

    testsupport::ensureApplication();
    MemoryUserDefaults defaults;
    // The model gets the same data folder and the same shipped content as the fixture's store, so
    // it resolves to the pack the updater has just installed.
    const AppModel model({.defaults = &defaults,
                          .directory = f.data,
                          .now = testsupport::fixedNow,
                          .applicationContent = testsupport::shippedContent()});
    EXPECT_EQ(model.contentDirectory(), f.store.activeDirectory(AppModel::appVersion()));
    // Without this line the comparison above would also hold if store and model had both fallen
    // back to the shipped content.
    EXPECT_NE(model.contentDirectory(), testsupport::shippedContent());
}

// The forged pack is well formed, newer and listed with a release made from it. It differs from a
// good one in the key that signed it, which is not the one the updater was given.
TEST(ContentPackUpdater, RefusesAForgedPackAndKeepsTheContentInUse) {
    UpdaterFixture f;
    const test::PackKeys forger;
    f.publish(2, forger);
    const Instant now = Instant::now();
    EXPECT_EQ(f.updater.checkIfDue(f.client, now), std::nullopt);
    EXPECT_EQ(f.store.activeDirectory(AppModel::appVersion()), testsupport::shippedContent());
    // No current.json means the store never recorded a switch, so the next start stays on the
    // shipped content as well.
    EXPECT_FALSE(fs::exists(f.data / "content" / "current.json"));
    // The download completed, so the refusal waits a day; no second attempt in this check.
    EXPECT_EQ(f.state(), (State{.lastAttempt = now, .failed = false}));
    // A pause is asked for between attempts, so an empty list together with the single download
    // below proves that a refused signature is not retried.
    EXPECT_TRUE(f.waits.empty());
    EXPECT_EQ(f.hub.count("GET /packs/*"), 1u);
}

TEST(ContentPackUpdater, ADownloadPastItsSizeOrRedirectedOffHttpsFailsTheAttempt) {
    UpdaterFixture f;
    ContentPackRelease release = f.publish(2, f.publisher);
    // The body is one byte longer than the size in the release, the smallest excess there can be.
    // It is scripted for one request, after which the hub serves the published bytes again.
    f.hub.script("GET /packs/*",
                 {.body = std::string(static_cast<std::size_t>(release.size) + 1, 'x'), .times = 1});
    f.hub.script("GET /v1/content-packs", {.status = 500, .times = 1});
    // First attempt: the oversized pack; second: the list fails; third: the pack as published.
    EXPECT_EQ(f.updater.checkIfDue(f.client, Instant::now()), 2);
    // Three attempts have two pauses between them: 30 seconds before the second and 120 before the
    // third.
    EXPECT_EQ(f.waits, (std::vector<std::chrono::seconds>{30s, 120s}));

    // A second fixture starts with no recorded waits, no state file and request counts at zero, so
    // the numbers below belong to the redirect alone.
    UpdaterFixture g;
    g.publish(2, g.publisher);
    // No number of times is given here, so the redirect goes on answering until clearScripts().
    // The target is plain http on another host, which isAllowedURL() refuses as well.
    g.hub.script("GET /packs/*", {.status = 302, .headers = {{"Location", "http://hub.example/p.pack"}}});
    const Instant now = Instant::now();
    EXPECT_EQ(g.updater.checkIfDue(g.client, now), std::nullopt);
    // Each of the three attempts got as far as the pack's address and failed there.
    EXPECT_EQ(g.hub.count("GET /packs/*"), 3u);
    // This flag separates the two pauses: a failed check is due again after 3,600 seconds, a
    // completed one after a day, even when its pack was refused.
    EXPECT_TRUE(g.state().failed);
    // A failed check is tried again after an hour, not before.
    EXPECT_EQ(g.updater.checkIfDue(g.client, now.advanced(3599)), std::nullopt);
    EXPECT_EQ(g.hub.count("GET /packs/*"), 3u);
    // The script must go before the last check. At exactly 3,600 seconds the check is due, and it
    // then finds the published pack and installs version 2.
    g.hub.clearScripts();
    EXPECT_EQ(g.updater.checkIfDue(g.client, now.advanced(3600)), 2);
}

TEST(ContentPackUpdater, ChoosesTheNewestEligibleReleaseListedFirst) {
    UpdaterFixture f;
    // Builds a release that is eligible as it stands when its version is above the one in use.
    // Each case below changes one property of it, so a refusal can be put down to that property.
    const auto release = [](std::int64_t version, std::string url = "https://hub.example/a") {
        return ContentPackRelease{.packVersion = version,
                                  .formatVersion = 1,
                                  .minAppVersion = "0.0.1",
                                  .url = std::move(url),
                                  .size = 10,
                                  .sha256 = "",
                                  .signature = ""};
    };
    struct Case {
        const char* what;
        ContentPackRelease release;
        bool eligible;
    };
    ContentPackRelease format2 = release(5), empty = release(5), huge = release(5), tooNew = release(5);
    format2.formatVersion = 2;
    empty.size = 0;
    // Together with the largest pack below this pins the limit as inclusive: maximumSize is
    // accepted and one byte more is not.
    huge.size = ContentPack::maximumSize + 1;
    tooNew.minAppVersion = "99.0";
    ContentPackRelease largest = release(5);
    largest.size = ContentPack::maximumSize;
    // Nothing was installed in this fixture, so the version in use is that of the shipped content,
    // and a release numbered 1 is not newer.
    const std::array cases{
        Case{"eligible", release(5), true},
        Case{"the version in use", release(1), false},
        Case{"format 2", format2, false},
        Case{"empty", empty, false},
        Case{"past the largest pack", huge, false},
        Case{"the largest pack", largest, true},
        Case{"for a later application", tooNew, false},
        Case{"http to another host", release(5, "http://hub.example/a"), false},
        Case{"http to this machine", release(5, "http://127.0.0.1:8000/a"), true},
    };
    // Each release is offered in a list of its own, so no other entry can hide or cause its
    // refusal.
    for (const Case& c : cases)
        EXPECT_EQ(f.updater.candidate({c.release}).has_value(), c.eligible) << c.what;

    // Version 4 beats version 3, and of the two releases numbered 4 the one listed first wins. The
    // last entry has version 5 but format 2, so it would be chosen if the newest were picked
    // before the ineligible ones were dropped.
    const auto chosen = f.updater.candidate(
        {release(3), release(4, "https://first.example/"), release(4, "https://second.example/"), format2});
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->url, "https://first.example/");
}

TEST(ContentPackUpdater, AllowsHttpsAnywhereAndHttpOnlyToThisMachine) {
    const std::array<std::pair<const char*, bool>, 10> cases{{
        {"https://hub.example/p", true},
        {"HTTPS://hub.example", true},
        {"http://127.0.0.1:9/p", true},
        {"http://localhost/p", true},
        {"http://[::1]:8080/p", true},
        {"http://hub.example/p", false},
        {"https:///p", false},
        {"file:///etc/passwd", false},
        {"hub.example/p", false},
        {"ftp://hub.example/p", false},
    }};
    for (const auto& [url, allowed] : cases)
        EXPECT_EQ(ContentPackUpdater::isAllowedURL(url), allowed) << url;
}

TEST(ContentPackUpdater, TakesOnlyAnExactlyWrittenKey) {
    // One byte more than a key has, so that spans of the same buffer give encodings of 31, 32 and
    // 33 bytes.
    const std::array<std::uint8_t, 33> bytes{};
    const std::string key = Base64::encode(std::span(bytes).first(32));
    EXPECT_TRUE(ContentPackUpdater::configuredPublicKey(Json{{"RoamContentPublicKey", key}}).has_value());
    // Refused are a valid key followed by a line break, keys one byte too short and one too long,
    // a number in place of text, and settings without the entry. Each gives nullopt and no
    // exception.
    for (const Json& info : {Json{{"RoamContentPublicKey", key + "\n"}},
                             Json{{"RoamContentPublicKey", Base64::encode(std::span(bytes).first(31))}},
                             Json{{"RoamContentPublicKey", Base64::encode(bytes)}},
                             Json{{"RoamContentPublicKey", 32}}, Json::object()})
        EXPECT_FALSE(ContentPackUpdater::configuredPublicKey(info).has_value()) << info.dump();
}

}  // namespace
}  // namespace roam::app
