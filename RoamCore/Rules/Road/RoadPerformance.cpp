#include "RoamCore/Rules/Road/RoadPerformance.hpp"

#include <algorithm>
#include <set>

#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/NumberText.hpp"
#include "RoamCore/Support/Random.hpp"

namespace roam::RoadPerformances {

namespace {

constexpr std::uint64_t kCatDaySalt = 0x4C0618B2E8F175D3ULL;
constexpr std::uint64_t kSnackSalt = 0x1FC6D56181C5ECD7ULL;

std::uint64_t dailyDraw(std::uint32_t seed, std::string_view day, std::string_view cityId,
                        std::uint64_t salt) {
    const std::string text = std::string(day) + ":" + std::string(cityId);
    const std::uint32_t hash = fnv1a32(text);
    return SplitMix64::firstOutput(salt ^ ((static_cast<std::uint64_t>(seed) << 32) + hash));
}

}  // namespace

bool isCatDay(std::uint32_t seed, std::string_view day) {
    return dailyDraw(seed, day, "", kCatDaySalt) % 3 == 0;
}

std::optional<RoadPerformance> onStage(std::uint32_t seed, std::string_view day, JourneyPhase phase,
                                       const std::optional<std::string>& arrivalDay) {
    switch (phase) {
        case JourneyPhase::home:
        case JourneyPhase::pending:
            return std::nullopt;
        case JourneyPhase::staying:
            return arrivalDay == day ? std::optional(RoadPerformance::snack) : std::nullopt;
        case JourneyPhase::outbound:
        case JourneyPhase::returning:
            return isCatDay(seed, day) ? std::optional(RoadPerformance::cat) : std::nullopt;
    }
    return std::nullopt;
}

Instant snackTime(Instant arrivedAt, const Calendar& calendar) {
    const Instant later = arrivedAt.advanced(120);
    return DayKey::string(later, calendar) == DayKey::string(arrivedAt, calendar) ? later : arrivedAt;
}

Snack snack(std::uint32_t seed, std::string_view day, const City& city, const RoadSnackContent& content) {
    const auto found = content.byCountry.find(city.countryCode);
    if (found == content.byCountry.end())
        return Snack{};
    const std::optional<std::size_t> index =
        guardedPick(dailyDraw(seed, day, city.id, kSnackSalt), found->second.size());
    if (!index)
        return Snack{};
    return Snack{found->second[*index]};
}

std::string snackCitiesKey(const JourneyState& journey) {
    return "roadSnackCities." + std::to_string(journey.seed) + "." + journey.pet.rawValue + "." +
           journey.startDate;
}

std::optional<Recap> recap(std::string_view day, const RecapInput& input) {
    const JourneyState& journey = input.journey;
    const auto record = journey.days.find(std::string(day));
    std::optional<std::string> arrivalCity;
    if (record != journey.days.end() && !record->second.arrivals.empty())
        arrivalCity = record->second.arrivals.front();
    if (!arrivalCity)
        for (const Letter* letter : input.letters)
            if (!letter->arrivals.empty()) {
                arrivalCity = letter->arrivals.front();
                break;
            }
    std::optional<std::string> snackCity = input.snackCityID ? input.snackCityID : arrivalCity;

    bool roadDay = arrivalCity.has_value();
    if (!roadDay && record != journey.days.end())
        roadDay = record->second.transitLegProgress.has_value() || record->second.returnedHome.has_value();
    if (!roadDay)
        roadDay = day == journey.startDate ||
                  std::any_of(input.letters.begin(), input.letters.end(), [](const Letter* letter) {
                      return letter->kind == Letter::Kind::departure || letter->isOutboundTransit == true;
                  });

    bool catExcluded = false;
    if (input.excluding != nullptr && input.excluding->date == day && input.excluding->shortNote) {
        if (*input.excluding->shortNote == TransitShortNote::cat)
            catExcluded = true;
        if (*input.excluding->shortNote == TransitShortNote::snack)
            snackCity.reset();
    }
    const bool cat = roadDay && !catExcluded && isCatDay(journey.seed, day);
    if (!cat && !snackCity)
        return std::nullopt;
    return Recap{std::string(day), cat, snackCity};
}

std::vector<Recap> recaps(const Letter& letter, const JourneyState& journey, Instant now,
                          const Calendar& calendar, const std::map<std::string, std::string>& snackCities) {
    if (letter.kind != Letter::Kind::daily || letter.deliverAt > now)
        return {};
    const std::string letterDay = DayKey::string(letter.deliverAt, calendar);

    std::optional<Instant> latest;
    for (const Letter& other : journey.letters) {
        const bool earlier = other.kind == Letter::Kind::daily &&
                             (other.deliverAt < letter.deliverAt ||
                              (other.deliverAt == letter.deliverAt && other.id < letter.id));
        if (earlier && (!latest || other.deliverAt > *latest))
            latest = other.deliverAt;
    }
    const std::string fromDay = latest ? DayKey::string(*latest, calendar) : journey.startDate;
    if (!(fromDay < letterDay))
        return {};
    const auto inRange = [&](const std::string& day) { return fromDay <= day && day < letterDay; };

    std::map<std::string, std::vector<const Letter*>> byDay;
    for (const Letter& other : journey.letters)
        if ((other.kind == Letter::Kind::daily || other.kind == Letter::Kind::departure) &&
            inRange(other.date))
            byDay[other.date].push_back(&other);

    // The days in the range that have a record, a letter or a snack show, and the start; both maps are
    // keyed by day, so only the range is walked, however long the journey.
    std::set<std::string> candidates;  // ascending as strings
    for (auto it = journey.days.lower_bound(fromDay); it != journey.days.end() && it->first < letterDay; ++it)
        candidates.insert(it->first);
    for (const auto& [day, letters] : byDay)
        candidates.insert(day);
    for (auto it = snackCities.lower_bound(fromDay); it != snackCities.end() && it->first < letterDay; ++it)
        candidates.insert(it->first);
    if (inRange(journey.startDate))
        candidates.insert(journey.startDate);

    std::vector<Recap> out;
    static const std::vector<const Letter*> none;
    for (const std::string& day : candidates) {
        const auto letters = byDay.find(day);
        const auto remembered = snackCities.find(day);
        const std::optional<Recap> found = recap(
            day,
            RecapInput{journey, letters == byDay.end() ? none : letters->second, &letter,
                       remembered == snackCities.end() ? std::nullopt : std::optional(remembered->second)});
        if (found)
            out.push_back(*found);
    }
    return out;
}

}  // namespace roam::RoadPerformances
