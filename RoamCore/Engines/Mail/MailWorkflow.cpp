/*
 * Looks letters up, marks them read and counts readings, and calls the care engine for daily mail,
 * weekly letters, replies and interactions. Reading takes the longest path: markRead copies the
 * letter before setting any read flag, recordCompanion judges that copy, and a reading that counts
 * runs the daily mail before wardrobe and bond are settled. That order matters, because the copy
 * must show which cards were unread beforehand. Records are changed in place, and a refusal comes
 * back as false or an empty result.
 */
#include "RoamCore/Engines/Mail/MailWorkflow.hpp"

#include <algorithm>

#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Engines/Care/DailyMailPipeline.hpp"
#include "RoamCore/Engines/Care/LetterSnapshot.hpp"
#include "RoamCore/Records/Care/BondEngine.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Rules/Pets/WardrobeRules.hpp"
#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::MailWorkflow {

namespace {

// The shared step behind process, processCare and read. `today` must be the day key of `input.at`
// in `input.calendar`; the callers work it out so that it agrees with their other steps.
void runCare(JourneyState& journey, CareState& care, const StepInput& input, const std::string& today) {
    CareEngine::process(journey, care,
                        CareEngine::processInputAt(input.at, today, input.catalog, input.calendar,
                                                   input.sponsorContentEnabled, input.deliveryTime));
}

// The first stored letter with this id delivered by `at`.
const Letter* deliveredLetter(const JourneyState& journey, std::int64_t letterId, Instant at) {
    // The index's entries and `journey.letters` are addressed by the same positions, so the
    // delivery check can use the entry and the result the letter itself.
    LetterIndex& index = journey.letterIndex();
    const std::vector<LetterIndex::Entry>& entries = index.entries(journey);
    // A letter due exactly at `at` counts as delivered. When ids repeat, an undelivered letter is
    // passed over and the next one with the id is tried.
    for (const std::size_t position : index.positionsWithId(journey, letterId))
        if (!(at.seconds < entries[position].deliverAt))
            return &journey.letters[position];
    return nullptr;
}

// Dereferences `input.catalog`, so callers must rule out null first; read does so by returning
// early.
void settleWardrobe(CareState& care, const JourneyState& journey, const ReadingInput& input) {
    // The application keeps its days in the Gregorian calendar, so one calendar serves both roles.
    WardrobeRules::reconcile(care,
                             {journey.letters, input.at, *input.catalog, input.calendar, input.calendar});
}

}  // namespace

void process(JourneyState& journey, CareState& care, const StepInput& input) {
    const std::string today = DayKey::string(input.at, input.calendar);
    // The bookkeeping is opened before the care engine runs, so the daily mail of this same step
    // already finds it in place.
    journey.enableWeeklyMail(today, input.calendar);
    enableRoadCluesAndUsageEvents(journey, today);
    runCare(journey, care, input, today);
    // The flag gates only the writing of weekly letters; enableWeeklyMail above runs either way.
    if (input.weeklyMail)
        CareEngine::writeWeeklyMail(journey, input.catalog, input.calendar, input.deliveryTime);
}

void processCare(JourneyState& journey, CareState& care, const StepInput& input) {
    runCare(journey, care, input, DayKey::string(input.at, input.calendar));
}

std::optional<bool> recordCompanion(const CompanionReading& reading, CareState& care) {
    const Letter& letter = reading.letter;
    if (letter.kind == Letter::Kind::stray || letter.encounter)
        return std::nullopt;
    // `letter.read` is the flag from before this reading. A first reading therefore counts
    // whatever cards it carries, while a letter already read that shows an unread card in the copy
    // gives no answer at all, which is different from false.
    if (reading.includeEnclosures && letter.read &&
        (Mailbox::hasUnreadStrayCards(letter) || Mailbox::hasUnreadPenPalCards(letter) ||
         Mailbox::hasUnreadTransitEncounterCards(letter)))
        return std::nullopt;
    return CareEngine::markCompanion(DayKey::day(reading.at, reading.calendar), care, reading.calendar);
}

void reconcileLoadedBond(CareState& care) {
    // Works on a copy and stores it back, so `care.bond` holds a value afterwards even if it was
    // absent.
    BondState bond = care.bond.value_or(BondState{});
    BondEngine::reconcile(care.companionDays, bond);
    care.bond = std::move(bond);
}

bool reply(JourneyState& journey, CareState& care, const ReplyInput& input) {
    if (deliveredLetter(journey, input.letterId, input.at) == nullptr)
        return false;
    const std::string today = DayKey::string(input.at, input.calendar);
    if (!CareEngine::reply(CareEngine::ReplyInput{input.letterId, input.optionId, today}, journey, care))
        return false;
    // Reached only once the care engine has accepted the answer, so a refused reply writes no
    // preview.
    CareEngine::writeIdentityPreview(
        journey, care, input.catalog,
        CareEngine::IdentityPreviewInput{input.at, input.calendar, input.deliveryTime});
    return true;
}

bool completeInteraction(JourneyState& journey, std::int64_t letterId, std::optional<std::int64_t> choice,
                         Instant at) {
    if (deliveredLetter(journey, letterId, at) == nullptr)
        return false;
    return CareEngine::completeInteraction(journey, CareEngine::InteractionCompletion{letterId, choice});
}

std::optional<Letter> markRead(JourneyState& journey, std::int64_t letterId, Instant deliveredBy,
                               bool includeEnclosures) {
    // A copy of the mailbox letter, so the flags set below do not show in what is returned.
    std::optional<Letter> found = Mailbox::entry(journey, letterId);
    if (!found || deliveredBy < found->deliverAt)
        return std::nullopt;
    const Letter& letter = *found;

    if (includeEnclosures) {
        // The read flags of enclosures live in the journey's own lists, not in the letter, so each
        // card is matched back to its record. A stray reply is matched by the date it was found; a
        // record without a delivery stays as it is.
        if (letter.strayReply && journey.strayLetters) {
            auto& strays = *journey.strayLetters;
            const auto stray = std::find_if(strays.begin(), strays.end(), [&](const StrayLetter& candidate) {
                return candidate.foundDate == letter.strayReply->foundDate;
            });
            if (stray != strays.end() && stray->delivery)
                stray->delivery->read = true;
        }
        if (letter.strayReceipts && journey.strayLetterReceipts)
            for (const StrayLetterReceipt& receipt : *letter.strayReceipts) {
                auto& receipts = *journey.strayLetterReceipts;
                const auto match =
                    std::find_if(receipts.begin(), receipts.end(),
                                 [&](const StrayLetterReceipt& r) { return r.letterId == receipt.letterId; });
                // A receipt with no record in the journey is skipped and the others are still
                // marked.
                if (match != receipts.end())
                    match->delivery.read = true;
            }
        if (letter.penPalCards)
            for (const PenPalCard& card : *letter.penPalCards)
                Mailbox::markPenPalCardRead(journey, card.id, deliveredBy);
        if (letter.transitEncounterCards && journey.transitEncounterCards)
            for (const TransitEncounterCard& card : *letter.transitEncounterCards) {
                auto& cards = *journey.transitEncounterCards;
                const auto match =
                    std::find_if(cards.begin(), cards.end(),
                                 [&](const TransitEncounterCard& c) { return c.id == card.id; });
                if (match != cards.end())
                    match->delivery.read = true;
            }
    }
    // The stored letter is marked apart from the copy. If the index has no position for the id,
    // nothing is marked here but the copy is still returned.
    if (const std::optional<std::size_t> position = journey.letterIndex().positionOf(journey, letterId))
        journey.letters[*position].read = true;
    return found;
}

std::optional<Reading> read(JourneyState& journey, CareState* care, const ReadingInput& input) {
    std::optional<Letter> letter = markRead(journey, input.letterId, input.at, /*includeEnclosures=*/true);
    if (!letter)
        return std::nullopt;
    Reading reading{.letter = std::move(*letter), .bondPoints = 0};
    // Without a care record or a catalog the letter stays marked read, and the reading earns no
    // points.
    if (care == nullptr || input.catalog == nullptr)
        return reading;
    const std::optional<bool> newDay =
        recordCompanion({reading.letter, input.at, input.calendar, /*includeEnclosures=*/true}, *care);
    // Tests whether the reading counted, not whether the day was new: false also runs the daily
    // mail, and only an absent answer skips it.
    if (newDay)
        runCare(journey, *care,
                {.catalog = *input.catalog,
                 .at = input.at,
                 .calendar = input.calendar,
                 .weeklyMail = false,
                 .sponsorContentEnabled = input.sponsorContentEnabled,
                 .deliveryTime = input.deliveryTime},
                DayKey::string(input.at, input.calendar));
    // Runs even for a reading that did not count, and after the daily mail so that it sees what
    // that changed.
    settleWardrobe(*care, journey, input);
    if (newDay != true)
        return reading;
    // An absent bond is rebuilt from the companion days. It stays local until points are earned,
    // so returning early below leaves `care->bond` untouched.
    BondState bond = care->bond ? *care->bond : BondEngine::backfill(care->companionDays);
    reading.bondPoints =
        BondEngine::record(BondSource::companionDay, DayKey::string(input.at, input.calendar), bond);
    if (reading.bondPoints < 1) {
        reading.bondPoints = 0;
        return reading;
    }
    care->bond = std::move(bond);
    // The wardrobe's rules look at the bond.
    settleWardrobe(*care, journey, input);
    return reading;
}

}  // namespace roam::MailWorkflow
