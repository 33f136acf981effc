#pragma once

// A pen-pal flow over the correspondence fixture: a stray letter the user forwarded yesterday, whose
// writer a first card may reach, and, for a shared ride, yesterday's tram ride with another pet.

#include "TallyRoam/Flows/Hub/PenPalFlow.hpp"

#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "TallyRoam/Flows/Hub/PenPalActions.hpp"

#include "CorrespondenceFixture.hpp"

namespace roam::app::testsupport {

inline const Uuid hubLetterID = *Uuid::parse("5B0C3C29-6F0A-4A4E-9E52-0C6B4B7C9A11");
inline const EncounterAppearance ownPet{.species = "pigeon", .stage = "teen"};

// A claimed hub letter the user forwarded yesterday, as the claim and forward flows leave it.
inline StrayLetter forwardedLetter() {
    StrayLetter letter = claimedHubLetter(hubLetterID, fixedNow().advanced(-2 * 86400));
    letter.forwardReported = true;
    letter.forwarderAppearance = ownPet;
    letter.hubForwardedAt = fixedNow().advanced(-86400);
    return letter;
}

inline const Uuid ridePassageID = *Uuid::parse("0D6F4C1E-2B7A-4C39-8E55-7A1B2C3D4E5F");

// Yesterday's tram ride, shared with another pet: the passage paired on a vehicle, and its card with
// the photo of the two delivered two days ago and read.
inline void addSharedRide(JourneyState& journey) {
    TransitPassage passage;
    passage.passageId = ridePassageID;
    passage.day = "2026-03-12";
    passage.appearance = ownPet;
    passage.tripNumber = 1;
    passage.status = TransitPassage::Status::paired;
    passage.registeredAt = fixedNow().advanced(-3 * 86400);
    passage.vehicleId = "tram-2";
    journey.transitPassages = std::vector<TransitPassage>{passage};

    TransitEncounterCard card;
    card.id = ridePassageID;
    card.passageDay = passage.day;
    card.partner = EncounterAppearance{.species = "snail", .stage = "juvenile"};
    card.texts = {{"zh-Hans", "同车的旅伴"}, {"en", "A fellow passenger"}};
    card.delivery = *StrayLetter::Delivery::received(fixedNow().advanced(-2 * 86400), DeliveryTime{},
                                                     Calendar::current());
    card.delivery.read = true;
    card.sameRidePhoto = SameRidePhoto{.vehicleNames = {{"zh-Hans", "电车"}, {"en", "Tram"}},
                                       .rgb = std::vector<std::uint8_t>(transitPhotoBytes, 40)};
    journey.transitEncounterCards = std::vector<TransitEncounterCard>{card};
}

struct PenPalFixture : CorrespondenceFixture {
    std::unique_ptr<StrayLetterClaimFlow> claims;
    std::unique_ptr<PenPalFlow> penPals;

    explicit PenPalFixture(const std::function<void(JourneyState&)>& journeyChange = {})
        : CorrespondenceFixture(Json{{"state", "joining"}, {"version", 1}}, [&](JourneyState& journey) {
              journey.strayLetters = std::vector<StrayLetter>{forwardedLetter()};
              if (journeyChange)
                  journeyChange(journey);
          }) {
        facts.hubPenPalsEnabled = true;
        start();
    }
    void start() {
        flow->configurationRefreshed(client->refreshConfig(Instant::now()));
        settle();
        claims = std::make_unique<StrayLetterClaimFlow>(*model, *flow, client, tasks, [this] { return now; });
        penPals = std::make_unique<PenPalFlow>(*model, facts, *flow, *claims, client, tasks,
                                               [this] { return now; });
    }
    void sync() {
        penPals->beginSync();
        settle(PenPalFlow::taskKey);
    }
    const PenPalState& state() const { return *model->state()->penPals; }
};

// A shared ride, ready for a first card: its invitation open at the hub, shared rides on at both ends.
struct SharedRideFixture : PenPalFixture {
    SharedRideFixture() : PenPalFixture(addSharedRide) {
        facts.hubSameRideEnabled = true;
        model->setSameRideEnabled(true);
        invite(fixedNow().advanced(86400));
        sync();
    }
    void invite(Instant expiresAt) {
        hub.rideInvitations = StandInHub::Document::array(
            {{{"passageId", ridePassageID.text()},
              {"expiresAt", internetDate(static_cast<std::int64_t>(expiresAt.unix()))}}});
    }
    bool queueRideCard() {
        return penPals->queueCard(PenPalCategory::road, PenPalPendingCard::Target::passage(ridePassageID),
                                  ownPet);
    }
};

// A correspondence under way: started from the forwarded letter, and the pen pal's answer from Lisbon
// come with this morning's mail, not read yet.
struct PenPalCorrespondence : PenPalFixture {
    Uuid relationship;
    PenPalCorrespondence() {
        sync();
        queuePenPalCard(*model, PenPalCategory::greeting, PenPalPendingCard::Target::letter(hubLetterID));
        settle(PenPalFlow::taskKey);
        relationship = state().relations.front().id;
        hub.penPalWrites(relationship.text(), "road", "lisbon");
        now = now.advanced(PenPalFlow::restInterval);
        sync();
        model->setNow(now);
    }
    const PenPalCard& incoming() const { return state().cards.back(); }
    // The mailbox's letter that brings the pen pal's card.
    std::int64_t carrier() const {
        for (const Letter& letter : Mailbox::letters(*model->state()))
            if (letter.penPalCards)
                return letter.id;
        return 0;
    }
};

}  // namespace roam::app::testsupport
