/*
 * Builds a NotchDisplay from a journey in each phase and compares its title, status, detail and
 * flags with the strings L10n gives for the same city and numbers. Each test copies the model's
 * journey out of a FlowWorld and edits the copy, while the care record, the time and the catalog
 * are read from the world at the moment display() is called. A change to the journey therefore
 * goes into the copy and a change to the care record goes through the model, both before
 * display(). The last test needs no world and hands item lists straight to Pending::carryOptions.
 */
#include <gtest/gtest.h>

#include "tests/TallyRoam/Flows/FlowFixture.hpp"

#include <array>

#include "RoamCore/Records/Usage/Format.hpp"
#include "TallyRoam/Views/Panels/NotchDisplay.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// A world together with an editable copy of its journey. The constructor dereferences the model's
// state, so the world must start with a journey.
struct Journey {
    Journey() { journey = *world.model->state(); }
    // Passes the edited copy, not the model's own journey, so an edit takes effect without
    // setState. The care record has no such copy and must be changed in the model.
    NotchDisplay display(Language language = Language::en) const {
        return NotchDisplay::make(journey, world.model->care(), world.time, *world.model->catalog(),
                                  L10n(language));
    }
    std::string city(const std::string& id, const L10n& l10n) const {
        return l10n.cityName(world.model->catalog()->city(id));
    }
    // A direct leg with `km` left.
    void outboundWithKmLeft(double km) {
        journey.phase = JourneyPhase::outbound;
        journey.outboundSegments.reset();
        // What is left is cost minus fuel, at a million per kilometre: for 50 km the cost is
        // 51,000,000 against 1,000,000 of fuel, which leaves 50,000,000.
        journey.legFuel = 1'000'000;
        journey.legCost = journey.legFuel + static_cast<std::int64_t>(km * 1'000'000);
    }
    FlowWorld world{6};
    JourneyState journey;
};

TEST(NotchDisplay, AtHomeTitleAndStatusSayHomeAndNothingElseShows) {
    Journey j;
    j.journey.phase = JourneyPhase::home;
    j.journey.outboundSegments.reset();
    const NotchDisplay display = j.display();
    const L10n l10n(Language::en);
    EXPECT_EQ(display.title, l10n("home.status.home"));
    EXPECT_EQ(display.status, display.title);
    EXPECT_FALSE(display.detail);
    EXPECT_FALSE(display.pending);
    EXPECT_FALSE(display.trainNumber);
    EXPECT_FALSE(display.nearDestination);
    EXPECT_FALSE(display.returning);
    // The destination is filled in from the target city even at home, where neither the title nor
    // the status mentions it.
    EXPECT_EQ(display.destination, j.city(j.journey.targetCityId, l10n));
}

TEST(NotchDisplay, APendingDepartureCountsWholeMinutesUpAndPreviewsTheTrip) {
    for (const Language language : {Language::en, Language::zhHans}) {
        Journey j;
        const L10n l10n(language);
        j.journey.phase = JourneyPhase::pending;
        // The 601 s gone and the 1,199 s left make a wait of 1,800 s. The odd second matters:
        // 1,199 / 60 is just under 20, so rounding down would show 19.
        j.journey.phaseSince = j.world.time.advanced(-601);  // 1,199 s left: 20 minutes
        j.journey.homecoming.reset();
        const NotchDisplay display = j.display(language);
        const std::string destination = j.city(j.journey.targetCityId, l10n);
        EXPECT_EQ(display.title, l10n("notch.pending", destination, std::int64_t{20}));
        EXPECT_EQ(display.detail, l10n("floating.leavesIn", std::int64_t{20}));
        EXPECT_EQ(display.status, l10n("compact.destination", destination));
        ASSERT_TRUE(display.pending);
        EXPECT_EQ(display.pending->countdown, l10n("notch.departureCountdown", std::int64_t{20}));
        EXPECT_EQ(display.pending->destination, destination);
        // Without a homecoming the band measures against a 300 km median.
        const double distance = j.world.model->catalog()
                                    ->city(j.journey.targetCityId)
                                    .coordinate()
                                    .distanceKm(j.journey.homeCoordinate);
        // The limits are 30 % and 80 % of 300 km, both inclusive. The distance is computed from
        // the fixture's own target city, so the test holds whichever side of the band that city
        // falls on.
        const bool reachable = distance >= 90 && distance <= 240;
        EXPECT_EQ(display.pending->band, l10n(reachable ? "notch.band.reachableToday" : "notch.band.wander"));
        // Holds in both directions: an item is carried exactly when the bag owns something.
        EXPECT_TRUE(display.pending->carriedItemID.has_value() == !j.world.model->care()->bag.owned.empty());
    }
    // An overdue departure shows 0 minutes; no care record, no carried item.
    Journey late;
    late.journey.phase = JourneyPhase::pending;
    // 4,000 s is longer than the whole wait, so the time left is negative and must be shown as 0,
    // not as a negative count.
    late.journey.phaseSince = late.world.time.advanced(-4000);
    // Goes through the model because display() reads the care record from there.
    late.world.model->setCare(std::nullopt);
    const NotchDisplay display = late.display();
    EXPECT_EQ(display.detail, L10n(Language::en)("floating.leavesIn", std::int64_t{0}));
    ASSERT_TRUE(display.pending);
    EXPECT_FALSE(display.pending->carriedItemID);
}

// A departure later in the day counts down in minutes up to an hour, then in hours and minutes, in the
// title, the detail and the preview alike.
TEST(NotchDisplay, ALongWaitCountsDownInHoursAndMinutes) {
    // The time left in seconds, the minutes it must round up to and the exact English detail.
    struct Case {
        double secondsLeft;
        std::int64_t minutes;
        const char* english;
    };
    // The three rows sit on both sides of the switch to hours and well past it. 60 minutes already
    // takes the hours form, with 0 minutes. 687 * 60 - 30 is 41,190 s or 686.5 minutes, which
    // rounds up to 687, and 687 is 11 * 60 + 27.
    for (const Case& c : {Case{59 * 60, 59, "Leaves in 59 min"}, Case{60 * 60, 60, "Leaves in 1 h 0 min"},
                          Case{687 * 60 - 30, 687, "Leaves in 11 h 27 min"}})
        for (const Language language : {Language::en, Language::zhHans}) {
            SCOPED_TRACE(::testing::Message() << c.minutes << " " << rawValue(language));
            Journey j;
            const L10n l10n(language);
            j.journey.phase = JourneyPhase::pending;
            // Places the start so that the wait ends secondsLeft from now. These times are longer
            // than the wait itself, so the phase starts in the future.
            j.journey.phaseSince = j.world.time.advanced(c.secondsLeft - NotchDisplay::pendingWait);
            const NotchDisplay display = j.display(language);
            const std::string destination = j.city(j.journey.targetCityId, l10n);
            const std::int64_t h = c.minutes / 60, m = c.minutes % 60;
            // Stops here when either is missing, because both are dereferenced below.
            ASSERT_TRUE(display.detail && display.pending);
            if (c.minutes < 60) {
                EXPECT_EQ(display.title, l10n("notch.pending", destination, c.minutes));
                EXPECT_EQ(*display.detail, l10n("floating.leavesIn", c.minutes));
                EXPECT_EQ(display.pending->countdown, l10n("notch.departureCountdown", c.minutes));
            } else {
                EXPECT_EQ(display.title, l10n("notch.pendingHours", destination, h, m));
                EXPECT_EQ(*display.detail, l10n("floating.leavesInHours", h, m));
                EXPECT_EQ(display.pending->countdown, l10n("notch.departureCountdownHours", h, m));
            }
            // English is compared with literal text, which also checks the wording of the
            // translation. For Chinese it is enough that the undivided total of minutes does not
            // appear.
            if (language == Language::en)
                EXPECT_EQ(*display.detail, c.english);
            else
                EXPECT_EQ(display.detail->find("687"), std::string::npos) << *display.detail;
        }
}

TEST(NotchDisplay, OutboundItIsNearTheDestinationFrom50KmLeft) {
    const L10n l10n(Language::en);
    struct Case {
        double km;
        bool near;
    };
    // The limit itself counts as near: 50 km is, 50.1 km is not.
    for (const Case& c : std::array<Case, 3>{{{50, true}, {50.1, false}, {12, true}}}) {
        SCOPED_TRACE(c.km);
        Journey j;
        j.outboundWithKmLeft(c.km);
        const NotchDisplay display = j.display();
        // With a riding line the texts below would not apply. GTEST_SKIP returns from the whole
        // test, so the remaining distances are not tried either.
        if (display.ridingLine)
            GTEST_SKIP() << "a vehicle is recorded for the day";
        const std::string left = l10n("journey.remaining", Format::km(c.km));
        const std::string towards = l10n("compact.destination", j.city(j.journey.targetCityId, l10n));
        EXPECT_EQ(display.nearDestination, c.near);
        // Only the title changes at the limit, from the city to the kilometres left. The status
        // keeps the city and the detail keeps the distance on both sides of it.
        EXPECT_EQ(display.title, c.near ? left : towards);
        EXPECT_EQ(display.status, towards);
        EXPECT_EQ(display.detail, left);
    }
}

TEST(NotchDisplay, OnATrainWithoutNumberOrVehicleThePetRidesTheTrain) {
    Journey j;
    const L10n l10n(Language::en);
    j.journey.phase = JourneyPhase::outbound;
    const Coordinate target = j.world.model->catalog()->city(j.journey.targetCityId).coordinate();
    // The same ride once without and once with a train number. The number is passed on as it is
    // and does not alter the expected title.
    for (const std::optional<std::string>& number :
         {std::optional<std::string>(), std::optional<std::string>("G1234")}) {
        // One train segment covers the whole way from home to the target, so index 0 below is the
        // only valid one.
        j.journey.outboundSegments = std::vector<JourneySegment>{
            JourneySegment::make(j.journey.homeCoordinate, target, JourneySegment::Mode::train, std::nullopt,
                                 std::nullopt, number)};
        j.journey.segmentIndex = 0;
        j.journey.rideBook = {};
        const NotchDisplay display = j.display();
        EXPECT_EQ(display.trainNumber, number);
        const std::string train = l10n("vehicle.trainName");
        // The general word for a train stands in only when no vehicle is known. The number was
        // already compared above, since it must be there in either case.
        if (display.vehicleID)
            continue;  // the roster schedules a vehicle on this line
        EXPECT_EQ(display.title, l10n("notch.riding", train, j.city(j.journey.targetCityId, l10n)));
        EXPECT_EQ(display.status, display.title);
        EXPECT_EQ(display.ridingLine, l10n("floating.riding", train));
    }
}

TEST(NotchDisplay, StayingAndReturningSayWhatIsLeft) {
    const L10n l10n(Language::en);
    Journey staying;
    staying.journey.phase = JourneyPhase::staying;
    // 5 h 59 min 30 s is 21,570 s. The expected 0 h 1 min fits a stay of six hours: 21,600 -
    // 21,570 leaves 30 s, which rounds up to one minute.
    staying.journey.phaseSince = staying.world.time.advanced(-(5 * 3600 + 59 * 60 + 30));
    NotchDisplay display = staying.display();
    const std::string city = staying.city(staying.journey.currentCityId, l10n);
    EXPECT_EQ(display.title, l10n("notch.staying", city, std::int64_t{0}, std::int64_t{1}));
    EXPECT_EQ(display.detail, l10n("floating.stayLeft", std::int64_t{0}, std::int64_t{1}));
    EXPECT_EQ(display.status, l10n("journey.status.staying", city));
    EXPECT_TRUE(display.nearDestination);

    Journey returning;
    returning.outboundWithKmLeft(120);
    // Must come after outboundWithKmLeft, which sets the phase to outbound itself.
    returning.journey.phase = JourneyPhase::returning;
    display = returning.display();
    EXPECT_TRUE(display.returning);
    EXPECT_FALSE(display.nearDestination);
    EXPECT_EQ(display.status,
              l10n("compact.destination", returning.city(returning.journey.targetCityId, l10n)));
}

TEST(NotchDisplay, TheChipIsNamedByItsTitleAndTheUnreadLetters) {
    Journey j;
    const L10n l10n(Language::en);
    const NotchDisplay display = j.display();
    // With no unread letters the label is the title alone, without a separator or a zero.
    EXPECT_EQ(display.accessibilityLabel(0, l10n), display.title);
    EXPECT_EQ(display.accessibilityLabel(1234, l10n),
              display.title + " \u00B7 " + l10n("compact.mail", std::string("1,234")));
}

TEST(NotchDisplay, CarryOptionsPutTheCarriedItemThenTheGiftFirst) {
    // Only the id is set, because the order of the options is all that is compared.
    const auto item = [](std::string id) {
        Item made;
        made.id = std::move(id);
        return made;
    };
    const std::vector<Item> items{item("a"), item("b"), item("c"), item("d")};
    const auto ids = [](const std::vector<Item>& list) {
        std::vector<std::string> found;
        for (const Item& each : list)
            found.push_back(each.id);
        return found;
    };
    struct Case {
        std::optional<std::string> carried;
        std::optional<std::string> gift;
        std::vector<std::string> offered;
    };
    // The carried item comes first, then the gift, then the rest in list order, up to three. With
    // c carried and d as the gift, a fills the last place and b drops out. An item that is both
    // carried and the gift appears once, and a carried id that is not in the list, such as z, is
    // passed over.
    for (const Case& c : std::vector<Case>{{std::nullopt, std::nullopt, {"a", "b", "c"}},
                                           {"c", std::nullopt, {"c", "a", "b"}},
                                           {"c", "d", {"c", "d", "a"}},
                                           {"c", "c", {"c", "a", "b"}},
                                           {"z", "d", {"d", "a", "b"}},
                                           {std::nullopt, "b", {"b", "a", "c"}}}) {
        NotchDisplay::Pending pending;
        pending.carriedItemID = c.carried;
        EXPECT_EQ(ids(pending.carryOptions(items, c.gift)), c.offered);
    }
    NotchDisplay::Pending pending;
    // A gift id alone creates no option; it has to be among the items offered.
    EXPECT_TRUE(pending.carryOptions({}, std::string("a")).empty());
}

}  // namespace
}  // namespace roam::app
