/*
 * Checks which URLs are turned into a destination, the post office or a letter by its number, and
 * which are refused. Parsing is tested one string at a time against a table, and choosing from
 * several strings is tested on top of it.
 */
#include "TallyRoam/Shell/WidgetDestination.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace roam::app {
namespace {

using Letter = WidgetDestination::Letter;
using PostOffice = WidgetDestination::PostOffice;

TEST(WidgetDestination, OnlyTheTwoLinksWrittenExactlyAreDestinations) {
    struct Case {
        std::string url;
        std::optional<WidgetDestination> expected;
    };
    // A number has to be in its plain form: 42, 0 and -3 pass, while 042, -0 and +4 do not. At the
    // edges of a signed 64-bit number, 9223372036854775806 is accepted but the largest value, one
    // higher, and the smallest are refused, as is a number too long to fit.
    const std::vector<Case> cases{
        {"pikkapak://post-office", WidgetDestination{PostOffice{}}},
        {"pikkapak://post-office/", std::nullopt},
        {"pikkapak://post-office?x=1", std::nullopt},
        {"pikkapak://letter/42", WidgetDestination{Letter{42}}},
        {"pikkapak://letter/0", WidgetDestination{Letter{0}}},
        {"pikkapak://letter/-3", WidgetDestination{Letter{-3}}},
        {"pikkapak://letter/9223372036854775806", WidgetDestination{Letter{9223372036854775806}}},
        {"pikkapak://letter/9223372036854775807", std::nullopt},
        {"pikkapak://letter/-9223372036854775808", std::nullopt},
        {"pikkapak://letter/99999999999999999999", std::nullopt},
        {"pikkapak://letter/042", std::nullopt},
        {"pikkapak://letter/-0", std::nullopt},
        {"pikkapak://letter/+4", std::nullopt},
        {"pikkapak://letter/42/", std::nullopt},
        {"pikkapak://letter/42/7", std::nullopt},
        {"pikkapak://letter/42#top", std::nullopt},
        {"pikkapak://letter/", std::nullopt},
        {"pikkapak://letter/four", std::nullopt},
        {"pikkapak://letter/4 2", std::nullopt},
        {"pikkapak://LETTER/42", std::nullopt},
        {"pikkapak://parcel/42", std::nullopt},
        {"https://letter/42", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WidgetDestination::fromURL(c.url), c.expected) << c.url;
}

TEST(WidgetDestination, TheFirstUsableLinkOfSeveralWins) {
    // The first link has a leading zero and is passed over, so letter 7 wins although the post
    // office link is usable too.
    const std::vector<std::string> urls{"pikkapak://letter/042", "pikkapak://letter/7", "pikkapak://post-office"};
    EXPECT_EQ(WidgetDestination::firstOf(urls), (WidgetDestination{Letter{7}}));
    EXPECT_EQ(WidgetDestination::firstOf(std::vector<std::string>{"--snapshot", "x"}), std::nullopt);
}

}  // namespace
}  // namespace roam::app
