/*
 * Checks how a wish is written into CareState and how it is read back as a target for choosing
 * cities. Writing stores the text together with a resolution of sorted tags and places, the moment
 * and the start of the week; the target, tag and unmatched queries are derived from those two.
 * Both parts matter, because a wish without its text or with a fulfilled resolution no longer
 * steers. The last test matches a target against a city directly.
 */
#include "RoamCore/Rules/Correspondence/WishEngine.hpp"

#include <gtest/gtest.h>

#include <string>

#include "RoamCore/Support/DayKey.hpp"

namespace roam {
namespace {

using Set = std::set<std::string>;

// A fixed zone keeps the days and week starts the same on any machine.
const Calendar kCalendar = Calendar::gregorian("Asia/Shanghai");

// Noon of a day in the calendar.
Instant noon(std::string_view day) {
    return DayKey::date(day, kCalendar)->advanced(12 * 3600);
}

// Appends whole pieces, so a character of several bytes is never cut; a count of 0 or less gives
// an empty text.
std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(WishEngine, WritingStoresTheTextAndASortedResolution) {
    CareState care;
    // After the text come the sets of tags, cities, countries and continents, in this order.
    ASSERT_TRUE(WishEngine::write("海边和京都", {"sea", "beach"}, {"kyoto"}, {}, {"asia", "africa"},
                                  noon("2025-03-05"), care, kCalendar));
    EXPECT_EQ(care.wish, std::optional<std::string>("海边和京都"));
    ASSERT_TRUE(care.wishResolution);
    const WishResolution& resolution = *care.wishResolution;
    EXPECT_EQ(resolution.tags, (std::vector<std::string>{"beach", "sea"}));
    EXPECT_EQ(resolution.parsedAt, noon("2025-03-05"));
    EXPECT_EQ(resolution.weekStart, "2025-03-03");  // the Monday of that Wednesday's week
    EXPECT_EQ(resolution.cityIds, std::vector<std::string>{"kyoto"});
    EXPECT_FALSE(resolution.countryCodes);  // an empty set is left out
    EXPECT_EQ(resolution.continents, (std::vector<std::string>{"africa", "asia"}));
    // Each new resolution records this version, so a change of the number has to be made here and
    // in the JSON check below.
    EXPECT_EQ(resolution.resolverVersion, 3);
    EXPECT_FALSE(resolution.explanationLetterId || resolution.fulfilledLetterId ||
                 resolution.fulfilledCityId);

    // The reverse direction: the stored lists become sets again, an unset list becomes an empty
    // set, and parsedAt comes back as writtenAt.
    const WishTarget target = WishEngine::target(care);
    EXPECT_EQ(target.tags, (Set{"beach", "sea"}));
    EXPECT_EQ(target.cityIds, Set{"kyoto"});
    EXPECT_TRUE(target.countryCodes.empty());
    EXPECT_EQ(target.continents, (Set{"africa", "asia"}));
    EXPECT_EQ(target.writtenAt, noon("2025-03-05"));
    EXPECT_EQ(WishEngine::tags(care), (Set{"beach", "sea"}));
    EXPECT_FALSE(WishEngine::isUnmatched(care));
}

// Exactly 40 characters are accepted and 41 are not. Forty flags make 80 code points and 320 bytes
// and still pass, so neither bytes nor code points can be the measure.
TEST(WishEngine, TheCharacterLimitCountsCharactersNotBytes) {
    CareState care;
    EXPECT_TRUE(WishEngine::write(repeated("a", 40), WishTarget{}, noon("2025-03-05"), care, kCalendar));
    EXPECT_EQ(care.wish->size(), 40u);

    const CareState before = care;
    EXPECT_FALSE(WishEngine::write(repeated("a", 41), WishTarget::ofTags({"sea"}), noon("2025-03-06"), care,
                                   kCalendar));
    // A refused text leaves the earlier wish and its resolution as they were.
    EXPECT_EQ(care, before);

    const std::string chinese = repeated("海", 40);  // 120 bytes
    EXPECT_TRUE(WishEngine::write(chinese, WishTarget{}, noon("2025-03-05"), care, kCalendar));
    EXPECT_EQ(care.wish, chinese);
    EXPECT_FALSE(WishEngine::write(chinese + "海", WishTarget{}, noon("2025-03-05"), care, kCalendar));
    // A flag is one character of two code points.
    EXPECT_TRUE(WishEngine::write(repeated("🇯🇵", 40), WishTarget{}, noon("2025-03-05"), care, kCalendar));
}

TEST(WishEngine, RewritingTheSameWishKeepsItAndTheEmptyTextClearsIt) {
    CareState care;
    // Clearing where no wish exists succeeds and changes nothing.
    EXPECT_TRUE(WishEngine::write("", WishTarget{}, noon("2025-03-05"), care, kCalendar));
    EXPECT_EQ(care, CareState{});

    ASSERT_TRUE(WishEngine::write("sea", WishTarget::ofTags({"sea"}), noon("2025-03-05"), care, kCalendar));
    // Stands for a letter already linked to the wish, which a rewrite of the same text must not
    // lose.
    care.wishResolution->explanationLetterId = 12;
    const CareState written = care;
    // The text alone decides whether a wish is the same: the other tag and the later day are
    // ignored, and the call still returns true.
    EXPECT_TRUE(WishEngine::write("sea", WishTarget::ofTags({"beach"}), noon("2025-03-09"), care, kCalendar));
    EXPECT_EQ(care, written);

    // A new text is a new wish: new moment, no letter links.
    EXPECT_TRUE(
        WishEngine::write("hills", WishTarget::ofTags({"mountain"}), noon("2025-03-09"), care, kCalendar));
    EXPECT_EQ(care.wishResolution->parsedAt, noon("2025-03-09"));
    EXPECT_FALSE(care.wishResolution->explanationLetterId);
    EXPECT_EQ(care.wishResolution->weekStart, "2025-03-03");  // a Sunday belongs to the week before

    // A stored text without a resolution gets one when written again.
    care.wishResolution.reset();
    EXPECT_TRUE(
        WishEngine::write("hills", WishTarget::ofTags({"mountain"}), noon("2025-03-10"), care, kCalendar));
    // Equal text is left alone only while a resolution exists; here the stored text is the same
    // and a resolution is made all the same.
    ASSERT_TRUE(care.wishResolution);
    EXPECT_EQ(care.wishResolution->weekStart, "2025-03-10");  // a Monday starts its own week

    // The empty text removes both the wish and its resolution, and this counts as success.
    EXPECT_TRUE(WishEngine::write("", WishTarget{}, noon("2025-03-11"), care, kCalendar));
    EXPECT_FALSE(care.wish);
    EXPECT_FALSE(care.wishResolution);
    EXPECT_TRUE(WishEngine::target(care).isEmpty());
}

TEST(WishEngine, AWishOfNothingIsUnmatchedAndAFulfilledWishStopsSteering) {
    CareState care;
    ASSERT_TRUE(WishEngine::write("somewhere", WishTarget{}, noon("2025-03-05"), care, kCalendar));
    EXPECT_TRUE(WishEngine::isUnmatched(care));
    const Json stored = *care.wishResolution;
    // Tags are written even when there are none, as an empty array, while empty place lists leave
    // no key at all.
    EXPECT_EQ(stored["tags"], Json::array());
    EXPECT_FALSE(stored.contains("cityIds") || stored.contains("countryCodes") ||
                 stored.contains("continents"));
    EXPECT_EQ(stored["resolverVersion"], 3);

    ASSERT_TRUE(WishEngine::write("Japan", {}, {}, {"JP"}, {}, noon("2025-03-05"), care, kCalendar));
    EXPECT_FALSE(WishEngine::isUnmatched(care));
    // From here on the wish is fulfilled: text and country are still stored, yet the target comes
    // back empty and without a moment.
    care.wishResolution->fulfilledLetterId = 30;
    care.wishResolution->fulfilledCityId = "tokyo";
    EXPECT_TRUE(WishEngine::target(care).isEmpty());
    EXPECT_FALSE(WishEngine::target(care).writtenAt);
    // The country code is still in the resolution, so the wish counts as matched.
    EXPECT_FALSE(WishEngine::isUnmatched(care));

    // The fulfilment is not looked at for the unmatched check.
    care.wishResolution->countryCodes.reset();
    EXPECT_TRUE(WishEngine::isUnmatched(care));
    // Without the text nothing steers or is unmatched.
    care.wish.reset();
    care.wishResolution->fulfilledLetterId.reset();
    EXPECT_TRUE(WishEngine::target(care).isEmpty());
    // The resolution is as empty as it was when the wish counted as unmatched a few lines up, so
    // the removed text alone changes the answer.
    EXPECT_FALSE(WishEngine::isUnmatched(care));
}

TEST(WishTarget, PlacesOverrideTagsWhenMatchingACity) {
    City city;
    city.id = "kyoto";
    city.countryCode = "JP";
    city.continent = "asia";
    city.tags = {"temple", "garden"};
    WishTarget target = WishTarget::ofTags({"garden"});
    EXPECT_TRUE(target.isTagsOnly());
    // One shared tag is enough; the city's other tag, temple, does not matter.
    EXPECT_TRUE(target.matches(city));
    target.countryCodes = {"FR"};
    EXPECT_FALSE(target.isTagsOnly());
    EXPECT_TRUE(target.hasPlaces());
    EXPECT_FALSE(target.matches(city));  // tags are ignored once a place is named
    target.continents = {"asia"};
    // Places are alternatives: the continent fits although the country FR does not.
    EXPECT_TRUE(target.matches(city));
    EXPECT_FALSE(WishTarget::ofTags({"sea"}).matches(city));
    EXPECT_TRUE(WishTarget{}.isEmpty());
    // An empty target matches no city, not every city.
    EXPECT_FALSE(WishTarget{}.matches(city));
}

}  // namespace
}  // namespace roam
