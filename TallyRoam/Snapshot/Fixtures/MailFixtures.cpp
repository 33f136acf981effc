/*
 * Builds sample mail out of the content catalog and a given moment, keeping nothing between calls.
 * For stray letters, the result of straySample feeds strayReplyExample, whose dated copy
 * strayReplyEdit writes into a journey and settles there. For meetings between cities,
 * transitExamples makes two couriers and four cards, and transitLetters spreads those cards over
 * copies of one letter, relying on their order. Missing content comes back as an empty optional or
 * as a text naming the lacking piece, so callers test the result before using it.
 */
#include "TallyRoam/Snapshot/Fixtures/MailFixtures.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "RoamCore/Content/Encounters/TransitEncounterSamples.hpp"
#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Records/Journey/DeliveryTime.hpp"
#include "RoamCore/Records/Journey/JourneyError.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Uuid.hpp"
#include "TallyRoam/Flows/Hub/StrayLetterClaimFlow.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureDays.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"

namespace roam::app::Snapshots {

namespace {

// Far above any id a journey hands out, and below the encounter and courier postcards' ids.
constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
// The four ids must differ from one another: the letters that carry them are copies of a single
// letter and would otherwise share its id.
constexpr std::int64_t seaPostcardID = largest - 20;
constexpr std::int64_t routeCourierID = largest - 21;
constexpr std::int64_t landPostcardID = largest - 22;
constexpr std::int64_t penPalLetterID = largest - 23;

// In seconds, the unit Instant::advanced takes. Pen pal times are therefore exact multiples of 24
// hours, while the other dates here go through the calendar.
constexpr double day = 86400;
constexpr std::int64_t routeTotal = 6;  // route couriers of each terrain

// Shared by the encounter samples, the pen pal relationship and the greeting card, so that one and
// the same pet appears in all of them.
const EncounterAppearance partnerLook{.species = "snail", .stage = "juvenile"};

using FixtureDays::calendar;
using FixtureDays::keyOf;

// The optional is dereferenced unchecked, so a text that is no UUID would be undefined behaviour.
// Pass fixed texts, not input.
Uuid fixtureUuid(const std::string& text) {
    // Fixed texts of the canonical form: parsing cannot fail.
    return *Uuid::parse(text);
}

}  // namespace

std::optional<StrayLetter> straySample(const CityCatalog& catalog, Instant now) {
    // The samples are asked for by the day key of `now`, which ties the result to the day rather
    // than to the hour.
    std::vector<StrayLetter> samples = catalog.straySamples(keyOf(now));
    if (samples.empty())
        return std::nullopt;
    return std::move(samples.front());
}

// Works on a copy, so the caller's sample keeps its dates. With `now` on 10 June, the reply falls
// on 9 June and the finding and forwarding on 7 June, two days before the reply. A date the
// calendar cannot give ends in nullopt.
std::optional<StrayReplyExample> strayReplyExample(const StrayLetter& sample, Instant now) {
    const std::optional<Instant> replied = calendar().addingDays(-1, now);
    if (!replied)
        return std::nullopt;
    const std::optional<Instant> found = calendar().addingDays(-2, *replied);
    if (!found)
        return std::nullopt;
    StrayLetter letter = sample;
    letter.replyDate = keyOf(*replied);
    letter.foundDate = keyOf(*found);
    letter.forwardedDate = keyOf(*found);
    return StrayReplyExample{.replyMoment = *replied, .letter = std::move(letter)};
}

// The order of steps matters: the reply day is cleared first, then the daily letter is moved onto
// it, and settling comes last so that it works on the finished mail. Moving the letter before
// clearing would erase it again.
void strayReplyEdit(JourneyState& journey, const StrayReplyExample& reply, bool attached) {
    const Calendar days = calendar();
    const std::string replyDay = keyOf(reply.replyMoment);
    journey.strayLetters = std::vector<StrayLetter>{reply.letter};
    // Compares day keys, not instants, so a letter delivered at any hour of the reply day goes.
    std::erase_if(journey.letters,
                  [&](const Letter& letter) { return DayKey::string(letter.deliverAt, days) == replyDay; });
    if (attached) {
        // Searches what the clearing left over. A journey without a remaining daily letter goes on
        // unattached.
        const auto daily = std::ranges::find(journey.letters, Letter::Kind::daily, &Letter::kind);
        if (daily != journey.letters.end())
            daily->deliverAt = reply.replyMoment;
    }
    if (const std::optional<CalendarDay> settled = DayKey::parse(replyDay, days))
        CareEngine::settleStrayReplies(
            journey, {.date = *settled, .calendar = days, .deliveryTime = DeliveryTime::standard});
}

BuiltTransit transitExamples(const CityCatalog& catalog, Instant now) {
    // Makes the failed result: no examples and a text for the caller. Couriers already built when
    // a later check fails are dropped with the local examples.
    const auto lacking = [](std::string what) {
        return BuiltTransit{.examples = std::nullopt, .missing = std::move(what)};
    };
    // The couriers are the first two pets besides the user's own, whatever order the content lists
    // them in.
    const EncounterAppearance own = ownLook(catalog);
    // Pointers let the sort reorder the pets without moving whole definitions.
    std::vector<const PetDefinition*> pets;
    for (const PetDefinition& pet : catalog.pets().all())
        if (pet.id.rawValue != own.species)
            pets.push_back(&pet);
    // Sorted by id because the first two positions decide which pet goes to sea and which by land.
    std::ranges::stable_sort(pets, {}, [](const PetDefinition* pet) { return pet->id.rawValue; });
    if (pets.size() < 2)
        return lacking("two pets besides \"" + own.species + "\"");

    struct Route {
        TransitTerrain terrain;
        const char* name;
        std::int64_t number;
    };
    // Sea stands before land, and the loop pairs routes[i] with pets[i]: the lowest id becomes
    // courier 2 of 6 at sea, the next one courier 5 of 6 on land. Swapping the entries also swaps
    // the sample cards that transitLetters picks by index.
    static constexpr std::array routes{Route{TransitTerrain::sea, "sea", 2},
                                       Route{TransitTerrain::land, "land", 5}};
    TransitExamples examples;
    for (std::size_t i = 0; i < routes.size(); ++i) {
        const PetDefinition& pet = *pets[i];
        // Checked before the intro takes the front quirk, which an empty list does not have.
        if (pet.quirks.empty())
            return lacking("a quirk of the pet \"" + pet.id.rawValue + "\"");
        examples.couriers.push_back(
            {.id = std::string("fixture-route-") + routes[i].name,
             .tier = CourierSnapshot::Tier::route,
             .names = pet.names,
             .intro = pet.quirks.front(),
             .sprite = pet.juvenile,
             .set = std::nullopt,
             .route = CourierSnapshot::RouteSlot{.terrain = routes[i].terrain,
                                                 .number = routes[i].number,
                                                 .totals = {.sea = routeTotal, .land = routeTotal}}});
    }

    const std::optional<Instant> yesterday = calendar().addingDays(-1, now);
    if (!yesterday)
        return lacking("the day before today");
    examples.samples =
        transitEncounterSamples(catalog,
                                {.day = keyOf(*yesterday),
                                 .own = own,
                                 .partner = partnerLook,
                                 .traveler = StrayLetterClaimFlow::strayTravelerNames(partnerLook),
                                 .couriers = examples.couriers},
                                calendar());
    // Two meetings and one card for each courier.
    if (examples.samples.size() != 4)
        return lacking("transit-encounter content");
    return {.examples = std::move(examples), .missing = {}};
}

std::optional<TransitLetters> transitLetters(const CityCatalog& catalog, Instant now,
                                             const TransitExamples& examples) {
    // Declared outside the try block so that the journey outlives it. JourneyError becomes
    // nullopt; other exceptions pass through to the caller.
    std::optional<JourneyState> journey;
    try {
        journey = freshJourney(catalog, now);
    } catch (
        const JourneyEngine::JourneyError&) {  // content without a pet, or a day the calendar cannot name
        return std::nullopt;
    }
    // The count is tested again because the examples come from the caller and the indexes 0 to 3
    // are read below.
    if (journey->letters.empty() || examples.samples.size() != 4)
        return std::nullopt;
    const std::vector<TransitEncounterCard>& samples = examples.samples;

    // Every letter starts from the fresh journey's first one. The sea postcard is finished first
    // and then serves as the pattern for the others.
    TransitLetters built{.sea = journey->letters.front(),
                         .courier = {},
                         .land = {},
                         .penPal = {},
                         .relationship = {.id = fixtureUuid("00000000-0000-4000-8000-0000000000a1"),
                                          .appearance = partnerLook,
                                          .yourTurn = true,
                                          .sendAfter = std::nullopt,
                                          .endedAt = std::nullopt,
                                          .sourceLetterId = std::nullopt,
                                          .sourcePassageId = std::nullopt},
                         .cards = {}};
    built.sea.id = seaPostcardID;
    // Sample order is sea meeting, land meeting, sea courier, land courier. The sea postcard takes
    // 0 and 2, the courier's letter 3 and the land postcard 1, so each card is used once.
    built.sea.transitEncounterCards = std::vector<TransitEncounterCard>{samples[0], samples[2]};
    built.courier = built.sea;
    built.courier.id = routeCourierID;
    built.courier.kind = Letter::Kind::stray;
    built.courier.transitEncounterCards = std::vector<TransitEncounterCard>{samples[3]};
    // Copied from the sea postcard rather than from the courier's letter, whose kind has been
    // changed to stray.
    built.land = built.sea;
    built.land.id = landPostcardID;
    built.land.transitEncounterCards = std::vector<TransitEncounterCard>{samples[1]};

    // The pen pal's greeting from Lisbon came yesterday; the reply to Kyoto is still the user's own.
    struct CardPlan {
        PenPalCategory category;
        const char* city;
        EncounterAppearance appearance;
        double sentDaysAgo;
        std::optional<double> receivedDaysAgo;
    };
    // Days count back from `now`: the greeting was sent three days ago and received one day ago,
    // while the second card has no time of receipt.
    const std::array plans{CardPlan{PenPalCategory::greeting, "lisbon", partnerLook, 3, 1},
                           CardPlan{PenPalCategory::road, "kyoto", ownLook(catalog), 2, std::nullopt}};
    const LocalizedText traveler = StrayLetterClaimFlow::strayTravelerNames(partnerLook);
    for (std::size_t position = 0; position < plans.size(); ++position) {
        const CardPlan& plan = plans[position];
        // The position supplies the last digit of the UUID: "…b" plus "0" makes the full 36
        // characters. An eleventh plan would append "10" and break the form that fixtureUuid
        // depends on.
        const Uuid id = fixtureUuid("00000000-0000-4000-8000-0000000000b" + std::to_string(position));
        const City city = catalog.city(plan.city);
        // A plan without a text is skipped on its own; the other card is still made, so `cards`
        // may hold fewer than two.
        const std::optional<LocalizedText> texts =
            catalog.penPalText(id, plan.category, city.names, traveler);
        if (!texts)
            continue;
        std::optional<Instant> received;
        if (plan.receivedDaysAgo)
            received = now.advanced(-*plan.receivedDaysAgo * day);
        std::optional<PenPalCard> card = PenPalCard::make({.id = id,
                                                           .relationshipId = built.relationship.id,
                                                           .category = plan.category,
                                                           .cityId = city.id,
                                                           .cityNames = city.names,
                                                           .appearance = plan.appearance,
                                                           .texts = *texts,
                                                           .sentAt = now.advanced(-plan.sentDaysAgo * day),
                                                           .receivedAt = received,
                                                           .deliveryTime = DeliveryTime::standard,
                                                           .calendar = calendar()});
        if (card)
            built.cards.push_back(std::move(*card));
    }

    // Another copy of the sea postcard, whose encounter cards have to be removed so that the pen
    // pal's letter shows none.
    built.penPal = built.sea;
    built.penPal.id = penPalLetterID;
    built.penPal.transitEncounterCards.reset();
    std::vector<PenPalCard> delivered;
    // Copies rather than moves, since `cards` must keep the whole relationship after the letter
    // has taken the incoming part.
    std::ranges::copy_if(built.cards, std::back_inserter(delivered),
                         [](const PenPalCard& card) { return card.isIncoming(); });
    built.penPal.penPalCards = std::move(delivered);
    return built;
}

}  // namespace roam::app::Snapshots
