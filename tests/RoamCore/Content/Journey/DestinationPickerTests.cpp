/*
 * Recomputes the picker's seeded draws independently and compares the result city by city. A seed
 * and trip number go through seedKey to a start state; output 1 of that state chooses the band and
 * output 2 the city within it, which expectedPick repeats from hand-worked weights. Redraws and
 * tags-only rolls work on salted copies of the state. A change in a weight, a band limit, the
 * candidate order or the number of outputs spent therefore shows up as a different city. The
 * remaining tests use small catalogs with one possible answer to pin the fallbacks, where no draw
 * decides.
 */
#include "RoamCore/Content/Journey/DestinationPicker.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RoamCore/Engines/Journey/JourneyEngine.hpp"
#include "tests/RoamCore/Records/Journey/PlanningFixture.hpp"

namespace roam {
namespace {

using test::makeCatalog;
using test::onEquator;
using test::PlaceSketch;
using Band = DestinationPicker::Band;
using Weighted = std::vector<std::pair<std::string, std::uint64_t>>;

// Every distance the tests pass to the picker starts here, and "home" stands on the same point, so
// the km given to onEquator is the distance the bands are judged by.
constexpr Coordinate origin{0, 0};
// Salts are XORed into the start state, giving a separate stream for the same seed and trip. They
// are written out here rather than taken from the picker, so a changed salt there fails the tests.
constexpr std::uint64_t redrawSalt = 0x849D2FA0E65713BCULL;
constexpr std::uint64_t tagsOnlyRollSalt = 0xC75BA936F1804D2EULL;

// The city a weighted draw gives for one generator output.
std::string weightedCity(const Weighted& cities, std::uint64_t output) {
    // The weights must add up to more than 0, because the total is the divisor below.
    std::uint64_t total = 0;
    for (const auto& [id, weight] : cities)
        total += weight;
    std::uint64_t r = output % total;
    // Walks the list as consecutive slices of the range. With alpha 24 and bravo 12, r = 30 passes
    // alpha, becomes 6 and falls within bravo's 12. The order of the list is therefore part of the
    // result and has to match the order in which the picker sees its candidates.
    for (const auto& [id, weight] : cities) {
        if (r < weight)
            return id;
        r -= weight;
    }
    // Not reached with a positive total: r starts below the sum, so some slice contains it.
    return {};
}

// The band draw takes the first output (weights 80 and 20, 0 for an empty band), the city draw the
// second.
std::string expectedPick(std::uint64_t start, const Weighted& reachableToday, const Weighted& wander) {
    const std::uint64_t reachableWeight = reachableToday.empty() ? 0 : 80;
    // With both bands filled, remainders 0 to 79 of 100 mean today's reach and 80 to 99 mean
    // wander. With nothing in reach the test becomes "% 20 < 0", which is never true, so wander is
    // taken. Wander keeps its 20 regardless, so callers must pass a wander list that isn't empty.
    const bool reachable = SplitMix64::output(start, 1) % (reachableWeight + 20) < reachableWeight;
    // The city draw reads output 2 whichever band won, so the band draw never shifts it.
    return weightedCity(reachable ? reachableToday : wander, SplitMix64::output(start, 2));
}

// Sets the fields that the weights depend on. As the worked sums in these tests show, tiers 1 to 4
// count 8, 4, 2 and 1; a city not yet visited counts three times; a country without a stamp
// doubles the weight, and so does a level of "full" or "facts".
PlaceSketch sketch(PlaceSketch base, std::string country, std::int64_t tier, std::string level,
                   std::vector<std::string> tags = {}) {
    base.countryCode = std::move(country);
    base.tier = tier;
    base.level = std::move(level);
    base.tags = std::move(tags);
    return base;
}

// With no history the median is 300 km: today's reach is 90…240 km, the wander band ends at 1500 km.
// Weights with "AA" stamped and "echo" visited: alpha 8·3 = 24, bravo 1·3·2·2 = 12,
// charlie 4·3·2 = 24, echo 2·2·2 = 8.
std::vector<PlaceSketch> bandWorld(std::vector<std::string> charlieTags = {}) {
    // The order matters: one test picks entries 0, 3 and 5 by index, and the expected weight lists
    // follow the same sequence.
    return {
        sketch(onEquator("home", 0), "AA", 2, "basic"),
        sketch(onEquator("alpha", 100), "AA", 1, "basic"),
        sketch(onEquator("bravo", 200), "BB", 4, "full"),
        sketch(onEquator("charlie", 1000), "CC", 2, "basic", std::move(charlieTags)),
        sketch(onEquator("delta", 2000), "DD", 1, "full", {"mountain"}),
        sketch(onEquator("echo", 50), "BB", 3, "facts"),
    };
}
// "echo" is on the route but not among the three latest stops before the current city.
const std::vector<std::string> bandRoute{"echo", "x1", "x2", "x3", "home"};
// Leaves "alpha" without the doubling for a new country, while "BB", "CC" and "DD" cities get it.
const std::set<std::string> stampedAA{"AA"};

// The defaults describe an ordinary draw from "home" with no wish. The start point stays at origin
// whatever `current` says, so a test that changes `current` changes only which city is ruled out,
// not the distances.
std::string pickIn(const CityCatalog& catalog, std::uint32_t seed, std::int64_t trip,
                   const WishTarget& wish = {}, bool redraw = false,
                   const std::vector<std::string>& route = bandRoute, std::string_view current = "home") {
    return DestinationPicker::pick({.from = origin,
                                    .currentCityId = current,
                                    .route = route,
                                    .stampedCountries = stampedAA,
                                    .wishTarget = wish,
                                    .revisitCities = {},
                                    .catalog = catalog,
                                    .seed = seed,
                                    .tripCount = trip,
                                    .redrawingForWish = redraw});
}

TEST(DestinationPicker, BandsFollowTheEffectiveMedian) {
    struct Case {
        double km;
        double medianKm;
        Band band;
    };
    // Today's reach runs from 0.3 to 0.8 of the effective median, both ends included. A median of
    // 0 counts as 300, giving 90 to 240 km; 5 is raised to 20, giving 6 to 16 km; 100 gives 30 to
    // 80 km. The rows sit on those edges and just outside them.
    constexpr std::array cases{
        Case{240, 0, Band::reachableToday},  Case{90, 0, Band::reachableToday},
        Case{240.01, 0, Band::wander},       Case{89.9, 0, Band::wander},
        Case{16, 5, Band::reachableToday},   Case{6, 5, Band::reachableToday},
        Case{16.01, 5, Band::wander},        Case{5.99, 5, Band::wander},
        Case{80, 100, Band::reachableToday}, Case{81, 100, Band::wander},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DestinationPicker::previewBand(c.km, c.medianKm), c.band)
            << c.km << " km at " << c.medianKm;

    // Exactly 0 means no history and becomes 300. Any other value is only raised to at least 20,
    // so -3 gives 20, not 300.
    EXPECT_EQ(DestinationPicker::effectiveMedianKm(0), 300);
    EXPECT_EQ(DestinationPicker::effectiveMedianKm(5), 20);
    EXPECT_EQ(DestinationPicker::effectiveMedianKm(-3), 20);
    EXPECT_EQ(DestinationPicker::effectiveMedianKm(412.5), 412.5);
    EXPECT_EQ(DestinationPicker::bandFromRaw(0), Band::reachableToday);
    EXPECT_EQ(DestinationPicker::bandFromRaw(1), Band::wander);
    // An unknown raw value gives no band rather than falling back to one of the two.
    EXPECT_EQ(DestinationPicker::bandFromRaw(2), std::nullopt);
}

TEST(DestinationPicker, BandDrawThenCityDrawEachTakeOneOutput) {
    const CityCatalog catalog = makeCatalog(bandWorld());
    const Weighted reachable{{"alpha", 24}, {"bravo", 12}};
    // Wander is not the complement of today's reach: it holds every candidate up to 1500 km, so
    // "alpha" and "bravo" appear in both lists.
    const Weighted wander{{"alpha", 24}, {"bravo", 12}, {"charlie", 24}, {"echo", 8}};
    std::set<std::string> seen;
    // The seed count has to be high enough for the rarest city. "echo" comes only from the wander
    // band, with 20 in 100 times 8 in 68, about 2.4 % of draws or some 7 in 300 seeds.
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        const std::uint64_t start = seedKey(seed, 7);
        const std::string city = pickIn(catalog, seed, 7);
        EXPECT_EQ(city, expectedPick(start, reachable, wander)) << "seed " << seed;
        seen.insert(city);
    }
    // Beyond 5 medians ("delta") and the current city never come up; everything else does.
    EXPECT_EQ(seen, (std::set<std::string>{"alpha", "bravo", "charlie", "echo"}));
}

TEST(DestinationPicker, TheSameSeedAndTripGiveTheSameCityAndTheTripNumberCounts) {
    const CityCatalog catalog = makeCatalog(bandWorld());
    const Weighted reachable{{"alpha", 24}, {"bravo", 12}};
    const Weighted wander{{"alpha", 24}, {"bravo", 12}, {"charlie", 24}, {"echo", 8}};
    // The last value has 3 in its low 32 bits and a bit set above them, so it would expose a
    // picker that treats the upper half differently from seedKey.
    for (std::int64_t trip : {0LL, 1LL, 41LL, 0x1'0000'0003LL}) {
        EXPECT_EQ(pickIn(catalog, 99, trip), pickIn(catalog, 99, trip));
        // Only the low 32 bits of the trip number enter the state.
        EXPECT_EQ(pickIn(catalog, 99, trip),
                  expectedPick(seedKey(99, static_cast<std::uint64_t>(trip)), reachable, wander));
    }
}

TEST(DestinationPicker, AnEmptyBandStillSpendsTheBandDraw) {
    // Nothing within today's reach: the band weights are 0 and 20, and the city draw takes the
    // second output, not the first.
    const CityCatalog catalog = makeCatalog({bandWorld()[0], bandWorld()[3], bandWorld()[5]});
    // "charlie" at 1000 km lies above the 240 km limit and "echo" at 50 km below the 90 km one, so
    // both belong to wander alone.
    const Weighted wander{{"charlie", 24}, {"echo", 8}};
    int differsFromFirstOutput = 0;
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        const std::uint64_t start = seedKey(seed, 3);
        EXPECT_EQ(pickIn(catalog, seed, 3), weightedCity(wander, SplitMix64::output(start, 2))) << seed;
        if (weightedCity(wander, SplitMix64::output(start, 1)) !=
            weightedCity(wander, SplitMix64::output(start, 2)))
            ++differsFromFirstOutput;
    }
    // Guards the loop against proving nothing: if outputs 1 and 2 named the same city for every
    // seed, the comparison above could not tell which one the picker had used.
    EXPECT_GT(differsFromFirstOutput, 0);
}

TEST(DestinationPicker, RedrawForAWishStartsFromTheRedrawState) {
    const CityCatalog catalog = makeCatalog(bandWorld());
    const Weighted reachable{{"alpha", 24}, {"bravo", 12}};
    const Weighted wander{{"alpha", 24}, {"bravo", 12}, {"charlie", 24}, {"echo", 8}};
    // Some seeds may redraw the same city, since the first result is not excluded. The test
    // therefore asks only that the salted state changes the outcome at least once.
    int differs = 0;
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        const std::uint64_t start = seedKey(seed, 5);
        // The wish is left empty, so the redraw flag alone accounts for the different state.
        const std::string redrawn = pickIn(catalog, seed, 5, {}, true);
        EXPECT_EQ(redrawn, expectedPick(start ^ redrawSalt, reachable, wander)) << seed;
        if (redrawn != pickIn(catalog, seed, 5))
            ++differs;
    }
    EXPECT_GT(differs, 0);
}

TEST(DestinationPicker, ATagsOnlyWishIsHonouredByItsOwnRollWithoutMovingTheMainDraw) {
    const CityCatalog catalog = makeCatalog(bandWorld({"beach"}));
    const WishTarget wish = WishTarget::ofTags({"beach"});
    // The wish triples the weight of the matching city wherever it is drawn.
    const Weighted reachable{{"alpha", 24}, {"bravo", 12}};
    // A declined wish still pulls towards its city: "charlie" rises from 24 of 68 to 72 of 116 in
    // the wander band, about 35 % to 62 %.
    const Weighted wander{{"alpha", 24}, {"bravo", 12}, {"charlie", 72}, {"echo", 8}};
    int honoured = 0;
    int declined = 0;
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        const std::uint64_t start = seedKey(seed, 2);
        // The roll has its own salted state, so outputs 1 and 2 of the plain state remain for the
        // band and the city when the wish is declined.
        const bool roll = SplitMix64::firstOutput(start ^ tagsOnlyRollSalt) % 100 < 50;
        const std::string expected = roll ? "charlie" : expectedPick(start, reachable, wander);
        EXPECT_EQ(pickIn(catalog, seed, 2, wish), expected) << seed;
        (roll ? honoured : declined) += 1;
        // A redraw skips the roll and always honours the wish.
        EXPECT_EQ(pickIn(catalog, seed, 2, wish, true), "charlie") << seed;
    }
    // Both counters must move, or one side of the roll would have gone untested.
    EXPECT_GT(honoured, 0);
    EXPECT_GT(declined, 0);
}

TEST(DestinationPicker, AMissingTargetDrawsTheWishTagsAsATagsOnlyWish) {
    const CityCatalog catalog = makeCatalog(bandWorld({"beach"}));
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        EXPECT_EQ(pickIn(catalog, seed, 4, JourneyEngine::resolveWishTarget({"beach"}, std::nullopt)),
                  pickIn(catalog, seed, 4, WishTarget::ofTags({"beach"})));
        WishTarget country;
        country.countryCodes = {"DD"};
        // A target that is given wins over the wish tags: "beach" would lead to "charlie", yet the
        // country "DD" leads to "delta".
        EXPECT_EQ(pickIn(catalog, seed, 4, JourneyEngine::resolveWishTarget({"beach"}, country)), "delta");
    }
}

TEST(DestinationPicker, FarWishesOfTagsAreNeverHonouredWhileFarPlacesAre) {
    const CityCatalog catalog = makeCatalog(bandWorld());
    const WishTarget mountains = WishTarget::ofTags({"mountain"});  // only "delta", 2000 km away
    WishTarget country;
    country.countryCodes = {"DD"};
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        // A tags-only wish looks no further than the 1500 km wander limit, even on a redraw. With
        // "delta" out of range, the ordinary draw decides.
        EXPECT_NE(pickIn(catalog, seed, 1, mountains), "delta") << seed;
        EXPECT_NE(pickIn(catalog, seed, 1, mountains, true), "delta") << seed;
        // A wish that names a place has no distance limit and needs no roll, so it holds for every
        // seed.
        EXPECT_EQ(pickIn(catalog, seed, 1, country), "delta") << seed;
    }
}

TEST(DestinationPicker, APlaceWishMayTakeARecentCityOnlyAsTheLastResort) {
    // "alpha" is the latest stop; the wish names its country, which no other city shares.
    const CityCatalog catalog = makeCatalog(bandWorld());
    // "home" is in "AA" too, but the current city is not a candidate, which leaves "alpha" as the
    // only match.
    WishTarget wish;
    wish.countryCodes = {"AA"};
    for (std::uint32_t seed = 0; seed < 50; ++seed)
        EXPECT_EQ(pickIn(catalog, seed, 1, wish, false, {"alpha", "home"}, "home"), "alpha");
}

TEST(DestinationPicker, TheLatestThreeStopsSitOut) {
    // All four cities lie within today's reach, so only the route decides who is left. One
    // remaining candidate makes the result the same for every seed.
    const CityCatalog catalog = makeCatalog({onEquator("home", 0), onEquator("a", 100), onEquator("b", 120),
                                             onEquator("c", 140), onEquator("d", 160)});
    struct Case {
        std::vector<std::string> route;
        std::string only;
    };
    // The second route does not end with the current city, so "b", "c" and "d" sit out and "a",
    // the oldest stop, is free again.
    const std::array cases{
        // Ending with the current city does not spend one of the three places.
        Case{{"a", "b", "c", "home"}, "d"}, Case{{"a", "b", "c", "d"}, "a"},
        Case{{"D", "B", "C", "HOME"}, "a"},  // ids in any case name the catalog's cities
    };
    for (const Case& c : cases)
        for (std::uint32_t seed = 0; seed < 30; ++seed)
            EXPECT_EQ(pickIn(catalog, seed, 1, {}, false, c.route, "Home"), c.only)
                << c.route.back() << " " << seed;
}

TEST(DestinationPicker, WithBothBandsEmptyTheNearestCandidateWinsAndTiesGoToTheSmallerId) {
    // Everything lies beyond 1500 km; "yankee" and "zulu" are equally far, west and east.
    const CityCatalog catalog = makeCatalog(
        {onEquator("home", 0), onEquator("zulu", 2000), onEquator("yankee", -2000), onEquator("far", 4000)});
    // The seed has no influence on this fallback. "zulu" is listed before "yankee", so simply
    // keeping the first of two equal distances in listed order would give the wrong city.
    for (std::uint32_t seed = 0; seed < 30; ++seed)
        EXPECT_EQ(pickIn(catalog, seed, 1, {}, false, {}), "yankee");
    // A current city outside the catalog is no obstacle.
    const CityCatalog away =
        makeCatalog({onEquator("zulu", 2000), onEquator("yankee", -2000), onEquator("far", 4000)});
    // Distances come from `from`, not from the current city's catalog entry, so an id the catalog
    // lacks merely rules nobody out.
    EXPECT_EQ(DestinationPicker::pick({.from = origin,
                                       .currentCityId = "nowhere",
                                       .route = {},
                                       .stampedCountries = {},
                                       .wishTarget = WishTarget{},
                                       .revisitCities = {},
                                       .catalog = away,
                                       .seed = 1,
                                       .tripCount = 1}),
              "yankee");
}

TEST(DestinationPicker, RevisitCitiesWeighThreeTimes) {
    const CityCatalog catalog = makeCatalog({sketch(onEquator("home", 0), "AA", 2, "basic"),
                                             sketch(onEquator("p", 100), "AA", 2, "basic"),
                                             sketch(onEquator("q", 150), "AA", 2, "basic")});
    const std::set<std::string> revisit{"q"};
    // Both are tier 2, unvisited and in a stamped country: 4·3 = 12, and the revisit factor makes
    // "q" 36. Both are also in reach, so the two bands hold the same list, though the band draw
    // still uses up output 1.
    const Weighted band{{"p", 12}, {"q", 36}};
    for (std::uint32_t seed = 0; seed < 100; ++seed)
        EXPECT_EQ(DestinationPicker::pick({.from = origin,
                                           .currentCityId = "home",
                                           .route = {},
                                           .stampedCountries = stampedAA,
                                           .wishTarget = WishTarget{},
                                           .revisitCities = revisit,
                                           .catalog = catalog,
                                           .seed = seed,
                                           .tripCount = 9}),
                  expectedPick(seedKey(seed, 9), band, band))
            << seed;
}

TEST(DestinationPicker, FirstDrawsOnlyDetailedCitiesWithinReach) {
    // 90…240 km without history; "basic" never drawn while a detailed city is reachable.
    const CityCatalog catalog = makeCatalog({sketch(onEquator("home", 0), "AA", 2, "basic"),
                                             sketch(onEquator("plain", 100), "BB", 1, "basic"),
                                             sketch(onEquator("rich", 200), "BB", 3, "full"),
                                             sketch(onEquator("richer", 150), "AA", 2, "facts", {"beach"})});
    // rich 2·3·2·2 = 24, richer 4·3·2·3(wish) = 72 with "AA" stamped.
    const Weighted reachable{{"rich", 24}, {"richer", 72}};
    // The first trip counts as trip 0 and has no band draw, so the city takes output 1. Of the
    // total of 96, remainders below 24 give "rich" and the others "richer".
    for (std::uint32_t seed = 0; seed < 200; ++seed)
        EXPECT_EQ(DestinationPicker::first(origin, "home", {}, stampedAA, {"beach"}, {}, std::nullopt,
                                           catalog, seed),
                  weightedCity(reachable, SplitMix64::output(seedKey(seed, 0), 1)))
            << seed;
}

TEST(DestinationPicker, FirstFallsBackToTheNearestCity) {
    // With no detailed city within today's reach the search widens in this order: nearest detailed
    // city inside the radius, nearest city of any kind inside it, nearest detailed city anywhere,
    // nearest city anywhere. The seed plays no part.
    struct Case {
        const char* name;
        std::vector<PlaceSketch> cities;
        std::optional<double> historyMedianKm;
        std::string expected;
    };
    const PlaceSketch home = onEquator("home", 0);
    const std::array cases{
        // Below today's reach, inside the 150 km radius.
        Case{"near detailed",
             {home, sketch(onEquator("rich", 60), "AA", 2, "full"), onEquator("plain", 20)},
             std::nullopt,
             "rich"},
        // No detailed city within 150 km: the nearest city of any kind within 150 km.
        Case{"near basic",
             {home, sketch(onEquator("rich", 500), "AA", 2, "full"), onEquator("plain", 100)},
             std::nullopt,
             "plain"},
        // With a history median of 100 km the radius is 200 km (today's reach 30…80 km).
        Case{"history radius",
             {home, sketch(onEquator("rich", 190), "AA", 2, "full"), onEquator("plain", 10)},
             100.0,
             "rich"},
        // A history median of 0 counts as none: 150 km radius, and 250 km is outside it.
        Case{"zero history",
             {home, sketch(onEquator("rich", 250), "AA", 2, "full"), onEquator("plain", 140)},
             0.0,
             "plain"},
        // Nothing near: the nearest detailed city, however far.
        Case{"far",
             {home, sketch(onEquator("rich", 3000), "AA", 2, "full"), onEquator("plain", 900)},
             std::nullopt,
             "rich"},
        // Nothing detailed at all: the nearest city.
        Case{"all basic", {home, onEquator("a", 3000), onEquator("b", -2500)}, std::nullopt, "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DestinationPicker::first(origin, "home", {}, {}, {}, {}, c.historyMedianKm,
                                           makeCatalog(c.cities), 7),
                  c.expected)
            << c.name;
}

TEST(DestinationPicker, LongHaulWishesNamePlacesThatAllLieBeyondReach) {
    const CityCatalog catalog = makeCatalog(bandWorld({"beach"}));
    WishTarget far;
    far.countryCodes = {"DD"};
    WishTarget mixed;
    mixed.countryCodes = {"DD", "CC"};
    WishTarget nowhere;
    // Matches no city at all. "All matches are too far" would hold trivially for an empty set, so
    // this case has to be ruled out separately.
    nowhere.cityIds = {"atlantis"};
    WishTarget nearCity;
    nearCity.cityIds = {"alpha"};
    struct Case {
        const char* name;
        WishTarget wish;
        double medianKm;
        bool longHaul;
    };
    // Reach here means five effective medians. "delta" at 2000 km is beyond 5 · 300 = 1500 km
    // without history, but within 5 · 500 = 2500 km. In "mixed", "charlie" at 1000 km is enough to
    // make the wish no long haul.
    const std::array cases{
        Case{"empty", WishTarget{}, 0, false},
        Case{"tags only", WishTarget::ofTags({"mountain"}), 0, false},
        Case{"far country", far, 0, true},
        Case{"far country within a larger reach", far, 500, false},
        Case{"one match within reach", mixed, 0, false},
        Case{"no match", nowhere, 0, false},
        Case{"near city", nearCity, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DestinationPicker::isLongHaulWish(c.wish, origin, "home", bandRoute, c.medianKm, catalog),
                  c.longHaul)
            << c.name;
}

TEST(DestinationPicker, ACatalogWithOnlyTheCurrentCityKeepsThePetWhereItIs) {
    const CityCatalog catalog = makeCatalog({onEquator("home", 0)});
    // No candidate is left once the current city is ruled out, so both entry points return its id
    // instead of an empty one.
    EXPECT_EQ(pickIn(catalog, 1, 1, {}, false, {}), "home");
    EXPECT_EQ(DestinationPicker::first(origin, "home", {}, {}, {}, {}, std::nullopt, catalog, 1), "home");
}

}  // namespace
}  // namespace roam
