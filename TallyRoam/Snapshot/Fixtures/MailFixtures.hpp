#pragma once

// The letters snapshot mode shows of the mail that comes from other pets: a stray letter at the door and
// its reply a few days later, meetings on the way between cities (one at sea, one on land, and the route
// couriers), and a pen pal whose greeting came in the post. Built from the real records over a fresh
// journey from "shanghai" with seed 7; the same catalog and time give the same letters. Content that
// lacks a piece gives no fixture, and the builder says what is missing.
//
//     const BuiltTransit transit = Snapshots::transitExamples(catalog, model.now());
//     if (!transit.examples)
//         std::fprintf(stderr, "Transit snapshots skipped: %s\n", transit.missing.c_str());

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Encounters/TransitEncounterCard.hpp"
#include "RoamCore/Records/Correspondence/PenPalCard.hpp"
#include "RoamCore/Records/Correspondence/PenPalRelationship.hpp"
#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Records/Encounters/CourierSnapshot.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::app::Snapshots {

// ---- stray letters
// The first stray letter of the content, found today; none without stray-letter content.
std::optional<StrayLetter> straySample(const CityCatalog& catalog, Instant now);

// The sample answered: found and sent on three days ago, its reply due yesterday.
struct StrayReplyExample {
    Instant replyMoment;  // a day before `now`
    StrayLetter letter;
};
std::optional<StrayReplyExample> strayReplyExample(const StrayLetter& sample, Instant now);

// The journey with only the answered letter, nothing else delivered on the reply day (with `attached`,
// the first daily letter moved there, so the reply comes with it), and the reply settled into the mail.
void strayReplyEdit(JourneyState& journey, const StrayReplyExample& reply, bool attached);

// ---- meetings on the way and pen pals
// What every language and scheme shares: the two route couriers (the first two pets by id other than
// the own "pigeon", at sea number 2 and on land number 5 of 6 each) and the four sample cards the
// catalog makes with them: the sea meeting, the land meeting, the sea courier's and the land courier's.
struct TransitExamples {
    std::vector<CourierSnapshot> couriers;
    std::vector<TransitEncounterCard> samples;
};
struct BuiltTransit {
    std::optional<TransitExamples> examples;
    std::string missing;  // what the content lacks for them; empty when they were built
};
BuiltTransit transitExamples(const CityCatalog& catalog, Instant now);

// The letters made from them, copies of a fresh journey's first letter: the sea postcard (the sea
// meeting and the sea courier), the route courier's letter (stray, the land courier alone), the land
// postcard, and the letter with the pen pal's cards that came in the post. The pen pal writes from
// "lisbon" (received yesterday); the own reply to "kyoto" waits unsent, so it is in `cards` only.
struct TransitLetters {
    Letter sea;
    Letter courier;
    Letter land;
    Letter penPal;
    PenPalRelationship relationship;
    std::vector<PenPalCard> cards;  // every card of the relationship, the pen pal's first
};
std::optional<TransitLetters> transitLetters(const CityCatalog& catalog, Instant now,
                                             const TransitExamples& examples);

}  // namespace roam::app::Snapshots
