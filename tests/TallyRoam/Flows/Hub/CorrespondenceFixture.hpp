#pragma once

// A real model over a data folder with a journey under way, the stand-in hub, and the participation
// flow between them, with a clock the test moves.

#include "TallyRoam/Flows/Hub/StrayLetterParticipationFlow.hpp"

#include <gtest/gtest.h>

#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Services/Hub/StandInHub.hpp"

namespace roam::app::testsupport {

struct CorrespondenceFixture {
    TemporaryFolder folder;
    StandInHub hub{folder.path()};
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    CorrespondenceFacts facts{.hubEncountersAvailable = true};
    HubTaskTable tasks;
    std::shared_ptr<HubClient> client =
        std::make_shared<HubClient>(hub.clientOptions(std::make_shared<MemorySecretStore>()));
    Instant now = fixedNow();
    int exchangesBegun = 0;
    int withdrawals = 0;
    std::unique_ptr<StrayLetterParticipationFlow> flow;

    explicit CorrespondenceFixture(std::optional<Json> storedChoice = std::nullopt,
                                   const std::function<void(JourneyState&)>& journeyChange = {}) {
        ensureApplication();
        JourneyState journey = journeyFrom("shanghai");
        if (journeyChange)
            journeyChange(journey);
        writeSaves(folder.path() / "data", journey, petRecord("pigeon"));
        if (storedChoice)
            defaults.set("strayLetterParticipation", *storedChoice);
        restart();
        model->setEncountersEnabled(true);
    }

    // The application started again over the same data folder and defaults (the hub's switch is read
    // again by the next configuration refresh).
    void restart() {
        flow.reset();
        model.reset();
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = folder.path() / "data",
                                                             // One clock for the model and its flows.
                                                             .now = [this] { return now; },
                                                             .applicationContent = shippedContent()});
        flow = std::make_unique<StrayLetterParticipationFlow>(
            *model, facts, client, tasks, [this] { return now; },
            StrayLetterParticipationFlow::Hooks{.beginExchanges = [this] { ++exchangesBegun; },
                                                .withdraw = [this] { ++withdrawals; }});
    }

    HubConfig hubConfig(bool strayLetters = true) const {
        HubConfig config = HubConfig::defaults();
        config.encountersEnabled = true;
        config.strayLettersEnabled = strayLetters;
        return config;
    }
    // Waits until no request of the task is out. A request goes out once what it rests on is saved, and
    // what its answer brings is saved after it: the saves are settled on either side.
    void settle(const std::string& task = StrayLetterParticipationFlow::taskKey) {
        settleSaves(*model);
        ASSERT_TRUE(waitUntil([&] { return !tasks.isRunning(task); }, std::chrono::seconds(60)));
        settleSaves(*model);
    }
    std::vector<std::string> participationBodies() const {
        std::vector<std::string> out;
        for (const auto& r : hub.received())
            if (r.route.starts_with("POST /v1/stray-letters/"))
                out.push_back(r.route.substr(23) + " " + r.body);
        return out;
    }
};

// A hub letter found on the road and claimed at `claimedAt`, as the claim flow stores it.
inline StrayLetter claimedHubLetter(const Uuid& letterId, Instant claimedAt) {
    StrayLetter letter;
    letter.id = "traveler-1";
    letter.foundDate = "2026-03-13";
    letter.sender = {{"zh-Hans", "旅伴"}, {"en", "A fellow traveller"}};
    letter.addressee = letter.sender;
    letter.envelope = letter.sender;
    letter.reply = letter.sender;
    letter.letterId = letterId;
    letter.originCityId = "kyoto";
    letter.senderAppearance = EncounterAppearance{.species = "snail", .stage = "juvenile"};
    letter.hubClaimedAt = claimedAt;
    return letter;
}

}  // namespace roam::app::testsupport
