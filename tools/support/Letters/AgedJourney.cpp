#include "tools/support/Letters/AgedJourney.hpp"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "RoamCore/Display/Simulation/MailSimulation.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Instant.hpp"
#include "tools/support/Letters/MailFixture.hpp"

namespace roam::test {

namespace fs = std::filesystem;

fs::path agedJourneyCache() {
    if (const char* set = std::getenv("TALLYROAM_AGED_JOURNEYS"); set != nullptr && *set != '\0')
        return set;
    return fs::temp_directory_path() / "tallyroam-aged-journeys";
}

AgedJourney agedJourney(int days, const fs::path& cache) {
    // Named apart from the folders of an earlier make that ran its last day up to the day it was made.
    const fs::path folder = cache / ("aged-" + std::to_string(days) + "-days");
    AgedJourney aged{.days = days, .saves = folder, .made = false};
    std::error_code error;
    if (fs::exists(folder / "journey.json", error) && fs::exists(folder / "care.json", error))
        return aged;

    fixtures::MailSimulationOptions options = fixtures::MailSimulationOptions::inMemory(days);
    // The run's `days` days are its start date's and the ones after it: the last is yesterday in UTC, the
    // zone the benchmarks start the application in, and long over in the journey's own zone too.
    options.journey.startDate =
        DayKey::string(Instant::now().advanced(-86400.0 * (days + 1)), Calendar::gregorian("UTC"));
    fixtures::MailSimulation simulation(bundledCatalog(), options);
    simulation.run();

    // Written beside the folder and moved in whole, so that a run cut short leaves nothing to reuse.
    fs::create_directories(cache);
    const fs::path making = cache / (folder.filename().string() + ".making-" + std::to_string(::getpid()));
    fs::remove_all(making, error);
    fs::create_directories(making);
    {
        const std::unique_ptr<SaveStore> store = fixtures::makeSaveStore(making, bundledCatalog());
        store->load();
        store->save(simulation.journey());
        store->save(simulation.care());
    }
    fs::remove_all(folder, error);
    fs::rename(making, folder);
    aged.made = true;
    return aged;
}

void leaveNewestUnread(JourneyState& journey, std::size_t count) {
    std::vector<Letter*> delivered;
    for (Letter& letter : journey.letters)
        delivered.push_back(&letter);
    std::sort(delivered.begin(), delivered.end(), [](const Letter* a, const Letter* b) {
        return a->deliverAt != b->deliverAt ? b->deliverAt < a->deliverAt : a->id > b->id;
    });
    for (std::size_t at = 0; at < delivered.size() && at < count; ++at)
        delivered[at]->read = false;
}

void copyWithNewestUnread(const AgedJourney& aged, const fs::path& folder, std::size_t count) {
    fs::create_directories(folder);
    for (const char* name : {"journey.json", "care.json"})
        fs::copy_file(aged.saves / name, folder / name, fs::copy_options::overwrite_existing);
    const std::unique_ptr<SaveStore> store = fixtures::makeSaveStore(folder, bundledCatalog());
    store->load();
    if (store->journey().record() == nullptr)
        throw std::runtime_error("the aged journey in " + aged.saves.string() + " does not load");
    JourneyState journey = *store->journey().record();
    leaveNewestUnread(journey, count);
    store->save(journey);
}

std::string ageInWords(int days) {
    if (days % 365 == 0)
        return std::to_string(days / 365) + (days == 365 ? " year" : " years");
    return std::to_string(days) + " days";
}

}  // namespace roam::test
