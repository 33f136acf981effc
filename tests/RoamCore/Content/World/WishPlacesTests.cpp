#include "RoamCore/Content/World/WishPlaces.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/RoamCore/Records/Journey/PlanningFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

using Set = std::set<std::string>;

const CityCatalog& bundled() {
    static const CityCatalog catalog =
        CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    return catalog;
}

WishPlaces places(Set cities, Set countries = {}, Set continents = {}) {
    return WishPlaces{std::move(cities), std::move(countries), std::move(continents)};
}

TEST(WishPlaces, FoldingComparesNamesWithoutCaseAccentsOrWidth) {
    struct Case {
        std::string_view text;
        std::string_view folded;
    };
    constexpr std::array cases{
        Case{"Kyoto", "kyoto"},
        Case{"New-York!", "new-york!"},
        Case{"京都", "京都"},
        Case{"Córdoba", "cordoba"},
        Case{"  São   Paulo \n", "sao paulo"},
        Case{"ＰＡＲＩＳ", "paris"},
        Case{"New York", "new york"},  // a space is not printable ASCII for the fast path
        Case{"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(foldPlace(c.text), c.folded) << c.text;

    EXPECT_TRUE(containsCJK("去京都"));
    EXPECT_TRUE(containsCJK("とうきょう"));
    EXPECT_TRUE(containsCJK("서울"));
    EXPECT_TRUE(containsCJK("\xE3\x90\x80"));  // U+3400, extension A
    EXPECT_FALSE(containsCJK("Kyoto"));
    EXPECT_FALSE(containsCJK("Ｐａｒｉｓ"));
}

TEST(WishPlaces, FindsPlacesInRealWishesInBothLanguages) {
    struct Case {
        std::string_view wish;
        WishPlaces expected;
    };
    const std::array cases{
        Case{"我想去京都看看樱花", places({"kyoto"})},
        Case{"Take me to Lisbon, please!", places({"lisbon"})},
        Case{"I'd love to see Japan in the spring", places({}, {"JP"})},
        Case{"想去日本和法国走走", places({}, {"FR", "JP"})},
        Case{"Somewhere warm in Africa?", places({}, {}, {"africa"})},
        Case{"去欧洲转转", places({}, {}, {"europe"})},
        // The most specific place named wins.
        Case{"Lisbon, or anywhere in Portugal", places({"lisbon"})},
        Case{"欧洲的布拉格", places({"prague"})},
        Case{"Japan, Asia", places({}, {"JP"})},
        Case{"PARIS!!", places({"q90"})},
        Case{"ｐａｒｉｓ in the rain", places({"q90"})},
        Case{"Paris, then Paris again", places({"q90"})},
        // A Latin name inside a longer word is no name.
        Case{"Parisian cafés", places({})},
        Case{"墨西哥城", places({"q1489"})},
        Case{"带我去东京，然后去京都", places({"kyoto", "tokyo"})},
        Case{"我想去美国纽约看看", places({"newyork"})},
        Case{"Take me to Tōkyō", places({"tokyo"})},
        Case{"London\nor Paris", places({"london", "q90"})},
        // A Chinese character is a letter too, so it joins a Latin name into a longer word.
        Case{"我想去Paris", places({})},
        Case{"", places({})},
        Case{"   \n ", places({})},
        Case{"somewhere quiet by the sea", places({})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchLocalWishPlaces(bundled(), c.wish), c.expected) << c.wish;
}

TEST(WishPlaces, ResolvesTheWishServicesPlaces) {
    struct Case {
        const char* name;
        std::vector<std::string> cities;
        std::vector<std::string> countries;
        std::vector<std::string> continents;
        WishPlaces expected;
    };
    const std::array cases{
        Case{"nothing", {}, {}, {}, places({})},
        // Two cities share the name; a country the service also named decides, else the lower tier.
        Case{"hinted city", {"Córdoba"}, {" es "}, {}, places({"q5818"})},
        Case{"unhinted city", {"cordoba"}, {}, {}, places({"q44210"})},
        Case{"trailing city", {"Kyoto City", "Mexico City"}, {}, {}, places({"kyoto", "q1489"})},
        Case{"ids count as names", {"tokyo", "Tokyo", "东京"}, {}, {}, places({"tokyo"})},
        Case{"unknown names",
             {"Atlantis", "  "},
             {"ZZ", "jp"},
             {"Antarctica", " EUROPE "},
             places({}, {"JP"}, {"europe"})},
        Case{
            "countries cover their continents", {}, {"FR"}, {"europe", "asia"}, places({}, {"FR"}, {"asia"})},
        Case{"cities cover their countries", {"Lisbon"}, {"PT", "ES"}, {}, places({"lisbon"}, {"ES"})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveAIWishPlaces(bundled(), c.cities, c.countries, c.continents), c.expected) << c.name;
}

// A small world for the claiming rules: a city named after a word that is also a country's name,
// two cities that share a name, and Chinese and Latin names of every length.
CityCatalog claimingWorld() {
    const auto city = [](std::string id, std::string en, std::string zh, std::string country,
                         std::int64_t tier, std::string level, std::string continent = "europe") {
        test::PlaceSketch sketch;
        sketch.id = std::move(id);
        sketch.countryCode = std::move(country);
        sketch.tier = tier;
        sketch.level = std::move(level);
        sketch.continent = std::move(continent);
        City made = test::makeCity(sketch);
        made.names = {{"en", std::move(en)}, {"zh-Hans", std::move(zh)}, {"fr", made.id + "-fr"}};
        return made;
    };
    CityContent content;
    content.cities = {
        city("vicfalls", "Victoria Falls", "维多利亚瀑布", "ZW", 2, "basic", "africa"),
        city("spring-a", "Springfield", "春田", "US", 3, "basic", "north-america"),
        city("spring-b", "Springfield", "春田", "US", 4, "full", "north-america"),
        city("port-z", "Portland", "波特兰", "US", 3, "basic", "north-america"),
        city("port-m", "Portland", "波特兰", "US", 3, "basic", "north-america"),
        city("ur", "Ur", "乌尔", "IQ", 2, "basic", "asia"),
        city("jin", "Jin", "津", "CN", 2, "basic", "asia"),
    };
    CityCatalog::Modules modules;
    modules.countries = {{"FL", {{"en", "Falls"}, {"zh-Hans", "瀑布"}}},
                         {"US", {{"en", "United States"}, {"zh-Hans", "美国"}}},
                         {"ZW", {{"en", "Zimbabwe"}, {"zh-Hans", "津巴布韦"}}}};
    // "FL" has no active city, so its names are not indexed: give it one.
    content.cities.push_back(city("falls-town", "Cascade", "小镇", "FL", 2, "basic", "africa"));
    modules.regularStamps.regions = {
        {"africa", {{{"en", "Africa"}, {"zh-Hans", "非洲"}}, "region-africa"}},
        {"asia", {{{"en", "Asia"}, {"zh-Hans", "亚洲"}}, "region-asia"}},
        {"antarctica", {{{"en", "Antarctica"}, {"zh-Hans", "南极洲"}}, "region-antarctica"}},
    };
    return CityCatalog::build(std::move(content), std::move(modules));
}

TEST(WishPlaces, LongerNamesClaimTheirSpanFirst) {
    const CityCatalog world = claimingWorld();
    struct Case {
        std::string_view wish;
        WishPlaces expected;
    };
    const std::array cases{
        // The city's name holds the country's name: the city claims it, the country is not named.
        Case{"Victoria Falls", places({"vicfalls"})},
        Case{"维多利亚瀑布", places({"vicfalls"})},
        // Only a name's first occurrence counts, even when a later one is free.
        Case{"Victoria Falls, then the Falls", places({"vicfalls"})},
        Case{"Falls", places({}, {"FL"})},
        // Shared names: a detailed city over a basic one locally, then the smaller id.
        Case{"Springfield", places({"spring-b"})},
        Case{"春田", places({"spring-b"})},
        Case{"Portland", places({"port-m"})},
        // Two Latin letters never name a place; two Chinese characters do, one does not.
        Case{"Ur", places({})},
        Case{"乌尔", places({"ur"})},
        Case{"津", places({})},
        Case{"津巴布韦", places({}, {"ZW"})},
        // A continent is dropped next to a city or a country on it; an unused region is no place.
        Case{"Victoria Falls in Africa", places({"vicfalls"})},
        Case{"Zimbabwe, Africa", places({}, {"ZW"})},
        Case{"Asia and Zimbabwe", places({}, {"ZW"}, {"asia"})},
        Case{"Antarctica", places({})},
        // Names in other languages and ids are indexed but name no local city.
        Case{"ur-fr", places({})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchLocalWishPlaces(world, c.wish), c.expected) << c.wish;

    // The service may name a city by any indexed name.
    EXPECT_EQ(resolveAIWishPlaces(world, {"ur-fr"}, {}, {}), places({"ur"}));
    EXPECT_EQ(resolveAIWishPlaces(world, {"Springfield"}, {}, {}), places({"spring-b"}));
}

TEST(WishPlaces, TheIndexIsBuiltOncePerCatalogAndSharedAcrossThreads) {
    const CityCatalog world = claimingWorld();
    const std::shared_ptr<const WishPlaceIndex> index = wishPlaceIndex(world);
    EXPECT_EQ(wishPlaceIndex(world), index);
    EXPECT_EQ(index->longestName, 14);  // "victoria falls"
    EXPECT_EQ(index->continentsByCountry.at("US"), Set{"north-america"});
    EXPECT_FALSE(index->continents.contains("antarctica"));
    EXPECT_TRUE(index->names.contains("ur"));

    const CityCatalog other = claimingWorld();  // a new storage gets its own index
    std::vector<std::thread> threads;
    std::vector<std::shared_ptr<const WishPlaceIndex>> seen(8);
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = wishPlaceIndex(other); });
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& shared : seen)
        EXPECT_EQ(shared, seen[0]);
    EXPECT_NE(seen[0], index);
    EXPECT_EQ(seen[0]->names, index->names);
}

TEST(WishPlaces, ACatalogKeepsItsIndexWhateverOtherCatalogsAreIndexed) {
    const CityCatalog first = claimingWorld();
    const std::shared_ptr<const WishPlaceIndex> index = wishPlaceIndex(first);
    std::vector<CityCatalog> others;
    for (int i = 0; i < 6; ++i) {
        others.push_back(claimingWorld());
        wishPlaceIndex(others.back());
    }
    EXPECT_EQ(wishPlaceIndex(first), index);
    const CityCatalog copy = first;  // a copy shares the storage and so the index
    EXPECT_EQ(wishPlaceIndex(copy), index);
}

}  // namespace
}  // namespace roam
