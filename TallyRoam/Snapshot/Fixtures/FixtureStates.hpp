#pragma once

// The journeys and pets snapshot mode shows its surfaces with: each made by running the real journey
// and care engines over a few scripted days of token usage from "shanghai" with seed 7, then turning a
// few fields so that the wanted surface shows. The same catalog, time and name give the same state, so
// two snapshot runs draw the same pictures. None of them writes anything.
//
//     const FixturePair home = Snapshots::homeExamples(catalog, model.now(), model.petName());
//     withSnapshotCare(model, [&](CareState& care) { care = home.care; }, [&] { ... });

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam::app::Snapshots {

struct FixturePair {
    JourneyState journey;
    CareState care;
};

enum class BoxExample { souvenir, bag, clue };
std::string_view rawValue(BoxExample kind);

// ---- the building blocks
// A journey from "shanghai" with seed 7 that starts at `at`.
JourneyState freshJourney(const CityCatalog& catalog, Instant at);
// The user's own pet as the meetings draw it: the catalog's default species, grown to a teen.
EncounterAppearance ownLook(const CityCatalog& catalog);
// A pet hatched on the journey's first day, of the catalog's default species.
CareState freshCare(const CityCatalog& catalog, const JourneyState& journey, const std::string& petName);
// Finalises the open day with the usage given and opens `day` empty.
void dayStep(JourneyState& journey, const CityCatalog& catalog, Instant day, std::int64_t fuel,
             std::map<std::string, std::int64_t> clients, std::optional<std::int64_t> observed);
// One run of the daily mail.
void letterPass(JourneyState& journey, CareState& care, const CityCatalog& catalog,
                std::optional<std::string> identityDate = std::nullopt);
// Every letter delivered by `now`, and none waiting for place facts.
void settleForDisplay(JourneyState& journey, Instant now);
// The Monday of the week of `now`.
Instant weekStart(Instant now, const Calendar& calendar);

// ---- the fixtures
// Five working days, a souvenir in every daily letter (common, uncommon, then rare), the rare one on the
// shelf.
FixturePair collectionExamples(const CityCatalog& catalog, Instant now, const std::string& petName);
// The home the application shows first: the collection with three companion days, habits, a bond and
// what the first five letters taught, each what a story of the letter's own city teaches.
FixturePair homeExamples(const CityCatalog& catalog, Instant now, const std::string& petName);
// Three heavy days, the first letter answered and the last one's snapshots enclosure finished.
FixturePair memoryExamples(const CityCatalog& catalog, Instant now, const std::string& petName);
// Sixty companion days without travel and the identity they settle on.
FixturePair identityExamples(const CityCatalog& catalog, Instant now, const std::string& petName);
// A weekly box waiting on the home screen.
FixturePair boxExamples(BoxExample kind, const CityCatalog& catalog, Instant now, const std::string& petName);
// On the way home from "quanzhou" with a road clue today; `empty`: a journey on its first day.
FixturePair journeyExamples(const CityCatalog& catalog, Instant now, const std::string& petName, bool empty);
// A wish that no place matches, answered in a letter.
FixturePair wishMailExamples(const CityCatalog& catalog, Instant now, const std::string& petName,
                             const std::string& wishText = "blorble blorble");

// One trip from "shanghai" to "jingdezhen" seen in `phase`, from the home fixture.
FixturePair homePhaseExample(JourneyState::Phase phase, const CityCatalog& catalog, Instant now,
                             const std::string& petName);
// The phase as the journey tab, the notch and the floating card show it: fifteen days of tokens, today's
// road clue, a lifetime distance and, while the pet is at home, Tokyo next.
FixturePair journeyPhaseExample(JourneyState::Phase phase, const CityCatalog& catalog, Instant now,
                                const std::string& petName);
// Halfway to San Francisco on a route that has already crossed the world.
FixturePair journeyWorldExample(const CityCatalog& catalog, Instant now, const std::string& petName);
// Two working weeks that end in a weekly letter; `quiet`: weeks without usage.
FixturePair weeklyMailExamples(const CityCatalog& catalog, Instant now, const std::string& petName,
                               bool quiet);
// The memory journey four days ago, a day's step and two first openings, four days apart.
FixturePair companionMailExamples(const CityCatalog& catalog, Instant now, const std::string& petName);
// Fifteen working days; the last one with three times the tokens (`tea`) or from a new tool.
FixturePair usageEventExamples(const CityCatalog& catalog, Instant now, const std::string& petName, bool tea);

// ---- letters of the mail tab, edits of the memory journey
// The letter with id 2 tells of the catalog's first mishap on the way from "suzhou" to "hangzhou".
void mishapEdit(JourneyState& journey, const CityCatalog& catalog);
// The letter with id 1 carries an enclosure of that kind at "hangzhou"; a torn map holds the note.
void interactionEdit(JourneyState& journey, LetterInteraction::Kind kind,
                     const std::optional<LocalizedText>& note, bool completed);
// The letter with id 1 looks out of a porthole at `scene`, with the halfway stamp of "hangzhou".
void portholeEdit(JourneyState& journey, const CityCatalog& catalog, LetterInteraction::Scene scene,
                  bool completed);
// The letter with id 3 as an old save holds it: no story, texts, notes or rewards.
void plainLetterEdit(JourneyState& journey);

// ---- travel writing
struct TravelWriting {
    Letter transit;        // the first daily letter of a ride towards "bangkok" that does not arrive
    Letter basic;          // the first daily letter of a ride that arrives in "q621"
    JourneyState pending;  // about to leave for "q621"
    CareState care;
};
// A journey about to leave for `cityID` at `at`, its leg priced at 1,000,000 tokens a km (at least one
// million).
JourneyState pendingJourney(const CityCatalog& catalog, const std::string& cityID, Instant at);
// None when a ride writes no daily letter or the fixed day does not exist.
std::optional<TravelWriting> travelWritingExamples(const CityCatalog& catalog, Instant now,
                                                   const std::string& petName);

}  // namespace roam::app::Snapshots
