#pragma once

// When the next mail-route chapter is due and which one it is. A chapter comes every seven companion
// days, counted across all routes; routes are served in content order and a lost chapter is written
// again before later ones.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/MailRouteContent.hpp"
#include "RoamCore/Records/Letters/MailRouteSettlement.hpp"
#include "RoamCore/Support/Instant.hpp"

namespace roam {

namespace MailRouteRules {

inline constexpr std::int64_t companionDaysPerChapter = 7;

// Whether the count has reached seven days past the latest chapter (0 before the first).
bool isDue(std::int64_t companionDays, std::span<const CareState::MailRouteChapter> delivered);

struct NextChapter {
    const MailRouteContent::Route* route = nullptr;  // points into the routes asked
    std::int64_t chapter = 0;                        // from 1
};

// Whether the route may be told to a reader at `home`: a railway reaches the home if the route runs on
// one, and its home condition holds (a city of the catalog with one of its tags near enough, the home
// itself included), or it has none.
bool fitsHome(const MailRouteContent::Route& route, const City& home, const CityCatalog& catalog);
// The routes told to a reader at `home`, in content order: those that fit it, and those already begun
// (a reader who has a route's first chapters is told its end).
std::vector<MailRouteContent::Route> routesForHome(std::span<const MailRouteContent::Route> routes,
                                                   const City& home, const CityCatalog& catalog,
                                                   std::span<const CareState::MailRouteChapter> delivered);

// The lowest chapter not yet delivered of the first route that has one; none when all are complete.
std::optional<NextChapter> next(std::span<const MailRouteContent::Route> routes,
                                std::span<const CareState::MailRouteChapter> delivered);

}  // namespace MailRouteRules

// The serial letters that completed a route and were delivered by `deliveredBy`, the lowest letter
// id of each route, in letter id order.
std::vector<Letter> repairedMailRouteLetters(const JourneyState& journey, Instant deliveredBy);
// Their settlements, in the same order.
std::vector<MailRouteSettlement> repairedMailRoutes(const JourneyState& journey, Instant now);

}  // namespace roam
