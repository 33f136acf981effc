/*
 * Exercises the rule that matches a needed view against what the land mask reports below a route,
 * and the reader that turns names in JSON into such needs. The first test runs a table of needs
 * through gives(). The second takes names through readNeed() and whole lists through readNeeds(),
 * then back to text with needNames().
 */
#include "RoamCore/Records/World/RouteBelow.hpp"

#include <gtest/gtest.h>

#include <string>

namespace roam {
namespace {

using Below = LandModel::Below;
using Need = RouteBelow::Need;

// Land or sea under some of the way, or nothing but the sea; a big lake beside land gives the land but
// never the sea; a route the mask does not know gives none.
TEST(RouteBelow, ARouteGivesTheViewsItsLandMaskHas) {
    // Each row holds the need, then the expected answers in the order land, sea, both, lake,
    // unknown. Mixed ground meets both land and sea, yet fails openSea.
    const struct {
        Need need;
        bool land, sea, both, lake, unknown;
    } cases[] = {
        {Need::land, true, false, true, true, false},
        {Need::sea, false, true, true, false, false},
        {Need::openSea, false, true, false, false, false},
    };
    for (const auto& c : cases) {
        const std::string name(enumText(c.need));
        EXPECT_EQ(RouteBelow::gives(c.need, Below::land), c.land) << name;
        EXPECT_EQ(RouteBelow::gives(c.need, Below::sea), c.sea) << name;
        EXPECT_EQ(RouteBelow::gives(c.need, Below::both), c.both) << name;
        EXPECT_EQ(RouteBelow::gives(c.need, Below::lake), c.lake) << name;
        EXPECT_EQ(RouteBelow::gives(c.need, std::nullopt), c.unknown) << name;
    }
}

TEST(RouteBelow, ALoaderReadsAViewAndRefusesAnyOtherName) {
    // Returns "" when the name is accepted, so a missing exception makes find() give npos and the
    // EXPECT_NE below fails.
    const auto error = [](std::string_view name, bool blankIsAny) {
        try {
            (void)RouteBelow::readNeed(name, JsonPath(), blankIsAny);
        } catch (const DecodingError& failure) {
            return std::string(failure.what());
        }
        return std::string();
    };
    EXPECT_EQ(RouteBelow::readNeed("open-sea", JsonPath()), Need::openSea);
    // Blank means "no particular need" only when blankIsAny is set. The flag also adds "" to the
    // names the error message offers.
    EXPECT_EQ(RouteBelow::readNeed("", JsonPath(), true), std::nullopt);
    EXPECT_NE(error("ocean", false).find(R"(What lies below is "land", "sea" or "open-sea")"),
              std::string::npos)
        << error("ocean", false);
    EXPECT_NE(error("", false).find(R"(What lies below is "land", "sea" or "open-sea")"), std::string::npos);
    EXPECT_NE(error("coast", true).find(R"(What lies below is "land", "sea", "open-sea" or "")"),
              std::string::npos);

    const Json lines = Json::parse(R"({"below": ["", "sea", "land"]})");
    const std::vector<std::optional<Need>> needs =
        RouteBelow::readNeeds(JsonObjectReader(lines, JsonPath()), "below");
    EXPECT_EQ(needs, (std::vector<std::optional<Need>>{std::nullopt, Need::sea, Need::land}));
    EXPECT_EQ(RouteBelow::needNames(needs), (std::vector<std::string>{"", "sea", "land"}));
    // "lake" is a value of Below but not a name for a need, so the list throws although its first
    // entry is valid.
    const Json bad = Json::parse(R"({"below": ["", "lake"]})");
    EXPECT_THROW((void)RouteBelow::readNeeds(JsonObjectReader(bad, JsonPath()), "below"), DecodingError);
}

}  // namespace
}  // namespace roam
