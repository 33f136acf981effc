/*
 * Checks the line that tells what the pet understood of a wish, and the transfer from a hub that
 * the line can mention. summary() turns a wish's resolution into names of places or tags; given a
 * journey, it also says how a far city would be reached, which transfer() works out from a trip
 * under way or from a plan made at home. The fixture and tests edit copies of the care and journey
 * records and leave the model alone, so cases cannot affect each other through it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Content/Journey/ItineraryPlanner.hpp"
#include "RoamCore/Records/Letters/LetterLocalization.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Home/WishUnderstanding.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using Mode = JourneySegment::Mode;

struct UnderstandingWorld : FlowWorld {
    const L10n en{Language::en};
    const CityCatalog& catalog() const { return *model->catalog(); }
    // The saved wish with this resolution.
    CareState wishing(WishResolution resolution) const {
        CareState care = *model->care();
        // The text itself does not matter: the resolution is supplied ready-made, so the line
        // depends on that and not on parsing.
        care.wish = "somewhere";
        care.wishResolution = std::move(resolution);
        return care;
    }
    std::optional<std::string> line(const CareState& care, const std::optional<JourneyState>& journey,
                                    bool withCatalog = true) const {
        // A null catalog pointer is how a caller says that no catalog is available. The UTC
        // calendar keeps the result independent of the machine's time zone.
        return WishUnderstanding::summary(care, journey, time, withCatalog ? &catalog() : nullptr, en,
                                          Calendar::gregorian("UTC"));
    }
    // The farthest active city from home: out of any ordinary trip's reach.
    City farthest() const {
        const JourneyState& journey = *model->state();
        const City* best = nullptr;
        // Starting below zero lets even a city 0 km from home be chosen, so best is set as soon as
        // the catalog holds one city. It must not be empty, since best is dereferenced at the end.
        // The strict > keeps the earlier of two equally far cities.
        double bestKm = -1;
        for (const City& city : catalog().all()) {
            const double km = journey.homeCoordinate.distanceKm(city.coordinate());
            if (km > bestKm) {
                bestKm = km;
                best = &city;
            }
        }
        return *best;
    }
};

// Lists that are empty are not assigned, so the resolution keeps its defaults for them. places({},
// {code}), for example, is a wish for a country that names no city.
WishResolution places(std::vector<std::string> cities, std::vector<std::string> countries = {},
                      std::vector<std::string> continents = {}) {
    WishResolution resolution;
    if (!cities.empty())
        resolution.cityIds = std::move(cities);
    if (!countries.empty())
        resolution.countryCodes = std::move(countries);
    if (!continents.empty())
        resolution.continents = std::move(continents);
    return resolution;
}

TEST(WishUnderstanding, NamesWhatTheResolutionRecognised) {
    UnderstandingWorld world;
    const L10n& en = world.en;
    const City& first = world.catalog().all().front();
    WishResolution tagged;
    tagged.tags = {"coast", "volcano"};
    WishResolution fulfilled = places({first.id});
    // The letter id alone marks the wish as fulfilled; no city id is needed for the line to
    // disappear.
    fulfilled.fulfilledLetterId = 7;
    struct Case {
        const char* name;
        WishResolution resolution;
        bool withCatalog;
        std::optional<std::string> expected;
    };
    const std::string sep = en("wish.listSeparator");
    // No journey is passed in these cases, so no ride can appear. Unknown ids are treated by kind:
    // a tag or continent is printed raw, while a city becomes the general "unknown" text. In the
    // last case the order is the known city, the unknown city, Europe, then "moon".
    const std::vector<Case> cases = {
        {"a wish that came true says nothing", fulfilled, true, std::nullopt},
        {"no places and no tags", WishResolution{}, true, en("wish.understood.none")},
        {"places without a catalog fall back to the tags", places({first.id}), false, en("wish.understood.none")},
        {"tags, an unknown one as it is", tagged, true,
         en("wish.understood.tags", en("wish.tag.coast") + sep + "volcano")},
        {"cities, an unknown one as such, then continents, an unknown one raw",
         places({first.id, "atlantis"}, {}, {"europe", "moon"}), true,
         en("wish.understood.place", en.cityName(first) + sep + en("city.unknown") + sep + en("continent.europe") +
                                         sep + "moon")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(world.line(world.wishing(c.resolution), std::nullopt, c.withCatalog), c.expected) << c.name;

    CareState unsaved = world.wishing(places({first.id}));
    // The resolution still names a city, so this shows that a missing wish is enough to silence
    // the line.
    unsaved.wish.reset();
    EXPECT_EQ(world.line(unsaved, std::nullopt), std::nullopt);
}

TEST(WishUnderstanding, AFarCityIsReachedByARideFromAHubAndACountryOnlyFarAway) {
    UnderstandingWorld world;
    // A copy of the journey, put at home with no outbound segments, so the ride has to be planned
    // and cannot be read from a trip under way.
    JourneyState home = *world.model->state();
    home.phase = JourneyState::Phase::home;
    home.outboundSegments.reset();
    const City far = world.farthest();
    const std::string name = world.en.cityName(far);

    // Without a journey the same far place is only named.
    EXPECT_EQ(world.line(world.wishing(places({far.id})), std::nullopt), world.en("wish.understood.place", name));

    const std::optional<std::string> city = world.line(world.wishing(places({far.id})), home);
    // Asked directly with the same wish and journey, to learn which hub the line should name.
    const std::optional<WishUnderstanding::Transfer> ride = WishUnderstanding::transfer(
        WishEngine::target(world.wishing(places({far.id}))), home, 300, world.catalog(), world.en);
    ASSERT_TRUE(ride.has_value());
    ASSERT_TRUE(city.has_value());
    EXPECT_NE(city->find(ride->hub), std::string::npos) << *city;
    // A train may count as a single day; the other modes are given at least two.
    EXPECT_GE(ride->days, ride->mode == Mode::train ? 1 : 2);

    // Only a single city is planned from home: its country is far, with no ride.
    EXPECT_EQ(world.line(world.wishing(places({}, {far.countryCode})), home),
              world.en("wish.understood.placeFar", world.en.countryName(*world.catalog().countryNames(far.countryCode))));
}

TEST(WishUnderstanding, TheTripUnderWayServesAWishForItsDestination) {
    UnderstandingWorld world;
    const CityCatalog& catalog = world.catalog();
    // front() on an empty list is undefined, so the test must stop here if the catalog has no
    // hubs.
    ASSERT_FALSE(catalog.hubs().empty());
    const JourneyHub& hub = catalog.hubs().front();
    const City far = world.farthest();
    JourneyState trip = *world.model->state();
    trip.phase = JourneyState::Phase::outbound;
    // The trip's target is the wished-for city, which is what lets its own segments answer the
    // wish.
    trip.targetCityId = far.id;
    // A very long daily distance: every leg takes under a day.
    trip.outboundMedianKm = 1e6;
    const Coordinate at = hub.coordinate();
    // Returns its argument unchanged; it only gives the braced lists in the table a vector type.
    const auto segments = [&](std::vector<JourneySegment> legs) { return legs; };
    struct Case {
        const char* name;
        std::vector<JourneySegment> plan;
        std::optional<Mode> mode;
        std::optional<std::int64_t> days;
    };
    // Walks are skipped and the first real ride decides. In the first case that is the flight from
    // the hub: the leg takes under a day, yet 2 days are reported. In the third it is a train
    // without a hub id, so there is no transfer, although the flight after it has one.
    const std::vector<Case> cases = {
        {"a short flight still reads two days",
         segments({JourneySegment::make(trip.homeCoordinate, at, Mode::walk),
                   JourneySegment::make(at, far.coordinate(), Mode::flight, hub.id)}),
         Mode::flight, 2},
        {"a ferry the same", segments({JourneySegment::make(at, far.coordinate(), Mode::ferry, hub.id)}), Mode::ferry,
         2},
        {"the first ride without a hub decides, even with a later one",
         segments({JourneySegment::make(at, far.coordinate(), Mode::train),
                   JourneySegment::make(far.coordinate(), at, Mode::flight, hub.id)}),
         std::nullopt, std::nullopt},
        {"walks only", segments({JourneySegment::make(trip.homeCoordinate, far.coordinate(), Mode::walk)}),
         std::nullopt, std::nullopt},
    };
    const WishTarget target = WishEngine::target(world.wishing(places({far.id})));
    for (const Case& c : cases) {
        trip.outboundSegments = c.plan;
        const std::optional<WishUnderstanding::Transfer> ride =
            WishUnderstanding::transfer(target, trip, 300, catalog, world.en);
        EXPECT_EQ(ride.has_value(), c.mode.has_value()) << c.name;
        // Both must hold a value before they are read, since the EXPECT above reports a mismatch
        // without stopping the test.
        if (ride && c.mode) {
            EXPECT_EQ(ride->mode, *c.mode) << c.name;
            EXPECT_EQ(ride->days, *c.days) << c.name;
            EXPECT_EQ(ride->hub, LetterComposer::localized(hub.names, world.en)) << c.name;
        }
    }
    // A short train stays one day, and says so in the singular.
    trip.outboundSegments = segments({JourneySegment::make(at, far.coordinate(), Mode::train, hub.id)});
    const std::optional<WishUnderstanding::Transfer> train = WishUnderstanding::transfer(target, trip, 300, catalog, world.en);
    ASSERT_TRUE(train.has_value());
    // The planner gets the same 1e6 as trip.outboundMedianKm, so the two estimates must agree
    // exactly.
    EXPECT_EQ(train->days, ItineraryPlanner::estimateUsefulDays(*trip.outboundSegments, 1e6));
    // Shows that the two-day minimum seen for the flight and the ferry is not applied to trains.
    EXPECT_LT(train->days, 2);
}

}  // namespace
}  // namespace roam::app
