#pragma once

// Reads every letter of a run the way a reader with a map would, against what the journey itself did
// that day: where the pet was at each scan, the day's records and the catalog. It watches a mail
// simulation from the outside (each scan's journey, each day's end) and then checks the letters:
//
//     LetterTruth truth(catalog, "Mochi");
//     simulation.run(truth.dayHook(), truth.syncHook(simulation.calendar()));
//     for (const LetterTruth::Finding& finding : truth.check(simulation.journey(), simulation.calendar())) …
//
// Each finding names the rule it breaks:
//   title          the titled city is not one the pet reached, stayed in or headed for that day
//   bodyCity       the body names a city the pet was not in, not headed for and not on the way to
//   earlierStops   a city told as an earlier stop of the day is not one the pet reached that day
//   distance       an arrival letter's kilometres fall short of the straight line it covered
//   rideDistance   a ride line's kilometres exceed the letter's
//   rideMode       a ride line names a vehicle that did not carry the pet that day, or one of another mode
//   landRide       a ride line names a road vehicle that boarded on a walk across the sea
//   groundLeg      a walk over land or a train between two cities that no land or fixed link joins (a
//                  day's finding, whatever its letters tell)
//   placeTag       a story written for a kind of place (the coast, an island…) told in a city without it
//   home           a postcard or reunion letter that speaks of home while the pet is away
//   weeklySpan     a weekly letter that does not cover seven days, or leaves a day between two letters
//   festivalDay    a festival letter dated outside its festival
//   slot           a slot left unfilled or filled with nothing
//   person         English that mixes the pet's name with "I" in the pet's own words, or Chinese that
//                  names the pet beside 我 anywhere in one letter
//   figures        a share of 0 % listed, a comparison in the thousands of percent, an extreme told as a
//                  ratio (ten times a usual day, a week 300% further), "100% less" of a day or week that
//                  moved, or a good week of next to no road
//   quotes         a quotation left open, or two kinds of quotation mark or apostrophe in one letter
//   hour           a morning, an afternoon or an evening told of a city the pet was not in at that hour
//                  of the day, a whole afternoon it did not spend there, a place of daytime hours (a
//                  teahouse, a photo studio, a museum) visited in a city it saw only at night, or "dawn to
//                  dark" on a short day
//   first          a first time told of a city the pet had already reached before
//   abroad         a foreign tongue, foreign coins or another clock told inside the home's own country
//   landscape      a ride or stamp line's land (dunes and camels, snow) where the day's route has none
//   climate        frost, snow, willows or wheat within 15° of the equator, or a season the city's
//                  latitude and hemisphere do not have that month
//   homeAway       the desk or the drawer at home told on a day the pet was away all day
//   festivalPlace  a festival letter naming, in either language, a city the pet was not in that day, or a
//                  home outside China told the customs of the Chinese festival calendar or a saying told
//                  as its custom
//   flightKm       a day of flight told in km the pet did not travel
//   percent        a percentage in the thousands anywhere in a letter
//   mainland       Taiwan, Hong Kong or Macao told as a country, a capital or with a national flag, or
//                  short of their mainland forms; Chinese prose in "km", "1 遍" and the like
//   pronoun        a companion of an earlier letter told of as "she" or "he" before it is named
//   pasted         a fact pasted as a term and its definition, two sentences in the pet's voice
//   slips          small wording slips: a doubled "the", a capital mid-sentence, a country without its "the"
//   inland         docks, a harbour, a sea wall or the waves told of a city the catalog has inland, in
//                  any letter (a friend's greeting too), in either language
//   ownCountry     a line for abroad told inside the home's own country: a letter that "comes from" a
//                  city "in" the country, a local paper the pet could not follow on a road at home
//   size           "only a small dot on the map" (只是一个小点) of a city of 800,000 people or more, or a
//                  capital (the catalog's tiers 1 to 3, counted from the gazetteer's population)
//   festivalKept   a festival of some countries or cities told from a city abroad that keeps none of it
//   light          a story or a ride's line that needs a light (the dark, a sunrise, the sun up) told where
//                  the sky did not give it: the sun's elevation over the city at the arrival the scans
//                  saw, over the landing of a flight or crossing, or over the pet on its road, at the
//                  scan that boarded the ride;
//                  or a road line (scenery, incident, station, the day's road clue) told of a day on
//                  which the pet, moving between any two scans, stood under no sky that gives it
//   closingEcho    a weekly closing told again within 60 days
//   comparisonEcho a weekly comparison told again within 60 days, its figures aside
//   shortEcho      a whole short letter told again within 60 days
//   dayFigures     a figure that disagrees with the days it sums: a day's km other than its record's, a
//                  comparison with a usual day (the median km of the last fourteen days with usage) that
//                  the day's km does not bear out, a week's km, its change on the week before or its
//                  longest day other than its days give
//   serialHome     a serial chapter of a harbour told to a home off the coast, of a desert or mountains
//                  told to a home more than 500 km from any city the catalog tags so, or of a night train
//                  told to a home no railway reaches
//   moments        a letter on the move that tells one moment of the trip twice (two descents) or out of
//                  order (a look ahead after the landing, the sea still around after "until we docked"),
//                  by the moments its lines are tagged with; the trip under way may take several lines
//   nights         a letter on the move with more than one line that says it is night
//   ownClock       a city's clock note told to a reader whose own clock shows the same time that day
//   below          a line of what lies under a flight or a crossing (a river below, islands on the sea, open
//                  ocean) told of a day none of whose routes the land mask gives it: the legs the pet was
//                  on at its scans for a road line, the segment the ride served for a ride's line

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Letters/LetterText.hpp"
#include "RoamCore/Records/World/Coordinate.hpp"
#include "RoamCore/Records/World/RouteBelow.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Sky.hpp"
#include "RoamCore/Support/TravelMoment.hpp"
#include "tools/support/Letters/MailFixture.hpp"

namespace roam::test {

class LetterTruth {
  public:
    struct Finding {
        std::string rule;
        std::string date;
        std::int64_t letterId = 0;
        std::string detail;
    };

    LetterTruth(const CityCatalog& catalog, std::string petName);

    // Hooks for MailSimulation::run.
    fixtures::MailSimulation::DayHook dayHook();
    std::function<void(const JourneyState& before, const JourneyState& after, Instant now)> syncHook(
        const Calendar& calendar);

    // Every finding over the journey's letters, in the order of the letters.
    std::vector<Finding> check(const JourneyState& journey, const Calendar& calendar) const;

    // Findings counted by rule, every rule present (zero when clean).
    static std::map<std::string, int> countByRule(const std::vector<Finding>& findings);
    static const std::vector<std::string>& rules();

  private:
    // What the pet did on one day, as the scans saw it.
    struct Day {
        Coordinate start;  // where the pet stood when the day began
        bool started = false;
        bool startedPending = false;        // waiting to set off: a departure the day step dates back
        bool startUnseen = false;           // the first scan's road ran over two legs: no start seen
        std::vector<Coordinate> positions;  // after each scan, in order
        std::vector<bool> homeAt;           // whether the pet was home after each scan
        std::set<std::string> cities;       // current, target and arrival cities seen that day
        // The legs (leg start, leg end) the pet was under way on that day.
        std::set<std::pair<std::string, std::string>> legs;
        bool homeAtEnd = false;
        struct Scan {
            double hour = 0;       // local hour of the scan, with its minutes
            std::string cityId;    // the city the pet stood in, empty while under way
            bool arrival = false;  // the moment the pet reached the city
            Instant at;
        };
        // After each scan, and at the moment of each arrival: a pet passing through a city between two
        // scans still stood in it when it arrived.
        std::vector<Scan> scans;
        std::set<std::string> waterRides;  // vehicles that boarded that day on a walk across water
        // Ground legs the pet went along that day between cities no land joins: "from to to by walk".
        std::set<std::string> groundCrossings;
        // The scans that gave the day a ride's line: between which moments the ride boarded (the usage
        // that moved the pet came in then, the scan sees only its sum), under which sky's place, and
        // which vehicle.
        struct RideLine {
            Instant from;
            Instant to;
            Coordinate place;
            std::string vehicleId;
            std::optional<double> heading = std::nullopt;  // the ride's course, which a sunrise ahead needs
            std::pair<Coordinate, Coordinate> route = {};  // the segment it served, or the leg of the road
        };
        std::vector<RideLine> rideLines;
        // The scans between which the pet moved on its road, and where it stood at either end: its road
        // lines may tell any of those skies.
        struct Move {
            Instant from;
            Instant to;
            Coordinate start;
            Coordinate end;
        };
        std::vector<Move> moves;
        // The legs the pet was on at the day's scans, from end to end: what lay under its road.
        std::vector<std::pair<Coordinate, Coordinate>> routes;
    };

    // The city a pet of the journey standing at `at` is in by the letters' own edge rule (home when
    // home; under way, the nearer end of the leg when it is at that city's edge), empty on the open road.
    std::string edgeCity(const JourneyState& journey, const Coordinate& at) const;
    // The city the pet is within `withinKm` of (home when home; under way, the nearer end of the leg),
    // empty when none is that near.
    std::string nearCity(const JourneyState& journey, double withinKm) const;
    // Where the pet stood when `day` began, for the day's first scan: before the scan, unless the scan
    // first closed the day before with road of its own; then today's road so far back along the leg the
    // scan left the pet on (home, when it is home again), or none when that road began on an earlier leg.
    static std::optional<Coordinate> dayStart(const JourneyState& before, const JourneyState& after,
                                              const std::string& day);
    // Whether a boat carried the pet on the day: the road's ride or the scheduled one the day's record
    // names (a mail boat across a strait is the latter, whatever the road on either shore rode), or a boat
    // whose line a scan saw given, though a flight boarded later that day took the record's place.
    bool boatCarried(const JourneyState& journey, const std::string& date) const;
    // Notes the leg the journey is under way on, if any.
    static void addLeg(Day& day, const JourneyState& journey);
    // Notes a vehicle that boarded between the two scans on a walk across water.
    void addWaterRide(Day& day, const JourneyState& before, const JourneyState& after,
                      const std::string& key) const;
    // Notes a ground leg the scan moved the pet along between two cities that no land joins.
    void addGroundLeg(Day& day, const JourneyState& before, const JourneyState& after) const;
    // Notes the ride's line a scan gave the day, where and when its sky is read.
    void addRideLine(Day& day, const JourneyState& before, const JourneyState& after, const std::string& key,
                     Instant from, Instant to) const;
    void observe(const JourneyState& before, const JourneyState& after, const std::string& day, double hour,
                 Instant now, const Calendar& calendar);

    using Add = std::function<void(const char* rule, const Letter& letter, std::string detail)>;
    // The rule on the light a told line needs.
    void checkLight(const Letter& letter, const Day* day, const Add& add) const;
    // The rule on the light a road line of a letter on the move needs (its scenery, incident, station).
    void checkRoadLight(const Letter& letter, const Day* day, const Add& add) const;
    // The rule on what lies below: a line of the view under a flight or a crossing told of a day none of
    // whose routes has it.
    void checkBelow(const Letter& letter, const Day* day, const JourneyState& journey, const Add& add) const;
    // The rule on railways: a road line of platforms and trains told on the way to a city no railway
    // reaches.
    void checkRailway(const Letter& letter, const Add& add) const;
    using NamesLongestFirst = std::vector<std::pair<const std::string*, const std::vector<std::string>*>>;
    // Reads the cities `text` names, longest names first, each blanked once read so that "Santiago de
    // Compostela" is not also Santiago: `named` hears each name told as a city of its own, not as a part of
    // a word or of a place's name ("Victoria Park"). In Chinese, which sets no space between words, a
    // longer name read first (a city's, or a country's, which comes with no cities) keeps its pieces.
    static void readCities(
        std::string& text, const NamesLongestFirst& names, bool chinese,
        const std::function<void(const std::string& name, const std::vector<std::string>& ids)>& named);
    // The rules on place words: the sea told of an inland city, a line for abroad told inside the home's
    // own country, and a size word the city's population does not fit; the names read in English and in
    // Chinese (`zhNames`).
    void checkPlace(const Letter& letter, const LetterText& en, const LetterText& zh,
                    const JourneyState& journey, const NamesLongestFirst& names,
                    const NamesLongestFirst& zhNames, const Add& add) const;
    // The rule on festivals where they are kept: a festival of some countries told from a city of
    // another.
    void checkFestivalKept(const Letter& letter, const JourneyState& journey, const Add& add) const;
    // The rules on what a letter tells of the hour, the first time, abroad, the land outside the window,
    // home, festivals, figures and mainland usage.
    void checkTold(const Letter& letter, const LetterText& en, const LetterText& zh,
                   const JourneyState& journey, const Day* day, const DayRecord* record,
                   const std::set<std::string>& reachedBefore,
                   const std::optional<std::string>& firstLetterCity, const NamesLongestFirst& names,
                   const NamesLongestFirst& zhNames, const Add& add) const;

    // The rule on figures that disagree with the days they sum.
    static void checkDayFigures(const Letter& letter, const LetterText& en, const JourneyState& journey,
                                const Calendar& calendar, const Add& add);
    // The rule on serial chapters whose land the reader's home does not have.
    void checkSerialHome(const Letter& letter, const LetterText& en, const JourneyState& journey,
                         const Add& add) const;
    // Notes a line that tells a moment of the trip, by the words every telling of it shares.
    void addMomentLine(const std::string& english, TravelMoment moment);
    // The rule on a clock note of a city on the reader's own clock.
    void checkOwnClock(const Letter& letter, const JourneyState& journey, const Calendar& calendar,
                       const Add& add) const;
    // The rule on moments of the trip told twice or out of order.
    void checkMoments(const Letter& letter, const LetterText& en, const Add& add) const;
    // The rule on a letter on the move that says it is night more than once.
    void checkNights(const Letter& letter, const LetterText& en, const Add& add) const;
    // The rule on words told again too soon.
    static void checkEchoes(const JourneyState& journey, const Calendar& calendar, const Add& add);

    const CityCatalog& catalog_;
    std::string petName_;
    std::map<std::string, Day> days_;
    std::map<std::string, Sky::Need> storyLights_;                 // the stories that need a light, by id
    std::vector<std::pair<LocalizedText, Sky::Need>> roadLights_;  // the road lines that need a light
    std::vector<LocalizedText> railwayLines_;                      // the road lines that need a railway
    std::vector<std::pair<LocalizedText, RouteBelow::Need>> belowLines_;  // the road lines of a view below
    std::set<std::string> railwayStories_;                                // the stories that need a railway
    std::vector<std::pair<std::string, Sky::Need>>
        clueLights_;  // the road clues that need a light, in English
    std::vector<std::pair<std::string, TravelMoment>>
        momentLines_;                      // the lines that tell a moment, in English
    std::vector<std::string> nightLines_;  // the road lines and stories that say it is night, in English
    std::map<std::string, std::vector<std::optional<Sky::Need>>> chapterLights_;  // companions', by line
    std::set<std::string> seaCompanions_;  // the lines of companions met at sea
    std::optional<Instant> lastScan_;
};

}  // namespace roam::test
