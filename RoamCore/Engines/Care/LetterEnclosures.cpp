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

// Notes on the user's coding tools.
void appendUsageNotes(Letter& letter) {
    if (letter.usageEventNotes)
        for (const UsageEventNote& note : *letter.usageEventNotes)
            appendParagraph(letter, note.texts);
}

// Cities that became regulars with this letter, each with its note; the cities, for the steps that
// follow.
std::vector<std::string> addNewRegulars(const EnclosuresInput& input) {
    std::vector<std::string> newRegulars =
        RegularStamps::newRegulars(input.letter, input.regularDates, input.catalog);
    for (const std::string& cityId : newRegulars)
        appendParagraph(input.letter, regularNote(cityId, input.care.petName, input.catalog));
    return newRegulars;
}

// The reply arc: its hook when a promise is kept, else the finale of an open arc.
void addReplyArc(const EnclosuresInput& input) {
    Letter& letter = input.letter;
    const DailyLetterContext& context = input.context;
    std::optional<LetterReplyArc> arc;
    if (context.promiseDue) {
        if (context.dueReply)
            arc = ReplyArcRules::hook(ReplyArcRules::HookInput{letter, *context.dueReply, input.journey,
                                                               input.care, input.catalog.replyArcs(),
                                                               input.catalog});
    } else {
        arc = ReplyArcRules::finale(letter, input.journey);
    }
    if (arc) {
        appendParagraph(letter, arc->texts);
        letter.replyArc = arc;
    }
}

// Bag chemistry: a combo found, else a barter.
void addBagChemistry(const EnclosuresInput& input) {
    Letter& letter = input.letter;
    const CareState& care = input.care;
    const CityCatalog& catalog = input.catalog;
    if (std::optional<BagComboFind> find =
            BagChemistryRules::combo(letter, input.journey, care, catalog.bagChemistry(), catalog)) {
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
}

// The carried item, or the kept promise.
void markCarriedItem(const EnclosuresInput& input) {
    Letter& letter = input.letter;
    const DailyLetterContext& context = input.context;
    if (!context.promiseDue) {
        const Item* carried = letter.carriedItem ? input.catalog.items().find(*letter.carriedItem) : nullptr;
        letter.itemTriggered = context.itemTrigger && carried != nullptr && carried->habit.has_value();
    } else {
        if (context.duePromise)
            letter.fulfilledReplyId = context.duePromise->replyId;
        letter.itemTriggered = false;
    }
}

// The dropped souvenir, on the main story's rewards, and the sponsored reward items, shown
// with their partner.
void dropSouvenir(const EnclosuresInput& input) {
    Letter& letter = input.letter;
    const DailyLetterContext& context = input.context;
    const StoryRewards baseRewards = context.mainStory ? context.mainStory->rewards : StoryRewards{};
    letter.rewards = ItemDropRules::drop(context.tripItems, baseRewards, letter, input.care,
                                         input.journey.seed, context.sponsorWeekFree && !context.sponsorSeen)
                         .value_or(baseRewards);
    letter.rewardItems.clear();
    for (const std::string& id : letter.rewards.itemIds)
        if (const Item* item = context.tripItems.find(id); item != nullptr && item->sponsor)
            letter.rewardItems.push_back(*item);
}

// Transit mail, then the texts of its notes.
void addTransitMail(const EnclosuresInput& input) {
    Letter& letter = input.letter;
    TransitMailRules::write(
        TransitMailRules::Input{letter, input.journey, input.care.petName, input.catalog, input.calendar});
    for (const LocalizedText& texts : transitNoteTexts(letter))
        for (const auto& [code, text] : texts)
            if (letter.texts)
                (*letter.texts)[code] += "\n\n" + text;
}

// Why a wish led nowhere, once per wish.
void explainUnmatchedWish(const EnclosuresInput& input) {
    const CareState& care = input.care;
    if (care.wishResolution && !care.wishResolution->explanationLetterId && WishEngine::isUnmatched(care))
        if (const std::optional<LocalizedText> unmatched = wishUnmatchedText(input.catalog)) {
            appendParagraph(input.letter, *unmatched);
            input.letter.wishExplanationAt = care.wishResolution->parsedAt;
        }
}

bool carriesTransitNote(const Letter& letter) {
    return letter.companion || letter.friendNote || letter.posteRestante;
}

// A small mishap, on a plain day only.
void addMishap(const EnclosuresInput& input, bool plain) {
    Letter& letter = input.letter;
    if (plain && !carriesTransitNote(letter))
        if (std::optional<LetterMishap> mishap =
                MishapRules::choose(letter, input.journey, input.catalog.mishaps(), input.calendar)) {
            appendParagraph(letter, mishap->texts);
            letter.mishap = std::move(mishap);
        }
}

// A wish come true among the cities reached after it.
void addWishFulfilment(const EnclosuresInput& input) {
    Letter& letter = input.letter;
    const CityCatalog& catalog = input.catalog;
    if (const std::optional<WishFulfillment> fulfilment = WishEngine::fulfillment(
            citiesAfterWish(input.context.arrivalOffsets, letter.arrivals), input.care, catalog)) {
        for (const Language language : allLanguages)
            if (const std::optional<std::string> line =
                    catalog.wishes().fulfillmentLine(*fulfilment, language))
                appendLine(letter, rawValue(language), *line);
        letter.wishFulfillment = fulfilment;
    }
}

// An interaction enclosure, on a letter that carries nothing else of the kind.
void addInteraction(const EnclosuresInput& input, bool plain) {
    Letter& letter = input.letter;
    if (plain && !letter.mishap && !letter.bagCombo && !letter.barter && !carriesTransitNote(letter))
        letter.interaction = LetterInteractionRules::choose(
            letter, input.journey, input.catalog.letterInteractions(), input.catalog, input.calendar);
}

}  // namespace

LocalizedText regularNote(const std::string& cityId, const std::string& petName, const CityCatalog& catalog) {
    const City city = catalog.city(cityId);
    const LocalizedText& note = catalog.regularStamps().note(cityId);
    LocalizedText rendered;
    for (const char* code : languageCodes) {
        const auto found = note.find(code);
        rendered[code] =
            StorySlots::render(found == note.end() ? std::string_view() : std::string_view(found->second),
                               {{"pet", petName}, {"city", nameIn(city.names, code)}});
    }
    return rendered;
}

void echoCarriedItem(const EnclosuresInput& input) {
    Letter& letter = input.letter;
    const DailyLetterContext& context = input.context;
    const JourneyState& journey = input.journey;
    const CityCatalog& catalog = input.catalog;
    if (letter.bagCombo || letter.barter) {
        letter.itemEcho.reset();
        return;
    }
    const auto day = journey.days.find(letter.date);
    const bool hinted = !letter.arrivals.empty() && day != journey.days.end() &&
                        day->second.arrivalDepartureHint && letter.carriedItem &&
                        day->second.arrivalDepartureHint->itemId == *letter.carriedItem;
    if (hinted) {
        letter.itemEcho = day->second.arrivalDepartureHint->echo;
        return;
    }
    if (!letter.carriedItem || context.usedItems.contains(*letter.carriedItem))
        return;
    // A bag item's lines are scenes on the ground (a stool set up beside a street painter): a letter written
    // in the air or at sea does not tell them.
    if (letter.arrivals.empty() && letter.transitTargetId &&
        (letter.terrain == TransitTerrain::air || letter.terrain == TransitTerrain::sea))
        return;
    // A thing for travel abroad has nothing to say in the home's own country: a phrasebook stays
    // shut in Melbourne for a pet from Sydney, and opens on a road that leads abroad.
    const std::string& place = letter.transitTargetId ? *letter.transitTargetId : letter.cityId;
    const Item* item = context.tripItems.find(*letter.carriedItem);
    if (item && item->abroad.value_or(false) &&
        catalog.city(place).countryCode == catalog.city(journey.homeCityId).countryCode)
        item = nullptr;
    if (!item)
        return;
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

std::vector<LocalizedText> transitNoteTexts(const Letter& letter) {
    std::vector<LocalizedText> texts;
    if (letter.companion)
        texts.push_back(letter.companion->texts);
    if (letter.friendNote)
        texts.push_back(letter.friendNote->texts);
    if (letter.posteRestante)
        texts.push_back(letter.posteRestante->texts);
    return texts;
}

bool isPlainDay(const Letter& letter, bool promiseDue) {
    return !promiseDue && !letter.replyArc && !hasRevisit(letter) && !letter.festivalVisits;
}

std::vector<std::string> citiesAfterWish(const std::vector<std::int64_t>& offsets,
                                         const std::vector<std::string>& arrivals) {
    std::vector<std::string> cities;
    for (const std::int64_t offset : offsets)
        if (offset >= 0 && static_cast<std::size_t>(offset) < arrivals.size())
            cities.push_back(arrivals[static_cast<std::size_t>(offset)]);
    return cities;
}

void addEnclosures(const EnclosuresInput& input) {
    Letter& letter = input.letter;
    const std::optional<Story>& mainStory = input.context.mainStory;
    appendUsageNotes(letter);
    const std::vector<std::string> newRegulars = addNewRegulars(input);
    addReplyArc(input);
    // An echo of an earlier meeting in this city.
    const std::optional<LocalizedText> revisitNote =
        EncounterEchoes::revisitNote(letter, input.journey, input.catalog);
    if (revisitNote)
        appendParagraph(letter, *revisitNote);
    addBagChemistry(input);
    markCarriedItem(input);
    echoCarriedItem(input);
    dropSouvenir(input);
    addTransitMail(input);
    // The day's ride lines.
    VehicleMail::append(letter, VehicleMail::rideMoment(input.journey, letter, input.catalog));
    explainUnmatchedWish(input);
    const bool plain = isPlainDay(letter, input.context.promiseDue);
    addMishap(input, plain);
    addWishFulfilment(input);

    // Last year's note, unless the letter already looks back.
    if (!revisitNote && newRegulars.empty())
        letter.lastYearNote =
            MemoryLetterRules::lastYearNote(letter, input.journey, input.care, input.catalog, input.calendar);
    addInteraction(input, plain);

    // A short note from the road.
    if (mainStory) {
        const bool extraParagraph = !newRegulars.empty() || revisitNote.has_value();
        if (TransitShortNotes::isEligible(letter, *mainStory, extraParagraph))
            TransitShortNotes::write(
                TransitShortNotes::WriteInput{letter, input.journey, input.catalog, input.calendar});
    }
}

}  // namespace roam::CareEngine
