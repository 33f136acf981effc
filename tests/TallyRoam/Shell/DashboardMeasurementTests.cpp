/*
 * Checks what the measurement entry point returns for a command line: no value when measuring is
 * not asked for, and status 1 when it is asked for but cannot give a result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TallyRoam/Shell/DashboardMeasurement.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Services/Dashboard/DashboardTestSupport.hpp"

namespace roam::app {
namespace {

using testsupport::ScopedEnvironment;
using testsupport::TemporaryFolder;

TEST(DashboardMeasurement, EndsWithStatusOneWhenThereIsNothingToMeasure) {
    ASSERT_TRUE(dashboardtest::ensureWidgetApplication());
    TemporaryFolder folder;
    const std::string data = (folder.path() / "data").string();
    const std::string config = (folder.path() / "config").string();
    // These settings point the data, the configuration and the usage tool into the temporary
    // folder. They last until the test ends, so they must stay in scope for all the calls below.
    const ScopedEnvironment dataDirectory("TALLY_ROAM_DATA_DIR", data.c_str());
    const ScopedEnvironment settings("XDG_CONFIG_HOME", config.c_str());
    const ScopedEnvironment tool("TALLY_ROAM_RAZIZUZI", (folder.path() / "no-such-tool").c_str());

    EXPECT_EQ(DashboardMeasurement::runIfAsked({"tallyroam"}), std::nullopt);
    // The measuring flag is refused together with a snapshot, and so is a count of zero synthetic
    // days.
    EXPECT_EQ(DashboardMeasurement::runIfAsked({"tallyroam", "--measure-dashboard", "--snapshot"}), 1);
    EXPECT_EQ(DashboardMeasurement::runIfAsked({"tallyroam", "--measure-dashboard", "--synthetic-days", "0"}),
              1);
    // The usage tool cannot be started: no data, so no measurements.
    EXPECT_EQ(DashboardMeasurement::runIfAsked({"tallyroam", "--measure-dashboard"}), 1);
}

}  // namespace
}  // namespace roam::app
