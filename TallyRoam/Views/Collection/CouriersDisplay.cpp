/*
 * Turns the courier collection into plain strings, numbers and sprites that the page can compare
 * by value and then draw. The collection is walked in display order: sets, common couriers,
 * routes. For each group the slots without an entry are dropped and the remaining entries are
 * worded through the given localization. A group's size is handed down to its cards, so on a route
 * the number on a card and the progress line above it use the same total.
 */
#include "TallyRoam/Views/Collection/CouriersDisplay.hpp"

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Rules/Encounters/CourierCollection.hpp"
#include "TallyRoam/Views/Paper/LetterPhrases.hpp"

namespace roam::app {

namespace {

using CourierCard = CouriersDisplay::Card;
using Section = CouriersDisplay::Section;

// Any kind other than a city is worded as a region, and a region without a label in this language
// falls back to the "city.unknown" text.
std::string placeName(const CourierCollection::Entry::Location& location, const CityCatalog& catalog,
                      const L10n& l10n) {
    if (location.kind == CourierCollection::Entry::Location::Kind::city)
        return l10n.cityName(catalog.city(location.city));
    return LetterComposer::localized(regionLabel(location.region), l10n).value_or(l10n("city.unknown"));
}

// A courier's place in its set, else on its route: "3/8".
std::optional<std::string> numberLine(const CourierSnapshot& courier, std::optional<std::int64_t> groupSize) {
    // The set is tested first, so a courier with both a set and a route shows its place in the
    // set, with the size from its own record rather than groupSize.
    if (courier.set)
        return std::to_string(courier.set->number) + "/" + std::to_string(courier.set->size);
    if (courier.route) {
        // The group's size wins over the total in the courier's record. Number 3 with a groupSize
        // of 8 gives "3/8"; without a groupSize the total recorded for the route's terrain is
        // used.
        const std::int64_t total = groupSize.value_or(courier.route->totals[courier.route->terrain]);
        return std::to_string(courier.route->number) + "/" + std::to_string(total);
    }
    return std::nullopt;
}

CourierCard cardOf(const CourierCollection::Entry& entry, std::optional<std::int64_t> groupSize,
                   const CityCatalog& catalog, const L10n& l10n) {
    const CourierDisplay courier = CourierDisplay::of(entry.courier, l10n);
    return CourierCard{.id = entry.courier.id,
                       .courier = courier,
                       .number = numberLine(entry.courier, groupSize),
                       .metAt = l10n("couriers.metAt", l10n.day(entry.localDate, true),
                                     placeName(entry.location, catalog, l10n)),
                       .letterId = entry.letterID,
                       .openLetterLabel = l10n("couriers.openNamedLetter", courier.name),
                       .sprite = entry.courier.sprite};
}

// Empty slots yield no card but still count in the size: with 8 slots and 2 entries there are two
// cards. Their numbers come from the courier records, not from their position among the cards.
std::vector<CourierCard> cardsOf(const std::vector<CourierCollection::Slot>& slots, std::int64_t size,
                                 const CityCatalog& catalog, const L10n& l10n) {
    std::vector<CourierCard> cards;
    for (const CourierCollection::Slot& slot : slots)
        if (slot.entry)
            cards.push_back(cardOf(*slot.entry, size, catalog, l10n));
    return cards;
}

// The key is put together from the tier's enum text, so each tier needs a text under this prefix.
std::string tierLabel(CourierSnapshot::Tier tier, const L10n& l10n) {
    return l10n("couriers.tier." + std::string(enumText(tier)));
}

}  // namespace

CouriersDisplay CouriersDisplay::make(const CourierCollection& collection, const CityCatalog& catalog,
                                      const L10n& l10n) {
    CouriersDisplay display;
    // False only when there are routes but neither sets nor common couriers. With all three lists
    // empty the first test holds, so the intro stands above the empty message.
    display.showsIntro = collection.routes.empty() || !collection.sets.empty() || !collection.common.empty();
    display.isEmpty = collection.isEmpty();
    // A set without a usable name is titled by its id. A missing theme stays none, and the page
    // then leaves that line out.
    for (const CourierCollection::SetGroup& group : collection.sets)
        display.sections.push_back(
            {.id = group.id,
             .title = LetterComposer::outsideWords(group.names, l10n).value_or(group.id),
             .progress = l10n("couriers.setProgress", tierLabel(group.tier, l10n), group.met, group.size),
             .theme = LetterComposer::outsideWords(group.theme, l10n),
             .cards = cardsOf(group.slots, group.size, catalog, l10n)});
    if (!collection.common.empty()) {
        Section common{
            .id = "common",
            .title = l10n("couriers.tier.common"),
            .progress = l10n("couriers.commonCount", static_cast<std::int64_t>(collection.common.size()))};
        // Common couriers have no group to be counted against, so no size is passed and the
        // progress line above gives just how many there are.
        for (const CourierCollection::Entry& entry : collection.common)
            common.cards.push_back(cardOf(entry, std::nullopt, catalog, l10n));
        display.sections.push_back(std::move(common));
    }
    display.showsRouteHeading = !collection.routes.empty();
    for (const CourierCollection::RouteGroup& group : collection.routes) {
        // A terrain with no courier met gets no section, rather than a heading over an empty grid.
        if (group.met < 1)
            continue;
        display.routes.push_back({.id = std::string(enumText(group.terrain)),
                                  .title = l10n(group.terrain == TransitTerrain::sea ? "couriers.route.sea"
                                                                                     : "couriers.route.land"),
                                  .progress = l10n("couriers.route.progress", group.met, group.size),
                                  .cards = cardsOf(group.slots, group.size, catalog, l10n)});
    }
    return display;
}

}  // namespace roam::app
