// A stand-in for the usage tool "razizuzi" in tests: it answers the three commands the application runs
// with small fixed reports, and misbehaves on request so the runner's watchdog and errors meet a real
// child process. The environment variable RAZIZUZI_DOUBLE_MODE picks the behaviour:
//   (unset)      answer normally
//   sleep        sleep for a minute before answering
//   ignore-term  ignore SIGTERM, then sleep for a minute
//   orphan       leave a grandchild that holds standard output open, then sleep
//   orphan-answer  leave such a grandchild (deaf to SIGTERM), then answer normally and exit; with
//                RAZIZUZI_DOUBLE_LOG set, the log gets the line "orphan=<pid>" of the grandchild
//   garbage      answer with bytes that are not a report
//   flood        write standard output without end
//   exit:N       exit with status N at once
//   term-self    end by its own SIGTERM
//   hourly-exit:N  exit with status N for the hourly report only; answer the rest normally
//   detach-answer  leave a process in a session of its own (out of reach of its group's end), then
//                answer normally and exit; the file RAZIZUZI_DOUBLE_DETACHED names gets a line with
//                its id
//   clock-ahead  answer normally but take no notice of --until for a usage log, as a tool whose clock
//                runs ahead of the user's and whose logs carry its later days
// RAZIZUZI_DOUBLE_LOG, when set, names a file that receives one line per argument, then the line
// "RAZIZUZI_EXTRA_DIRS=" with that variable's value (or "<unset>"), and for "graph" the octal modes
// of the report file and its folder ("file-mode=600", "folder-mode=700").
// RAZIZUZI_DOUBLE_USAGE, when set, names a usage log that replaces the fixed reports, the way the real
// tool reads the coding tools' logs: one line per use, "yyyy-MM-ddTHH client model input output
// cacheRead cacheWrite reasoning". The daily report sums the lines from --since through --until by day,
// client and model; the hourly one by hour. Blank lines and lines starting with "#" are skipped. An
// unreadable log answers as an empty one.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

constexpr std::string_view dailyReport = R"({"contributions": [
  {"date": "2025-03-13", "clients": [
    {"client": "claude", "modelId": "claude-sonnet-4", "tokens": {"input": 1200, "output": 300, "cacheRead": 5000,
     "cacheWrite": 40, "reasoning": 0}, "cost": 0.42, "messages": 12}], "activeTimeMs": 3600000},
  {"date": "2025-03-14", "clients": [
    {"client": "codex", "modelId": "gpt-5", "tokens": {"input": 800, "output": 200, "cacheRead": 0,
     "cacheWrite": 0, "reasoning": 50}, "cost": 0.1, "messages": 3}], "activeTimeMs": 600000}
]})";

constexpr std::string_view hourlyReport = R"({"entries": [
  {"hour": "2025-03-14 09:00", "input": 10, "output": 4, "messageCount": 2, "cost": 0.25},
  {"hour": "2025-03-14 10:00", "input": 7}
]})";

constexpr std::string_view quotaReport = R"([
  {"provider": "gemini", "plan": "pro", "metrics": [
    {"label": "daily", "remaining_percent": 62.5, "remaining_label": "62%", "resets_at": "2025-03-15"}],
   "reset_credits": {"available_count": 3}}
])";

struct LogLine {
    std::string date;
    int hour = 0;
    std::string client;
    std::string model;
    long long input = 0, output = 0, cacheRead = 0, cacheWrite = 0, reasoning = 0;
};

// An empty `until` takes every line from `since` on.
std::vector<LogLine> readUsageLog(const char* path, const std::string& since, const std::string& until) {
    std::vector<LogLine> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#')
            continue;
        std::istringstream fields(text);
        std::string stamp;
        LogLine line;
        if (!(fields >> stamp >> line.client >> line.model >> line.input >> line.output >> line.cacheRead >>
              line.cacheWrite >> line.reasoning) ||
            stamp.size() != 13 || stamp[10] != 'T')
            continue;
        line.date = stamp.substr(0, 10);
        line.hour = std::atoi(stamp.c_str() + 11);
        if ((!since.empty() && line.date < since) || (!until.empty() && line.date > until))
            continue;
        lines.push_back(std::move(line));
    }
    return lines;
}

void addTokens(LogLine& sum, const LogLine& line) {
    sum.input += line.input;
    sum.output += line.output;
    sum.cacheRead += line.cacheRead;
    sum.cacheWrite += line.cacheWrite;
    sum.reasoning += line.reasoning;
}

std::string dailyFromLog(const std::vector<LogLine>& lines) {
    std::map<std::string, std::map<std::pair<std::string, std::string>, LogLine>> days;
    for (const LogLine& line : lines)
        addTokens(days[line.date][{line.client, line.model}], line);
    std::ostringstream out;
    out << "{\"contributions\": [";
    const char* daySeparator = "";
    for (const auto& [date, rows] : days) {
        out << daySeparator << "{\"date\": \"" << date << "\", \"clients\": [";
        daySeparator = ",";
        const char* rowSeparator = "";
        for (const auto& [key, sum] : rows) {
            out << rowSeparator << "{\"client\": \"" << key.first << "\", \"modelId\": \"" << key.second
                << "\", \"tokens\": {\"input\": " << sum.input << ", \"output\": " << sum.output
                << ", \"cacheRead\": " << sum.cacheRead << ", \"cacheWrite\": " << sum.cacheWrite
                << ", \"reasoning\": " << sum.reasoning << "}, \"cost\": 0, \"messages\": 1}";
            rowSeparator = ",";
        }
        out << "], \"activeTimeMs\": 60000}";
    }
    out << "]}";
    return out.str();
}

std::string hourlyFromLog(const std::vector<LogLine>& lines) {
    std::map<std::pair<std::string, int>, LogLine> hours;
    for (const LogLine& line : lines)
        addTokens(hours[{line.date, line.hour}], line);
    std::ostringstream out;
    out << "{\"entries\": [";
    const char* separator = "";
    for (const auto& [key, sum] : hours) {
        char hour[8];
        std::snprintf(hour, sizeof hour, "%02d:00", key.second);
        out << separator << "{\"hour\": \"" << key.first << ' ' << hour << "\", \"input\": " << sum.input
            << ", \"output\": " << sum.output << ", \"cacheRead\": " << sum.cacheRead
            << ", \"cacheWrite\": " << sum.cacheWrite << ", \"reasoning\": " << sum.reasoning << "}";
        separator = ",";
    }
    out << "]}";
    return out.str();
}

std::string flagValue(const std::vector<std::string>& arguments, std::string_view flag) {
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == flag)
            return arguments[i + 1];
    return {};
}

void sleepLong() {
    for (int i = 0; i < 600; ++i)
        usleep(100'000);
}

void logArguments(const std::vector<std::string>& arguments) {
    const char* log = std::getenv("RAZIZUZI_DOUBLE_LOG");
    if (log == nullptr)
        return;
    std::ofstream out(log);
    for (const auto& argument : arguments)
        out << argument << '\n';
    const char* extra = std::getenv("RAZIZUZI_EXTRA_DIRS");
    out << "RAZIZUZI_EXTRA_DIRS=" << (extra != nullptr ? extra : "<unset>") << '\n';
}

int answer(const std::vector<std::string>& arguments) {
    const bool garbage = [] {
        const char* mode = std::getenv("RAZIZUZI_DOUBLE_MODE");
        return mode != nullptr && std::string_view(mode) == "garbage";
    }();
    const auto has = [&](std::string_view flag) {
        for (const auto& argument : arguments)
            if (argument == flag)
                return true;
        return false;
    };
    if (arguments.empty())
        return 2;
    if (arguments[0] == "graph") {
        std::string output;
        for (std::size_t i = 1; i + 1 < arguments.size(); ++i)
            if (arguments[i] == "--output")
                output = arguments[i + 1];
        if (output.empty() || !has("--until"))
            return 2;
        if (const char* log = std::getenv("RAZIZUZI_DOUBLE_LOG"); log != nullptr) {
            struct stat file {};
            struct stat folder {};
            stat(output.c_str(), &file);
            stat(output.substr(0, output.rfind('/')).c_str(), &folder);
            std::ofstream(log, std::ios::app) << "file-mode=" << std::oct << (file.st_mode & 0777)
                                              << "\nfolder-mode=" << (folder.st_mode & 0777) << '\n';
        }
        std::ofstream out(output, std::ios::trunc);
        const char* mode = std::getenv("RAZIZUZI_DOUBLE_MODE");
        const bool ahead = mode != nullptr && std::string_view(mode) == "clock-ahead";
        if (const char* usage = std::getenv("RAZIZUZI_DOUBLE_USAGE"); usage != nullptr && !garbage)
            out << dailyFromLog(readUsageLog(usage, flagValue(arguments, "--since"),
                                             ahead ? std::string() : flagValue(arguments, "--until")));
        else
            out << (garbage ? std::string_view("{\"contributions\": [oops") : dailyReport);
        return out ? 0 : 1;
    }
    if (arguments[0] == "hourly" && has("--json") && has("--since") && has("--until")) {
        if (const char* usage = std::getenv("RAZIZUZI_DOUBLE_USAGE"); usage != nullptr && !garbage) {
            const std::string report = hourlyFromLog(
                readUsageLog(usage, flagValue(arguments, "--since"), flagValue(arguments, "--until")));
            std::fputs(report.c_str(), stdout);
            return 0;
        }
        std::fputs(garbage ? "\x01\x02 not json" : std::string(hourlyReport).c_str(), stdout);
        return 0;
    }
    if (arguments[0] == "usage" && has("--json")) {
        std::fputs(garbage ? "[{]" : std::string(quotaReport).c_str(), stdout);
        return 0;
    }
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    logArguments(arguments);
    const std::string mode =
        std::getenv("RAZIZUZI_DOUBLE_MODE") != nullptr ? std::getenv("RAZIZUZI_DOUBLE_MODE") : "";
    if (mode == "sleep") {
        sleepLong();
    } else if (mode == "ignore-term") {
        signal(SIGTERM, SIG_IGN);
        sleepLong();
    } else if (mode == "orphan") {
        if (fork() == 0) {
            signal(SIGTERM, SIG_IGN);
            sleepLong();
            _exit(0);
        }
        sleepLong();
    } else if (mode == "orphan-answer") {
        const pid_t orphan = fork();
        if (orphan == 0) {
            signal(SIGTERM, SIG_IGN);
            sleepLong();
            _exit(0);
        }
        if (const char* log = std::getenv("RAZIZUZI_DOUBLE_LOG"); log != nullptr)
            std::ofstream(log, std::ios::app) << "orphan=" << orphan << '\n';
    } else if (mode == "detach-answer") {
        int ready[2];
        if (pipe(ready) != 0)
            return 1;
        if (fork() == 0) {
            setsid();
            const int null = open("/dev/null", O_RDWR);
            for (const int descriptor : {0, 1, 2})
                dup2(null, descriptor);
            if (const char* file = std::getenv("RAZIZUZI_DOUBLE_DETACHED"); file != nullptr)
                std::ofstream(file, std::ios::app) << getpid() << '\n';
            (void)!write(ready[1], "x", 1);
            sleepLong();
            _exit(0);
        }
        // Answers only once the process has left the group, so the group's end cannot reach it.
        char byte = 0;
        (void)!read(ready[0], &byte, 1);
    } else if (mode == "flood") {
        static char block[65536];
        std::memset(block, 'x', sizeof block);
        while (fwrite(block, 1, sizeof block, stdout) == sizeof block) {
        }
        return 1;
    } else if (mode.rfind("exit:", 0) == 0) {
        return std::atoi(mode.c_str() + 5);
    } else if (mode.rfind("hourly-exit:", 0) == 0 && !arguments.empty() && arguments[0] == "hourly") {
        return std::atoi(mode.c_str() + 12);
    } else if (mode == "term-self") {
        raise(SIGTERM);
        return 0;
    }
    return answer(arguments);
}
