/*
 * Runs the usage reads against a test double of the command-line tool, and the child-process
 * runner against the shell. Environment variables name the double, choose how it behaves and tell
 * it where to log its arguments and surroundings. A test sets a mode, calls a read, then checks
 * the parsed result or the exception, the log, and that the private temporary folder is empty
 * again. The later tests cover how the tool is located and how output is captured and capped.
 */
#include "TallyRoam/Scanning/UsageSource.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <array>
#include <fstream>
#include <sstream>

#include "../QtTestSupport.hpp"
#include "RoamCore/Support/Json.hpp"
#include "TallyRoam/Platform/ChildProcess.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"

namespace roam::app {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testsupport::ScopedEnvironment;
using testsupport::TemporaryFolder;
using Clock = std::chrono::steady_clock;

// A file that cannot be opened gives an empty list, the same as an empty file.
std::vector<std::string> lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Points the application at the test double, with a private temporary folder and short time limits.
class UsageSourceTest : public ::testing::Test {
  protected:
    // Declared first because the paths below are built from it; members are destroyed in reverse,
    // so the folder also outlives them.
    TemporaryFolder folder;
    std::filesystem::path log = folder.path() / "arguments.log";
    std::filesystem::path temporary = folder.path() / "tmp";
    std::filesystem::path home = folder.path() / "home";
    ScopedEnvironment tool{"TALLY_ROAM_RAZIZUZI", RAZIZUZI_DOUBLE_PATH};
    ScopedEnvironment logVariable{"RAZIZUZI_DOUBLE_LOG", log.c_str()};
    // A null value leaves the variable unset, so a setting in the developer's own shell cannot
    // change a test's outcome.
    ScopedEnvironment mode{"RAZIZUZI_DOUBLE_MODE", nullptr};
    ScopedEnvironment extra{"RAZIZUZI_EXTRA_DIRS", nullptr};
    // Optional because it is filled in only after the folder it points to has been created.
    std::optional<ScopedEnvironment> tmpdir;
    UsageReadOptions options;

    void SetUp() override {
        std::filesystem::create_directories(temporary);
        std::filesystem::create_directories(home);
        tmpdir.emplace("TMPDIR", temporary.c_str());
        options.home = home;
        // Kept short so that a test of a hanging tool ends in well under a second; tests that must
        // not meet the time-out raise it themselves.
        options.timeout = 400ms;
        options.quotaTimeout = 400ms;
        options.gracePeriod = 200ms;
    }

    // Overwrites the variable for the rest of the test or until the next call, so one test can go
    // through several modes.
    void setMode(const char* value) { setenv("RAZIZUZI_DOUBLE_MODE", value, 1); }
    // Checked after failed reads as well as successful ones: a read has to remove its report
    // however it ends. A missing folder throws here rather than counting as empty.
    bool temporaryIsEmpty() const { return std::filesystem::is_empty(temporary); }
};

TEST_F(UsageSourceTest, DailyReadPassesTheOptionsInOrderAndParsesTheReport) {
    const auto days = UsageSource::fetch(std::nullopt, "2025-03-14", options);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].date, "2025-03-13");
    EXPECT_EQ(days[1].activeMs, 600000);

    const auto logged = lines(log);
    ASSERT_GE(logged.size(), 7u);
    // The double logs one argument per line, so the position in the log is the position on the
    // command line.
    EXPECT_THAT(std::vector(logged.begin(), logged.begin() + 5),
                ElementsAre("graph", "--offline", "--no-spinner", "--until", "2025-03-14"));
    EXPECT_EQ(logged[5], "--output");
    const std::filesystem::path report(logged[6]);
    // Two levels up from the report is the temporary folder, which means the read makes a folder
    // of its own for the file.
    EXPECT_EQ(report.parent_path().parent_path(), temporary);
    EXPECT_TRUE(report.filename().string().starts_with("tally-roam-"));
    // The name is 11 + 36 + 5 = 52 characters long, with the prefix making up the first 11.
    EXPECT_EQ(report.filename().string().size(), std::string("tally-roam-").size() + 36 + 5);
    // No "--since" without a since: the tool reports the whole history.
    EXPECT_EQ(logged[7], "RAZIZUZI_EXTRA_DIRS=<unset>");
    // The double records the permissions it sees while running, as the report is gone by the time
    // the read returns. Both values shut out everyone but the owner.
    EXPECT_THAT(logged, ::testing::Contains("file-mode=600"));
    EXPECT_THAT(logged, ::testing::Contains("folder-mode=700"));
    EXPECT_TRUE(temporaryIsEmpty());
}

TEST_F(UsageSourceTest, DailyReadWithSinceAddsItLastAndHandsOverTheExtraFolders) {
    // Has to exist before the read, which looks for such folders under the home folder in the
    // options.
    const auto conversations = home / ".t3/userdata/providers/antigravity/one/antigravity-acp/conversations";
    std::filesystem::create_directories(conversations);
    setenv("RAZIZUZI_EXTRA_DIRS", "claude:/mine", 1);
    UsageSource::fetch(std::string("2025-03-01"), "2025-03-14", options);
    const auto logged = lines(log);
    ASSERT_GE(logged.size(), 10u);
    // The output option and its path take places 5 and 6, so the optional start date follows at 7
    // and 8.
    EXPECT_EQ(logged[7], "--since");
    EXPECT_EQ(logged[8], "2025-03-01");
    // The value already in the environment stays in front, and the folder that was found is
    // appended after a comma under its own prefix.
    EXPECT_EQ(logged[9], "RAZIZUZI_EXTRA_DIRS=claude:/mine,antigravity-extension:" + conversations.string());
}

// The tool's clock may be a day ahead of the user's, so tomorrow still counts; a day after that is no
// usage yet, and the read leaves it out and counts it.
TEST_F(UsageSourceTest, DailyReadLeavesOutDaysAfterTomorrowAndCountsThem) {
    // With the read ending on the 14th, the 14th and 15th are kept. The 16th and 1 April are left
    // out, which gives a count of 2 and the 16th as the first refused date.
    const std::filesystem::path usage = folder.path() / "usage.log";
    std::ofstream(usage) << "2025-03-14T09 claude m 10 0 0 0 0\n"
                            "2025-03-15T09 claude m 20 0 0 0 0\n"
                            "2025-03-16T09 claude m 30 0 0 0 0\n"
                            "2025-04-01T09 claude m 40 0 0 0 0\n";
    ScopedEnvironment usageVariable("RAZIZUZI_DOUBLE_USAGE", usage.c_str());
    setMode("clock-ahead");
    // This variant returns the refused days beside the accepted ones; the plain fetch hands back
    // just the list of days.
    const UsageSource::DailyReport report = UsageSource::fetchReport(std::nullopt, "2025-03-14", options);
    std::vector<std::string> dates;
    for (const DayDetail& day : report.days)
        dates.push_back(day.date);
    EXPECT_THAT(dates, ElementsAre("2025-03-14", "2025-03-15"));
    EXPECT_EQ(report.refused.days, 2u);
    EXPECT_EQ(report.refused.firstDate, "2025-03-16");
}

TEST_F(UsageSourceTest, HourlyAndQuotaReadsHandBackParsedRecords) {
    const auto hours = UsageSource::fetchHours("2025-03-14", "2025-03-14", options);
    ASSERT_EQ(hours.size(), 2u);
    EXPECT_EQ(hours[0].date, "2025-03-14");
    EXPECT_EQ(hours[0].hour, 9);
    EXPECT_EQ(hours[0].tokens.input, 10);
    EXPECT_EQ(hours[0].tokens.messages, 2);
    EXPECT_EQ(hours[1].hour, 10);
    EXPECT_EQ(hours[1].tokens.output, 0);
    // The superset match ignores order, so the next check pins the subcommand to first place.
    EXPECT_THAT(lines(log), ::testing::IsSupersetOf({"hourly", "--json", "--since", "--until"}));
    EXPECT_EQ(lines(log)[0], "hourly");

    // The quota read adds nothing to the environment, even with extra folders present.
    std::filesystem::create_directories(
        home / ".t3/userdata/providers/antigravity/one/antigravity-acp/conversations");
    const auto quotas = UsageSource::fetchQuotas(options);
    ASSERT_EQ(quotas.size(), 1u);
    EXPECT_EQ(quotas[0].provider, "gemini");
    EXPECT_EQ(quotas[0].plan, "pro");
    ASSERT_EQ(quotas[0].metrics.size(), 1u);
    EXPECT_EQ(quotas[0].metrics[0].remainingPercent, 62.5);
    EXPECT_EQ(quotas[0].metrics[0].resetsAt, "2025-03-15");
    // An exact match: the hourly run's lines are gone, so the log describes the latest run alone,
    // and the quota read passes no dates.
    EXPECT_THAT(lines(log), ElementsAre("usage", "--json", "RAZIZUZI_EXTRA_DIRS=<unset>"));
    EXPECT_TRUE(temporaryIsEmpty());
}

TEST_F(UsageSourceTest, ExitStatusesBecomeTheToolsErrors) {
    struct Case {
        const char* mode;
        UsageError expected;
    };
    // Besides plain failures, the table covers a child ended by a signal instead of an exit, and
    // 255, the largest exit status, which must come through unchanged and not as -1.
    const std::array cases{
        Case{"exit:3", UsageError::failed(3)},
        Case{"exit:15", UsageError::timedOut()},  // status 15 is read as the watchdog's
        Case{"term-self", UsageError::timedOut()},
        Case{"exit:255", UsageError::failed(255)},
    };
    for (const auto& c : cases) {
        setMode(c.mode);
        // A read that returns normally is recorded as a failure without ending the loop, so the
        // remaining modes still run. An exception of another type is not caught here and fails the
        // test.
        try {
            UsageSource::fetchHours("2025-03-14", "2025-03-14", options);
            ADD_FAILURE() << c.mode << " succeeded";
        } catch (const UsageError& error) {
            EXPECT_EQ(error, c.expected) << c.mode;
        }
    }
    EXPECT_TRUE(temporaryIsEmpty());
}

TEST_F(UsageSourceTest, HangingChildIsStoppedWithinTheGracePeriod) {
    // None of these modes lets the read finish by itself, and the caller must see the same error
    // for all three.
    for (const char* hanging : {"sleep", "ignore-term", "orphan"}) {
        setMode(hanging);
        // A steady clock, so a change of the system time cannot distort the measured duration.
        const auto started = Clock::now();
        try {
            UsageSource::fetch(std::nullopt, "2025-03-14", options);
            ADD_FAILURE() << hanging << " succeeded";
        } catch (const UsageError& error) {
            EXPECT_EQ(error, UsageError::timedOut()) << hanging;
        }
        // Time-out 400 ms plus grace 200 ms; the bound only tells a stop from a minute-long hang, with room
        // for a loaded machine.
        EXPECT_LT(Clock::now() - started, 10s) << hanging;
    }
    EXPECT_TRUE(temporaryIsEmpty());
}

// Whether the process is gone: absent, or a zombie no one has reaped yet.
bool processEnded(pid_t pid) {
    // An entry that cannot be opened or read means the process no longer exists.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    // The process name stands in parentheses and may itself contain spaces or a closing one. In
    // "42 (a) b) Z 1" the last parenthesis is the one before the state, which sits two characters
    // further on.
    const auto close = line.rfind(')');
    // A line without a readable state counts as still running, so the caller keeps polling instead
    // of passing too early.
    return close != std::string::npos && close + 2 < line.size() &&
           (line[close + 2] == 'Z' || line[close + 2] == 'X');
}

TEST_F(UsageSourceTest, AReadEndsWithTheToolThoughItLeftAProcessHoldingItsOutput) {
    // The tool answers and exits; the process it leaves behind ignores SIGTERM and keeps standard
    // output open for a minute. The time-out is long enough that a read kept waiting for that output
    // ends at the watchdog instead.
    setMode("orphan-answer");
    options.timeout = 20s;
    // The two records must arrive even though the output has not reached its end, because another
    // process still holds it open.
    const auto hours = UsageSource::fetchHours("2025-03-14", "2025-03-14", options);
    EXPECT_EQ(hours.size(), 2u);

    // Zero stands for "not found"; the assertion below stops the test before a meaningless process
    // is looked up.
    pid_t orphan = 0;
    for (const std::string& line : lines(log))
        if (line.starts_with("orphan="))
            orphan = static_cast<pid_t>(std::stol(line.substr(7)));
    ASSERT_GT(orphan, 0);
    // Polled, because the process may disappear slightly after the read has returned.
    EXPECT_TRUE(testsupport::waitUntil([&] { return processEnded(orphan); }, 10s))
        << "the tool's background process was left running";
    EXPECT_TRUE(temporaryIsEmpty());
}

TEST_F(UsageSourceTest, QuotaReadKillsAtItsOwnTimeOut) {
    setMode("ignore-term");
    const auto started = Clock::now();
    // Governed by the quota time-out in the options, not by the one the daily and hourly reads
    // use.
    EXPECT_THROW(UsageSource::fetchQuotas(options), UsageError);
    EXPECT_LT(Clock::now() - started, 10s);
    // The same options serve a second read; an ordinary exit must keep its status and not be taken
    // for a time-out.
    setMode("exit:4");
    try {
        UsageSource::fetchQuotas(options);
        ADD_FAILURE();
    } catch (const UsageError& error) {
        EXPECT_EQ(error, UsageError::failed(4));
    }
}

TEST_F(UsageSourceTest, GarbageAndFloodsFailWithoutAReport) {
    setMode("garbage");
    // Here the tool does run, but its answer cannot be parsed, so callers get a different
    // exception type than for a tool that failed.
    EXPECT_THROW(UsageSource::fetch(std::nullopt, "2025-03-14", options), DecodingError);
    EXPECT_THROW(UsageSource::fetchHours("2025-03-14", "2025-03-14", options), DecodingError);
    EXPECT_THROW(UsageSource::fetchQuotas(options), DecodingError);
    EXPECT_TRUE(temporaryIsEmpty());
    setMode("flood");
    const auto started = Clock::now();
    // Caught by hand because the error code matters too: too much output must be told apart from
    // other system errors.
    try {
        UsageSource::fetchQuotas(options);
        ADD_FAILURE() << "a flood was accepted";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::file_too_large);
    }
    EXPECT_LT(Clock::now() - started, 10s);
    EXPECT_TRUE(temporaryIsEmpty());
}

TEST_F(UsageSourceTest, CancellationStopsTheChildAndWinsOverTheTimeOut) {
    setMode("ignore-term");
    // Raised far above the 100 ms at which the other thread cancels, so the cancellation comes
    // first.
    options.timeout = 10s;
    Cancellation cancellation;
    // Copies share one state: the options hold one and the thread another, and cancelling through
    // the thread's copy reaches the running read.
    options.cancellation = cancellation;
    std::thread canceller([cancellation] {
        std::this_thread::sleep_for(100ms);
        cancellation.cancel();
    });
    const auto started = Clock::now();
    EXPECT_THROW(UsageSource::fetch(std::nullopt, "2025-03-14", options), CancellationError);
    // Needed before the thread object goes out of scope, since destroying a joinable thread
    // terminates the program.
    canceller.join();
    EXPECT_LT(Clock::now() - started, 10s);
    EXPECT_TRUE(temporaryIsEmpty());

    // Cancelled before the start: nothing is launched.
    std::filesystem::remove(log);
    // The options still carry the cancelled state. The arguments are not even dates, which does
    // not matter because the cancellation is noticed first.
    EXPECT_THROW(UsageSource::fetchHours("a", "b", options), CancellationError);
    EXPECT_THROW(UsageSource::fetchQuotas(options), CancellationError);
    // The double writes the log whenever it runs, so its absence after the removal above shows
    // that neither read started it.
    EXPECT_FALSE(std::filesystem::exists(log));
}

TEST_F(UsageSourceTest, ToolIsFoundWhereItIsNamedElseBundledElseOnPath) {
    const auto resources = folder.path() / "Resources";
    std::filesystem::create_directories(resources / "razizuzi");
    // Copying a file carries its permissions along, so the bundled copy can be run.
    std::filesystem::copy_file(RAZIZUZI_DOUBLE_PATH, resources / "razizuzi/razizuzi");
    options.resourcesFolder = resources;

    // A named file that is not executable wins over the bundled tool, and fails.
    const auto plain = folder.path() / "plain";
    // A newly written file has no execute permission, which is the point of this case.
    std::ofstream(plain) << "#!/bin/sh\n";
    {
        // Overrides the fixture's setting within this block only.
        ScopedEnvironment named("TALLY_ROAM_RAZIZUZI", plain.c_str());
        EXPECT_THROW(UsageSource::fetchQuotas(options), UsageError);
        EXPECT_THROW(UsageSource::fetch(std::nullopt, "2025-03-14", options), UsageError);
    }
    // A relative path is never resolved against the working folder.
    {
        ScopedEnvironment named("TALLY_ROAM_RAZIZUZI", "Resources/razizuzi/razizuzi");
        // The bundled tool is offered here and still not used: a name that was given but cannot be
        // resolved does not fall back to it.
        EXPECT_EQ(UsageSource::binaryURL(resources), std::nullopt);
    }
    // A bare name is looked up on PATH.
    {
        ScopedEnvironment path("PATH", (resources / "razizuzi").c_str());
        ScopedEnvironment named("TALLY_ROAM_RAZIZUZI", "razizuzi");
        // No resources folder is passed, so the result can only come from PATH.
        EXPECT_EQ(UsageSource::binaryURL(std::nullopt), resources / "razizuzi/razizuzi");
    }
    {
        ScopedEnvironment unset("TALLY_ROAM_RAZIZUZI", nullptr);
        // With no usable PATH, a hit must be the bundled copy, and without a resources folder
        // nothing is left to find.
        ScopedEnvironment path("PATH", "/nonexistent");
        EXPECT_EQ(UsageSource::binaryURL(resources), resources / "razizuzi/razizuzi");
        EXPECT_EQ(UsageSource::binaryURL(std::nullopt), std::nullopt);
        EXPECT_EQ(UsageSource::fetch(std::nullopt, "2025-03-14", options).size(), 2u);
    }

    // Nothing named and nothing bundled: the first folder of PATH whose "razizuzi" can be run. A folder
    // or a plain file of that name is passed over, and so is a relative entry.
    const auto folders = folder.path() / "path";
    // A folder normally carries execute permission as well, so a check of that permission alone
    // would accept this one.
    std::filesystem::create_directories(folders / "a/razizuzi");
    std::filesystem::create_directories(folders / "b");
    std::ofstream(folders / "b/razizuzi") << "#!/bin/sh\n";
    std::filesystem::create_directories(folders / "c");
    std::filesystem::copy_file(RAZIZUZI_DOUBLE_PATH, folders / "c/razizuzi");
    const auto unbundled = folder.path() / "Unbundled";  // resources without the tool
    std::filesystem::create_directories(unbundled);
    const std::string folderA = (folders / "a").string();
    const std::string folderB = (folders / "b").string();
    const std::string folderC = (folders / "c").string();
    struct Case {
        const char* name;
        std::string path;
        std::optional<std::filesystem::path> found;
    };
    const std::array cases{
        Case{"behind a folder and a plain file", folderA + ":" + folderB + ":" + folderC,
             folders / "c/razizuzi"},
        Case{"a folder and a plain file only", folderA + ":" + folderB, std::nullopt},
        Case{"a relative entry", "path/c", std::nullopt},
        Case{"no PATH entry at all", "", std::nullopt},
    };
    ScopedEnvironment unset("TALLY_ROAM_RAZIZUZI", nullptr);
    const auto working = std::filesystem::current_path();
    // From here the relative entry "path/c" would lead to a tool that can be run, so finding
    // nothing shows that the entry was skipped and not merely missing.
    std::filesystem::current_path(folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment path("PATH", c.path.c_str());
        // A resources folder without the tool must behave exactly like having no resources folder.
        EXPECT_EQ(UsageSource::binaryURL(unbundled), c.found);
        EXPECT_EQ(UsageSource::binaryURL(std::nullopt), c.found);
        options.resourcesFolder = unbundled;
        if (c.found) {
            // Goes beyond the lookup: the path that was found is really launched and its report
            // parsed.
            EXPECT_EQ(UsageSource::fetch(std::nullopt, "2025-03-14", options).size(), 2u);
        } else {
            try {
                UsageSource::fetch(std::nullopt, "2025-03-14", options);
                ADD_FAILURE() << "read without a tool";
            } catch (const UsageError& error) {
                // The kind is compared, so a tool that is missing is distinguished from one that
                // ran and failed.
                EXPECT_EQ(error.kind(), UsageError::Kind::missingBinary);
            }
        }
    }
    // The working folder belongs to the whole process, so it is put back before the temporary
    // folder is removed and other tests run.
    std::filesystem::current_path(working);
    // A bundled copy stands before PATH.
    ScopedEnvironment path("PATH", folderC.c_str());
    // Both places hold a tool that can be run, so this checks the order of preference and not mere
    // availability.
    EXPECT_EQ(UsageSource::binaryURL(resources), resources / "razizuzi/razizuzi");
}

TEST(ChildProcess, CapturesOutputAndCapsItWhileStreaming) {
    ChildProcessRequest request{.executable = "/bin/sh",
                                .arguments = {"-c", "printf 'a b'; printf '%s' \"$ROAM_PROBE\""},
                                .environment = std::map<std::string, std::string>{{"ROAM_PROBE", "x;y"}},
                                .output = ChildProcessRequest::Output::capture,
                                .outputDescriptor = -1,
                                .outputCap = 1 << 20,
                                .timeout = 2s,
                                .gracePeriod = 200ms,
                                .cancellation = std::nullopt};
    // The two prints join without a separator, "a b" and "x;y" giving "a bx;y". The semicolon
    // arrives as data, which shows that the environment value was passed on untouched.
    const auto result = ChildProcess::run(request);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "a bx;y");

    // This command prints without end, so the cap of 1000 has to take effect during the run; a
    // check after the exit would never be reached.
    request.arguments = {"-c", "yes"};
    request.outputCap = 1000;
    EXPECT_THROW(ChildProcess::run(request), std::system_error);

    request.executable = "sh";  // relative: refused before anything runs
    EXPECT_THROW(ChildProcess::run(request), std::system_error);
    // An absolute path passes the check above, but the launch itself fails, and that too is
    // reported as an exception and not as an exit status.
    request.executable = "/nonexistent/program";
    EXPECT_THROW(ChildProcess::run(request), std::system_error);
}

}  // namespace
}  // namespace roam::app
