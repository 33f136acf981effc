// Every letter of a run read against what the journey did: two seeds and two homes (one outside
// China), each day through the day step, the mail workflow, the saves and a reload. The run is short
// by default; TALLYROAM_LONG_RUNS=1 (scripts/test --long) makes each one two years.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Sky.hpp"
#include "tools/support/Letters/LetterTruth.hpp"
#include "tools/support/Letters/MailFixture.hpp"

namespace roam {
namespace {

using test::LetterTruth;

struct TruthRun {
    std::uint32_t seed;
    const char* home;
    const char* zone;
    double usageScale = 1.0;  // 1.33 a heavy user (~578 M tokens a day), 0.23 a middle one, 0.03 a light one
    bool longOnly = false;    // run only under TALLYROAM_LONG_RUNS=1
};

void PrintTo(const TruthRun& run, std::ostream* out) {
    *out << run.home << " seed " << run.seed << " usage " << run.usageScale;
}

bool longRuns() {
    const char* value = std::getenv("TALLYROAM_LONG_RUNS");
    return value != nullptr && std::string(value) == "1";
}

int runDays() {
    return longRuns() ? 730 : 150;
}

std::string listed(const std::vector<LetterTruth::Finding>& findings) {
    std::string text;
    for (std::size_t at = 0; at < findings.size() && at < 25; ++at)
        text += findings[at].rule + "  " + findings[at].date + "  #" + std::to_string(findings[at].letterId) +
                "  " + findings[at].detail + "\n";
    return text;
}

class LettersTellTheTruth : public testing::TestWithParam<TruthRun> {};

TEST_P(LettersTellTheTruth, EveryLetterFitsTheJourneysOwnRecords) {
    const TruthRun run = GetParam();
    if (run.longOnly && !longRuns())
        GTEST_SKIP() << "a two-year run of scripts/test --long";
    fixtures::MailSimulationOptions options;
    options.journey.usageScale = run.usageScale;
    options.journey.seed = run.seed;
    options.journey.startCityId = run.home;
    options.journey.timeZone = run.zone;
    options.journey.days = runDays();
    const test::ScratchFolder scratch;
    options.saveFolder = scratch.path() / "data";
    fixtures::MailSimulation simulation(test::bundledCatalog(), options);
    LetterTruth truth(test::bundledCatalog(), simulation.care().petName);
    simulation.run(truth.dayHook(), truth.syncHook(simulation.calendar()));

    ASSERT_GT(simulation.journey().letters.size(), static_cast<std::size_t>(options.journey.days / 3));
    std::vector<LetterTruth::Finding> findings = truth.check(simulation.journey(), simulation.calendar());
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << listed(findings);
}

INSTANTIATE_TEST_SUITE_P(TwoSeedsTwoHomes, LettersTellTheTruth,
                         testing::Values(TruthRun{20250101, "shanghai", "Asia/Shanghai"},
                                         TruthRun{7, "shanghai", "Asia/Shanghai"},
                                         TruthRun{20250101, "lisbon", "Europe/Lisbon"},
                                         TruthRun{7, "lisbon", "Europe/Lisbon"}),
                         [](const testing::TestParamInfo<TruthRun>& info) {
                             return std::string(info.param.home) + "Seed" + std::to_string(info.param.seed);
                         });

// Five homes on four continents, each at a light, a middle and a heavy usage: two years each.
std::vector<TruthRun> fiveHomesThreeUsages() {
    const TruthRun homes[] = {{1, "q8686", "Asia/Shanghai"},
                              {1, "q1490", "Asia/Tokyo"},
                              {1, "q597", "Europe/Lisbon"},
                              {1, "Q60", "America/New_York"},
                              {1, "Q1486", "America/Argentina/Buenos_Aires"}};
    std::vector<TruthRun> runs;
    for (const TruthRun& home : homes)
        for (const double scale : {0.03, 0.23, 1.33})
            runs.push_back({home.seed, home.home, home.zone, scale, true});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(FiveHomesThreeUsages, LettersTellTheTruth, testing::ValuesIn(fiveHomesThreeUsages()),
                         [](const testing::TestParamInfo<TruthRun>& info) {
                             const char* usage = info.param.usageScale < 0.1   ? "Light"
                                                 : info.param.usageScale < 1.0 ? "Middle"
                                                                               : "Heavy";
                             return std::string(info.param.home) + usage;
                         });

// The checks are not empty: each fault planted in a clean run is found under its own rule.
TEST(LetterTruth, AFaultPlantedInACleanRunIsFoundUnderItsRule) {
    fixtures::MailSimulation simulation(test::bundledCatalog(),
                                        fixtures::MailSimulationOptions::inMemory(100));
    LetterTruth truth(test::bundledCatalog(), simulation.care().petName);
    simulation.run(truth.dayHook(), truth.syncHook(simulation.calendar()));
    const JourneyState& clean = simulation.journey();
    std::set<std::pair<std::string, std::int64_t>> baseline;
    for (const LetterTruth::Finding& finding : truth.check(clean, simulation.calendar()))
        baseline.insert({finding.rule, finding.letterId});

    // The first letter that fits and that the clean run finds nothing wrong with under `rule`.
    const char* rule = "";
    const auto firstLetter = [&](JourneyState& journey,
                                 const std::function<bool(const Letter&)>& fits) -> Letter* {
        for (Letter& letter : journey.letters)
            if (fits(letter) && !baseline.contains({rule, letter.id}))
                return &letter;
        return nullptr;
    };
    const auto arrival = [](const Letter& letter) {
        return letter.kind == Letter::Kind::daily && !letter.transitTargetId && !letter.arrivals.empty() &&
               letter.texts && !letter.shortNote;
    };

    // The first fitting letter told in English as `text`, its day made `km` long when given.
    const auto told = [&](JourneyState& journey, const std::function<bool(const Letter&)>& fits,
                          const char* text, std::optional<double> km = std::nullopt) -> Letter* {
        Letter* letter = firstLetter(journey, fits);
        if (letter != nullptr) {
            (*letter->texts)["en"] = text;
            if (km)
                letter->travelledKm = *km;
        }
        return letter;
    };

    // Arrival letters of one city a day, reached that day at `hour` or later.
    const auto arrivedFrom = [&](const JourneyState& journey, double hour) {
        return [&journey, hour, &arrival, &simulation](const Letter& l) {
            const Calendar& calendar = simulation.calendar();
            const auto day = journey.days.find(l.date);
            if (!arrival(l) || l.arrivals.size() != 1 || day == journey.days.end() ||
                day->second.arrivals != l.arrivals || !day->second.arrivalTimes ||
                day->second.arrivalTimes->size() != 1 || !day->second.arrivalTimes->front())
                return false;
            const Instant reached = *day->second.arrivalTimes->front();
            const DateParts parts = calendar.parts(reached);
            return DayKey::string(reached, calendar) == l.date && parts.hour + parts.minute / 60.0 >= hour;
        };
    };

    // A line of travel abroad told in an arrival letter from a city of the home's own country.
    const auto toldAtHome = [&](JourneyState& journey, const char* line) {
        const std::string homeCountry = test::bundledCatalog().city(journey.homeCityId).countryCode;
        return told(
            journey,
            [&](const Letter& l) {
                return arrival(l) && test::bundledCatalog().city(l.cityId).countryCode == homeCountry;
            },
            line);
    };

    // The same change made to the first two letters of a kind, a few days apart: the second of them.
    const auto secondOfTwo = [&](JourneyState& journey, Letter::Kind kind,
                                 const std::function<void(Letter&)>& change) -> Letter* {
        Letter* first = nullptr;
        for (Letter& letter : journey.letters)
            if (letter.kind == kind && letter.texts && !baseline.contains({rule, letter.id})) {
                change(letter);
                if (first != nullptr)
                    return &letter;
                first = &letter;
            }
        return nullptr;
    };

    // The texts of a land road line of the shipped content.
    const auto roadLine = [](std::vector<TravelWritingContent::Entry> TravelWritingContent::Transit::*pool,
                             std::string_view id) {
        const std::vector<TravelWritingContent::Entry>& entries =
            test::bundledCatalog().travelWriting()->transit.*pool;
        return std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.id == id; })
            ->texts;
    };

    // The first arrival letter told in Chinese as `text` to a reader at home in Taipei.
    const auto toldInTaiwan = [&](const char* text) {
        return [&, text](JourneyState& journey) {
            journey.homeCityId = "q1867";
            Letter* letter = firstLetter(journey, arrival);
            if (letter != nullptr)
                (*letter->texts)["zh-Hans"] = text;
            return letter;
        };
    };

    // A move in broad daylight: the sun up from an hour before it to an hour after.
    const auto broadDay = [](const SkyPlace& move) {
        for (double hours = -1; hours <= 1; hours += 0.5)
            if (!Sky::gives(Sky::Need::day, move.place.lat, move.place.lon, move.at.advanced(hours * 3600)))
                return false;
        return true;
    };

    struct Plant {
        const char* rule;
        std::function<Letter*(JourneyState&)> plant;  // the letter planted in, or none
    };
    const std::vector<Plant> plants{
        {"bodyCity",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, arrival);
             if (letter != nullptr)
                 (*letter->texts)["en"] = "I bought a postcard of Buenos Aires at the harbour.";
             return letter;
         }},
        {"earlierStops",
         [&](JourneyState& journey) {
             Letter* letter =
                 firstLetter(journey, [&](const Letter& l) { return arrival(l) && l.arrivals.size() == 1; });
             if (letter != nullptr)
                 letter->arrivals.insert(letter->arrivals.begin(), "buenosaires");
             return letter;
         }},
        {"title",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, arrival);
             if (letter != nullptr)
                 letter->cityId = "auckland";
             return letter;
         }},
        {"person",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, arrival);
             if (letter != nullptr)
                 (*letter->texts)["en"] = "Mochi found a shell on the path, and I kept it.";
             return letter;
         }},
        {"weeklySpan",
         [&](JourneyState& journey) {
             Letter* letter =
                 firstLetter(journey, [](const Letter& l) { return l.weeklySummary.has_value(); });
             if (letter != nullptr)
                 letter->weeklySummary->weekStart = letter->weeklySummary->weekEnd;
             return letter;
         }},
        {"slot",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, arrival);
             if (letter != nullptr)
                 (*letter->texts)["zh-Hans"] = "我在{city}等你。";
             return letter;
         }},
        {"hour",
         [&](JourneyState& journey) { return told(journey, arrival, "We walked from dawn to dark.", 5); }},
        {"hour",
         [&](JourneyState& journey) {
             // A morning told of the one city of a day, reached only in the evening.
             return told(journey, arrivedFrom(journey, 18),
                         "This morning I walked the old streets before anyone was up.");
         }},
        {"first",
         [&](JourneyState& journey) {
             std::set<std::string> reached{journey.homeCityId};
             Letter* found = nullptr;
             for (Letter& letter : journey.letters) {
                 if (found == nullptr && arrival(letter) && reached.contains(letter.cityId) &&
                     !baseline.contains({rule, letter.id}))
                     found = &letter;
                 if (letter.kind == Letter::Kind::daily)
                     reached.insert(letter.arrivals.begin(), letter.arrivals.end());
             }
             if (found != nullptr)
                 (*found->texts)["en"] = "This is my first visit here, and everything is new.";
             return found;
         }},
        {"abroad",
         [&](JourneyState& journey) {
             return toldAtHome(journey, "The stallholders called out, and I could not understand the words.");
         }},
        {"landscape",
         [&](JourneyState& journey) {
             return told(journey, arrival, "Outside the window there were only dunes and camels.");
         }},
        {"homeAway",
         [&](JourneyState& journey) {
             // A road letter of a trip already under way the day before: the pet was away all day.
             const Letter* before = nullptr;
             for (Letter& letter : journey.letters) {
                 if (letter.kind != Letter::Kind::daily)
                     continue;
                 // Not on the way home: that day may end at home.
                 if (before != nullptr && before->transitTargetId && letter.transitTargetId &&
                     *before->transitTargetId == *letter.transitTargetId &&
                     *letter.transitTargetId != journey.homeCityId && letter.texts && !letter.shortNote &&
                     !baseline.contains({rule, letter.id})) {
                     (*letter.texts)["en"] = "I tidied the drawer of my desk today.";
                     return &letter;
                 }
                 before = &letter;
             }
             return static_cast<Letter*>(nullptr);
         }},
        {"festivalPlace",
         [&](JourneyState& journey) {
             return told(
                 journey, [](const Letter& l) { return l.kind == Letter::Kind::festival && l.texts; },
                 "The lanterns of Buenos Aires were lit all night.");
         }},
        {"flightKm",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, [&](const Letter& l) {
                 return arrival(l) && journey.days.contains(l.date) && l.km() > 10;
             });
             if (letter != nullptr) {
                 journey.days[letter->date].hadFlight = true;
                 journey.days[letter->date].travelledKm.reset();
                 letter->travelledKm.reset();
             }
             return letter;
         }},
        {"percent",
         [&](JourneyState& journey) {
             return told(journey, arrival, "That is 55940% further than the week before.");
         }},
        {"mainland",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, arrival);
             if (letter != nullptr)
                 (*letter->texts)["zh-Hans"] = "我们一共走了9,523 km。";
             return letter;
         }},
        {"mainland",
         [&](JourneyState& journey) {
             // A line about the Taiwan city reached that day may not make it a state's capital.
             Letter* letter = firstLetter(journey, arrival);
             if (letter != nullptr) {
                 letter->cityId = "Q1867";
                 letter->arrivals = {"Q1867"};
                 (*letter->texts)["en"] = "Taipei is the capital, and I saw the national flag.";
             }
             return letter;
         }},
        {"slips",
         [&](JourneyState& journey) { return told(journey, arrival, "We rode the The Harbour Line."); }},
        {"climate",
         [&](JourneyState& journey) {
             // Frost a degree from the equator.
             Letter* letter = firstLetter(journey, arrival);
             if (letter != nullptr) {
                 letter->cityId = "Q334";
                 letter->arrivals = {"Q334"};
                 (*letter->texts)["en"] =
                     "It is winter in Singapore, and frost ferns had grown across the glass.";
             }
             return letter;
         }},
        {"climate",
         [&](JourneyState& journey) {
             // Winter in Sydney in the first months of the year, its summer and autumn.
             Letter* letter =
                 firstLetter(journey, [&](const Letter& l) { return arrival(l) && l.date < "2025-05"; });
             if (letter != nullptr) {
                 letter->cityId = "sydney";
                 letter->arrivals = {"sydney"};
                 (*letter->texts)["en"] = "It is winter in Sydney, and the wind off the harbour was cold.";
             }
             return letter;
         }},
        {"mainland",
         [&](JourneyState& journey) {
             // A weekly letter that reaches Taiwan with a passport.
             Letter* letter =
                 firstLetter(journey, [](const Letter& l) { return l.weeklySummary && l.texts; });
             if (letter != nullptr)
                 (*letter->texts)["zh-Hans"] = "这周我们第一次踏进了中国台湾，护照上又多了一枚新印章。";
             return letter;
         }},
        {"mainland",
         [&](JourneyState& journey) {
             // From a home in Hong Kong the mainland is no foreign country.
             journey.homeCityId = "q8646";
             Letter* letter = firstLetter(journey, arrival);
             if (letter != nullptr) {
                 letter->newCountries = {"CN"};
                 (*letter->texts)["zh-Hans"] = "护照上多了一枚新邮戳：中国。";
             }
             return letter;
         }},
        // From a home in Taiwan the mainland is 大陆, not Hong Kong's 中国内地, and the reader's own island
        // is not told as the place a letter comes from.
        {"mainland", toldInTaiwan("护照上多了一枚地区邮戳：中国内地。")},
        {"mainland", toldInTaiwan("这封信从中国台湾的台中寄出。")},
        {"person",
         [&](JourneyState& journey) {
             // The Chinese of one letter naming the pet and then saying 我.
             Letter* letter = firstLetter(
                 journey, [](const Letter& l) { return l.kind == Letter::Kind::festival && l.texts; });
             if (letter != nullptr)
                 (*letter->texts)["zh-Hans"] =
                     simulation.care().petName + "钻进灌木丛找了一上午，我用围巾包好了寄给你。";
             return letter;
         }},
        {"festivalPlace",
         [&](JourneyState& journey) {
             // A Chinese saying told as the custom of a home in Berlin.
             journey.homeCityId = "q64";
             Letter* letter = firstLetter(
                 journey, [](const Letter& l) { return l.kind == Letter::Kind::festival && l.texts; });
             if (letter != nullptr)
                 (*letter->texts)["zh-Hans"] = "老话说夏至要吃面，我吃了一大碗凉面。";
             return letter;
         }},
        {"coast",
         [&](JourneyState& journey) {
             // A friend's gulls of "here" in Kampala, far from the sea.
             Letter* letter = firstLetter(journey, arrival);
             if (letter != nullptr) {
                 letter->cityId = "q3894";
                 letter->arrivals = {"q3894"};
                 (*letter->texts)["en"] =
                     "A note from Gaspar: “Welcome to Kampala. Every gull here is a friend of mine.”";
             }
             return letter;
         }},
        {"abroad",
         [&](JourneyState& journey) {
             return toldAtHome(journey, "I opened my phrasebook and found the courage to greet a passer-by.");
         }},
        {"pronoun",
         [&](JourneyState& journey) {
             // An arc's ending that says "he" of a companion this letter never named.
             Letter* letter = firstLetter(journey, arrival);
             if (letter != nullptr) {
                 const std::string ending = "At the city gate he tore out the pages and gave them to me.";
                 letter->companion = LetterTransitCompanion{
                     "land-map-boy",
                     std::nullopt,
                     {{"en", "The boy who draws maps"}, {"zh-Hans", "画地图的男孩"}},
                     {{"en", ending}, {"zh-Hans", "到了城门口，他把那几页撕下来送给了我。"}},
                     std::nullopt,
                     std::nullopt,
                     {}};
                 (*letter->texts)["en"] = ending;
             }
             return letter;
         }},
        {"pasted",
         [&](JourneyState& journey) {
             return told(
                 journey, arrival,
                 "From my notebook in Hangzhou: West Lake. A freshwater lake in the west of the city.");
         }},
        {"figures",
         [&](JourneyState& journey) { return told(journey, arrival, "That was 84 times a usual day."); }},
        {"figures",
         [&](JourneyState& journey) {
             Letter* letter =
                 firstLetter(journey, [](const Letter& l) { return l.weeklySummary && l.texts; });
             if (letter != nullptr)
                 (*letter->texts)["en"] =
                     "That’s 300% further than the week before. My stride is getting longer.";
             return letter;
         }},
        {"hour",
         [&](JourneyState& journey) {
             // A whole afternoon in the one city of a day, reached in the evening.
             return told(journey, arrivedFrom(journey, 18),
                         "I sat on a bench and watched for a whole afternoon.");
         }},
        {"hour",
         [&](JourneyState& journey) {
             // A teahouse open for a city reached late at night.
             return told(journey, arrivedFrom(journey, 21.5),
                         "I sat in a teahouse and wrote to you about the road.");
         }},
        {"inland",
         [&](JourneyState& journey) {
             // A line of the docks, told of a city that lies inland on a day no boat carried the pet.
             Letter* letter = firstLetter(journey, [&](const Letter& l) {
                 const City city = test::bundledCatalog().city(l.cityId);
                 const auto day = journey.days.find(l.date);
                 return arrival(l) && day != journey.days.end() && !day->second.rideVehicleId &&
                        !day->second.scheduledRideVehicleId &&
                        std::none_of(city.tags.begin(), city.tags.end(), [](const std::string& tag) {
                            return tag == "coast" || tag == "island";
                        });
             });
             if (letter != nullptr)
                 (*letter->texts)["en"] = "I circled the docks of " +
                                          test::bundledCatalog().city(letter->cityId).names.at("en") +
                                          " three times before I was sure it was you.";
             return letter;
         }},
        {"ownCountry",
         [&](JourneyState& journey) {
             return toldAtHome(journey, "This letter comes from somewhere new, in the same country as ever.");
         }},
        {"size",
         [&](JourneyState& journey) {
             // A city of a million or more, or a capital, told as a dot.
             return told(
                 journey,
                 [&](const Letter& l) {
                     return arrival(l) && test::bundledCatalog().city(l.cityId).tier < 4;
                 },
                 "On the map of the country it is only a small dot, but every lane has a look of its own.");
         }},
        {"festivalKept",
         [&](JourneyState& journey) {
             // The home's Spring Festival told from Paris, which does not keep it.
             Letter* letter = firstLetter(journey, [](const Letter& l) {
                 return l.kind == Letter::Kind::festival && l.festivalSettlement;
             });
             if (letter != nullptr) {
                 letter->festivalSettlement->festivalId = "spring-festival";
                 letter->cityId = "q90";
                 letter->transitTargetId.reset();
             }
             return letter;
         }},
        {"light",
         [&](JourneyState& journey) {
             // A story of the dark told of a city reached while the sun stood over it.
             Letter* letter = firstLetter(journey, [&](const Letter& l) {
                 const auto day = journey.days.find(l.date);
                 if (!arrivedFrom(journey, 0)(l))
                     return false;
                 const City city = test::bundledCatalog().city(l.cityId);
                 return Sky::gives(Sky::Need::day, city.lat, city.lon, *day->second.arrivalTimes->front());
             });
             if (letter != nullptr)
                 letter->arrivalStories.push_back(
                     {letter->cityId, "road-arrival-evening-lights", 1, false, {}, std::nullopt});
             return letter;
         }},
        // Words told again within two months: a closing and a comparison of the Sunday a week before,
        // a short letter of the one before it.
        {"closingEcho",
         [&](JourneyState& journey) {
             const std::string* before = nullptr;
             for (Letter& letter : journey.letters) {
                 if (letter.kind != Letter::Kind::weekly || !letter.texts)
                     continue;
                 std::string& en = (*letter.texts)["en"];
                 if (before != nullptr && !baseline.contains({rule, letter.id})) {
                     en = en.substr(0, en.rfind("\n\n") + 2) + before->substr(before->rfind("\n\n") + 2);
                     return &letter;
                 }
                 before = &en;
             }
             return static_cast<Letter*>(nullptr);
         }},
        {"comparisonEcho",
         [&](JourneyState& journey) {
             return secondOfTwo(journey, Letter::Kind::weekly, [](Letter& letter) {
                 (*letter.texts)["en"] += "\n\nThat’s 12% further than the week before. My stride is longer.";
             });
         }},
        {"shortEcho",
         [&](JourneyState& journey) {
             return secondOfTwo(journey, Letter::Kind::daily, [](Letter& letter) {
                 letter.shortNote = TransitShortNote::cat;
                 letter.texts = LocalizedText{{"zh-Hans", "遇到一只猫。它是橘色的。"},
                                              {"en", "I met a cat. It was ginger."}};
             });
         }},
        // Figures their days do not bear out: a day below the usual told as three usual days, a day's
        // km other than its record's, a week longer than its days and a longest day of 0 km.
        {"dayFigures",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, [](const Letter& l) {
                 return l.kind == Letter::Kind::daily && l.compareToMedianPercent &&
                        *l.compareToMedianPercent < -10 && (!l.travelledKm || *l.travelledKm > 0);
             });
             if (letter != nullptr)
                 letter->compareToMedianPercent = 200;
             return letter;
         }},
        {"dayFigures",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, [](const Letter& l) {
                 return l.kind == Letter::Kind::daily && l.travelledKm && *l.travelledKm > 10;
             });
             if (letter != nullptr)
                 *letter->travelledKm += 300;
             return letter;
         }},
        {"dayFigures",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, [](const Letter& l) {
                 return l.kind == Letter::Kind::weekly && l.texts &&
                        l.texts->at("en").find(" km in all") != std::string::npos;
             });
             if (letter != nullptr) {
                 std::string& en = (*letter->texts)["en"];
                 const std::size_t at = en.find(" km in all");
                 en.replace(en.rfind(' ', at - 1) + 1, at - en.rfind(' ', at - 1) - 1, "41,649");
             }
             return letter;
         }},
        {"dayFigures",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(
                 journey, [](const Letter& l) { return l.kind == Letter::Kind::weekly && l.texts; });
             if (letter != nullptr)
                 (*letter->texts)["en"] += "\n\nThe longest day was Nov 23, when we went 0 km in one go.";
             return letter;
         }},
        {"serialHome",
         [&](JourneyState& journey) {
             // A harbour's chapter told to a reader in Madrid, hundreds of km from any sea.
             journey.homeCityId = "q2807";
             Letter* letter = firstLetter(
                 journey, [](const Letter& l) { return l.kind == Letter::Kind::serial && l.texts; });
             if (letter != nullptr)
                 (*letter->texts)["en"] =
                     "In the bottom drawer I found a mailbag covered in harbour postmarks.";
             return letter;
         }},
        {"serialHome",
         [&](JourneyState& journey) {
             // A night train's chapter told to a reader in Praia, on an island with no railway.
             journey.homeCityId = "q3751";
             Letter* letter = firstLetter(
                 journey, [](const Letter& l) { return l.kind == Letter::Kind::serial && l.texts; });
             if (letter != nullptr)
                 (*letter->texts)["en"] = "The mailbags have sat in a corner of the platform ever since.";
             return letter;
         }},
        // A flight letter that comes down twice, and one that looks ahead once down.
        {"moments",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, [](const Letter& l) { return l.transitNotes && l.texts; });
             if (letter != nullptr)
                 (*letter->texts)["en"] =
                     "As we came down my ears buzzed, and I had to swallow hard a few times before they "
                     "cleared.\n\nAs we came down, the houses in the window grew bigger and bigger, and Apia "
                     "was not far away.";
             return letter;
         }},
        {"moments",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, [](const Letter& l) { return l.transitNotes && l.texts; });
             if (letter != nullptr)
                 (*letter->texts)["en"] =
                     "The seaplane touched down in Coal Harbour, its floats cutting two white wakes, and the "
                     "towers of Apia stood right in front of me.\n\nI am on a plane to Apia. The clouds "
                     "outside look like a huge cotton field, so bright in the sun that I can hardly keep my "
                     "eyes open.";
             return letter;
         }},
        // A crossing that docks, then spends the night at sea.
        {"moments",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, [](const Letter& l) { return l.transitNotes && l.texts; });
             if (letter != nullptr)
                 (*letter->texts)["en"] =
                     "A gust nearly blew my hat into the sea, so I held it down until we docked.\n\nI am "
                     "spending the night at sea on the way to Lamu. All around is darkness, with only the "
                     "ship’s lights and a sky full of stars.";
             return letter;
         }},
        // A letter on the move that says it is night twice.
        {"nights",
         [&](JourneyState& journey) {
             Letter* letter = firstLetter(journey, [](const Letter& l) { return l.transitNotes && l.texts; });
             if (letter != nullptr)
                 (*letter->texts)["en"] =
                     "At night the sea was black all round, and only our own lights ran along the waves "
                     "beside "
                     "the ship.\n\nI couldn’t sleep, so I stood on deck for a while. There was only the "
                     "engine "
                     "and the waves.";
             return letter;
         }},
        // A clock note of a city whose clock that day is the reader's own.
        {"ownClock",
         [&](JourneyState& journey) {
             const Calendar& calendar = simulation.calendar();
             Letter* letter = firstLetter(journey, [&](const Letter& l) {
                 const std::optional<Instant> end = DayKey::end(l.date, calendar);
                 const std::optional<int> offset = end ? test::bundledCatalog().zones().utcOffset(
                                                             test::bundledCatalog().city(l.cityId), *end)
                                                       : std::nullopt;
                 return arrival(l) && offset == calendar.utcOffset(*end);
             });
             if (letter != nullptr)
                 letter->cityNote =
                     Letter::CityNote{letter->cityId, "arrival-" + letter->cityId + "-note-atlas-clock"};
             return letter;
         }},
        {"light",
         [&](JourneyState& journey) {
             // A road line of the night told of a day on which the pet moved only in broad daylight.
             const LocalizedText nightTowns =
                 roadLine(&TravelWritingContent::Transit::scenery, "land-scenery-night-towns");
             Letter* letter = firstLetter(journey, [&](const Letter& l) {
                 const auto day = journey.days.find(l.date);
                 return l.transitNotes && day != journey.days.end() && day->second.firstMove &&
                        broadDay(*day->second.firstMove) && broadDay(*day->second.lastMove);
             });
             if (letter != nullptr)
                 letter->transitNotes->scenery = nightTowns;
             return letter;
         }},
        {"below",
         [&](JourneyState& journey) {
             // "still over the sea", told of a day on the road whose route the land mask has all on land.
             const std::vector<TravelWritingContent::Entry>& incidents =
                 test::bundledCatalog().travelWriting()->transitAir->incidents;
             const LocalizedText overTheSea =
                 std::find_if(incidents.begin(), incidents.end(), [](const auto& entry) {
                     return entry.id == "air-incident-long-sleep";
                 })->texts;
             Letter* letter = firstLetter(journey, [](const Letter& l) {
                 return l.transitNotes && l.transitTargetId && l.below == LandModel::Below::land;
             });
             if (letter != nullptr)
                 letter->transitNotes->incident = overTheSea;
             return letter;
         }},
        {"railway",
         [&](JourneyState& journey) {
             // A night platform told on the road to Reykjavík: Iceland has no railway.
             const LocalizedText platform =
                 roadLine(&TravelWritingContent::Transit::stations, "land-station-night-platform");
             Letter* letter =
                 firstLetter(journey, [](const Letter& l) { return l.transitNotes && l.transitTargetId; });
             if (letter != nullptr) {
                 letter->transitTargetId = "q1764";
                 letter->transitNotes->station = platform;
             }
             return letter;
         }},
        {"railway",
         [&](JourneyState& journey) {
             // The big station clock told on arriving in Kingstown, on an island no railway serves.
             Letter* letter =
                 firstLetter(journey, [&](const Letter& l) { return !l.arrivalStories.empty(); });
             if (letter != nullptr) {
                 letter->arrivalStories.front().cityId = "q41474";
                 letter->arrivalStories.front().storyId = "road-arrival-station-clock";
             }
             return letter;
         }},
        {"railway",
         [&](JourneyState& journey) {
             // The night train told on a land leg out of Praia, whose island has no railway.
             Letter* letter = firstLetter(journey, [](const Letter& l) {
                 return l.transitTargetId && l.arrivals.empty() && l.terrain == TransitTerrain::land;
             });
             if (letter != nullptr) {
                 letter->cityId = "q3751";
                 letter->storyId = "transit-land-night-train";
             }
             return letter;
         }},
        {"light",
         [&](JourneyState& journey) {
             // Lamps still lit in the morning fog, the day's road clue, told in a letter of a day walked
             // only in broad daylight.
             const std::vector<RoadClue>& clues = test::bundledCatalog().roadClues().clues;
             const RoadClue fog = *std::find_if(clues.begin(), clues.end(),
                                                [](const RoadClue& clue) { return clue.id == "fog-lamp"; });
             Letter* letter = firstLetter(journey, [&](const Letter& l) {
                 const auto day = journey.days.find(l.date);
                 return l.transitNotes && l.texts && day != journey.days.end() && day->second.firstMove &&
                        broadDay(*day->second.firstMove) && broadDay(*day->second.lastMove);
             });
             if (letter != nullptr)
                 (*letter->texts)["en"] += "\n\n" + fog.texts.at("en");
             return letter;
         }},
        {"light",
         [&](JourneyState& journey) {
             // "I am on a night flight", the road story, told of a day flown only in broad daylight.
             Letter* letter = firstLetter(journey, [&](const Letter& l) {
                 const auto day = journey.days.find(l.date);
                 return l.transitTargetId && l.arrivals.empty() && day != journey.days.end() &&
                        day->second.firstMove && broadDay(*day->second.firstMove) &&
                        broadDay(*day->second.lastMove);
             });
             if (letter != nullptr)
                 letter->storyId = "transit-air-night";
             return letter;
         }},
    };
    for (const Plant& plant : plants) {
        JourneyState journey = clean;
        rule = plant.rule;
        const Letter* planted = plant.plant(journey);
        ASSERT_NE(planted, nullptr) << plant.rule << ": no letter to plant it in";
        const std::int64_t id = planted->id;
        const auto findings = truth.check(journey, simulation.calendar());
        EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                                [&](const LetterTruth::Finding& finding) {
                                    return finding.rule == plant.rule && finding.letterId == id;
                                }))
            << plant.rule << " planted in letter " << id;
    }
}

// A scan that opens a day first closes the day before with the usage it saw after its own last
// scan, and that road is the day before's: the day begins where the closing left the pet, not where
// the last scan of the day before saw it.
TEST(LetterTruth, ADayBeginsWhereClosingTheDayBeforeLeftThePet) {
    fixtures::MailSimulation simulation(test::bundledCatalog(),
                                        fixtures::MailSimulationOptions::inMemory(20));
    simulation.run();
    const Calendar& calendar = simulation.calendar();
    const auto arrival = std::find_if(simulation.journey().letters.begin(),
                                      simulation.journey().letters.end(), [](const Letter& letter) {
                                          return letter.kind == Letter::Kind::daily &&
                                                 !letter.transitTargetId && letter.arrivals.size() == 1;
                                      });
    ASSERT_NE(arrival, simulation.journey().letters.end());
    const City city = test::bundledCatalog().city(arrival->cityId);
    const Coordinate end{city.lat, city.lon};

    // A 600 km leg into the letter's city, 300 km of it left at the last scan of the day before; the
    // closing took the pet 170 km on, the day's own 130 km brought it in.
    const Instant firstScan = calendar.atTime(*DayKey::date(arrival->date, calendar), 9, 30, 0).value();
    const std::string dayBefore = DayKey::string(firstScan.advanced(-86400), calendar);
    JourneyState before;
    before.phase = JourneyPhase::outbound;
    before.restoreLeg({end.lat, end.lon - 600 / (111.2 * std::cos(end.lat * std::numbers::pi / 180))}, end);
    before.legCost = std::llround(before.legFrom().distanceKm(end)) * JourneyState::outboundTokensPerKm;
    before.legFuel = before.legCost / 2;
    before.openDate = dayBefore;
    before.days[dayBefore].travelledKm = 400;
    JourneyState after = before;
    after.phase = JourneyPhase::staying;
    after.legFuel = after.legCost;
    after.openDate = arrival->date;
    after.days[dayBefore].travelledKm = 570;
    after.days[arrival->date].travelledKm = 130;

    struct Case {
        double toldKm;
        bool found;
    };
    for (const Case& c : {Case{130, false}, Case{40, true}}) {
        LetterTruth truth(test::bundledCatalog(), simulation.care().petName);
        truth.syncHook(calendar)(before, after, firstScan);
        JourneyState journey = simulation.journey();
        journey.letterWithId(arrival->id)->travelledKm = c.toldKm;
        const auto findings = truth.check(journey, calendar);
        EXPECT_EQ(std::any_of(findings.begin(), findings.end(),
                              [&](const LetterTruth::Finding& finding) {
                                  return finding.rule == "distance" && finding.letterId == arrival->id;
                              }),
                  c.found)
            << c.toldKm << " km told of the day's last 130 km";
    }
}

// Forty days of mail from Shanghai, checked as they were made, and the first arrival letter and the first
// festival letter of them.
struct CheckedForty {
    fixtures::MailSimulation simulation{test::bundledCatalog(),
                                        fixtures::MailSimulationOptions::inMemory(40)};
    LetterTruth truth{test::bundledCatalog(), simulation.care().petName};
    const Letter* arrival = nullptr;
    const Letter* festival = nullptr;

    CheckedForty() {
        simulation.run(truth.dayHook(), truth.syncHook(simulation.calendar()));
        for (const Letter& letter : simulation.journey().letters) {
            if (arrival == nullptr && letter.kind == Letter::Kind::daily && !letter.transitTargetId &&
                !letter.arrivals.empty() && letter.texts && !letter.shortNote)
                arrival = &letter;
            if (festival == nullptr && letter.kind == Letter::Kind::festival && letter.texts)
                festival = &letter;
        }
    }

    // The details of the `rule` findings of a letter (the arrival letter unless `of` says) once `change`
    // has been made to its copy and `alsoChange` to the journey's.
    std::vector<std::string> found(const char* rule, const std::function<void(Letter&)>& change,
                                   const Letter* of = nullptr,
                                   const std::function<void(JourneyState&)>& alsoChange = {}) const {
        const std::int64_t id = (of == nullptr ? arrival : of)->id;
        JourneyState journey = simulation.journey();
        change(*journey.letterWithId(id));
        if (alsoChange)
            alsoChange(journey);
        std::vector<std::string> details;
        for (const LetterTruth::Finding& finding : truth.check(journey, simulation.calendar()))
            if (finding.rule == rule && finding.letterId == id)
                details.push_back(finding.detail);
        return details;
    }
};

// A sentence runs on past the stops of a name: the box outside a post office in Washington, D.C. or
// in St. Charles is there at any hour, and a visit inside it is still one of the day.
TEST(LetterTruth, TheStopsOfANameEndNoSentenceOfAVisit) {
    const CheckedForty run;
    ASSERT_NE(run.arrival, nullptr);
    for (const std::string place : {"Washington, D.C.", "St. Charles"})
        for (const bool outside : {true, false}) {
            const std::string line =
                "I found a little post office in " + place +
                (outside ? " and dropped a letter to you in the box outside." : " and bought a stamp.");
            const std::vector<std::string> found =
                run.found("hour", [&](Letter& letter) { (*letter.texts)["en"] = line; });
            EXPECT_EQ(found.empty(), outside) << line;
        }
}

// A city named without its "City" is that city: "New York" names New York City, never York with a word
// before it; York itself is still read as York.
TEST(LetterTruth, ACityNamedWithoutItsCityIsThatCityNotTheShorterOne) {
    const CheckedForty run;
    ASSERT_NE(run.arrival, nullptr);
    struct Case {
        const char* told;
        const char* found;  // the name the finding reads
    };
    for (const Case c : {Case{"Tonight I thought of New York and its yellow taxis.", "names New York in"},
                         Case{"Tonight I thought of the old walls of York.", "names York in"}}) {
        std::vector<std::string> named;
        for (const std::string& detail : run.found("bodyCity", [&](Letter& l) { (*l.texts)["en"] = c.told; }))
            named.push_back(detail.substr(0, detail.find(" a letter")));
        EXPECT_EQ(named, std::vector<std::string>{c.found}) << c.told;
    }
}

// A country named bare ("in Philippines") is a slip; the same words running on into a company's name
// ("the largest plant of United States Steel") are not.
TEST(LetterTruth, ACountryNamedBareIsASlipButACompanysNameIsNot) {
    const CheckedForty run;
    ASSERT_NE(run.arrival, nullptr);
    for (const auto& [told, slips] : {std::pair{"I am spending the week in Philippines.", 1u},
                                      std::pair{"Gary Works, the largest plant of United States Steel.", 0u},
                                      std::pair{"A postcard is on its way to Netherlands.", 1u}})
        EXPECT_EQ(run.found("slips", [&](Letter& l) { (*l.texts)["en"] = told; }).size(), slips) << told;
}

// A reply arc's finale is news from its hook's city, which the pet was in: it may name that city from
// anywhere. The same words told without the finale part still name a city the pet was not in.
TEST(LetterTruth, AReplyArcsFinaleMayNameItsHooksCityFromAnywhere) {
    const CheckedForty run;
    ASSERT_NE(run.arrival, nullptr);
    ASSERT_NE(run.arrival->cityId, "buenosaires");
    const std::string finale = "The painter in Buenos Aires sent me a photo of the wall, finished at last.";
    for (const bool asFinale : {true, false}) {
        const std::vector<std::string> found = run.found("bodyCity", [&](Letter& letter) {
            (*letter.texts)["en"] = "A quiet day by the river.\n\n" + finale;
            if (asFinale)
                letter.replyArc = LetterReplyArc{
                    "painted-wall",
                    LetterReplyArc::Part::finale,
                    "buenosaires",
                    LocalizedText{{"zh-Hans", "布宜诺斯艾利斯的画家寄来照片。"}, {"en", finale}},
                    std::nullopt,
                    std::nullopt};
        });
        EXPECT_EQ(found.empty(), asFinale) << (asFinale ? "as the arc's finale" : "as plain words");
    }
}

// The sea is judged by the day that saw it: a companion met at sea says goodbye as the coast comes near,
// also when the road then runs on to an inland city; the same words with no sea behind them are found.
TEST(LetterTruth, ASeaCompanionsFarewellAtAnInlandCityIsNoCoastFault) {
    const CheckedForty run;
    ASSERT_NE(run.arrival, nullptr);
    const std::string farewell =
        "The seagull left as the coast came near, with one last crumb in its beak. I reached Kampala "
        "with an empty pocket.";
    for (const bool metAtSea : {true, false}) {
        const std::vector<std::string> found = run.found("coast", [&](Letter& letter) {
            letter.cityId = "q3894";
            letter.arrivals = {"q3894"};
            (*letter.texts)["en"] = farewell;
            if (metAtSea)
                letter.companion =
                    LetterTransitCompanion{"sea-cheeky-seagull",
                                           std::nullopt,
                                           {{"en", "The cheeky seagull"}, {"zh-Hans", "海鸥"}},
                                           {{"en", farewell}, {"zh-Hans", "海岸近了，海鸥飞走了。"}},
                                           std::nullopt,
                                           std::nullopt,
                                           {}};
        });
        EXPECT_EQ(found.empty(), metAtSea) << (metAtSea ? "a companion met at sea" : "no sea behind it");
    }
}

// A day a boat carried the pet has seen the sea, whether the boat was the road's ride or the crossing the
// day was scheduled on: its waves on the way to an inland city are no inland fault. The same words of a
// day no boat carried the pet are found.
TEST(LetterTruth, TheWavesOfADayABoatCarriedThePetAreNoInlandFault) {
    const CheckedForty run;
    ASSERT_NE(run.arrival, nullptr);
    struct Case {
        const char* roadRide;
        const char* scheduledRide;
        bool found;
    };
    const Case cases[] = {
        {nullptr, "island-mail-boat", false},  // the mail boat scheduled across the strait
        {"corner-bus", "gull-ferry", false},   // a bus to the quay, then the ferry
        {"island-mail-boat", nullptr, false},  // the mail boat as the road's ride
        {nullptr, nullptr, true},
        {"corner-bus", nullptr, true},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> found = run.found(
            "inland",
            [](Letter& letter) {
                letter.cityId = "q3894";  // Kampala
                letter.arrivals = {"q3894"};
                (*letter.texts)["en"] =
                    "Parcels were stacked all over the deck. I leaned on the softest one and listened to the "
                    "waves on the way to Kampala.";
            },
            nullptr,
            [&](JourneyState& journey) {
                const auto boarded = [&](const char* vehicleId) -> std::optional<std::string> {
                    if (vehicleId == nullptr)
                        return std::nullopt;
                    RideTicket ticket;
                    ticket.vehicle = *test::bundledCatalog().vehicles().vehicle(vehicleId);
                    ticket.firstDate = run.arrival->date;
                    ticket.rideCount = 1;
                    journey.rideBook[vehicleId] = ticket;
                    return vehicleId;
                };
                DayRecord& record = journey.days[run.arrival->date];
                record.rideVehicleId = boarded(c.roadRide);
                record.scheduledRideVehicleId = boarded(c.scheduledRide);
            });
        EXPECT_EQ(!found.empty(), c.found) << (c.roadRide ? c.roadRide : "no road ride") << ", "
                                           << (c.scheduledRide ? c.scheduledRide : "nothing scheduled");
    }
}

// The body's cities are read in Chinese too, where no space parts the words: a city off the way named in
// the Chinese alone is found, and once when both languages name it; a country's name that holds a city's
// (罗马尼亚 holds Rome's 罗马), a place named after a city (维多利亚港, Hong Kong's harbour), a word that
// holds a name and a name that is an everyday word are none.
TEST(LetterTruth, TheBodysCitiesAreReadInChineseToo) {
    const CheckedForty run;
    ASSERT_NE(run.arrival, nullptr);
    struct Case {
        const char* en;
        const char* zh;
        std::vector<std::string> found;  // the names the findings read
    };
    const Case cases[] = {
        {"Tonight I thought of the tango.",
         "今晚我想起了布宜诺斯艾利斯的探戈。",
         {"names 布宜诺斯艾利斯 in"}},
        {"Tonight I thought of the tango of Buenos Aires.",
         "今晚我想起了布宜诺斯艾利斯的探戈。",
         {"names Buenos Aires in"}},
        {"A postcard came from Romania today.", "今天收到一张从罗马尼亚寄来的明信片。", {}},
        {"The lights of Victoria Harbour were on.", "维多利亚港的灯都亮了。", {}},
        // Names inside other words: marble holds Dali, the Venetians Venice, pizza Pisa.
        {"The steps were of white marble.", "台阶是白色大理石的。", {}},
        {"The Venetians built these walls.", "这些城墙是威尼斯人修的。", {}},
        {"I had pizza for lunch.", "午饭我吃了比萨。", {}},
        // A name before a noun of its own city names the city.
        {"Tonight we had roast duck.", "今晚我们吃了北京烤鸭。", {"names 北京 in"}},
        {"A friend wrote: “Come to Buenos Aires!”", "朋友写道：「来布宜诺斯艾利斯吧！」", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> named;
        for (const std::string& detail : run.found("bodyCity", [&](Letter& l) {
                 (*l.texts)["en"] = c.en;
                 (*l.texts)["zh-Hans"] = c.zh;
             }))
            named.push_back(detail.substr(0, detail.find(" a letter")));
        EXPECT_EQ(named, c.found) << c.zh;
    }
}

// A place named after a city is no visit to the city: the lanterns of Victoria Park (in Hong Kong), of
// Lake Victoria or of Queen Victoria's birthday name no Victoria; those of Victoria itself, or of Buenos
// Aires, where the pet was not, are found.
TEST(LetterTruth, APlaceNamedAfterACityIsNotTheCity) {
    const CheckedForty run;
    ASSERT_NE(run.festival, nullptr);
    struct Case {
        const char* told;
        bool found;
    };
    const Case cases[] = {
        {"The lanterns of Victoria Park were lit all night.", false},
        {"The lanterns along Lake Victoria were lit all night.", false},
        {"The lanterns were lit for Queen Victoria all night.", false},
        {"The lanterns were lit all over the state of São Paulo all night.", false},
        {"The lanterns were lit all over São Paulo state all night.", false},
        {"The lanterns of São Paulo were lit all night.", true},
        {"The lanterns of Victoria were lit all night.", true},
        {"In Victoria, the park lanterns were lit all night.", true},
        {"The lanterns of Buenos Aires were lit all night.", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!run.found(
                          "festivalPlace", [&](Letter& l) { (*l.texts)["en"] = c.told; }, run.festival)
                       .empty(),
                  c.found)
            << c.told;
}

// The first arrival letter of a short run.
const Letter& firstArrival(const fixtures::MailSimulation& simulation) {
    const auto arrival = std::find_if(simulation.journey().letters.begin(),
                                      simulation.journey().letters.end(), [](const Letter& letter) {
                                          return letter.kind == Letter::Kind::daily &&
                                                 !letter.transitTargetId && letter.arrivals.size() == 1;
                                      });
    EXPECT_NE(arrival, simulation.journey().letters.end());
    return *arrival;
}

// The findings of the run once the arrival letter's day rode `vehicleId` `rideKm` km on a walk from
// one city to the other, as the scans saw it, with `alsoChange` made to the journey.
std::vector<LetterTruth::Finding> findingsWithRide(
    const fixtures::MailSimulation& simulation, const Letter& arrival, const char* vehicleId,
    const char* fromId, const char* toId, double rideKm,
    const std::function<void(JourneyState&)>& alsoChange = {}) {
    const CityCatalog& catalog = test::bundledCatalog();
    const Calendar& calendar = simulation.calendar();
    const City from = catalog.city(fromId);
    const City to = catalog.city(toId);
    const RideVehicle* vehicle = catalog.vehicles().vehicle(vehicleId);
    EXPECT_NE(vehicle, nullptr) << vehicleId;
    if (vehicle == nullptr)
        return {};
    JourneyState before;
    before.phase = JourneyPhase::outbound;
    before.currentCityId = from.id;
    before.targetCityId = to.id;
    before.restoreLeg({from.lat, from.lon}, {to.lat, to.lon});
    before.legFuel = before.legCost / 4;
    before.openDate = arrival.date;
    JourneyState after = before;
    DayRecord& ridden = after.days[arrival.date];
    ridden.rideVehicleId = vehicle->id;
    ridden.rideTripNumber = arrival.tripNumber;
    LetterTruth truth(catalog, simulation.care().petName);
    truth.syncHook(calendar)(before, after,
                             calendar.atTime(*DayKey::date(arrival.date, calendar), 10, 0, 0).value());

    JourneyState journey = simulation.journey();
    DayRecord& record = journey.days[arrival.date];
    record.rideVehicleId = vehicle->id;
    record.rideTripNumber = arrival.tripNumber;
    record.rideKm = rideKm;
    // The planted fields are the rides the arrival's letter tells, as on a day saved before an arrival
    // kept its own.
    record.arrivalRides.reset();
    RideTicket ticket;
    ticket.vehicle = *vehicle;
    ticket.firstDate = arrival.date;
    ticket.rideCount = 1;
    journey.rideBook[vehicle->id] = ticket;
    journey.letterWithId(arrival.id)->travelledKm = std::max(500.0, rideKm);
    if (alsoChange)
        alsoChange(journey);
    return truth.check(journey, calendar);
}

bool foundIn(const std::vector<LetterTruth::Finding>& findings, const char* rule, std::int64_t letterId) {
    return std::any_of(findings.begin(), findings.end(), [&](const LetterTruth::Finding& finding) {
        return finding.rule == rule && finding.letterId == letterId;
    });
}

// A road vehicle that boarded on a walk across the sea is found; a boat on that walk, or the road vehicle
// on a walk over land, is not.
TEST(LetterTruth, ARoadVehicleBoardedOnAWalkAcrossTheSeaIsFound) {
    fixtures::MailSimulation simulation(test::bundledCatalog(),
                                        fixtures::MailSimulationOptions::inMemory(40));
    simulation.run();
    const Letter& arrival = firstArrival(simulation);
    struct Case {
        const char* vehicle;
        const char* from;
        const char* to;
        bool found;
    };
    const Case cases[] = {
        {"corner-bus", "Q334", "q7786", true},       // Singapore to Pekanbaru on Sumatra
        {"farm-pickup", "q64", "q131491", true},     // Berlin to Brighton
        {"little-rowboat", "Q334", "q7786", false},  // a boat across the strait
        {"corner-bus", "q3870", "q239421", false},   // Nairobi to Nakuru, over land
    };
    for (const Case& c : cases)
        EXPECT_EQ(foundIn(findingsWithRide(simulation, arrival, c.vehicle, c.from, c.to, 5), "landRide",
                          arrival.id),
                  c.found)
            << c.vehicle << " from " << c.from << " to " << c.to;
}

// A town's own vehicle or a small boat that carried the pet beyond a day of its work is found; within
// it, or a vehicle of the open road, is not.
TEST(LetterTruth, ACityVehicleOrSmallBoatBeyondItsDayIsFound) {
    fixtures::MailSimulation simulation(test::bundledCatalog(),
                                        fixtures::MailSimulationOptions::inMemory(40));
    simulation.run();
    const Letter& arrival = firstArrival(simulation);
    struct Case {
        const char* vehicle;
        double km;
        bool found;
    };
    const Case cases[] = {
        {"yellow-tram-28", 12, false}, {"yellow-tram-28", 150, true}, {"tuk-tuk", 40, false},
        {"tuk-tuk", 380, true},        {"amber-taxi", 230, true},     {"farm-pickup", 380, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(foundIn(findingsWithRide(simulation, arrival, c.vehicle, "q3870", "q239421", c.km),
                          "rideMode", arrival.id),
                  c.found)
            << c.vehicle << " for " << c.km << " km";
}

// A flight day whose letter names the road ride that took the pet to the airport is found; told as its
// flight, it is not.
TEST(LetterTruth, AFlightDayToldWithARoadRideIsFound) {
    fixtures::MailSimulation simulation(test::bundledCatalog(),
                                        fixtures::MailSimulationOptions::inMemory(40));
    simulation.run();
    const Letter& arrival = firstArrival(simulation);
    const RideVehicle* flight = test::bundledCatalog().vehicles().vehicle("morning-light-flight");
    ASSERT_NE(flight, nullptr);
    for (const bool toldAsFlight : {false, true}) {
        const auto findings = findingsWithRide(
            simulation, arrival, "corner-bus", "q3870", "q239421", 20, [&](JourneyState& journey) {
                DayRecord& record = journey.days[arrival.date];
                record.rideDirect = true;
                record.hadFlight = true;
                (*journey.letterWithId(arrival.id)->texts)["en"] = "I flew the last stretch.";
                if (toldAsFlight) {
                    record.scheduledRideVehicleId = flight->id;
                    RideTicket ticket;
                    ticket.vehicle = *flight;
                    ticket.firstDate = arrival.date;
                    ticket.rideCount = 1;
                    journey.rideBook[flight->id] = ticket;
                }
            });
        EXPECT_EQ(foundIn(findings, "rideMode", arrival.id), !toldAsFlight) << toldAsFlight;
    }

    // An arrival the bus brought, whose day's flight is the next leg's, boarded after it, tells no flight.
    const auto nextLegFlew = findingsWithRide(
        simulation, arrival, "corner-bus", "q3870", "q239421", 20, [&](JourneyState& journey) {
            DayRecord& record = journey.days[arrival.date];
            record.hadFlight = true;
            DayRecord::Rides brought;
            brought.rideVehicleId = "corner-bus";
            brought.rideDirect = true;
            brought.rideKm = 20;
            record.arrivalRides = brought;
            record.rideTripNumber = arrival.tripNumber.value_or(0) + 1;
            record.scheduledRideVehicleId = flight->id;
            (*journey.letterWithId(arrival.id)->texts)["en"] = "The wind nearly flew off with my hat.";
        });
    EXPECT_FALSE(foundIn(nextLegFlew, "rideMode", arrival.id));
}

// An arrival's letter is judged by the rides the arrival kept, as the letter tells them, not by the ride
// fields a vehicle of the next leg took later that day: a taxi that carried the pet 230 km to the arrival
// is found though a pickup boarded after it; a pickup that carried it 380 km is not, though the taxi now
// stands in the day's fields.
TEST(LetterTruth, AnArrivalIsJudgedByTheRidesItKept) {
    fixtures::MailSimulation simulation(test::bundledCatalog(),
                                        fixtures::MailSimulationOptions::inMemory(40));
    simulation.run();
    const Letter& arrival = firstArrival(simulation);
    struct Case {
        const char* kept;  // the ride of the arrival
        double keptKm;
        const char* later;  // the ride in the day's fields
        double laterKm;
        bool found;
    };
    const Case cases[] = {
        {"amber-taxi", 230, "farm-pickup", 380, true},
        {"farm-pickup", 380, "amber-taxi", 230, false},
    };
    for (const Case& c : cases) {
        const RideVehicle* kept = test::bundledCatalog().vehicles().vehicle(c.kept);
        ASSERT_NE(kept, nullptr) << c.kept;
        const auto findings = findingsWithRide(simulation, arrival, c.later, "q3870", "q239421", c.laterKm,
                                               [&](JourneyState& journey) {
                                                   DayRecord::Rides brought;
                                                   brought.rideVehicleId = kept->id;
                                                   brought.rideDirect = false;
                                                   brought.rideKm = c.keptKm;
                                                   journey.days[arrival.date].arrivalRides = brought;
                                                   RideTicket ticket;
                                                   ticket.vehicle = *kept;
                                                   ticket.firstDate = arrival.date;
                                                   ticket.rideCount = 1;
                                                   journey.rideBook[kept->id] = ticket;
                                               });
        EXPECT_EQ(foundIn(findings, "rideMode", arrival.id), c.found) << c.kept << " kept, " << c.later;
    }
}

// A festival letter's cities, the sea told of an inland city and a great city told as a small dot are read
// in the Chinese too, as the body's cities are, and once when both languages tell them. A name set before
// a noun of its own city (北京烤鸭) is the city; one running on into a word of something else (大理石,
// 罗马时代), a likeness (像码头), the small snacks (小点心) or the map of a country named as its capital
// (在突尼斯的地图上) are not.
TEST(LetterTruth, FestivalPlacesTheSeaAndSizesAreReadInChineseToo) {
    const CheckedForty run;
    ASSERT_NE(run.arrival, nullptr);
    ASSERT_NE(run.festival, nullptr);
    struct Case {
        const char* rule;
        bool ofFestival;  // the festival letter, else the arrival letter
        const char* en;
        const char* zh;
        std::size_t found;
    };
    const Case cases[] = {
        {"festivalPlace", true, "The lanterns were lit all night.", "布宜诺斯艾利斯的灯笼亮了一整夜。", 1},
        {"festivalPlace", true, "The lanterns of Buenos Aires were lit all night.",
         "布宜诺斯艾利斯的灯笼亮了一整夜。", 1},
        {"festivalPlace", true, "We had roast duck for the feast.", "过节我们吃了北京烤鸭。", 1},
        {"festivalPlace", true, "We sat on the marble steps.", "在大理石台阶上，我们坐了很久。", 0},
        {"festivalPlace", true, "In Roman times there was a fair here.", "在罗马时代，这里就有集市。", 0},
        {"inland", false, "The boats were tied up.", "拉萨的码头上停满了船。", 1},
        {"inland", false, "The docks of Lhasa were busy.", "拉萨的码头上很热闹。", 1},
        {"inland", false, "The mountain road was busy.", "拉萨的山路像码头一样热闹。", 0},
        {"size", false, "It was a quiet day.", "在地图上，北京，只是一个小点。", 1},
        {"size", false, "On the map, Beijing is only a small dot.", "在地图上，北京，只是一个小点。", 1},
        // 北京 before 只 is not read, and the letter's own city is not the one told of.
        {"size", false, "It was a quiet day.", "在地图上，北京只是一个小点。", 0},
        {"size", false, "The snacks were small.", "北京的点心，只是一个小点心。", 0},
        // The map of a country whose Chinese name is its capital's is the country's.
        {"size", false, "It was a quiet day.", "在突尼斯的地图上，北京，只是一个小点。", 1},
        {"size", false, "On the map of Tunisia, Kairouan is only a small dot.",
         "在突尼斯的地图上，凯鲁万只是一个小点。", 0},
    };
    for (const Case& c : cases) {
        const Letter* letter = c.ofFestival ? run.festival : run.arrival;
        const std::vector<std::string> found = run.found(
            c.rule,
            [&](Letter& l) {
                (*l.texts)["en"] = c.en;
                (*l.texts)["zh-Hans"] = c.zh;
            },
            letter);
        EXPECT_EQ(found.size(), c.found) << c.rule << ": " << c.zh;
    }
}

// A mail route's title is a name: a memory of mending "The Desert Post" tells no desert on the road, the
// same words as the road's are one.
TEST(LetterTruth, AMailRoutesTitleIsNoLandscape) {
    const CheckedForty run;
    ASSERT_NE(run.arrival, nullptr);
    const auto told = [&](const char* en) {
        return run.found("landscape", [&](Letter& l) { (*l.texts)["en"] = en; }).size();
    };
    EXPECT_EQ(
        told("I still think of the day we mended The Desert Post. The letters have run smoothly since."), 0u);
    EXPECT_EQ(told("I still think of the day we crossed the desert. The letters have run smoothly since."),
              1u);
}

// A notebook note written for a city knows its beach, also where the city table's coast tag, drawn round
// the gazetteer's point a little inland of the shore (Rizhao's), leaves the city inland; the same words
// that are not the city's note, or a note of another city, are found.
TEST(LetterTruth, ACitysOwnNoteMayTellItsBeach) {
    const CheckedForty run;
    ASSERT_NE(run.arrival, nullptr);
    const std::string rizhao = "q373101";
    ASSERT_EQ(std::count(test::bundledCatalog().city(rizhao).tags.begin(),
                         test::bundledCatalog().city(rizhao).tags.end(), "coast"),
              0);
    Story note;
    note.id = "arrival-rizhao-note-test-beach";
    note.kind = "arrival";
    note.cityId = rizhao;
    note.text = {{"en", "From my notebook in {city}: the beach — a long beach runs along the city's shore."},
                 {"zh-Hans", "在{city}，我在本子上记下：海滩——城边有一片长长的海滩。"}};
    const CityCatalog catalog = test::bundledCatalog().addingRemoteContent({note}, {});
    const std::string told =
        "From my notebook in Rizhao: the beach — a long beach runs along the city's shore.";
    struct Case {
        const char* noteId;  // the letter's note, if any
        const char* noteCity;
        bool found;
    };
    const Case cases[] = {
        {"arrival-rizhao-note-test-beach", "q373101", false},
        {nullptr, nullptr, true},
        {"arrival-rizhao-note-ginkgo", "q373101", true},
    };
    for (const Case& c : cases) {
        JourneyState journey = run.simulation.journey();
        Letter& letter = *journey.letterWithId(run.arrival->id);
        letter.cityId = rizhao;
        letter.arrivals = {rizhao};
        letter.arrivalStories.clear();
        (*letter.texts)["en"] = "A quiet day.\n\n" + told;
        (*letter.texts)["zh-Hans"] = "平静的一天。";
        if (c.noteId != nullptr)
            letter.cityNote = Letter::CityNote{c.noteCity, c.noteId};
        else
            letter.cityNote.reset();
        const LetterTruth truth(catalog, run.simulation.care().petName);
        EXPECT_EQ(foundIn(truth.check(journey, run.simulation.calendar()), "coast", letter.id), c.found)
            << (c.noteId ? c.noteId : "no note");
    }
}

}  // namespace
}  // namespace roam
