// The survey's homes drawn at random: every kind of place the catalog holds gets its turn, one seed
// always draws the same homes, and every home has its city's own zone, the one its clocks keep now.

#include "tools/support/Letters/SurveyHomes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "RoamCore/Engines/Journey/NewGame.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "tools/support/Letters/MailFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam::test {
namespace {

const std::map<std::string, std::string>& zones() {
    static const std::map<std::string, std::string> atlas = SurveyHomes::cityZones(
        std::filesystem::path(TALLYROAM_SOURCE_DIR) / "tools/world/sources/city-zones.tsv");
    return atlas;
}

TEST(SurveyHomes, ADrawSpreadsOverEveryKindOfPlace) {
    const CityCatalog& catalog = bundledCatalog();
    const std::vector<SurveyHomes::Home> homes =
        SurveyHomes::draw(catalog, zones(), {.count = 40, .seed = 17});
    ASSERT_EQ(homes.size(), 40u);
    std::set<std::string> ids;
    std::set<std::string> strata;
    for (const SurveyHomes::Home& home : homes) {
        ids.insert(home.cityId);
        strata.insert(home.classes.stratum());
        EXPECT_EQ(home.zone, zones().at(home.cityId));
        EXPECT_EQ(home.classes, SurveyHomes::classesOf(catalog.city(home.cityId)));
    }
    EXPECT_EQ(ids.size(), 40u);  // no home twice
    // Every stratum that holds a home city with a zone gets one before any gets a second.
    std::set<std::string> held;
    for (const City& city : NewGame::homeCities(catalog))
        if (zones().contains(city.id))
            held.insert(SurveyHomes::classesOf(city).stratum());
    EXPECT_EQ(strata.size(), std::min<std::size_t>(40, held.size()));
    const std::map<std::string, int> counts = SurveyHomes::countByClass(homes);
    for (const char* kind :
         {"continent africa", "continent asia", "continent europe", "continent north-america",
          "continent oceania", "continent south-america", "latitude tropics", "latitude subtropics",
          "latitude temperate", "latitude subpolar", "island", "southern hemisphere"})
        EXPECT_GT(counts.count(kind) ? counts.at(kind) : 0, 0) << kind;
}

TEST(SurveyHomes, OneSeedDrawsOneSetOfHomes) {
    const CityCatalog& catalog = bundledCatalog();
    const auto ids = [&](std::uint64_t seed, int count) {
        std::vector<std::string> result;
        for (const SurveyHomes::Home& home :
             SurveyHomes::draw(catalog, zones(), {.count = count, .seed = seed}))
            result.push_back(home.cityId);
        return result;
    };
    EXPECT_EQ(ids(1767, 12), ids(1767, 12));
    EXPECT_NE(ids(1767, 12), ids(1768, 12));
    // A larger draw begins with the smaller one's homes.
    const std::vector<std::string> more = ids(1767, 20);
    EXPECT_EQ(std::vector<std::string>(more.begin(), more.begin() + 12), ids(1767, 12));
    // More homes than there are cities with a zone: each city once.
    const std::vector<std::string> all = ids(5, 100000);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
    EXPECT_LE(all.size(), zones().size());
}

TEST(SurveyHomes, TheFixedHomesStayTheSame) {
    const std::vector<SurveyHomes::Home> homes = SurveyHomes::fixed(bundledCatalog());
    ASSERT_EQ(homes.size(), 24u);
    EXPECT_EQ(homes.front().name, "Shanghai");
    EXPECT_EQ(homes.front().zone, "Asia/Shanghai");
    EXPECT_EQ(homes.back().zone, "Pacific/Auckland");
}

TEST(SurveyHomes, EveryCityKeepsAZoneTheTimeZoneDatabaseKnows) {
    for (const City& city : bundledCatalog().active()) {
        const auto zone = zones().find(city.id);
        ASSERT_TRUE(zone != zones().end()) << city.id << " has no zone";
        EXPECT_TRUE(Calendar::isKnownTimeZone(zone->second)) << city.id << " " << zone->second;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path("/usr/share/zoneinfo") / zone->second))
            << city.id << " " << zone->second;
    }
}

TEST(SurveyHomes, CitiesWhoseClocksChangedKeepTheirPresentZones) {
    // Places the old gazetteer filed under the zone they left or never kept.
    const std::pair<const char*, const char*> moved[] = {
        {"q11506", "Asia/Makassar"},         // Denpasar, Bali: Central Indonesian Time, not Jakarta's
        {"q51599", "America/Punta_Arenas"},  // Magallanes keeps -3 all year since 2016
        {"q1001339", "America/Punta_Arenas"},
        {"q5332", "Europe/Saratov"},  // +4 since 2016, not Volgograd's +3
        {"q3927", "Europe/Astrakhan"},
        {"q5627", "Europe/Ulyanovsk"},
        {"q604283", "Australia/Sydney"},  // Coffs Harbour, New South Wales: summer time, unlike Queensland
        {"q8673", "Africa/Lagos"},
        {"q16959", "Asia/Shanghai"},  // Ürümqi: China keeps one clock by law
    };
    for (const auto& [cityId, zone] : moved)
        EXPECT_EQ(zones().at(cityId), zone) << cityId;
    for (const SurveyHomes::Home& home : SurveyHomes::fixed(bundledCatalog()))
        EXPECT_EQ(home.zone, zones().at(home.cityId)) << home.cityId;
}

TEST(SurveyHomes, AZoneTableWithoutItsColumnsIsRefused) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "survey-homes-zones.tsv";
    {
        std::ofstream out(file);
        out << "id\tzone\nq1\tEurope/Paris\n";
    }
    EXPECT_THROW(SurveyHomes::cityZones(file), std::runtime_error);
    EXPECT_THROW(SurveyHomes::cityZones(file.string() + ".missing"), std::runtime_error);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace roam::test
