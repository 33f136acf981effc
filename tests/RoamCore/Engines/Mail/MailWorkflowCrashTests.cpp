// The mail workflow's two saves under crashes and failures: whatever point a run dies at, the next run
// settles the day from what the journey holds and reaches the journey and care of a run without trouble.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Records/Save/SaveErrors.hpp"
#include "RoamCore/Support/Json.hpp"
#include "tools/support/Letters/MailFixture.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;

using test::bundledCatalog;
using fixtures::careText;

// Where two texts part, with a little of each around it; empty when they are equal.
std::string difference(const std::string& a, const std::string& b) {
    if (a == b)
        return {};
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const std::size_t from = at > 80 ? at - 80 : 0;
    return "at " + std::to_string(at) + ": …" + a.substr(from, 160) + "… instead of …" + b.substr(from, 160) +
           "…";
}

struct Saved {
    std::string journey;
    std::string care;
};

fixtures::MailSimulationOptions crashOptions(const fs::path& folder) {
    fixtures::MailSimulationOptions options;
    options.journey.days = 75;
    options.replies = false;  // answering is the user's own action with its own saves
    options.saveFolder = folder;
    return options;
}

class MailWorkflowCrashTest : public ::testing::Test {
  protected:
    test::ScratchFolder scratch_;
    const fs::path& root() const { return scratch_.path(); }

    // The records after each day of a run without trouble, by day.
    std::map<std::string, Saved> reference(double* seconds = nullptr) {
        std::map<std::string, Saved> days;
        const auto start = std::chrono::steady_clock::now();
        fixtures::MailSimulation simulation(bundledCatalog(), crashOptions(root() / "reference"));
        simulation.run([&](fixtures::MailSimulation& run, const std::string& day) {
            days[day] = Saved{JourneySave::encodeText(run.journey()), careText(run.care())};
        });
        if (seconds != nullptr)
            *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return days;
    }

    struct OnDisk {
        std::optional<JourneyState> journey;
        std::optional<CareState> care;
    };
    OnDisk onDisk(const fs::path& folder) {
        const std::unique_ptr<SaveStore> store = fixtures::makeSaveStore(folder, bundledCatalog());
        store->load();
        EXPECT_FALSE(store->isLocked());
        OnDisk disk;
        if (store->journey().record() != nullptr)
            disk.journey = *store->journey().record();
        if (store->care().record() != nullptr)
            disk.care = *store->care().record();
        return disk;
    }

    // The next run after a crash on `day`: what is on disk, the day's mail step again, both saves.
    // Works on a copy of the folder, so that several days can be tried on what the crash left.
    Saved recover(const fs::path& crashed, const std::string& day) {
        const fs::path folder = crashed.string() + "-next";
        fs::remove_all(folder);
        fs::copy(crashed, folder, fs::copy_options::recursive);
        const fixtures::MailSimulation fresh(bundledCatalog(), crashOptions(folder));
        OnDisk disk = onDisk(folder);
        JourneyState journey = *disk.journey;
        CareState care = disk.care ? *disk.care : fresh.care();
        fresh.mailStep(journey, care, day, false);
        fresh.saveAndReload(journey, care);
        return Saved{JourneySave::encodeText(journey), careText(care)};
    }
};

TEST_F(MailWorkflowCrashTest, KilledAtRandomMomentsTheNextRunReachesTheSameJourneyAndCare) {
    double seconds = 0;
    const std::map<std::string, Saved> expected = reference(&seconds);
    const auto seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, static_cast<long>(seconds * 1e6));

    int recovered = 0;
    for (int trial = 0; trial < 16; ++trial) {
        const fs::path folder = root() / ("trial-" + std::to_string(trial));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                fixtures::MailSimulation(bundledCatalog(), crashOptions(folder)).run();
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the run failed on its own";

        const OnDisk disk = onDisk(root() / ("trial-" + std::to_string(trial)));
        if (!disk.journey)
            continue;  // killed before the first save
        // The day the run was in: the journey on disk is the one of a day's saves.
        const std::string journeyText = JourneySave::encodeText(*disk.journey);
        std::vector<std::string> days;
        for (const auto& [key, saved] : expected)
            if (saved.journey == journeyText)
                days.push_back(key);
        ASSERT_FALSE(days.empty()) << "trial " << trial << ": the journey on disk is no day's";
        std::string found;
        for (const std::string& key : days) {
            const Saved after = recover(folder, key);
            if (after.journey == expected.at(key).journey && after.care == expected.at(key).care)
                found = key;
        }
        EXPECT_FALSE(found.empty()) << "trial " << trial << ": the next run missed the day " << days.back()
                                    << " "
                                    << difference(recover(folder, days.back()).care,
                                                  expected.at(days.back()).care);
        ++recovered;
    }
    EXPECT_GT(recovered, 8);
}

// The two hard cases, placed on purpose every few days: the run dies right after the journey save, or
// the care save is refused and reported. Either way the disk holds the day's journey with the day
// before's care, and the next run settles the day again from the journey.
TEST_F(MailWorkflowCrashTest, ACrashOrAFailedCareSaveAfterTheJourneySaveLosesNothingAndSettlesNothingTwice) {
    const std::map<std::string, Saved> expected = reference();
    const fs::path folder = root() / "troubled";
    fixtures::MailSimulation simulation(bundledCatalog(), crashOptions(folder));
    std::optional<CareState> previousCare;
    int day = 0;
    int troubled = 0;
    simulation.run([&](fixtures::MailSimulation& run, const std::string& key) {
        const bool trouble = previousCare && day++ % 5 == 2;
        if (trouble) {
            {
                const std::unique_ptr<SaveStore> store = fixtures::makeSaveStore(folder, bundledCatalog());
                store->load();
                store->save(*previousCare);  // the care of the day before, as the crash left it
                if (troubled % 2 == 1) {
                    CareState refused = run.care();
                    refused.version = CareState::currentVersion + 1;
                    EXPECT_THROW(store->save(refused), SaveStoreError);
                }
            }
            const Saved after = recover(folder, key);
            EXPECT_EQ(difference(after.journey, expected.at(key).journey), "") << key;
            EXPECT_EQ(difference(after.care, expected.at(key).care), "") << key;
            ++troubled;
        }
        previousCare = run.care();
    });
    EXPECT_GE(troubled, 10);
}

}  // namespace
}  // namespace roam
