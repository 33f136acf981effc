#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Records/Festivals/FestivalContent.hpp"
#include "RoamCore/Records/Road/FestivalVisit.hpp"
#include "RoamCore/Records/Road/Story.hpp"
#include "RoamCore/Records/Road/StoryLibrary.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Records/World/SkyPlace.hpp"

namespace roam {
class CityCatalog;
}  // namespace roam

namespace roam::CareEngine {

// Everything the story choice weighs for one letter. The references must outlive the call.
// The local hours of the letter's day the pet spent in a city it reached that day; 0 <= from <= to <= 24.
struct StayHours {
    double from = 0;
    double to = 24;
    // The moment the pet reached the city, whose sky a story's light needs.
    std::optional<Instant> arrival = std::nullopt;
    bool operator==(const StayHours&) const = default;
};

// What the earlier arrivals in a city told, summed up in the order they came: how many there were,
// what the latest told, and for each story the place of its latest telling among them and the day of
// the latest letter that told it. Summed up rather than listed, so a city the pet has come home to a
// thousand times weighs no more than one it saw twice.
struct ArrivalsTold {
    struct Telling {
        std::size_t times = 0;
        std::size_t lastAt = 0;                 // the place of the latest telling, from 0
        std::optional<std::int64_t> latestDay;  // days since 1970; none while no telling letter had a day key
        bool operator==(const Telling&) const = default;
    };
    std::size_t count = 0;                                // the arrivals, those that told nothing among them
    std::string last;                                     // what the latest arrival told; empty for nothing
    std::map<std::string, Telling, std::less<>> stories;  // an empty id for the arrivals that told nothing
    std::set<std::string> notes;  // the city notes its letters recorded: notebook notes' and facts' ids

    // One more arrival, telling `storyId` (empty for nothing) in a letter of `day`.
    void add(const std::string& storyId, std::optional<std::int64_t> day);
    bool empty() const { return count == 0; }
    // The arrivals of `storyIds`, oldest first, in letters without a day.
    static ArrivalsTold of(const std::vector<std::string>& storyIds);
    bool operator==(const ArrivalsTold&) const = default;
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
    // What the earlier arrivals in the letter's city told. An arrival letter tells each of the city's
    // own stories once; once all are told, it tells one again only after an arrival that said
    // something else, and then the one told longest ago, and not within a year of its last telling.
    ArrivalsTold toldOnArrivals;
    std::set<std::string> toldLately;  // of those, the stories told in the year before the letter
    // An arrival's hours in the city; none on the road or where the arrival's time is not known, and
    // then no story that needs a time of day is told.
    std::optional<StayHours> stay;
    std::set<std::string> toldInSixtyDays;  // the stories of the sixty days before the letter: avoided
                                            // when possible, before `recent`
    std::string homeCountry;                // of the pet's home: a phrasebook's story is told abroad only
    std::set<std::string> barred;           // never told: notes told in the city before, or not news here
    // Where and when the pet moved on a day on the road: a road story that needs a light is told only
    // under one of these skies. None on a letter with arrivals.
    std::vector<SkyPlace> roadSkies = {};
};

// The one story that best fits the letter: a kept promise, a festival, a revisit, the wish, the
// carried item, today's conditions, then the plain stories of the city and of the road. The same
// input always gives the same story; none when nothing fits.
std::optional<Story> choose(const ChoiceInput& input);

// The steps of the choice whose results decide it.

// For a wish for food: the city's own stories that serve a menu or tell one of its food facts.
std::vector<const Story*> foodStories(const std::vector<const Story*>& stories, const City& city);

// Of tiers in order of preference, the untold stories of the first tier holding one not told in this
// letter yet; else the whole first tier holding any. None when every tier is empty.
std::vector<const Story*> firstTier(const std::vector<std::vector<const Story*>>& tiers,
                                    const std::set<std::string>& toldInLetter);

// The stories not in `avoid`, unless none is left: then all of them.
std::vector<const Story*> passOver(std::vector<const Story*> stories, const std::set<std::string>& avoid);

struct ConditionInput {
    const Letter& letter;
    const CareState& care;
    const City& city;
    std::optional<std::int64_t> month;  // 1…12; absent for a date that is not a day key
    const FestivalContent& festivals;
    std::optional<StayHours> stay;
    bool cityStory = false;                // the story is the city's own, written for the year of that place
    std::vector<SkyPlace> roadSkies = {};  // a road letter's day of moves, read without a stay
    // Whether a railway carries passengers where the letter is: at its city, or on the road over land
    // between the city left and the one aimed for.
    bool railway = false;
};

// A city's own notebook note ("From my notebook in Porto: …"), whose id carries "-note-": a fact of the
// place rather than a story of the visit.
bool isNotebookNote(const Story& story);

// The kind of a note the atlas wrote ("clock", "daylight", "people"…), the last word of its id after
// "-note-atlas-"; none for a note a writer wrote by hand.
std::optional<std::string> noteKind(const std::string& storyId);

// Whether every present requirement holds for the letter in that city and month.
bool satisfies(const Story::Requirements& requirements, const ConditionInput& input);

// The festival the story shows in that city on that day, when it names one that is on there.
std::optional<FestivalVisit> festivalVisit(const Story& story, const std::string& cityId,
                                           const std::string& date, const CityCatalog& catalog);

}  // namespace roam::CareEngine
