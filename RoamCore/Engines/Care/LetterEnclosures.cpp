#include "RoamCore/Engines/Care/LetterEnclosures.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/LetterSnapshot.hpp"
#include "RoamCore/Engines/Letters/TransitShortNotes.hpp"
#include "RoamCore/Engines/Memory/MemoryLetterRules.hpp"
#include "RoamCore/Records/Care/ItemEcho.hpp"
#include "RoamCore/Rules/Care/ItemDropRules.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "RoamCore/Rules/Encounters/EncounterEchoes.hpp"
#include "RoamCore/Rules/Letters/LetterInteractionRules.hpp"
#include "RoamCore/Rules/Letters/MishapRules.hpp"
#include "RoamCore/Rules/Letters/ReplyArcRules.hpp"
#include "RoamCore/Rules/Letters/TransitMailRules.hpp"
#include "RoamCore/Rules/Rides/VehicleMail.hpp"
#include "RoamCore/Rules/Road/BagChemistryRules.hpp"
#include "RoamCore/Support/StorySlots.hpp"

namespace roam::CareEngine {

namespace {

constexpr std::array<const char*, 2> languageCodes{"zh-Hans", "en"};

// Adds a paragraph to the letter, language by language after a blank line; a letter without texts
// takes none.
void appendParagraph(Letter& letter, const LocalizedText& paragraph) {
    if (!letter.texts)
        return;
    for (const char* code : languageCodes) {
        const auto found = paragraph.find(code);
        std::string& text = (*letter.texts)[code];
        text += "\n\n";
        if (found != paragraph.end())
            text += found->second;
    }
}

// Adds one language's line after a blank line, when the letter has texts.
void appendLine(Letter& letter, std::string_view code, const std::string& line) {
    if (letter.texts)
        (*letter.texts)[std::string(code)] += "\n\n" + line;
}

std::string nameIn(const LocalizedText& names, const std::string& code) {
    for (const std::string& candidate : {code, std::string("en"), std::string("zh-Hans")}) {
        const auto found = names.find(candidate);
        if (found != names.end())
            return found->second;
    }
    return {};
}

bool hasRevisit(const Letter& letter) {
    return letter.isRevisit.value_or(false) ||
           std::any_of(letter.arrivalStories.begin(), letter.arrivalStories.end(),
                       [](const Letter::ArrivalStory& story) { return story.isRevisit; });
}

// The wish content's line for a wish that named nothing the pet can reach; none when the content
// has no such line.
std::optional<LocalizedText> wishUnmatchedText(const CityCatalog& catalog) {
    const LocalizedText& unmatched = catalog.wishes().unmatched;
    if (unmatched.empty())
        return std::nullopt;
    return unmatched;
}

// The newest letter holding an echo of each carried item, among the letters before one: the largest
// id, the first stored among equal ids.
struct NewestEchoes {
    struct Newest {
        std::int64_t id = 0;
        std::size_t position = 0;
    };
    std::map<std::string, Newest, std::less<>> byItem;

    void add(const JourneyState& journey, const Letter& letter) {
        if (!letter.carriedItem)
            return;
        const Newest newest{letter.id, static_cast<std::size_t>(&letter - journey.letters.data())};
        const auto [found, added] = byItem.try_emplace(*letter.carriedItem, newest);
        if (!added && letter.id > found->second.id)
            found->second = newest;
    }
};

}  // namespace

void addEnclosures(const EnclosuresInput& input) {
    Letter& letter = input.letter;
    const DailyLetterContext& context = input.context;
    const JourneyState& journey = input.journey;
    const CareState& care = input.care;
    const CityCatalog& catalog = input.catalog;

    // 1. Notes on the user's coding tools.
    if (letter.usageEventNotes)
        for (const UsageEventNote& note : *letter.usageEventNotes)
            appendParagraph(letter, note.texts);

    // 2. Cities that became regulars with this letter.
    const std::vector<std::string> newRegulars =
        RegularStamps::newRegulars(letter, input.regularDates, catalog);
    for (const std::string& cityId : newRegulars) {
        const City city = catalog.city(cityId);
        const LocalizedText& note = catalog.regularStamps().note(cityId);
        for (const char* code : languageCodes) {
            const auto found = note.find(code);
            const std::string rendered =
                StorySlots::render(found == note.end() ? std::string_view() : std::string_view(found->second),
                                   {{"pet", care.petName}, {"city", nameIn(city.names, code)}});
            appendLine(letter, code, rendered);
        }
    }

    // 3. The reply arc: its hook when a promise is kept, else the finale of an open arc.
    std::optional<LetterReplyArc> arc;
    if (context.promiseDue) {
        if (context.dueReply)
            arc = ReplyArcRules::hook(ReplyArcRules::HookInput{letter, *context.dueReply, journey, care,
                                                               catalog.replyArcs(), catalog});
    } else {
        arc = ReplyArcRules::finale(letter, journey);
    }
    if (arc) {
        appendParagraph(letter, arc->texts);
        letter.replyArc = arc;
    }

    // 4. An echo of an earlier meeting in this city.
    const std::optional<LocalizedText> revisitNote = EncounterEchoes::revisitNote(letter, journey, catalog);
    if (revisitNote)
        appendParagraph(letter, *revisitNote);

    // 5. Bag chemistry: a combo found, else a barter.
    if (std::optional<BagComboFind> find =
            BagChemistryRules::combo(letter, journey, care, catalog.bagChemistry(), catalog)) {
        find->texts = renderChemistry(find->texts, find->cityId, care.petName, catalog);
        letter.bagCombo = std::move(find);
    } else if (std::optional<BarterSettlement> barter =
                   BagChemistryRules::barter(letter, care, catalog.bagChemistry(), catalog)) {
        barter->texts = renderChemistry(barter->texts, barter->cityId, care.petName, catalog);
        letter.barter = std::move(barter);
    }
    if (letter.bagCombo)
        appendParagraph(letter, letter.bagCombo->texts);
    else if (letter.barter)
        appendParagraph(letter, letter.barter->texts);

    // 6. The carried item, or the kept promise.
    if (!context.promiseDue) {
        const Item* carried = letter.carriedItem ? catalog.items().find(*letter.carriedItem) : nullptr;
        letter.itemTriggered = context.itemTrigger && carried != nullptr && carried->habit.has_value();
    } else {
        if (context.duePromise)
            letter.fulfilledReplyId = context.duePromise->replyId;
        letter.itemTriggered = false;
    }

    // 7. The echo of the carried item.
    if (letter.bagCombo || letter.barter) {
        letter.itemEcho.reset();
    } else {
        const auto day = journey.days.find(letter.date);
        const bool hinted = !letter.arrivals.empty() && day != journey.days.end() &&
                            day->second.arrivalDepartureHint && letter.carriedItem &&
                            day->second.arrivalDepartureHint->itemId == *letter.carriedItem;
        if (hinted) {
            letter.itemEcho = day->second.arrivalDepartureHint->echo;
        } else if (letter.carriedItem && !context.usedItems.contains(*letter.carriedItem)) {
            // A thing for travel abroad has nothing to say in the home's own country: a phrasebook stays
            // shut in Melbourne for a pet from Sydney, and opens on a road that leads abroad.
            const std::string& place = letter.transitTargetId ? *letter.transitTargetId : letter.cityId;
            const Item* item = context.tripItems.find(*letter.carriedItem);
            if (item && item->abroad.value_or(false) &&
                catalog.city(place).countryCode == catalog.city(journey.homeCityId).countryCode)
                item = nullptr;
            if (item) {
                const NewestEchoes earlier = journey.letterIndex().summaryBefore<NewestEchoes>(
                    journey, LetterIndex::Part::itemEcho, letter.id,
                    [&journey](NewestEchoes& newest, const Letter& other) { newest.add(journey, other); });
                // The item's newest line, however old, and its lines of the last sixty days.
                std::vector<LocalizedText> told;
                if (const auto previous = earlier.byItem.find(*letter.carriedItem);
                    previous != earlier.byItem.end() && journey.letters[previous->second.position].itemEcho)
                    told.push_back(*journey.letters[previous->second.position].itemEcho);
                for (const std::size_t at : context.lateLetters)
                    if (const Letter& other = journey.letters[at];
                        other.itemEcho && other.carriedItem == letter.carriedItem)
                        told.push_back(*other.itemEcho);
                letter.itemEcho = echo(*item, journey.seed, letter.id, told);
            }
        }
    }

    // 8. The dropped souvenir, on the main story's rewards.
    const StoryRewards baseRewards = context.mainStory ? context.mainStory->rewards : StoryRewards{};
    letter.rewards = ItemDropRules::drop(context.tripItems, baseRewards, letter, care, journey.seed,
                                         context.sponsorWeekFree && !context.sponsorSeen)
                         .value_or(baseRewards);

    // 9. Reward items: the sponsored ones, shown with their partner.
    letter.rewardItems.clear();
    for (const std::string& id : letter.rewards.itemIds)
        if (const Item* item = context.tripItems.find(id); item != nullptr && item->sponsor)
            letter.rewardItems.push_back(*item);

    // 10. and 11. Transit mail, then the texts of its companion and friends' notes in this order.
    TransitMailRules::write(TransitMailRules::Input{letter, journey, care.petName, catalog, input.calendar});
    std::vector<LocalizedText> transitTexts;
    if (letter.companion)
        transitTexts.push_back(letter.companion->texts);
    if (letter.friendNote)
        transitTexts.push_back(letter.friendNote->texts);
    if (letter.posteRestante)
        transitTexts.push_back(letter.posteRestante->texts);
    for (const LocalizedText& texts : transitTexts)
        for (const auto& [code, text] : texts)
            if (letter.texts)
                (*letter.texts)[code] += "\n\n" + text;

    // 12. The day's ride lines.
    VehicleMail::append(letter);

    // 13. Why a wish led nowhere, once per wish.
    if (care.wishResolution && !care.wishResolution->explanationLetterId && WishEngine::isUnmatched(care))
        if (const std::optional<LocalizedText> unmatched = wishUnmatchedText(catalog)) {
            appendParagraph(letter, *unmatched);
            letter.wishExplanationAt = care.wishResolution->parsedAt;
        }

    // 14. A small mishap, on a plain day only.
    const bool plain =
        !context.promiseDue && !letter.replyArc && !hasRevisit(letter) && !letter.festivalVisits;
    if (plain && !letter.companion && !letter.friendNote && !letter.posteRestante)
        if (std::optional<LetterMishap> mishap =
                MishapRules::choose(letter, journey, catalog.mishaps(), input.calendar)) {
            appendParagraph(letter, mishap->texts);
            letter.mishap = std::move(mishap);
        }

    // 15. A wish come true among the cities reached after it.
    std::vector<std::string> afterWish;
    for (const std::int64_t offset : context.arrivalOffsets)
        if (offset >= 0 && static_cast<std::size_t>(offset) < letter.arrivals.size())
            afterWish.push_back(letter.arrivals[static_cast<std::size_t>(offset)]);
    if (const std::optional<WishFulfillment> fulfilment = WishEngine::fulfillment(afterWish, care, catalog)) {
        for (const Language language : allLanguages)
            if (const std::optional<std::string> line =
                    catalog.wishes().fulfillmentLine(*fulfilment, language))
                appendLine(letter, rawValue(language), *line);
        letter.wishFulfillment = fulfilment;
    }

    // 16. Last year's note, unless the letter already looks back.
    if (!revisitNote && newRegulars.empty())
        letter.lastYearNote = MemoryLetterRules::lastYearNote(letter, journey, care, catalog, input.calendar);

    // 17. An interaction enclosure, on a letter that carries nothing else of the kind.
    if (plain && !letter.mishap && !letter.bagCombo && !letter.barter && !letter.companion &&
        !letter.friendNote && !letter.posteRestante)
        letter.interaction = LetterInteractionRules::choose(letter, journey, catalog.letterInteractions(),
                                                            catalog, input.calendar);

    // 18. A short note from the road.
    if (context.mainStory) {
        const bool extraParagraph = !newRegulars.empty() || revisitNote.has_value();
        if (TransitShortNotes::isEligible(letter, *context.mainStory, extraParagraph))
            TransitShortNotes::write(TransitShortNotes::WriteInput{letter, journey, catalog});
    }
}

}  // namespace roam::CareEngine
