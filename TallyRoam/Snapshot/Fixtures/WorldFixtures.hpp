#pragma once

// The journeys of what the pet meets on the road, as snapshot mode shows them: a trip back to a city
// already visited, the friends met over seven weeks, a serial mail route told a chapter a week, a
// festival at the turn of the lunar year and the identity preview after five weeks together. Each runs
// the real journey and care engines from "shanghai" with seed 7; the same catalog, time and name give
// the same state.
//
//     const FixturePair friends = Snapshots::friendExamples(catalog, model.now(), model.petName());
//     const FriendVisitDates dates = Snapshots::friendVisitDates(friends, model.now());

#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"

namespace roam::app::Snapshots {

// Two heavy days from "shanghai", each last letter moved to "hangzhou", a route that holds "hangzhou"
// twice and trail clues toward four cities' stories, one of them still at none.
FixturePair revisitExamples(const CityCatalog& catalog, Instant now, const std::string& petName);

// Forty-eight companion days ending yesterday; the daily mail ran on three of them, at home and twice
// with "quanzhou" and "tokyo" on the route, so that the friends come as the mail decides.
FixturePair friendExamples(const CityCatalog& catalog, Instant now, const std::string& petName);

// The friends a home visit can bring: those met whose meeting letter is in the journey, in the order
// the pet met them.
std::vector<std::string> visitingFriendIDs(const FixturePair& friends);

struct FriendVisitDates {
    std::optional<Instant> visit;  // a friend visits and leaves no note
    std::optional<Instant> note;   // a friend visits and a note is left
};
// The first of the thirty days from noon of `now`'s day on which a friend visits without a note, and
// the first on which one visits and a note is left.
FriendVisitDates friendVisitDates(const FixturePair& friends, Instant now);

// Seven days for each chapter of the first mail route, the daily mail run on each; none without a route.
std::optional<FixturePair> mailRouteExamples(const CityCatalog& catalog, Instant now,
                                             const std::string& petName);

struct FestivalExample {
    JourneyState journey;
    CareState care;
    Instant now;  // 10:00 on the day after the last
};
// Sixteen days from 2027-01-22 to the Spring Festival's first day with the daily mail run on each,
// whatever the day of the run, and the festival's letter delivered; the identity stages and friend
// thresholds are settled already, so the milestones leave the festival its day.
FestivalExample festivalExamples(const CityCatalog& catalog, const std::string& petName);

struct CompanionVoiceExample {
    JourneyState journey;
    CareState care;
};
// Thirty-five companion days ending the day before `evening`, a talkative pet, and the identity preview
// written the day before.
CompanionVoiceExample companionVoiceExample(const CityCatalog& catalog, Instant evening,
                                            const std::string& petName);

}  // namespace roam::app::Snapshots
