/*
 * Finds what the item carried in a letter brings about in the cities where the letter arrives: a
 * newly found combo, or a barter of a gift from the bag. Both searches go through the arrivals in
 * order, stop at the first city whose conditions hold on the letter's date, and only return their
 * find without recording it.
 */
#include "RoamCore/Rules/Road/BagChemistryRules.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"

#include <algorithm>
#include <set>

namespace roam::BagChemistryRules {

std::optional<BagComboFind> combo(const Letter& letter, const JourneyState& journey, const CareState& care,
                                  const std::optional<BagChemistryContent>& content,
                                  const CityCatalog& catalog) {
    if (!content || !letter.carriedItem || letter.arrivals.empty())
        return std::nullopt;
    // Collects the combos already found, from the care state and from the journey's letters, so
    // that none of them is returned again.
    std::set<std::string> found;
    if (care.foundCombos)
        found.insert(care.foundCombos->begin(), care.foundCombos->end());
    for (const std::size_t position :
         journey.letterIndex().positionsWith(journey, LetterIndex::Part::bagCombo, letter.id))
        found.insert(journey.letters[position].bagCombo->id);

    for (const std::string& arrival : letter.arrivals) {
        const City city = catalog.city(arrival);
        const BagChemistryContent::Combo* best = nullptr;
        for (const BagChemistryContent::Combo& candidate : content->combos) {
            if (candidate.item != *letter.carriedItem || found.contains(candidate.id) ||
                !candidate.when.matches(city, letter.date))
                continue;
            // The smallest id wins, which makes the result independent of the order in the
            // content. Ids compare as text, so "c10" comes before "c2".
            if (best == nullptr || candidate.id < best->id)
                best = &candidate;
        }
        if (best != nullptr)
            return BagComboFind{best->id, *letter.carriedItem, arrival, best->reward, best->texts};
    }
    return std::nullopt;
}

std::optional<BarterSettlement> barter(const Letter& letter, const CareState& care,
                                       const std::optional<BagChemistryContent>& content,
                                       const CityCatalog& catalog) {
    if (!content || !letter.carriedItem)
        return std::nullopt;
    // An absent gift list counts as an empty one, and an item no longer held there cannot be
    // bartered.
    const std::vector<std::string> held = care.bag.gifts.value_or(std::vector<std::string>{});
    if (std::find(held.begin(), held.end(), *letter.carriedItem) == held.end())
        return std::nullopt;
    const BagChemistryContent::Gift* gift = content->gift(*letter.carriedItem);
    if (gift == nullptr)
        return std::nullopt;
    for (const std::string& arrival : letter.arrivals)
        if (gift->barter.when.matches(catalog.city(arrival), letter.date))
            return BarterSettlement{gift->friendId, gift->item, arrival, gift->barter.reward,
                                    gift->barter.texts};
    return std::nullopt;
}

}  // namespace roam::BagChemistryRules
