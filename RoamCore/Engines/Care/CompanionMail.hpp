#pragma once

#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Care/ItemLibrary.hpp"
#include "RoamCore/Records/Road/StoryLibrary.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::CareEngine {

struct CompanionMailInput {
    const JourneyState& journey;
    const CareState& care;
    const StoryLibrary& stories;
    const ItemLibrary& items;
};

// Fills a postcard or reunion letter: a story of its kind not told in the last ten letters when
// one is left, perhaps a lead that recalls a reply or a kept promise, and one souvenir of its source,
// an unowned one while any is left. Drawn from the seed, the letter's day and its id. A kind without
// an unsponsored story leaves the texts as they were; a pool without an item leaves no souvenir.
void snapshotCompanionMail(Letter& letter, const CompanionMailInput& input);

struct AppendCompanionInput {
    Letter::Kind kind = Letter::Kind::postcard;
    const std::string& date;  // day key
    Instant now;
    const CareState& care;
    const CityCatalog& catalog;
};

// Writes a finished companion letter of the kind, delivered now, and appends it to the journey.
void appendCompanionMail(JourneyState& journey, const AppendCompanionInput& input);

}  // namespace roam::CareEngine
