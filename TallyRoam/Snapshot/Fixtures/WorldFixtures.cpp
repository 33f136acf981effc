#include "TallyRoam/Snapshot/Fixtures/WorldFixtures.hpp"

#include <algorithm>

#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Records/Care/HomeVisits.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureDays.hpp"

namespace roam::app::Snapshots {

namespace {

using FixtureDays::calendar;
using FixtureDays::keyOf;
using FixtureDays::plusDays;

// A pet of the journey's own species, hatched on its first day.
CareState careFor(const JourneyState& journey, const std::string& petName) {
    return CareState(petName, journey.pet, journey.startDate, calendar());
}

// The identity stages and friend thresholds up to `lastThreshold` count as told, so a run of daily
// mail over many days writes what the fixture is about instead of stage and friendship letters.
void settleMilestones(CareState& care, std::int64_t lastThreshold) {
    care.settledIdentityStages = std::vector<Stage>{Stage::traveler, Stage::veteran, Stage::legend};
    std::vector<std::int64_t> thresholds;
    for (std::int64_t days = 6; days <= lastThreshold; days += 21)
        thresholds.push_back(days);
    care.settledFriendThresholds = std::move(thresholds);
}

// A companion day and the day's mail, for each of `days` days from `start`.
void dailyMail(JourneyState& journey, CareState& care, const CityCatalog& catalog, Instant start,
               std::int64_t days) {
    for (std::int64_t i = 0; i < days; ++i) {
        const std::string key = keyOf(plusDays(start, i));
        CareEngine::markCompanion(std::string_view(key), care, calendar());
        letterPass(journey, care, catalog, key);
    }
}

}  // namespace

FixturePair revisitExamples(const CityCatalog& catalog, Instant now, const std::string& petName) {
    const Instant start = plusDays(now, -3);
    JourneyState journey = freshJourney(catalog, start);
    CareState care = freshCare(catalog, journey, petName);
    care.trailClues = {{"hangzhou", 3}};
    for (std::int64_t d = 1; d <= 2; ++d) {
        // The day step runs at the start of the fixture day; the fuel is the open day's.
        const Instant day = calendar().startOfDay(plusDays(start, d));
        dayStep(journey, catalog, day, 1'000'000, {{"codex", 1'000'000}}, std::nullopt);
        if (journey.letters.empty())
            continue;
        Letter& last = journey.letters.back();
        last.cityId = "hangzhou";
        last.arrivals = {"hangzhou"};
        last.transitTargetId.reset();
        if (const auto record = journey.days.find(last.date); record != journey.days.end())
            record->second.arrivals = {"hangzhou"};
        last.deliverAt = now;
        last.enrichmentDone = true;
    }
    journey.route = {"hangzhou", "hangzhou"};
    journey.tripCount = 2;
    journey.openDate = keyOf(now);
    letterPass(journey, care, catalog);
    care.trailClues["shanghai"] = 2;
    care.trailClues["xian"] = 3;
    care.trailClues["tokyo"] = 0;
    return {std::move(journey), std::move(care)};
}

FixturePair friendExamples(const CityCatalog& catalog, Instant now, const std::string& petName) {
    const Instant start = plusDays(now, -49);
    JourneyState journey = freshJourney(catalog, start);
    CareState care = careFor(journey, petName);
    for (std::int64_t i = 0; i < 48; ++i) {
        const std::string key = keyOf(plusDays(start, i));
        CareEngine::markCompanion(std::string_view(key), care, calendar());
        if (i != 5 && i != 26 && i != 47)
            continue;
        // First at home, then twice with the harbour and Tokyo behind it, where friends are met.
        journey.route = i == 5 ? std::vector<std::string>{} : std::vector<std::string>{"quanzhou", "tokyo"};
        letterPass(journey, care, catalog, key);
    }
    journey.openDate = keyOf(now);
    return {std::move(journey), std::move(care)};
}

std::vector<std::string> visitingFriendIDs(const FixturePair& friends) {
    std::vector<std::string> ids;
    if (!friends.care.metFriends)
        return ids;
    for (const CareState::MetFriend& met : *friends.care.metFriends)
        if (std::ranges::any_of(friends.journey.letters,
                                [&](const Letter& letter) { return letter.id == met.letterId; }))
            ids.push_back(met.id);
    return ids;
}

FriendVisitDates friendVisitDates(const FixturePair& friends, Instant now) {
    FriendVisitDates dates;
    const Calendar days = calendar();
    const std::optional<Instant> noon = days.atTime(now, 12, 0, 0);
    if (!noon)
        return dates;
    const std::vector<std::string> ids = visitingFriendIDs(friends);
    for (std::int64_t k = 0; k < 30 && !(dates.visit && dates.note); ++k) {
        const Instant candidate = plusDays(*noon, k);
        const std::optional<CalendarDay> day = DayKey::parse(keyOf(candidate), days);
        if (!day || !HomeVisits::visitingFriend(friends.journey.seed, *day, ids))
            continue;
        std::optional<Instant>& slot =
            HomeVisits::leavesNote(friends.journey.seed, *day) ? dates.note : dates.visit;
        if (!slot)
            slot = candidate;
    }
    return dates;
}

std::optional<FixturePair> mailRouteExamples(const CityCatalog& catalog, Instant now,
                                             const std::string& petName) {
    const std::vector<MailRouteContent::Route>& routes = catalog.mailRoutes().routes;
    if (routes.empty())
        return std::nullopt;
    const auto days = static_cast<std::int64_t>(7 * routes.front().chapters.size());
    const Instant start = plusDays(now, -days);
    JourneyState journey = freshJourney(catalog, start);
    CareState care = careFor(journey, petName);
    settleMilestones(care, days);
    dailyMail(journey, care, catalog, start, days);
    journey.openDate = keyOf(now);
    return FixturePair{std::move(journey), std::move(care)};
}

FestivalExample festivalExamples(const CityCatalog& catalog, const std::string& petName) {
    const Calendar days = calendar();
    // The fixed keys always parse; the fallbacks only keep the function total.
    const Instant start = DayKey::date("2027-01-22", days).value_or(Instant{});
    JourneyState journey = JourneyState::newJourney(7, "shanghai", std::nullopt, "2027-01-22", start,
                                                    std::nullopt, std::nullopt, catalog);
    CareState care = careFor(journey, petName);
    settleMilestones(care, 400);
    // A festival's letter is written on its first day spent together and arrives the next morning: the
    // days run into the Spring Festival's first, 2027-02-06, and the clock stands on the morning after.
    dailyMail(journey, care, catalog, start, 16);
    const Instant after = DayKey::date("2027-02-07", days).value_or(start);
    const Instant now = days.atTime(after, 10, 0, 0).value_or(after);
    journey.openDate = "2027-02-07";
    return {std::move(journey), std::move(care), now};
}

CompanionVoiceExample companionVoiceExample(const CityCatalog& catalog, Instant evening,
                                            const std::string& petName) {
    const Calendar days = calendar();
    const Instant start = plusDays(evening, -35);
    JourneyState journey = freshJourney(catalog, start);
    journey.openDate = keyOf(evening);
    CareState care = careFor(journey, petName);
    for (std::int64_t i = 0; i < 35; ++i)
        CareEngine::markCompanion(plusDays(start, i), care, days);
    care.habits.talkative = 100;
    CareEngine::writeIdentityPreview(
        journey, care, catalog,
        {.at = plusDays(evening, -1), .calendar = days, .deliveryTime = DeliveryTime::standard});
    return {std::move(journey), std::move(care)};
}

}  // namespace roam::app::Snapshots
