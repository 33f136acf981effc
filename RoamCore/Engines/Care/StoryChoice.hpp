#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Festivals/FestivalContent.hpp"
#include "RoamCore/Records/Road/FestivalVisit.hpp"
#include "RoamCore/Records/Road/Story.hpp"
#include "RoamCore/Records/Road/StoryLibrary.hpp"
#include "RoamCore/Records/World/City.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::CareEngine {

// Everything the story choice weighs for one letter. The references must outlive the call.
// The local hours of the letter's day the pet spent in a city it reached that day; 0 <= from <= to <= 24.
struct StayHours {
    double from = 0;
    double to = 24;
    bool operator==(const StayHours&) const = default;
};

struct ChoiceInput {
    const Letter& letter;
    const CareState& care;
    const StoryLibrary& stories;  // the stories available on this trip
    const CityCatalog& catalog;   // cities and festivals
    std::set<std::string> wishTags;
    bool fulfillsWish = false;  // wish stories come early
    std::optional<StoryReply> dueReply;
    std::optional<std::string> replyCityId;  // the city of the answered letter
    bool itemTrigger = false;                // the carried item may trigger its story
    std::set<std::string> recent;            // avoided when possible
    std::uint32_t seed = 0;
    bool hasPriorStay = false;
    bool allowRevisit = false;
    bool sponsorContentEnabled = false;
    std::set<std::string> toldInLetter;  // avoided
    std::set<std::string> toldOnTrip;    // avoided when possible
    JourneyState::ToldFestivalVisits festivalsTold;
    // What the earlier arrivals in the letter's city told, oldest first: a story id, or an empty text
    // where an arrival told none. An arrival letter tells each of the city's own stories once; once
    // all are told, it tells one again only after an arrival that said something else, and then the
    // one told longest ago, and not within sixty days of its last telling.
    std::vector<std::string> toldOnArrivals;
    std::set<std::string> toldLately;  // of those, the stories told in the sixty days before the letter
    // An arrival's hours in the city; none on the road or where the arrival's time is not known, and
    // then no story that needs a time of day is told.
    std::optional<StayHours> stay;
    std::set<std::string> toldInSixtyDays;  // the stories of the sixty days before the letter: avoided
                                            // when possible, before `recent`
};

// The one story that best fits the letter: a kept promise, a festival, a revisit, the wish, the
// carried item, today's conditions, then the plain stories of the city and of the road. The same
// input always gives the same story; none when nothing fits.
std::optional<Story> choose(const ChoiceInput& input);

struct ConditionInput {
    const Letter& letter;
    const CareState& care;
    const City& city;
    std::optional<std::int64_t> month;  // 1…12; absent for a date that is not a day key
    const FestivalContent& festivals;
    std::optional<StayHours> stay;
};

// A city's own notebook note ("From my notebook in Porto: …"), whose id carries "-note-": a fact of the
// place rather than a story of the visit.
bool isNotebookNote(const Story& story);

// Whether every present requirement holds for the letter in that city and month.
bool satisfies(const Story::Requirements& requirements, const ConditionInput& input);

// The festival the story shows in that city on that day, when it names one that is on there.
std::optional<FestivalVisit> festivalVisit(const Story& story, const std::string& cityId,
                                           const std::string& date, const CityCatalog& catalog);

}  // namespace roam::CareEngine
