/*
 * Checks how the ride book arranges vehicles: sections by tier and set, vehicles within a section
 * by number, and a title for each section. RideBookSection::sections merges the roster with the
 * tickets, which are keyed by vehicle id, and counts the ridden vehicles as collected. numberLess
 * is tested on its own first, because the listing orders in the later tests follow from it. The
 * title is read through a small localization stub, so these tests need no shipped texts.
 */
#include "RoamCore/Records/Rides/RideBookSection.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "RoamCore/Support/Formatter.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"

namespace roam {
namespace {

using Tier = RideVehicle::Tier;

class TitleLocalization : public LetterLocalization {
  public:
    Language language() const override { return Language::en; }
    // An unknown key comes back as itself, so a wrong key shows up in the failed title. The text
    // is formatted only when there are arguments. The transparent std::less<> lets find take the
    // string_view without building a string.
    std::string callAsFunction(std::string_view key, std::span<const FormatArg> arguments) const override {
        static const std::map<std::string, std::string, std::less<>> table{
            {"couriers.tier.rare", "Rare"}, {"rides.tier.named", "Named"}, {"rides.set", "%@ · %@"}};
        const auto found = table.find(key);
        const std::string text = found == table.end() ? std::string(key) : found->second;
        return arguments.empty() ? text : formatText(text, arguments);
    }
    std::string hour(int hourOfDay) const override { return std::to_string(hourOfDay); }
};

// The fixture puts a rare vehicle in the set "harbour", so vehicles made here share one section
// unless a test changes the tier or the set.
RideVehicle numbered(const std::string& id, const std::string& number, Tier tier = Tier::rare) {
    RideVehicle vehicle = test::validVehicle(id, tier);
    vehicle.number = number;
    return vehicle;
}

RideTicket ticketFor(const RideVehicle& vehicle) {
    RideTicket ticket;
    ticket.vehicle = vehicle;
    ticket.firstDate = "2025-03-01";
    ticket.rideCount = 1;
    return ticket;
}

std::vector<std::string> ids(const RideBookSection& section) {
    std::vector<std::string> result;
    for (const RideVehicle& vehicle : section.vehicles)
        result.push_back(vehicle.id);
    return result;
}

TEST(RideBookSection, NumbersSortByTheirDigitRuns) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    // Digit runs compare by value, so "1A" comes before "2" and "No. 9" before "No. 10". "007" and
    // "7" are less in neither direction, which a sort needs for equal keys. The last pair is too
    // large for 64 bits, so a run cannot simply be parsed into an integer of that size.
    const std::array cases{
        Case{"2", "10", true},   Case{"10", "2", false},
        Case{"1A", "2", true},   Case{"No. 9", "No. 10", true},
        Case{"007", "7", false}, Case{"7", "007", false},
        Case{"A", "B", true},    Case{"B12", "B12a", true},
        Case{"", "1", true},     Case{"99999999999999999999", "100000000000000000000", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(RideBookSection, GroupsByTierAndSetWithTheSetLessGroupFirst) {
    RideVehicle loose = numbered("loose", "5");
    loose.set.reset();
    // The numbers are given out of order, 10, 2, 1A, so the listing one-a, two, ten can only come
    // from sorting. The common bus comes last here, yet its section must be first.
    const std::vector<RideVehicle> vehicles{numbered("ten", "10"), numbered("two", "2"),
                                            numbered("one-a", "1A"), loose,
                                            test::validVehicle("bus", Tier::common)};
    const VehicleRoster roster = test::rosterOf(vehicles);
    // Only "two" has a ticket, so the harbour section counts one collected out of three vehicles.
    const std::map<std::string, RideTicket> tickets{{"two", ticketFor(vehicles[1])}};

    const std::vector<RideBookSection> sections = RideBookSection::sections(roster, tickets);
    ASSERT_EQ(sections.size(), 3u) << "no epic, named or scheduled section without vehicles";
    EXPECT_EQ(sections[0].id(), "common/");
    EXPECT_EQ(sections[1].id(), "rare/");
    EXPECT_EQ(ids(sections[1]), std::vector<std::string>{"loose"});
    EXPECT_EQ(sections[2].id(), "rare/harbour");
    EXPECT_EQ(ids(sections[2]), (std::vector<std::string>{"one-a", "two", "ten"}));
    EXPECT_EQ(sections[2].collected, 1);

    EXPECT_TRUE(RideBookSection::sections(VehicleRoster(), {}).empty());
}

TEST(RideBookSection, ARiddenVehicleIsListedOnceAsItsTicketKeepsIt) {
    const RideVehicle current = numbered("ferry", "3");
    RideVehicle stored = current;
    stored.names = test::bilingual("旧渡轮", "Old ferry");
    stored.setNames = test::bilingual("旧港", "Old harbour");
    RideVehicle retired = numbered("gone", "1");
    // The last argument marks "gone" as retired. It is listed here because it has a ticket.
    const VehicleRoster roster(std::vector<RideVehicle>{current, retired},
                               test::spritesFor({current, retired}), {"gone"});
    const std::map<std::string, RideTicket> tickets{{"ferry", ticketFor(stored)},
                                                    {"gone", ticketFor(retired)}};

    const std::vector<RideBookSection> sections = RideBookSection::sections(roster, tickets);
    // Both vehicles land in one section although the ferry's ticket has other set names, so the
    // grouping goes by the set's id and not by its names.
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(ids(sections[0]), (std::vector<std::string>{"gone", "ferry"}))
        << "the retired one stays, ridden";
    // Index 1 is the ferry, since number 3 sorts after the retired vehicle's number 1.
    EXPECT_EQ(sections[0].vehicles[1].names, stored.names);
    EXPECT_EQ(sections[0].collected, 2);
    EXPECT_EQ(sections[0].setNames, stored.setNames) << "a ticket's set names come before the roster's";
}

TEST(RideBookSection, TheTitleNamesTheTierAndTheSet) {
    const TitleLocalization l10n;
    // The section is filled step by step, and each title depends on what was set before. With no
    // set id the title is the tier alone; with one, the "%@ · %@" pattern joins the tier and the
    // set.
    RideBookSection section;
    section.tier = Tier::named;
    EXPECT_EQ(section.title(l10n), "Named");
    section.tier = Tier::rare;
    section.setID = "harbour";
    EXPECT_EQ(section.title(l10n), "Rare · harbour") << "no set names: the set id";
    section.setNames = test::bilingual("港口", "Harbour");
    EXPECT_EQ(section.title(l10n), "Rare · Harbour");
}

}  // namespace
}  // namespace roam
