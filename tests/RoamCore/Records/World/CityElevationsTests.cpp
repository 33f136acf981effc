/*
 * Runs the whole city load against small content folders to check that the elevation table decides
 * who gets the "highland" tag, and that a malformed table stops the load. Each case writes the
 * catalog and the cities folder first, then the table, then calls CityContent::load, so table
 * parsing and tagging are tested together through the public entry point. One check reads the
 * table directly to see the stored metres.
 */
#include "RoamCore/Records/World/CityElevations.hpp"

#include <algorithm>
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "RoamCore/Records/World/CityContent.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

// Both tests share these two IDs: q3624 and q334 are the keys the elevation tables below refer to.
constexpr std::string_view kCities =
    "id\tlat\tlon\tcountryCode\tcontinent\ttier\ten\tzh\n"
    "q3624\t9.0353\t38.7\tET\tafrica\t1\tAddis Ababa\t亚的斯亚贝巴\n"
    "q334\t1.293\t103.856\tSG\tasia\t1\tSingapore\t新加坡\n";

// An ID that is not in the content also gives false, so only the EXPECT_TRUE below proves that the
// city was loaded as well as tagged.
bool highland(const CityContent& content, std::string_view id) {
    const auto city = std::find_if(content.cities.begin(), content.cities.end(),
                                   [id](const City& c) { return c.id == id; });
    return city != content.cities.end() &&
           std::find(city->tags.begin(), city->tags.end(), "highland") != city->tags.end();
}

// The loader tags the cities the table puts at 2,000 m or more; without the table nobody is.
TEST(CityElevations, TheCatalogTagsTheCitiesThatStandHigh) {
    test::ContentDirectory directory;
    directory.write("world/cities.tsv", kCities);
    directory.makeFolder("cities");
    EXPECT_FALSE(highland(CityContent::load(directory.path()), "q3624"));

    // 2347 is over the limit and 15 is under it. q999 has no catalog row, and the load has to
    // succeed despite it.
    directory.write("world/city-elevations.tsv", "id\televation\nq3624\t2347\nq334\t15\nq999\t3000\n");
    const CityContent content = CityContent::load(directory.path());
    EXPECT_TRUE(highland(content, "q3624"));
    EXPECT_FALSE(highland(content, "q334"));
    EXPECT_EQ(CityElevations::read(directory.path()).metresByCity.at("q334"), 15);

    // One metre short of the limit: a fresh load must leave the tag off.
    directory.write("world/city-elevations.tsv", "id\televation\nq3624\t1999\n");
    EXPECT_FALSE(highland(CityContent::load(directory.path()), "q3624"));
}

// A broken table fails the whole city load with one clear issue, never a list with half its heights.
TEST(CityElevations, ABrokenTableIsRefusedWithItsRow) {
    struct Case {
        std::string_view bytes;
        std::string_view message;
    };
    // Row numbers count the header as row 1, so the first data row is row 2. A duplicate is
    // reported on its second appearance: q3624 on rows 2 and 3 names row 3. An empty file fails as
    // a bad header.
    constexpr std::array cases{
        Case{"id\theight\nq3624\t2347\n", "Invalid TSV header"},
        Case{"", "Invalid TSV header"},
        Case{"id\televation\nq3624\n", "Invalid TSV row 2"},
        Case{"id\televation\n\t2347\n", "Invalid TSV row 2"},
        Case{"id\televation\nq3624\t2347\tm\n", "Invalid TSV row 2"},
        Case{"id\televation\nq3624\t2347.5\n", "Invalid elevation on row 2"},
        Case{"id\televation\nq3624\t 2347\n", "Invalid elevation on row 2"},
        Case{"id\televation\nq334\t15\nq3624\t23470\n", "Invalid elevation on row 3"},
        Case{"id\televation\nq3624\t-2347\n", "Invalid elevation on row 2"},
        Case{"id\televation\nq3624\t99999999999999999999\n", "Invalid elevation on row 2"},
        Case{"id\televation\nq3624\t2347\nq3624\t2350\n", "Duplicate city ID q3624 on row 3"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps one case's table out of the next.
        test::ContentDirectory directory;
        directory.write("world/cities.tsv", kCities);
        directory.makeFolder("cities");
        directory.write("world/city-elevations.tsv", c.bytes);
        try {
            (void)CityContent::load(directory.path());
            ADD_FAILURE() << "accepted: " << c.bytes;
        } catch (const ContentValidationError& error) {
            // The size is asserted before front() is called, which needs a non-empty list.
            ASSERT_EQ(error.issues.size(), 1u);
            EXPECT_EQ(error.issues.front(), (ContentIssue{"world/city-elevations.tsv", "cityElevationsTSV",
                                                          std::string(c.message)}))
                << c.bytes;
        }
    }
}

}  // namespace
}  // namespace roam
