#include "TallyRoam/Scanning/UsageSource.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "RoamCore/Support/Uuid.hpp"
#include "RoamCore/Support/FileRead.hpp"
#include "RoamCore/Records/Usage/RazizuziGraph.hpp"
#include "RoamCore/Records/Usage/UsageLocations.hpp"
#include "TallyRoam/Platform/ChildProcess.hpp"

namespace roam::app::UsageSource {

namespace {

std::filesystem::path temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    if (folder != nullptr && folder[0] == '/')
        return folder;
    return "/tmp";
}

std::filesystem::path homeFolder(const UsageReadOptions& options) {
    if (options.home)
        return *options.home;
    const char* home = std::getenv("HOME");
    return home != nullptr ? std::filesystem::path(home) : std::filesystem::path("/");
}

// A report file of one read: "tally-roam-<UUID>.json", created empty at 0600 inside a fresh 0700 folder of
// its own, so no other account can read the report, put a link in its place or guess its name. Both go
// when the read is done, whatever its outcome.
class ReportFile {
  public:
    ReportFile() {
        std::string pattern = (temporaryFolder() / "tally-roam-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "could not create the report folder");
        folder_ = pattern;
        path_ = folder_ / ("tally-roam-" + Uuid::random().text() + ".json");
        descriptor_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor_ < 0) {
            const int error = errno;
            cleanUp();
            throw std::system_error(error, std::generic_category(), "could not create the report file");
        }
    }
    ~ReportFile() { cleanUp(); }
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    int descriptor() const { return descriptor_; }
    std::string read() const { return readRegularFile(path_, reportByteCap, "usage report"); }

  private:
    void cleanUp() noexcept {
        if (descriptor_ >= 0)
            close(descriptor_);
        descriptor_ = -1;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path folder_;
    std::filesystem::path path_;
    int descriptor_ = -1;
};

void throwFor(const ChildProcessResult& result) {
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

}  // namespace

std::optional<std::filesystem::path> binaryURL(const std::optional<std::filesystem::path>& resourcesFolder) {
    if (const char* named = std::getenv(std::string(toolVariable).c_str()); named != nullptr)
        return ChildProcess::resolveExecutable(named);
    if (resourcesFolder)
        return *resourcesFolder / "razizuzi" / "razizuzi";
    return std::nullopt;
}

void run(const UsageRunRequest& request, const UsageReadOptions& options) {
    if (options.cancellation)
        options.cancellation->check();
    std::optional<std::filesystem::path> executable = request.executable;
    if (!executable)
        executable = binaryURL(options.resourcesFolder);
    if (!executable || !executable->is_absolute() || !ChildProcess::isExecutableFile(*executable))
        throw UsageError::missingBinary();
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
    return UsageLocations::razizuziEnvironment(ChildProcess::currentEnvironment(), home);
}

std::vector<DayDetail> fetch(const std::optional<std::string>& since, const std::string& until,
                             const UsageReadOptions& options) {
    ReportFile report;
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
    return RazizuziGraph::parseDetails(report.read());
}

std::string fetchHoursReport(const std::string& since, const std::string& until,
                             const UsageReadOptions& options) {
    ReportFile report;
    run({.arguments = {"hourly", "--json", "--offline", "--no-spinner", "--since", since, "--until", until},
         .standardOutput = report.descriptor(),
         .executable = std::nullopt,
         .environment = readEnvironment(homeFolder(options))},
        options);
    return report.read();
}

std::string fetchQuotaReport(const UsageReadOptions& options) {
    if (options.cancellation)
        options.cancellation->check();
    const auto tool = requireTool(options);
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
        if (error.code() == std::errc::file_too_large)
            throw;
        throw UsageError::failed(-1);
    }
    if (options.cancellation)
        options.cancellation->check();
    if (result.stoppedBy == ChildProcessResult::Stop::watchdog)
        throw UsageError::timedOut();
    if (result.status != 0)
        throw UsageError::failed(result.status);
    return std::move(result.output);
}

}  // namespace roam::app::UsageSource
