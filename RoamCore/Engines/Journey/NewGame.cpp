/*
 * Checks the pet's name, offers home cities and builds the first pair of saves. The preselection
 * and the replacement for an unusable home id both take the first fit from the same sorted city
 * list, so equal input gives an equal choice. makeSaves settles the rules and the home before it
 * builds the two records, then adds the item, the wish and the bond points to the pet's record.
 */
#include "RoamCore/Engines/Journey/NewGame.hpp"

#include <algorithm>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Care/BondEngine.hpp"
#include "RoamCore/Records/Journey/JourneyError.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::NewGame {

namespace {

// The city part of a zone identifier: "America/Sao_Paulo" → "Sao Paulo".
std::string zoneCityName(std::string_view timeZoneID) {
    // Only the part after the last slash counts, so "America/Argentina/Buenos_Aires" gives "Buenos
    // Aires"; an identifier without a slash is used whole.
    const std::size_t slash = timeZoneID.rfind('/');
    std::string name(slash == std::string_view::npos ? timeZoneID : timeZoneID.substr(slash + 1));
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

}  // namespace

std::string trimmedName(std::string_view name) {
    return text::trimmed(name);
}

std::optional<NameProblem> nameProblem(std::string_view name) {
    const std::string t = trimmedName(name);
    if (t.empty()) {
        return NameProblem::empty;
    }
    // The limit itself is allowed: 12 characters pass and 13 are too long, counted after trimming.
    if (text::graphemeCount(t) > longestName) {
        return NameProblem::tooLong;
    }
    return std::nullopt;
}

std::vector<City> homeCities(const CityCatalog& catalog) {
    std::vector<City> cities = catalog.active();
    std::stable_sort(cities.begin(), cities.end(), [](const City& a, const City& b) {
        return a.tier != b.tier ? a.tier < b.tier : a.id < b.id;
    });
    return cities;
}

std::vector<City> homeCities(const CityCatalog& catalog, std::string_view matching, Language language) {
    return catalog.cities(matching, language, std::nullopt);
}

std::optional<std::string> preselectedHomeCity(const CityCatalog& catalog, std::string_view timeZoneID,
                                               std::optional<std::string_view> region) {
    // The list is sorted by tier and id, so the first match in each loop below is the one of the
    // lowest tier.
    const std::vector<City> candidates = homeCities(catalog);
    const std::string cityName = zoneCityName(timeZoneID);
    for (const City& city : candidates) {
        const auto english = city.names.find("en");
        if (english != city.names.end() &&
            text::equalFolded(english->second, cityName, text::foldCaseAndDiacritics)) {
            return city.id;
        }
    }
    if (region && !region->empty()) {
        for (const City& city : candidates) {
            if (city.countryCode == *region) {
                return city.id;
            }
        }
    }
    // The fallback is offered only when it is a home city: a game must never start from a placeholder.
    for (const City& city : candidates) {
        if (city.id == fallbackHomeCityId) {
            return city.id;
        }
    }
    if (candidates.empty()) {
        return std::nullopt;
    }
    return candidates.front().id;
}

Saves makeSaves(const SavesInput& input) {
    // The names bind to the fields of SavesInput by position, so this list must keep the order in
    // which the struct declares them.
    const auto& [catalog, seed, species, homeCityId, petName, todayItem, logbook, historyMedianKm, firstWish,
                 language, now, calendar, givenStartDate, rules] = input;
    const std::string startDate =
        givenStartDate ? std::string(*givenStartDate) : DayKey::string(now, calendar);
    // Checked before anything is built, because calling an empty std::function would throw
    // std::bad_function_call instead.
    if (!rules.keywordTags || !rules.markCompanion) {
        throw JourneyEngine::JourneyError(JourneyEngine::JourneyError::Kind::missingRules,
                                          "A new game needs the wish and companion-day rules.");
    }
    std::string home;
    if (const auto city = catalog.find(homeCityId); city && city->status == "active") {
        home = city->id;
    } else {
        const std::vector<City> candidates = homeCities(catalog);
        if (candidates.empty()) {
            throw JourneyEngine::JourneyError(JourneyEngine::JourneyError::Kind::missingContent,
                                              "A new game needs a home city, and the catalog offers none.");
        }
        home = candidates.front().id;
    }

    Saves saves{
        JourneyState::newJourney(seed, home, species, startDate, now, logbook, historyMedianKm, catalog),
        CareState(trimmedName(petName), species, startDate, calendar)};
    CareState& care = saves.care;
    care.bag.todayItem = todayItem;

    const std::set<std::string> tags = rules.keywordTags(firstWish, language);
    WishEngine::write(firstWish, tags, {}, {}, {}, now, care, calendar);

    // The companion day is the day of now, which can differ from startDate when the caller gives
    // one.
    const std::string today = DayKey::string(now, calendar);
    // Bond points are given only for a newly marked day, and an item of the day earns the care
    // points on top.
    if (rules.markCompanion(today, care, calendar)) {
        BondState bond;
        BondEngine::record(BondSource::companionDay, today, bond);
        if (todayItem) {
            BondEngine::record(BondSource::care, today, bond);
        }
        care.bond = bond;
    }
    return saves;
}

}  // namespace roam::NewGame
