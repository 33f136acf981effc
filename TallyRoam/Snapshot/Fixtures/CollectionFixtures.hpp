#pragma once

// The fixtures of the share cards, the encounter postcards and the collection surfaces: what each card
// says in one language, the month of the pet's journal, the encounter postcard over the downloaded
// scene art, the bag combo found on the road and the friend's gift in the bag. Each starts from a
// fixture of `FixtureStates` or `EncounterLetters`, so the same catalog, time and name give the same
// values, and none of them writes anything.
//
//     for (const auto& [kind, content] : Snapshots::shareCards(catalog, now, petName, Language::en, art))
//         write(shareCardPng(content, pet, catalog, environment), "share-" + kind + "-en-dark.png");

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Display/Share/ShareCardContent.hpp"
#include "RoamCore/Records/Encounters/EncounterSceneSnapshot.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "RoamCore/Support/Language.hpp"
#include "TallyRoam/Snapshot/Fixtures/EncounterLetters.hpp"

namespace roam::app::Snapshots {

// The downloaded scene picture an encounter postcard may show, and the folder that holds it under its
// digest (the run's encounter-art fixture, which the fixtures take without the run around it).
struct SceneArt {
    std::filesystem::path directory;
    EncounterSceneImage reference;
};

// The memory journey in the middle of this month, its first letter bringing the catalog's first rare
// souvenir and its last the first menu and the first mishap: a month with something in each block.
struct JournalExample {
    JourneyState journey;
    CareState care;
    std::string month;  // "yyyy-MM"
};
JournalExample journalExamples(const CityCatalog& catalog, Instant now, const std::string& petName);

// The share cards of one language, each with the short name its file carries, in the order they are
// written: "travel", "travel-mileage", "weekly", "encounter", "passport", "journal", "journal-empty" and,
// with the scene art, "encounter-v2". A card whose letter is missing from its fixture is left out.
std::vector<std::pair<std::string, ShareCardContent>> shareCards(const CityCatalog& catalog, Instant now,
                                                                 const std::string& petName,
                                                                 Language language,
                                                                 const std::optional<SceneArt>& art);

// The meeting in "kyoto" at the Fushimi Inari gates, whose scene is the fixture's downloaded picture.
BuiltLetter encounterArtLetter(const CityCatalog& catalog, Instant now, const SceneArt& art);

// The text of a bag combo in each language with every "{city}" replaced by the city's name in that
// language, or by `cityID` where the city has no name in it.
LocalizedText comboFindTexts(const LocalizedText& combo, const City& city, const std::string& cityID);
// The letter with id 3 has found the first bag combo of the catalog in its city: it carries the combo's
// item, records the find and tells of it in a last paragraph. None without a combo or such a letter.
std::optional<JourneyState> bagComboJourney(const JourneyState& journey, const CityCatalog& catalog);

// The journey with one more letter, a copy of its last, that delivers the catalog's first friend's gift;
// none without a gift or a letter. `now` bounds the letter's delivery.
std::optional<JourneyState> bagGiftJourney(const JourneyState& journey, const CityCatalog& catalog,
                                           Instant now);

}  // namespace roam::app::Snapshots
