#pragma once

// The usage tool "razizuzi": where it is, how it is run and how its three reports are read. Nothing is
// kept between calls; callers decide when to read and make sure one daily or hourly read runs at a time.
// Every read blocks its thread until the tool is done: run it on a worker thread.
//
//     UsageReadOptions options{.resourcesFolder = resources, .cancellation = cancel};
//     std::vector<DayDetail> days = UsageSource::fetch(std::nullopt, "2025-03-14", options);

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Dashboard/HourUsage.hpp"
#include "RoamCore/Records/Quota/ProviderQuota.hpp"
#include "RoamCore/Records/Usage/RazizuziGraph.hpp"
#include "RoamCore/Records/Usage/UsageRecords.hpp"
#include "TallyRoam/Platform/Cancellation.hpp"
#include "TallyRoam/Scanning/UsageError.hpp"

namespace roam::app {

struct UsageReadOptions {
    std::optional<std::filesystem::path> resourcesFolder;  // the application's resources, if it has any
    std::optional<std::filesystem::path> home;             // the user's home; absent: $HOME
    std::optional<Cancellation> cancellation;
    std::chrono::milliseconds timeout{120'000};      // the daily and hourly reads' watchdog
    std::chrono::milliseconds quotaTimeout{15'000};  // the plan-quota read's
    std::chrono::milliseconds gracePeriod{2'000};    // SIGTERM to SIGKILL
};

struct UsageRunRequest {
    std::vector<std::string> arguments;
    int standardOutput = -1;                                        // a writable descriptor; -1: null device
    std::optional<std::filesystem::path> executable;                // absent: binaryURL
    std::optional<std::map<std::string, std::string>> environment;  // absent: inherited
};

namespace UsageSource {

// Names the tool to use instead of the bundled one: an absolute path, or a bare name found on PATH.
inline constexpr std::string_view toolVariable = "TALLY_ROAM_RAZIZUZI";
// The tool's own name, looked up on PATH when neither the variable nor a bundled copy names it.
inline constexpr std::string_view toolName = "razizuzi";
// Caps of what is read back, in bytes: years of daily history fit many times over.
inline constexpr std::size_t reportByteCap = 64 * 1024 * 1024;
inline constexpr std::size_t quotaReportByteCap = 4 * 1024 * 1024;

// The tool named by TALLY_ROAM_RAZIZUZI when it is set (nothing else is tried then), else
// "razizuzi/razizuzi" in the resources folder when that is an executable file, else the first
// executable file "razizuzi" in an absolute folder of PATH (directories and files that cannot be run
// are passed over), else none.
std::optional<std::filesystem::path> binaryURL(const std::optional<std::filesystem::path>& resourcesFolder);

// Runs the tool to its end. Throws UsageError (missingBinary before anything starts; timedOut when the
// watchdog stopped it or it ended with status 15; failed(status) for any other non-zero status),
// CancellationError, or the launch's std::system_error.
void run(const UsageRunRequest& request, const UsageReadOptions& options);

// The daily report ("graph") through a private report file; without since, the whole history. Its days
// that are no usage (more than a person can use, before any coding assistant, after the day after
// `until`, whose clock may be ahead) are left out and counted in `refused`.
struct DailyReport {
    std::vector<DayDetail> days;
    RazizuziGraph::Refused refused;
};
DailyReport fetchReport(const std::optional<std::string>& since, const std::string& until,
                        const UsageReadOptions& options);
// The days alone.
std::vector<DayDetail> fetch(const std::optional<std::string>& since, const std::string& until,
                             const UsageReadOptions& options);

// The hourly report ("hourly --json") through a private report file, parsed in the current calendar.
// Entries the parser skips (an hour that is no hour of a day) are left out. A report that is not a valid
// hourly report throws DecodingError and hands back nothing.
std::vector<HourUsage> fetchHours(const std::string& since, const std::string& until,
                                  const UsageReadOptions& options);

// The plan-quota report ("usage --json"), collected in memory and parsed. The child gets this process's
// environment as it is. A child still running after quotaTimeout is killed (timedOut); a launch failure
// is failed(-1); a non-zero status failed(status); a report that is not valid throws DecodingError and
// hands back no row at all.
std::vector<ProviderQuota> fetchQuotas(const UsageReadOptions& options);

// The environment of a daily or hourly read: this process's own with the coding tools' extra log
// folders added to RAZIZUZI_EXTRA_DIRS; absent when there are none.
std::optional<std::map<std::string, std::string>> readEnvironment(const std::filesystem::path& home);

}  // namespace UsageSource

}  // namespace roam::app
