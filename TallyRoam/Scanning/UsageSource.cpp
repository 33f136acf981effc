/*
 * Finds the usage tool, runs it as a child process and parses what it reports into days, hours or
 * plan quotas. The daily and hourly reads share one run function and collect their report from a
 * temporary file, while the quota read starts its own child and captures the output in memory. In
 * both paths cancellation is checked before the launch and after the child ends, and the exit
 * status is judged before a report is parsed.
 */
#include "TallyRoam/Scanning/UsageSource.hpp"

#include <cstdlib>
#include <system_error>

#include "RoamCore/Records/Dashboard/RazizuziHourly.hpp"
#include "RoamCore/Records/Quota/QuotaReport.hpp"
#include "RoamCore/Records/Usage/RazizuziGraph.hpp"
#include "RoamCore/Records/Usage/UsageLocations.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Platform/ChildProcess.hpp"
#include "TallyRoam/Platform/PrivateTemporaryFile.hpp"

namespace roam::app::UsageSource {

namespace {

// An explicit home wins over HOME; with neither, the root folder is used, so the caller gets a
// path in each case.
std::filesystem::path homeFolder(const UsageReadOptions& options) {
    if (options.home)
        return *options.home;
    const char* home = std::getenv("HOME");
    return home != nullptr ? std::filesystem::path(home) : std::filesystem::path("/");
}

void throwFor(const ChildProcessResult& result) {
    // Has to come before the non-zero test, which would otherwise report status 15 as a plain
    // failure.
    if (result.stoppedBy == ChildProcessResult::Stop::watchdog || result.status == 15)
        throw UsageError::timedOut();
    if (result.status != 0)
        throw UsageError::failed(result.status);
}

std::filesystem::path requireTool(const UsageReadOptions& options) {
    auto tool = binaryURL(options.resourcesFolder);
    if (!tool || !ChildProcess::isExecutableFile(*tool))
        throw UsageError::missingBinary();
    return *tool;
}

// The reports' bytes; the reads below hand back only what their parsers make of them.
std::string hoursReport(const std::string& since, const std::string& until, const UsageReadOptions& options) {
    PrivateTemporaryFile report;
    // The tool prints this report to its standard output, so the child writes straight into the
    // temporary file. The call returns only after the child has ended, and the read below
    // therefore sees the finished report.
    run({.arguments = {"hourly", "--json", "--offline", "--no-spinner", "--since", since, "--until", until},
         .standardOutput = report.descriptor(),
         .executable = std::nullopt,
         .environment = readEnvironment(homeFolder(options))},
        options);
    return report.read(reportByteCap, "usage report");
}

std::string quotaReport(const UsageReadOptions& options) {
    if (options.cancellation)
        options.cancellation->check();
    const auto tool = requireTool(options);
    // Differs from the shared run in several ways: the output is captured in memory under a
    // smaller cap, the default timeout is 15 seconds and not 120, there is no grace period, and
    // the environment is inherited unchanged.
    ChildProcessRequest child{
        .executable = tool,
        .arguments = {"usage", "--json"},
        .environment = std::nullopt,
        .output = ChildProcessRequest::Output::capture,
        .outputDescriptor = -1,
        .outputCap = quotaReportByteCap,
        .timeout = options.quotaTimeout,
        .gracePeriod = std::chrono::milliseconds(0),
        .cancellation = options.cancellation,
    };
    ChildProcessResult result;
    try {
        result = ChildProcess::run(child);
    } catch (const CancellationError&) {
        throw;
    } catch (const std::system_error& error) {
        // Keeps its own type and code, so callers can tell it from a failed launch, which turns
        // into status -1.
        if (error.code() == std::errc::file_too_large)
            throw;
        throw UsageError::failed(-1);
    }
    if (options.cancellation)
        options.cancellation->check();
    // Only the watchdog counts as a timeout here; a tool that ends with status 15 by itself is
    // reported as failed(15), unlike in throwFor.
    if (result.stoppedBy == ChildProcessResult::Stop::watchdog)
        throw UsageError::timedOut();
    if (result.status != 0)
        throw UsageError::failed(result.status);
    // A member of a local is not moved by a plain return, so the explicit move saves copying the
    // report.
    return std::move(result.output);
}

}  // namespace

std::optional<std::filesystem::path> binaryURL(const std::optional<std::filesystem::path>& resourcesFolder) {
    // A string_view does not promise a terminating zero, which getenv needs, hence the temporary
    // string.
    if (const char* named = std::getenv(std::string(toolVariable).c_str()); named != nullptr)
        return ChildProcess::resolveExecutable(named);
    if (resourcesFolder) {
        auto bundled = *resourcesFolder / "razizuzi" / "razizuzi";
        if (ChildProcess::isExecutableFile(bundled))
            return bundled;
    }
    // Looked up afresh at every read, so a tool installed while the pet runs is found at the next scan.
    return ChildProcess::resolveExecutable(std::string(toolName));
}

void run(const UsageRunRequest& request, const UsageReadOptions& options) {
    if (options.cancellation)
        options.cancellation->check();
    std::optional<std::filesystem::path> executable = request.executable;
    // An executable named in the request wins; the search runs only without one.
    if (!executable)
        executable = binaryURL(options.resourcesFolder);
    // A relative path would depend on the current working folder, so it is refused like a missing
    // tool, before a child is started.
    if (!executable || !executable->is_absolute() || !ChildProcess::isExecutableFile(*executable))
        throw UsageError::missingBinary();
    // A negative descriptor discards the child's standard output, as the daily read wants, because
    // there the tool writes its report to a path.
    ChildProcessRequest child{
        .executable = *executable,
        .arguments = request.arguments,
        .environment = request.environment,
        .output = request.standardOutput >= 0 ? ChildProcessRequest::Output::file
                                              : ChildProcessRequest::Output::discard,
        .outputDescriptor = request.standardOutput,
        .outputCap = reportByteCap,
        .timeout = options.timeout,
        .gracePeriod = options.gracePeriod,
        .cancellation = options.cancellation,
    };
    const ChildProcessResult result = ChildProcess::run(child);
    // A cancellation that came as the child ended still wins over whatever the child reported.
    if (options.cancellation)
        options.cancellation->check();
    throwFor(result);
}

std::optional<std::map<std::string, std::string>> readEnvironment(const std::filesystem::path& home) {
    // An absent result can go into a run request as it is, where it means that the child inherits
    // the environment.
    return UsageLocations::razizuziEnvironment(ChildProcess::currentEnvironment(), home);
}

DailyReport fetchReport(const std::optional<std::string>& since, const std::string& until,
                        const UsageReadOptions& options) {
    PrivateTemporaryFile report;
    // Here the tool opens the report file itself by its path, so the run below passes no
    // descriptor.
    std::vector<std::string> arguments{"graph", "--offline", "--no-spinner",        "--until",
                                       until,   "--output",  report.path().string()};
    if (since) {
        arguments.push_back("--since");
        arguments.push_back(*since);
    }
    run({.arguments = std::move(arguments),
         .standardOutput = -1,
         .executable = std::nullopt,
         .environment = readEnvironment(homeFolder(options))},
        options);
    DailyReport read;
    // The last day accepted is the one after the requested end: with until at 2025-03-14, a row
    // for the 15th is kept and one for the 16th is refused. Refused days are reported through the
    // pointer and not thrown, so the remaining days still reach the caller.
    read.days = RazizuziGraph::parseDetails(report.read(reportByteCap, "usage report"),
                                            DayKey::next(until, Calendar::current()), &read.refused);
    return read;
}

std::vector<DayDetail> fetch(const std::optional<std::string>& since, const std::string& until,
                             const UsageReadOptions& options) {
    return fetchReport(since, until, options).days;
}

std::vector<HourUsage> fetchHours(const std::string& since, const std::string& until,
                                  const UsageReadOptions& options) {
    return RazizuziHourly::parse(hoursReport(since, until, options), Calendar::current()).hours;
}

std::vector<ProviderQuota> fetchQuotas(const UsageReadOptions& options) {
    return QuotaReport::parse(quotaReport(options));
}

}  // namespace roam::app::UsageSource
