/*
 * Boards tickets on chosen days and checks what comes back: nothing, or a bilingual line that the
 * ticket earns by its ride and reply counts. Every ticket starts from newTicket with a fixture
 * vehicle, and tests set rideCount or replyCount directly to skip ahead to the ride they need. The
 * later tests break one field at a time to show what isValid refuses, then send a ticket through
 * JSON and back.
 */
#include "RoamCore/Records/Rides/RideTicket.hpp"

#include <gtest/gtest.h>

#include "RoamCore/Records/Rides/DriverStories.hpp"
#include "RoamCore/Rules/Save/SaveArchiveChecks.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"

namespace roam {
namespace {

// The calendar is built on the first call and shared afterwards, so the reference stays good for
// the whole run. One fixed zone keeps day arithmetic independent of the machine.
const Calendar& utc() {
    static const Calendar calendar = Calendar::gregorian("UTC");
    return calendar;
}

// The ride count is still 0 here, and isValid refuses 0, so a test must board the ticket or set
// rideCount before it expects a valid one.
RideTicket newTicket(const RideVehicle& vehicle) {
    RideTicket ticket;
    ticket.vehicle = vehicle;
    ticket.firstDate = "2025-03-01";
    return ticket;
}

TEST(RideTicket, TheSecondAndThirdRidesBringTheCrewsLines) {
    RideTicket ticket = newTicket(test::validVehicle("coach"));

    EXPECT_FALSE(ticket.board("2025-03-01", 4, 7, utc())) << "the first ride says nothing";
    EXPECT_EQ(ticket.lastServiceTrip, std::optional<std::int64_t>(4));
    EXPECT_EQ(ticket.rideCount, 1);

    // The ride count goes from 1 to 2 here, which is what brings the recognition line. Passing no
    // service trip also wipes the 4 stored by the first ride.
    const auto recognition = ticket.board("2025-03-02", std::nullopt, 7, utc());
    ASSERT_TRUE(recognition);
    EXPECT_EQ(recognition->at("en"), "Wang recognized me right away. “You again! Where to this time?”");
    EXPECT_EQ(recognition->at("zh-Hans"), "老王一眼就认出了我。“又是你呀，这回去哪儿？”");
    EXPECT_FALSE(ticket.lastServiceTrip) << "a boarding without a service trip clears it";

    const auto friendship = ticket.board("2025-03-03", std::nullopt, 7, utc());
    ASSERT_TRUE(friendship);
    // The “No. 7” on the pin is the fixture vehicle's number. It only happens to match the seed 7
    // passed to board.
    EXPECT_EQ(friendship->at("en"),
              "Wang and I are friends now. I came away with a little enamel pin marked “No. 7”.");
    EXPECT_EQ(friendship->at("zh-Hans"), "我和老王成了朋友。临走时，老王送了我一枚刻着“No. 7”的搪瓷章。");
    EXPECT_EQ(ticket.friendSince, std::optional<std::string>("2025-03-03"));
    EXPECT_EQ(ticket.giftNames, (LocalizedText{{"en", "Coach enamel pin"}, {"zh-Hans", "长途车搪瓷章"}}));
    // The date must exist before it is dereferenced below. The gap is counted in day ordinals, so
    // from 2025-03-03 the accepted dates run from 2025-03-10 to 2025-03-13.
    ASSERT_TRUE(ticket.nextPostcardDate);
    const std::int64_t days =
        *DayKey::ordinal(*ticket.nextPostcardDate, utc()) - *DayKey::ordinal("2025-03-03", utc());
    EXPECT_GE(days, 7);
    EXPECT_LE(days, 10);

    RideTicket again = newTicket(test::validVehicle("coach"));
    // Starting at 2 makes the next boarding the third ride, so this ticket reaches friendship
    // without the two earlier boardings and must draw the same postcard date.
    again.rideCount = 2;
    again.board("2025-03-03", std::nullopt, 7, utc());
    EXPECT_EQ(again.nextPostcardDate, ticket.nextPostcardDate) << "the same seed, vehicle and day";
}

TEST(RideTicket, RidesCountedAtTheLimitStayThereAndTheTicketStaysValid) {
    RideTicket ticket = newTicket(test::validVehicle("coach"));
    ticket.rideCount = SaveArchiveChecks::counterLimit;
    for (const char* day : {"2025-03-01", "2025-03-02"})
        ticket.board(day, std::nullopt, 7, utc());
    EXPECT_EQ(ticket.rideCount, SaveArchiveChecks::counterLimit);
    EXPECT_TRUE(ticket.isValid());
}

TEST(RideTicket, ThreeAnswersEarnOneStoryAtALaterRide) {
    RideTicket ticket = newTicket(test::validVehicle("coach"));
    // This boarding is the fourth ride, past the recognition and friendship lines. With two
    // replies it stays silent, so the reply count is what holds the story back.
    ticket.rideCount = 3;
    ticket.replyCount = 2;
    EXPECT_FALSE(ticket.board("2025-04-01", std::nullopt, 7, utc()));

    ticket.replyCount = 3;
    const auto story = ticket.board("2025-04-02", std::nullopt, 7, utc());
    ASSERT_TRUE(story);
    // The expected text comes from the same pool with the same seed 7, so the test does not depend
    // on which story is picked.
    const DriverStoryText told = DriverStories::story(ticket.vehicle, 7);
    EXPECT_EQ(story->at("en"),
              "Back aboard Coach, I got to hear a story from Wang. “" + std::string(told.en) + "”");
    EXPECT_EQ(ticket.sharedStory, std::optional<bool>(true));
    EXPECT_FALSE(ticket.board("2025-04-03", std::nullopt, 7, utc())) << "told once";

    RideTicket rider = newTicket(test::validVehicle("bike"));
    // A rider's story has a different opening from a driver's, so checking the prefix is enough to
    // tell the two wordings apart.
    rider.vehicle.crew.role = RideVehicle::Crew::Role::rider;
    rider.rideCount = 3;
    rider.replyCount = 3;
    const auto short_ = rider.board("2025-04-02", std::nullopt, 7, utc());
    ASSERT_TRUE(short_);
    EXPECT_TRUE(short_->at("zh-Hans").starts_with("老王给我讲了件路上的趣事。“"));
}

TEST(RideTicket, OnlyWellFormedTicketsAreValid) {
    RideTicket ticket = newTicket(test::validVehicle("coach"));
    ticket.rideCount = 1;
    ticket.sprite = test::vehicleSprite();
    EXPECT_TRUE(ticket.isValid());

    const auto broken = [&ticket](auto change) {
        // Each change works on a fresh copy, so one broken field cannot carry over into the next
        // check.
        RideTicket copy = ticket;
        change(copy);
        return copy.isValid();
    };
    EXPECT_FALSE(broken([](RideTicket& t) { t.rideCount = 0; }));
    EXPECT_FALSE(broken([](RideTicket& t) { t.replyCount = -1; }));
    EXPECT_FALSE(broken([](RideTicket& t) { t.vehicle.id.clear(); }));
    EXPECT_FALSE(broken([](RideTicket& t) { t.vehicle.crewLines.pop_back(); }));
    // Letter lines may hold {target} but no other slot, while crew lines may hold no slot at all,
    // so even {target} is refused in the next check.
    EXPECT_FALSE(broken([](RideTicket& t) { t.vehicle.letterLines[0]["en"] = "To {city}."; }));
    EXPECT_FALSE(broken([](RideTicket& t) { t.vehicle.crewLines[0]["en"] = "Off to {target}."; }));
    EXPECT_FALSE(broken([](RideTicket& t) {
        // The size is right but every pixel is ".", so the sprite has nothing visible.
        t.sprite = PixelSprite{{20, 20}, std::vector<std::string>(20, std::string(20, '.'))};
    }));
}

TEST(RideTicket, TheStoredFormLeavesOutWhatIsAbsent) {
    RideTicket ticket = newTicket(test::validVehicle("coach"));
    ticket.rideCount = 3;
    ticket.pendingReply = PenPalCategory::road;
    const Json json = ticket;
    EXPECT_FALSE(json.contains("sprite"));
    EXPECT_FALSE(json.contains("friendSince"));
    EXPECT_EQ(json["pendingReply"], "road");
    EXPECT_EQ(decodeJsonText<RideTicket>(dumpJson(json)), ticket);
    // Optional fields may be left out, but replyCount is required: without it decoding throws
    // instead of falling back to a default.
    Json missing = json;
    missing.erase("replyCount");
    EXPECT_THROW(decodeJson<RideTicket>(missing, JsonPath{}), DecodingError);
}

}  // namespace
}  // namespace roam
