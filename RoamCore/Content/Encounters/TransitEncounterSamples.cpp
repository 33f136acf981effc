/*
 * Builds example transit cards for one day from the catalog's content, with no recorded meeting
 * needed. The delivery and the two region names are worked out once and shared by the cards; then
 * come a sea meeting, a land meeting and the courier cards, in that order. Missing templates, an
 * unusable day or a failed delivery give an empty list, never a partial one. Ids depend on
 * positions alone, so the same input gives the same ids.
 */
#include "RoamCore/Content/Encounters/TransitEncounterSamples.hpp"

#include <cstdio>
#include <map>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Encounters/TransitPhoto.hpp"
#include "RoamCore/Content/Encounters/TransitRegions.hpp"
#include "RoamCore/Records/Encounters/TransitEncounterContent.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/StorySlots.hpp"

namespace roam {

namespace {

// The zero padding fills the twelve digits of a UUID's last group: 3 becomes "000000000003". The
// parse result is dereferenced unchecked, which relies on the number having at most twelve digits.
Uuid sampleId(std::size_t number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%012zu", number);
    return *Uuid::parse("00000000-0000-4000-8000-" + std::string(digits));
}

// Absent names and a missing language both become empty text, so a slot is filled with nothing
// instead of failing.
std::string nameIn(const std::optional<LocalizedText>& names, const std::string& language) {
    if (!names)
        return "";
    const auto found = names->find(language);
    return found == names->end() ? std::string() : found->second;
}

}  // namespace

std::vector<TransitEncounterCard> transitEncounterSamples(const CityCatalog& catalog,
                                                          const TransitEncounterSampleInput& input,
                                                          const Calendar& calendar) {
    const std::optional<TransitEncounterContent>& content = catalog.transitEncounters();
    // Both lists must have an entry, because front() is taken from each further down.
    if (!content || content->sea.empty() || content->land.empty())
        return {};
    const std::optional<Instant> passageDay = DayKey::date(input.day, calendar);
    if (!passageDay)
        return {};
    const std::optional<Instant> nextDay = calendar.addingDays(1, *passageDay);
    if (!nextDay)
        return {};
    const std::optional<StrayLetter::Delivery> delivery =
        StrayLetter::Delivery::received(*nextDay, DeliveryTime{}, calendar);
    if (!delivery)
        return {};

    // This point lies west of the Americas in the North Pacific box, which crosses the 180°
    // meridian; none of the smaller sea boxes holds it.
    const std::optional<LocalizedText> seaRegion =
        TransitRegions::names(Coordinate{.lat = 40, .lon = -160}, TransitTerrain::sea, catalog);
    // Without this city in the catalog the default coordinate is used, and the land region becomes
    // the country of whichever city is nearest to that.
    const std::optional<City> vancouver = catalog.find("vancouver");
    const Coordinate landPoint = vancouver ? vancouver->coordinate() : Coordinate{};
    const std::optional<LocalizedText> landRegion =
        TransitRegions::names(landPoint, TransitTerrain::land, catalog);
    // A region that could not be named becomes an empty map, so the card is still made.
    const auto regionOf = [&](TransitTerrain terrain) {
        const std::optional<LocalizedText>& region = terrain == TransitTerrain::sea ? seaRegion : landRegion;
        return region.value_or(LocalizedText{});
    };

    std::vector<TransitEncounterCard> cards;
    // Appends straight to the list, so the order of the calls is the order of the cards.
    const auto templateCard = [&](std::size_t number, const TransitEncounterContent::Template& chosen,
                                  TransitTerrain terrain) {
        const std::optional<LocalizedText>& region = terrain == TransitTerrain::sea ? seaRegion : landRegion;
        TransitEncounterCard card;
        card.id = sampleId(number);
        card.passageDay = input.day;
        card.partner = input.partner;
        card.region = regionOf(terrain);
        // Each language of the template is rendered with the names in that same language. For "en"
        // on the sea card, the region slot receives "the North Pacific Ocean".
        for (const auto& [language, text] : chosen.texts) {
            const auto traveler = input.traveler.find(language);
            const std::map<std::string, std::string> values{
                {"region", nameIn(region, language)},
                {"traveler", traveler == input.traveler.end() ? std::string() : traveler->second}};
            card.texts[language] = StorySlots::render(text, values);
        }
        card.delivery = *delivery;
        cards.push_back(std::move(card));
    };
    templateCard(0, content->sea.front(), TransitTerrain::sea);
    templateCard(1, content->land.front(), TransitTerrain::land);

    for (std::size_t k = 0; k < input.couriers.size(); ++k) {
        const CourierSnapshot& courier = input.couriers[k];
        // Air routes have to be skipped here, since regionOf treats every terrain but sea as land.
        if (!courier.route || courier.route->terrain == TransitTerrain::air)
            continue;
        const TransitTerrain terrain = courier.route->terrain;
        TransitEncounterCard card;
        // The position counts skipped couriers too, so ids may have gaps: an air courier followed
        // by a sea courier yields one card, with number 3.
        card.id = sampleId(k + 2);
        card.passageDay = input.day;
        // The courier's id goes into the species field and the text of its tier into the stage
        // field.
        card.partner =
            EncounterAppearance{.species = courier.id, .stage = std::string(enumText(courier.tier))};
        card.region = regionOf(terrain);
        card.delivery = *delivery;
        // With no vehicle passed, the pet and the courier stand at columns 40 and 80.
        card.routePhoto = RouteCourierPhoto{
            .courier = courier,
            .rgb = TransitPhoto::render(terrain, input.own, courier.sprite, std::nullopt, catalog.pets()),
        };
        cards.push_back(std::move(card));
    }
    return cards;
}

}  // namespace roam
