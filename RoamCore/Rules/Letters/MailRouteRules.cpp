/*
 * Decides which serial chapter a reader gets next and when, and finds the letters that finished a
 * route. `routesForHome` narrows the content with `fitsHome`, and `next` walks the list it is
 * given in order, so the order of the content is the order of telling. Nothing is stored here:
 * progress is worked out on each call from the delivered chapters or from the journey's letters.
 */
#include "RoamCore/Rules/Letters/MailRouteRules.hpp"

#include "RoamCore/Records/World/Railways.hpp"

#include <algorithm>
#include <set>
#include <string>

namespace roam {

namespace MailRouteRules {

// The latest chapter is found by its day count, not its position, so `delivered` may come in any
// order. The wait runs from the actual delivery: after chapters at 7 and 15 the next is due at 22,
// not 21.
bool isDue(std::int64_t companionDays, std::span<const CareState::MailRouteChapter> delivered) {
    std::int64_t last = 0;
    for (const CareState::MailRouteChapter& chapter : delivered)
        last = std::max(last, chapter.companionDays);
    return companionDays >= last + companionDaysPerChapter;
}

bool fitsHome(const MailRouteContent::Route& route, const City& home, const CityCatalog& catalog) {
    if (route.railway && !Railways::runsAt(home))
        return false;
    if (!route.homeNear)
        return true;
    const MailRouteContent::Route::HomeNear& near = *route.homeNear;
    const auto tagged = [&](const City& city) {
        return std::any_of(near.tags.begin(), near.tags.end(), [&](const std::string& tag) {
            return std::find(city.tags.begin(), city.tags.end(), tag) != city.tags.end();
        });
    };
    if (tagged(home))
        return true;
    // Without a positive radius only the home's own tags count, and those have just failed.
    if (near.withinKm <= 0)
        return false;
    return std::any_of(catalog.all().begin(), catalog.all().end(), [&](const City& city) {
        return tagged(city) && home.coordinate().distanceKm(city.coordinate()) <= near.withinKm;
    });
}

std::vector<MailRouteContent::Route> routesForHome(std::span<const MailRouteContent::Route> routes,
                                                   const City& home, const CityCatalog& catalog,
                                                   std::span<const CareState::MailRouteChapter> delivered) {
    std::vector<MailRouteContent::Route> told;
    for (const MailRouteContent::Route& route : routes) {
        // One delivered chapter is enough to keep a route, even if the reader's home no longer
        // fits it.
        const bool begun = std::any_of(delivered.begin(), delivered.end(),
                                       [&](const auto& chapter) { return chapter.routeId == route.id; });
        if (begun || fitsHome(route, home, catalog))
            told.push_back(route);
    }
    return told;
}

// The result points into `routes`, so the caller must keep that storage alive while using it. With
// chapters 1 and 3 delivered it gives 2; a route without chapters is passed over.
std::optional<NextChapter> next(std::span<const MailRouteContent::Route> routes,
                                std::span<const CareState::MailRouteChapter> delivered) {
    for (const MailRouteContent::Route& route : routes) {
        std::set<std::int64_t> done;
        for (const CareState::MailRouteChapter& chapter : delivered)
            if (chapter.routeId == route.id)
                done.insert(chapter.chapter);
        const auto count = static_cast<std::int64_t>(route.chapters.size());
        for (std::int64_t number = 1; number <= count; ++number)
            if (!done.contains(number))
                return NextChapter{&route, number};
    }
    return std::nullopt;
}

}  // namespace MailRouteRules

std::vector<Letter> repairedMailRouteLetters(const JourneyState& journey, Instant deliveredBy) {
    std::vector<const Letter*> finals;
    for (const Letter& letter : journey.letters)
        if (letter.kind == Letter::Kind::serial && letter.deliverAt <= deliveredBy &&
            letter.mailRouteSettlement && letter.mailRouteSettlement->completesRoute())
            finals.push_back(&letter);
    // The order by id is what makes the first insert per route below keep the lowest id, whatever
    // order the letters are stored in.
    std::stable_sort(finals.begin(), finals.end(),
                     [](const Letter* a, const Letter* b) { return a->id < b->id; });
    std::vector<Letter> repaired;
    std::set<std::string> routes;
    for (const Letter* letter : finals)
        if (routes.insert(letter->mailRouteSettlement->routeId).second)
            repaired.push_back(*letter);
    return repaired;
}

std::vector<MailRouteSettlement> repairedMailRoutes(const JourneyState& journey, Instant now) {
    std::vector<MailRouteSettlement> settlements;
    // The settlement is present in every letter here, since `repairedMailRouteLetters` takes only
    // letters that have one.
    for (const Letter& letter : repairedMailRouteLetters(journey, now))
        settlements.push_back(*letter.mailRouteSettlement);
    return settlements;
}

}  // namespace roam
