/*
 * Checks which identity name, basis text and letter id a pet's profile gets from its days
 * together, its recorded identity and the journey's letters. The two builders below make a pet and
 * a letter with just the varied parts set, and the table runs them through identityDisplay at one
 * fixed time.
 */
#include <gtest/gtest.h>

#include "TallyRoam/Views/Profile/IdentityDisplay.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// Clears the day list the shared record comes with, so the count is exactly `days`; the stage
// depends on it.
CareState pet(std::int64_t days, std::optional<std::string> identity) {
    CareState care = petRecord("pigeon");
    care.companionDays.clear();
    for (std::int64_t day = 0; day < days; ++day)
        care.companionDays.push_back("day-" + std::to_string(day));
    care.identity = std::move(identity);
    return care;
}

// A negative `hoursFromNow` makes a letter that has already been delivered, a positive one a
// letter still on its way.
Letter identityLetter(std::int64_t id, TravellerIdentity identity, std::string name, double hoursFromNow,
                      Letter::Kind kind = Letter::Kind::identity) {
    Letter letter;
    letter.id = id;
    letter.kind = kind;
    letter.deliverAt = fixedNow().advanced(hoursFromNow * 3600);
    IdentitySettlement settlement;
    settlement.identity = identity;
    settlement.names = {{"en", std::move(name)}};
    letter.identitySettlement = settlement;
    return letter;
}

TEST(IdentityDisplay, FollowsTheStageTheRecordAndTheLatestAnnouncingLetter) {
    const L10n english(Language::en);
    using I = TravellerIdentity;
    struct Case {
        const char* name;
        std::int64_t days;
        std::optional<std::string> identity;
        std::vector<Letter> letters;
        std::optional<IdentityDisplay> shown;
    };
    const std::string basis = english("identity.basis.gourmet");
    // The first two rows sit on either side of the 60-day limit. In the 400-day row letter 9 wins
    // over 5; 12 is newer but announces another identity, and 14 is only a preview, so neither may
    // supply the name or the id.
    const std::vector<Case> cases{
        {"a teen has none yet", 59, "gourmet", {}, std::nullopt},
        {"no identity in the record", 60, std::nullopt, {}, std::nullopt},
        {"an identity nobody knows", 60, "wizard", {}, std::nullopt},
        {"no letter: the content's name",
         60,
         "gourmet",
         {},
         IdentityDisplay{"Food lover", basis, std::nullopt}},
        {"the higher of two letters of the same identity",
         400,
         "gourmet",
         {identityLetter(5, I::gourmet, "Snack scout", -48),
          identityLetter(9, I::gourmet, "Street-food sage", -2),
          identityLetter(12, I::sketcher, "Painter", -1),
          identityLetter(14, I::gourmet, "Preview", -1, Letter::Kind::identityPreview)},
         IdentityDisplay{"Street-food sage", basis, 9}},
        {"a letter still on its way names it, but cannot be opened",
         60,
         "gourmet",
         {identityLetter(3, I::gourmet, "Snack scout", 5)},
         IdentityDisplay{"Snack scout", basis, std::nullopt}},
    };
    for (const Case& c : cases) {
        JourneyState journey = journeyFrom("shanghai");
        journey.letters = c.letters;
        // Both sides are optionals, so an unexpected identity fails as clearly as a wrong one.
        EXPECT_EQ(identityDisplay(journey, pet(c.days, c.identity), shippedCatalog(), fixedNow(), english),
                  c.shown)
            << c.name;
    }
}

}  // namespace
}  // namespace roam::app
