/*
 * Builds the application that the run loop tests drive and gives them their view of its files. The
 * constructor prepares the folders, the usage log and the saves, creates the model over them and
 * the loop over the model, and then joins the two through the hooks. Tests add usage lines, move
 * the clock and settle; the loop reads the log through wrapped readers that note each call in a
 * shared ReadLog. Results can be checked on the live objects, as raw file bytes, or by loading the
 * saves afresh.
 */
#include "tests/TallyRoam/Scanning/RunLoopFixture.hpp"

#include <algorithm>
#include <fstream>
#include <utility>

#include "RoamCore/Support/DayKey.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"

namespace roam::app::testsupport {

namespace fs = std::filesystem;

std::size_t RecordingLoopServices::count(const std::string& call) const {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

Instant loopStart() {
    return Instant::fromUnix(1773475200);  // 2026-03-14 08:00 UTC
}

namespace {

// The tool's readers, each read written down as it starts.
UsageReaders logged(UsageReaders tool, std::shared_ptr<ReadLog> log) {
    // The lock covers the bookkeeping and not the read itself, so reads that overlap really run
    // together and show in mostAtOnce.
    const auto around = [log](std::string entry, const auto& read) {
        {
            const std::lock_guard hold(log->lock);
            log->reads.push_back(std::move(entry));
            log->mostAtOnce = std::max(log->mostAtOnce, ++log->running);
        }
        // Ends the count when the scope closes, so a read that throws does not leave running one
        // too high.
        struct Done {
            ReadLog& log;
            ~Done() {
                const std::lock_guard hold(log.lock);
                --log.running;
            }
        } done{*log};
        return read();
    };
    return {.daily = [tool, around](const std::optional<std::string>& since, const std::string& until) {
                return around("daily " + since.value_or("-") + " " + until, [&] { return tool.daily(since, until); });
            },
            .hours = [tool, around](const std::string& since, const std::string& until) {
                return around("hours " + since + " " + until, [&] { return tool.hours(since, until); });
            }};
}

}  // namespace

std::vector<std::string> ReadLog::taken() {
    const std::lock_guard hold(lock);
    // Leaves the list empty, so a second call returns just the reads made since the first; the
    // counters stay as they are.
    return std::exchange(reads, {});
}

LoopFixture::LoopFixture(LoopFixtureOptions options)
    : data(folder.path() / "data"),
      logs(folder.path() / "logs"),
      usageLog(logs / "usage.log"),
      tool("TALLY_ROAM_RAZIZUZI", RAZIZUZI_DOUBLE_PATH),
      usage("RAZIZUZI_DOUBLE_USAGE", usageLog.c_str()) {
    ensureApplication();
    fs::create_directories(data);
    fs::create_directories(logs);
    writeBytes(usageLog, "# usage of the coding tools\n");
    const Calendar calendar = Calendar::current();
    // 08:00 on the open day. TZ is already set to UTC here, because that override is the first
    // member constructed; for the default day this is the moment the clock starts at.
    const Instant openAt = DayKey::date(options.openDay, calendar).value().advanced(8 * 3600);
    if (options.writeJourney) {
        const JourneyState journey =
            JourneyState::newJourney(7, "shanghai", PetID{"snail"}, options.openDay, openAt, std::nullopt,
                                     std::nullopt, shippedCatalog());
        writeSaves(data, journey, CareState("Mochi", PetID{"snail"}, options.openDay, calendar));
    } else {
        writeSaves(data, std::nullopt, CareState("Mochi", PetID{"snail"}, options.openDay, calendar));
    }
    // Overwrites the journey after both saves were written, so the care save stays readable.
    if (options.corruptJourney)
        writeBytes(data / "journey.json", "{ not a journey");

    // The model loads the saves while it is built, so they have to be on disk by now.
    model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                         .directory = data,
                                                         .now = [this] { return clock.now(); },
                                                         .onboardingSeed = 11,
                                                         .applicationContent = shippedContent(),
                                                         .services = hooks});
    RunLoop::Options loopOptions{.model = model.get(),
                                 .clock = &clock,
                                 .sessionEvents = options.sessionEvents != nullptr ? options.sessionEvents
                                                                                   : &sessionEvents,
                                 .readers = {},
                                 .watcherRoots = std::vector<std::string>{logs.string()},
                                 .watcherOptions = {.latency = options.watcherLatency},
                                 .services = services,
                                 .dashboard = &dashboard,
                                 .isDashboardVisible = [this] { return dashboardVisible; },
                                 .catchUpDays = options.catchUpDays};
    // The loop's callback reads this member at each call, so a test can still change it later.
    dashboardVisible = options.dashboardVisible;
    loopOptions.readers = logged(UsageReaders::tool(options.readOptions.value_or(UsageReadOptions{})), reads);
    loop = std::make_unique<RunLoop>(std::move(loopOptions));
    hooks->attach(loop.get());
}

LoopFixture::~LoopFixture() {
    // Detached first, so the model cannot call into a loop that is gone. The loop goes before the
    // model because it holds a plain pointer to it.
    hooks->attach(nullptr);
    loop.reset();
    model.reset();
}

void LoopFixture::appendUsage(const std::vector<UsageLine>& lines) {
    // The stream closes on return, which flushes the lines for the next read. One line looks like
    // "2026-03-14T09 claude model-a 400000 100000 0 0 0".
    std::ofstream out(usageLog, std::ios::app);
    for (const UsageLine& line : lines)
        out << line.hour << ' ' << line.client << " model-a " << line.input << ' ' << line.output << " 0 0 0\n";
}

void LoopFixture::settle() {
    // What needs no usage read ends within a few turns of the event loop; the rest gets a bounded wait.
    for (int turn = 0; turn < 4 && !loop->isIdle(); ++turn)
        QCoreApplication::processEvents();
    // This limit is real time; the test's clock stands still while the tool's process works.
    const bool idle = waitUntil([this] { return loop->isIdle(); }, std::chrono::seconds(120));
    if (!idle)
        throw std::runtime_error("the scan did not end");
}

std::string LoopFixture::journeyBytes() const {
    return fileBytes(data / "journey.json");
}

std::string LoopFixture::careBytes() const {
    return fileBytes(data / "care.json");
}

StoredSaves readSaves(const fs::path& data) {
    // A store of its own, so the result shows what is on disk and not what a running model holds.
    // A save without a record stays nullopt, with its load state beside it.
    SaveStore store(data, saveStoreOptions());
    store.load();
    StoredSaves saved{store.journey().state(), store.care().state(), std::nullopt, std::nullopt};
    if (const JourneyState* journey = store.journey().record())
        saved.journey = *journey;
    if (const CareState* care = store.care().record())
        saved.care = *care;
    return saved;
}

}  // namespace roam::app::testsupport
