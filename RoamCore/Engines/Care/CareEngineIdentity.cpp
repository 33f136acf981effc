/*
 * Settles which identity a traveller has at certain stages and writes the letters that tell of it.
 * Settling first brings the care record up to date from the identity letters in the journey, then
 * scores, chooses and appends one letter for the current stage if that stage is still open. The
 * preview path uses the same scores but names the plain leader and leaves the care record
 * untouched. Both paths make all their checks before appending, so a missing text or delivery time
 * leaves no half-written letter.
 */
#include "RoamCore/Engines/Care/CareEngine.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/CareEngineLetters.hpp"
#include "RoamCore/Engines/Care/IdentityRules.hpp"
#include "RoamCore/Records/Pets/StageRules.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/StorySlots.hpp"

namespace roam::CareEngine {

namespace {

// The day after `day` at the delivery time; none when the day after or the time cannot be formed.
std::optional<Instant> nextDayDelivery(CalendarDay day, const Calendar& calendar, DeliveryTime time) {
    // No key follows 9999-12-31, so no day after it to deliver on.
    if (!DayKey::hasKey(DayKey::next(day, calendar)))
        return std::nullopt;
    return time.onDayAfter(day, calendar);
}

LocalizedText withPet(const LocalizedText& texts, const std::string& petName) {
    LocalizedText filled;
    for (const auto& [language, text] : texts)
        filled[language] = StorySlots::render(text, {{"pet", petName}});
    return filled;
}

bool holds(const std::vector<Stage>& list, Stage stage) {
    return std::find(list.begin(), list.end(), stage) != list.end();
}

// Adds the version and texts to the shared settlement letter, set in the journey's current city.
// It takes the journey's next id but does not add the letter; the callers append it themselves.
Letter identityLetter(const JourneyState& journey, Letter::Kind kind, const std::string& date,
                      Instant deliverAt, std::int64_t storyVersion, LocalizedText texts) {
    Letter letter = settlementLetter(journey, kind, date, journey.currentCityId, deliverAt);
    letter.storyVersion = storyVersion;
    letter.texts = std::move(texts);
    return letter;
}

}  // namespace

std::vector<Stage> restoreIdentity(const JourneyState& journey, CareState& care) {
    LetterIndex& index = journey.letterIndex();
    return restoreIdentity(journey, care, index);
}

// Joins the stages in the care record with those the letters prove. Stages already recorded stay
// even without a letter, and with no settled letter the identity stays as it was.
std::vector<Stage> restoreIdentity(const JourneyState& journey, CareState& care, LetterIndex& index) {
    std::vector<Stage> settled = care.settledIdentityStages.value_or(std::vector<Stage>{});
    std::vector<const Letter*> identityLetters;
    for (const std::size_t position : index.positionsOf(journey, Letter::Kind::identity))
        identityLetters.push_back(&journey.letters[position]);
    // The order decides the identity below: each letter overwrites the one before, so the greatest
    // id wins. If letters settle A and then B, both stages are kept and the identity ends as B.
    std::stable_sort(identityLetters.begin(), identityLetters.end(),
                     [](const Letter* a, const Letter* b) { return a->id < b->id; });
    for (const Letter* letter : identityLetters) {
        if (!letter->identitySettlement)
            continue;
        if (!holds(settled, letter->identitySettlement->stage))
            settled.push_back(letter->identitySettlement->stage);
        care.identity = std::string(enumText(letter->identitySettlement->identity));
    }
    // Set even when the list is empty; `settleIdentity` relies on this when it appends through the
    // optional.
    care.settledIdentityStages = settled;
    return settled;
}

void settleIdentity(JourneyState& journey, CareState& care, const CityCatalog& catalog,
                    const IdentityInput& input) {
    // Has to come before the stage test: a stage known only from a letter would otherwise look
    // open and get a second letter.
    const std::vector<Stage> settled =
        restoreIdentity(journey, care, journey.letterIndex());

    // The stage follows from how many companion days are marked, not from the time passed since
    // hatching.
    const Stage stage = StageRules::current(static_cast<std::int64_t>(care.companionDays.size()));
    if (!holds({IdentityRules::stages.begin(), IdentityRules::stages.end()}, stage) || holds(settled, stage))
        return;
    // From here to the append, each early return leaves the stage unsettled, so a later call can
    // try it again.
    const std::optional<Instant> deliverAt = nextDayDelivery(input.date, input.calendar, input.deliveryTime);
    if (!deliverAt)
        return;

    const IdentityRules::Scores scores = IdentityRules::scores(journey, care, catalog);
    const TravellerIdentity chosen = IdentityRules::choose(scores, journey.seed, stage);
    const IdentityContent::Entry* entry = catalog.identities().entry(chosen);
    if (!entry)
        return;
    const std::string raw(enumText(chosen));
    // The text depends on the identity held so far: none gives "first", an equal one "same",
    // another "changed". When all scores are zero, each has its own counterpart, so an unchanged
    // identity then reads "zeroSame".
    std::string variant = !care.identity ? "first" : *care.identity == raw ? "same" : "changed";
    if (std::all_of(scores.begin(), scores.end(), [](const auto& score) { return score.second == 0; }))
        variant = variant == "first" ? "zero" : variant == "same" ? "zeroSame" : "zeroChanged";
    const auto letters = entry->letters.find(variant);
    if (letters == entry->letters.end())
        return;

    IdentitySettlement settlement;
    settlement.stage = stage;
    settlement.identity = chosen;
    // Read before `care.identity` is overwritten below, so the letter keeps the identity that went
    // before; it is empty at the first settlement.
    settlement.previousIdentity = care.identity;
    for (const auto& [identity, score] : scores)
        settlement.scores[std::string(enumText(identity))] = score;
    settlement.names = entry->name;

    Letter letter = identityLetter(journey, Letter::Kind::identity, input.date.text(), *deliverAt,
                                   catalog.identities().version, withPet(letters->second, care.petName));
    letter.identitySettlement = std::move(settlement);
    journey.letters.push_back(std::move(letter));
    // The record now says what `restoreIdentity` would rebuild from the letter just added. Change
    // one and the other must follow.
    care.identity = raw;
    care.settledIdentityStages->push_back(stage);
}

// Writes at most one preview per stage. The care record is const here, so the letter itself is the
// only sign that a stage was previewed.
void writeIdentityPreview(JourneyState& journey, const CareState& care, const CityCatalog& catalog,
                          const IdentityPreviewInput& input) {
    const std::optional<Stage> stage = IdentityRules::pendingPreviewStage(journey, care);
    if (!stage)
        return;
    if (std::any_of(journey.letters.begin(), journey.letters.end(), [&](const Letter& letter) {
            return letter.kind == Letter::Kind::identityPreview && letter.identityPreview &&
                   letter.identityPreview->stage == *stage;
        }))
        return;
    const IdentityRules::Scores scores = IdentityRules::scores(journey, care, catalog);
    // The first of the best in declaration order: a preview names the leader without a draw.
    std::optional<TravellerIdentity> leader;
    // Starting at zero with a strict comparison means that only a score above zero can lead: 2, 5,
    // 5 names the second, while all zeros name nobody and no letter is written.
    std::int64_t best = 0;
    for (const TravellerIdentity identity : allTravellerIdentities)
        if (const std::int64_t score = scores.at(identity); score > best) {
            leader = identity;
            best = score;
        }
    if (!leader)
        return;
    const IdentityContent::Entry* entry = catalog.identities().entry(*leader);
    if (!entry || !entry->preview)
        return;
    // Only a day whose key reads back is dated into a letter (none past 9999-12-31 or before year 1).
    const std::string date = DayKey::string(input.at, input.calendar);
    const std::optional<CalendarDay> day = DayKey::parse(date, input.calendar);
    if (!day)
        return;
    const std::optional<Instant> deliverAt = nextDayDelivery(*day, input.calendar, input.deliveryTime);
    if (!deliverAt)
        return;
    // With no identity settled yet the comparison is false, so the "changed" texts are used.
    const bool same = care.identity == std::string(enumText(*leader));
    const LocalizedText& texts = same ? entry->preview->letters.same : entry->preview->letters.changed;

    Letter letter = identityLetter(journey, Letter::Kind::identityPreview, date, *deliverAt,
                                   catalog.identities().version, withPet(texts, care.petName));
    // The stage stored here is what the duplicate test above looks for on the next call.
    letter.identityPreview = IdentityPreview{*stage, *leader};
    journey.letters.push_back(std::move(letter));
}

}  // namespace roam::CareEngine
