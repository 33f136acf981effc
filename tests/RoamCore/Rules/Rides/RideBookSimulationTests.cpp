#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Engines/Simulation/JourneySimulation.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

const CityCatalog& bundledCatalog() {
    static const CityCatalog catalog =
        CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    return catalog;
}

// A year from Shanghai: every vehicle that carried the pet has one ticket, opened on its first ride;
// a scan counts a ride at most once, only for a vehicle a day it stepped rode, and nothing else enters
// the book.
TEST(RideBookSimulation, AfterAYearTheBookHoldsEveryRideOnceEach) {
    fixtures::JourneySimulation simulation(bundledCatalog(), fixtures::SimulationOptions{});
    std::vector<std::string> faults;
    std::map<std::string, std::int64_t> boardings;  // vehicle id → rides counted over the year
    std::set<std::string> roadRides;                // vehicles the pet rode on the road
    simulation.run({}, [&](const JourneyState& before, const JourneyState& after, Instant now) {
        const std::string today = DayKey::string(now, simulation.calendar());
        const auto record = after.days.find(today);
        // The days the scan stepped: the ones it closed, from the open day on, and today. A vehicle that
        // boards as a closed day's usage is spent rides on that day.
        const auto stepped = [&](const std::string& day) { return day >= before.openDate && day <= today; };
        const auto rode = [&](const std::string& id) {
            for (auto day = after.days.lower_bound(before.openDate);
                 day != after.days.end() && day->first <= today; ++day)
                if (day->second.rideVehicleId == id || day->second.scheduledRideVehicleId == id)
                    return true;
            return false;
        };
        for (const auto& [id, ticket] : after.rideBook) {
            const auto earlier = before.rideBook.find(id);
            const std::int64_t was = earlier == before.rideBook.end() ? 0 : earlier->second.rideCount;
            if (earlier == before.rideBook.end() && !stepped(ticket.firstDate))
                faults.push_back(today + ": a new ticket for " + id + " dated " + ticket.firstDate);
            if (ticket.rideCount - was > 1)
                faults.push_back(today + ": " + id + " counted twice in one scan");
            if (ticket.rideCount > was && !rode(id))
                faults.push_back(today + ": " + id + " counted without a ride");
            boardings[id] += ticket.rideCount - was;
        }
        if (after.rideBook.size() < before.rideBook.size())
            faults.push_back(today + ": a ticket left the book");
        if (record != after.days.end() && record->second.rideVehicleId)
            roadRides.insert(*record->second.rideVehicleId);
    });
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;

    const JourneyState& journey = simulation.journey();
    ASSERT_FALSE(roadRides.empty()) << "a year of travel rides something";
    for (const std::string& id : roadRides)
        EXPECT_TRUE(journey.rideBook.contains(id)) << id << " carried the pet but has no ticket";
    for (const auto& [id, ticket] : journey.rideBook) {
        EXPECT_EQ(ticket.id(), id);
        EXPECT_TRUE(ticket.isValid()) << id;
        EXPECT_EQ(ticket.rideCount, boardings[id]) << id << ": every counted ride was seen once";
    }
}

}  // namespace
}  // namespace roam
