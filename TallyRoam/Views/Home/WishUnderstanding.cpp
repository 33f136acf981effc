#include "TallyRoam/Views/Home/WishUnderstanding.hpp"

#include <algorithm>
#include <vector>

#include "RoamCore/Content/Journey/DestinationPicker.hpp"
#include "RoamCore/Content/Journey/ItineraryPlanner.hpp"
#include "RoamCore/Engines/Journey/OutboundTravel.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Engines/Journey/TravelFuel.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Localization/L10nKeys.hpp"

namespace roam::app::WishUnderstanding {

namespace {

constexpr std::size_t recentDays = 14;
// A flight or a boat is never booked for less than this many days.
constexpr std::int64_t longHaulMinimumDays = 2;

template <std::size_t N>
std::string fromTable(const std::array<L10nKeys::Entry, N>& table, const std::string& name, const L10n& l10n) {
    for (const L10nKeys::Entry& entry : table)
        if (entry.name == name)
            return l10n(entry.key);
    return name;
}

std::string joined(const std::vector<std::string>& names, const std::string& separator) {
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty())
            out += separator;
        out += name;
    }
    return out;
}

std::vector<std::string> placeNames(const WishResolution& resolution, const CityCatalog& catalog,
                                    const L10n& l10n) {
    std::vector<std::string> names;
    for (const std::string& id : resolution.cityIds.value_or(std::vector<std::string>{}))
        names.push_back(l10n.cityName(catalog.city(id)));
    for (const std::string& code : resolution.countryCodes.value_or(std::vector<std::string>{})) {
        const std::optional<LocalizedText> country = catalog.countryNames(code);
        names.push_back(l10n.countryName(country ? &*country : nullptr));
    }
    for (const std::string& continent : resolution.continents.value_or(std::vector<std::string>{}))
        names.push_back(fromTable(L10nKeys::continentKeys, continent, l10n));
    return names;
}

std::optional<std::vector<JourneySegment>> currentPlan(const WishTarget& target, const JourneyState& journey,
                                                       const CityCatalog& catalog) {
    using Phase = JourneyState::Phase;
    if (journey.phase != Phase::home && journey.phase != Phase::pending && journey.phase != Phase::outbound)
        return std::nullopt;
    if (!journey.outboundSegments)
        return std::nullopt;
    const std::optional<City> destination = catalog.find(journey.targetCityId);
    if (!destination || !target.matches(*destination))
        return std::nullopt;
    return journey.outboundSegments;
}

}  // namespace

std::optional<Transfer> transfer(const WishTarget& target, const JourneyState& journey, double medianKm,
                                 const CityCatalog& catalog, const L10n& l10n) {
    if (catalog.hubs().empty())
        return std::nullopt;
    std::vector<JourneySegment> plan;
    if (std::optional<std::vector<JourneySegment>> current = currentPlan(target, journey, catalog)) {
        // The trip under way already serves the wish.
        plan = std::move(*current);
        medianKm = journey.outboundMedianKm.value_or(medianKm);
    } else {
        if (target.cityIds.size() != 1 || !target.countryCodes.empty() || !target.continents.empty())
            return std::nullopt;
        const std::optional<City> to = catalog.find(*target.cityIds.begin());
        if (!to)
            return std::nullopt;
        const City home = catalog.city(journey.homeCityId);
        const std::optional<std::string> fromCityId = home.id;
        const std::optional<std::string> fromCountryCode = home.countryCode;
        plan = ItineraryPlanner::plan({.from = journey.homeCoordinate,
                                       .fromCityId = fromCityId,
                                       .fromCountryCode = fromCountryCode,
                                       .to = *to,
                                       .medianKm = medianKm,
                                       .hubs = catalog.hubs(),
                                       .seed = journey.seed,
                                       .tripNumber = journey.tripCount + 1,
                                       .vehicles = catalog.vehicles(),
                                       .catalog = &catalog,
                                       .keepsHubAccess = false});
    }
    const auto ride = std::find_if(plan.begin(), plan.end(),
                                   [](const JourneySegment& s) { return s.mode != JourneySegment::Mode::walk; });
    if (ride == plan.end() || !ride->fromHubId)
        return std::nullopt;
    const auto hub = std::find_if(catalog.hubs().begin(), catalog.hubs().end(),
                                  [&](const JourneyHub& h) { return h.id == *ride->fromHubId; });
    if (hub == catalog.hubs().end())
        return std::nullopt;
    const std::optional<std::string> name = LetterComposer::localized(hub->names, l10n);
    if (!name)
        return std::nullopt;
    std::int64_t days = ItineraryPlanner::estimateUsefulDays(plan, medianKm);
    if (ride->mode != JourneySegment::Mode::train)
        days = std::max(days, longHaulMinimumDays);
    return Transfer{.mode = ride->mode, .hub = *name, .days = days};
}

std::optional<std::string> summary(const CareState& care, const std::optional<JourneyState>& journey, Instant now,
                                   const CityCatalog* catalog, const L10n& l10n, const Calendar& calendar) {
    if (!care.wish || !care.wishResolution || care.wishResolution->fulfilledLetterId)
        return std::nullopt;
    const WishResolution& resolution = *care.wishResolution;
    const std::string separator = l10n("wish.listSeparator");
    if (resolution.hasPlaces() && catalog) {
        const std::string places = joined(placeNames(resolution, *catalog, l10n), separator);
        const WishTarget target = WishEngine::target(care);
        if (!journey)
            return l10n("wish.understood.place", places);
        const std::string today = DayKey::string(now, calendar);
        const double dailyKm = journey->homecoming ? journey->homecoming->medianKm
                                                   : JourneyEngine::recentDailyKm(*journey, today, recentDays);
        if (!DestinationPicker::isLongHaulWish(target, journey->homeCoordinate, journey->homeCityId, journey->route,
                                               dailyKm, *catalog))
            return l10n("wish.understood.place", places);
        const std::optional<Transfer> ride =
            transfer(target, *journey, JourneyEngine::nextTripMedianKm(*journey, today), *catalog, l10n);
        if (!ride)
            return l10n("wish.understood.placeFar", places);
        switch (ride->mode) {
            case JourneySegment::Mode::train:
                return l10n("wish.understood.placeTrain", places, ride->hub, l10n.counted("days", ride->days));
            case JourneySegment::Mode::flight:
                return l10n("wish.understood.placeFlight", places, ride->hub, ride->days);
            default:
                return l10n("wish.understood.placeBoat", places, ride->hub, ride->days);
        }
    }
    if (resolution.tags.empty())
        return l10n("wish.understood.none");
    std::vector<std::string> tags;
    for (const std::string& tag : resolution.tags)
        tags.push_back(fromTable(L10nKeys::wishTagKeys, tag, l10n));
    return l10n("wish.understood.tags", joined(tags, separator));
}

}  // namespace roam::app::WishUnderstanding
