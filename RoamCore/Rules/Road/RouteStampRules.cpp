#include "RoamCore/Rules/Road/RouteStampRules.hpp"

#include <algorithm>
#include <cmath>

#include "RoamCore/Records/World/TransitMailContentFiles.hpp"
#include "RoamCore/Records/World/WorldMapData.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam::RouteStampRules {

namespace {

using Kind = LetterRouteStamp::Kind;

constexpr int kSeaSampleSteps = 32;
constexpr Kind kPriority[] = {Kind::dateLine, Kind::equator, Kind::halfway, Kind::firstSea};

bool contains(const std::vector<Kind>& kinds, Kind kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The candidates not yet stamped on the letter's trip, in priority order.
std::vector<Kind> unstamped(const std::vector<Kind>& candidates, const Letter& letter,
                            const JourneyState& journey) {
    const std::set<Kind> stamped = stampedKinds(letter.tripNumber, journey);
    std::vector<Kind> kinds;
    for (const Kind kind : kPriority) {
        if (contains(candidates, kind) && !stamped.contains(kind)) {
            kinds.push_back(kind);
        }
    }
    return kinds;
}

}  // namespace

std::vector<Kind> crossings(const Coordinate& from, const Coordinate& to, double progress) {
    const Coordinate reached = from.greatCirclePoint(to, progress);
    std::vector<Kind> kinds;
    // Longitudes stay within ±180, so a jump of more than half the globe means the 180th meridian
    // was passed; a start on that meridian has no side to leave.
    if (std::abs(from.lon) < 180 && std::abs(reached.lon - from.lon) > 180) {
        kinds.push_back(Kind::dateLine);
    }
    if ((from.lat < 0 && reached.lat > 0) || (from.lat > 0 && reached.lat < 0)) {
        kinds.push_back(Kind::equator);
    }
    return kinds;
}

bool crossesSea(const Coordinate& from, const Coordinate& to, double start, double end) {
    for (int i = 0; i <= kSeaSampleSteps; ++i) {
        const double fraction = start + (end - start) * i / kSeaSampleSteps;
        if (WorldMapData::terrain(from.greatCirclePoint(to, fraction)) == TransitTerrain::sea) {
            return true;
        }
    }
    return false;
}

std::optional<LetterRouteStamp> choose(const Letter& letter, const JourneyState& journey, const City& target,
                                       const RouteStampContent* content, const Calendar& calendar) {
    if (journey.outboundTripKm() < minimumTripKm) {
        return std::nullopt;
    }
    const auto record = journey.days.find(letter.date);
    if (record == journey.days.end() || !record->second.transitLegProgress) {
        return std::nullopt;
    }
    std::vector<Kind> candidates;
    if (usesOutboundRouteMilestones(journey)) {
        candidates = journey.outboundRouteMilestones.value_or(std::vector<Kind>{});
    } else {
        candidates = reachedOnSingleLeg(letter, journey, *record->second.transitLegProgress, calendar);
    }
    return choose(candidates, letter, journey, target, content);
}

std::optional<LetterRouteStamp> choose(const std::vector<Kind>& candidates, const Letter& letter,
                                       const JourneyState& journey, const City& target,
                                       const RouteStampContent* content) {
    if (content == nullptr) {
        return std::nullopt;
    }
    const std::vector<Kind> kinds = unstamped(candidates, letter, journey);
    if (kinds.empty()) {
        return std::nullopt;
    }
    return stamp(kinds.front(), letter, journey, target, *content);
}

std::vector<LetterRouteStamp> chooseAll(const std::vector<Kind>& candidates, const Letter& letter,
                                        const JourneyState& journey, const City& target,
                                        const RouteStampContent* content) {
    std::vector<LetterRouteStamp> stamps;
    if (content == nullptr) {
        return stamps;
    }
    for (const Kind kind : unstamped(candidates, letter, journey)) {
        stamps.push_back(stamp(kind, letter, journey, target, *content));
    }
    return stamps;
}

std::set<Kind> stampedKinds(std::optional<std::int64_t> trip, const JourneyState& journey) {
    std::set<Kind> kinds;
    for (const Letter& letter : journey.letters) {
        if (letter.tripNumber != trip) {
            continue;
        }
        if (letter.routeStamp) {
            kinds.insert(letter.routeStamp->kind);
        }
        if (letter.extraRouteStamps) {
            for (const LetterRouteStamp& extra : *letter.extraRouteStamps) {
                kinds.insert(extra.kind);
            }
        }
    }
    return kinds;
}

std::vector<Kind> reachedOnSingleLeg(const Letter& letter, const JourneyState& journey, double progress,
                                     const Calendar& calendar) {
    std::vector<Kind> kinds = crossings(journey.legFrom(), journey.legTo(), progress);
    if (progress >= 0.5) {
        kinds.push_back(Kind::halfway);
    }
    // Only the positions recorded at the end of each day of this phase count.
    const std::string since = DayKey::string(journey.phaseSince, calendar);
    for (auto it = journey.days.lower_bound(since); it != journey.days.end() && it->first <= letter.date;
         ++it) {
        const std::optional<double>& dayProgress = it->second.transitLegProgress;
        if (dayProgress && WorldMapData::terrain(journey.legFrom().greatCirclePoint(
                               journey.legTo(), *dayProgress)) == TransitTerrain::sea) {
            kinds.push_back(Kind::firstSea);
            break;
        }
    }
    return kinds;
}

LetterRouteStamp stamp(Kind kind, const Letter& letter, const JourneyState& journey, const City& target,
                       const RouteStampContent& content) {
    std::vector<const RouteStampContent::Entry*> entries;
    for (const RouteStampContent::Entry& entry : content.stamps) {
        if (entry.kind == kind) {
            entries.push_back(&entry);
        }
    }
    LetterRouteStamp result{kind, {}};
    const std::uint64_t draw = SplitMix64::firstOutput(
        SplitMix64::value(stampTextSalt) ^ seedKey(journey.seed, static_cast<std::uint64_t>(letter.id)));
    const std::optional<std::size_t> index = guardedPick(draw, entries.size());
    if (!index) {
        return result;
    }
    result.texts = TransitMailContent::render(entries[*index]->texts, target, "target", "");
    return result;
}

}  // namespace roam::RouteStampRules
