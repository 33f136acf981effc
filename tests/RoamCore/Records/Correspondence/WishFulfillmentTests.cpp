/*
 * Runs WishEngine::fulfillment on a small hand-made catalog and checks which arrival, if there is
 * one, fulfils the open wish. Each wish is stored through WishEngine::write before it is matched,
 * so the time and text expected back are the ones that were written. Arrivals are tried in list
 * order, and a wish that is absent, empty or already fulfilled yields nothing.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"
#include "RoamCore/Support/DayKey.hpp"

namespace roam {
namespace {

using Set = std::set<std::string>;

// kWritten is computed from this calendar, so the calendar must stay defined first:
// namespace-scope objects in one file are initialized from top to bottom.
const Calendar kCalendar = Calendar::gregorian("UTC");
const Instant kWritten = DayKey::date("2025-03-05", kCalendar).value();

City city(std::string id, std::string country, std::string continent, std::vector<std::string> tags) {
    City made;
    made.id = std::move(id);
    made.status = "active";
    made.countryCode = std::move(country);
    made.continent = std::move(continent);
    made.tags = std::move(tags);
    made.level = "basic";
    return made;
}

// The overlaps matter to the cases: two Portuguese cities share the coast tag, mountain occurs
// only in Kyoto, and Cusco has no tags.
CityCatalog catalog() {
    CityContent cities;
    cities.cities = {
        city("porto", "PT", "europe", {"coast", "river"}), city("lisbon", "PT", "europe", {"coast"}),
        city("kyoto", "JP", "asia", {"river", "mountain"}), city("cusco", "PE", "south-america", {})};
    return CityCatalog::build(std::move(cities), {});
}

// A refused write is reported as a failure of the calling test, but the care state is returned all
// the same.
CareState wishing(const WishTarget& target, std::string text = "somewhere") {
    CareState care;
    EXPECT_TRUE(WishEngine::write(text, target, kWritten, care, kCalendar));
    return care;
}

// Takes the tags last, so that cases about places can leave them out.
WishTarget places(Set cities, Set countries = {}, Set continents = {}, Set tags = {}) {
    WishTarget target;
    target.tags = std::move(tags);
    target.cityIds = std::move(cities);
    target.countryCodes = std::move(countries);
    target.continents = std::move(continents);
    return target;
}

TEST(WishFulfillment, TheFirstMatchingArrivalFulfilsTheWish) {
    const CityCatalog world = catalog();
    struct Case {
        const char* what;
        WishTarget target;
        std::vector<std::string> arrivals;
        std::optional<std::string> cityId;
    };
    const std::array cases{
        // Places win over tags: a coast wish naming Kyoto is not fulfilled by coastal Porto.
        Case{"places win", places({"kyoto"}, {}, {}, {"coast"}), {"porto", "kyoto"}, "kyoto"},
        Case{"places win, none reached",
             places({"kyoto"}, {}, {}, {"coast"}),
             {"porto", "lisbon"},
             std::nullopt},
        Case{"a shared tag", WishTarget::ofTags({"mountain"}), {"porto", "kyoto"}, "kyoto"},
        Case{
            "a city without tags never matches tags", WishTarget::ofTags({"coast"}), {"cusco"}, std::nullopt},
        Case{"a country", places({}, {"PT"}), {"kyoto", "lisbon"}, "lisbon"},
        Case{"a continent", places({}, {}, {"south-america"}), {"cusco"}, "cusco"},
        Case{"both match: the first", places({}, {"PT"}), {"porto", "lisbon"}, "porto"},
        Case{"the catalog's own id for another letter case", places({"kyoto"}), {"KYOTO"}, "kyoto"},
        // A city the catalog lacks is a placeholder: it matches only a wish naming it.
        Case{"an unknown city named", places({"atlantis"}), {"atlantis"}, "atlantis"},
        Case{"an unknown city by country", places({}, {"ZZ"}), {"atlantis"}, "atlantis"},
        Case{"no arrivals", WishTarget::ofTags({"coast"}), {}, std::nullopt},
    };
    for (const Case& c : cases) {
        const CareState care = wishing(c.target, "去看看");
        const auto fulfilled = WishEngine::fulfillment(c.arrivals, care, world);
        // Stops the test on a mismatch: going on with a result but no expected city would
        // dereference an empty optional below.
        ASSERT_EQ(fulfilled.has_value(), c.cityId.has_value()) << c.what;
        if (fulfilled) {
            EXPECT_EQ(*fulfilled,
                      (WishFulfillment{.parsedAt = kWritten, .cityId = *c.cityId, .wishText = "去看看"}))
                << c.what;
        }
    }
}

TEST(WishFulfillment, NothingToFulfilWithoutAnOpenWish) {
    const CityCatalog world = catalog();
    EXPECT_FALSE(WishEngine::fulfillment({"porto"}, CareState{}, world)) << "no wish";
    // write accepts a default target, yet with no tags and no places it can match no arrival.
    CareState unmatched = wishing(WishTarget{});
    EXPECT_TRUE(WishEngine::isUnmatched(unmatched));
    EXPECT_FALSE(WishEngine::fulfillment({"porto"}, unmatched, world)) << "a wish of nothing";
    CareState done = wishing(WishTarget::ofTags({"coast"}));
    done.wishResolution->fulfilledLetterId = 4;
    done.wishResolution->fulfilledCityId = "porto";
    // Lisbon carries the coast tag too, so it is the recorded letter and city that rule it out.
    EXPECT_FALSE(WishEngine::fulfillment({"lisbon"}, done, world)) << "already fulfilled";
}

}  // namespace
}  // namespace roam
