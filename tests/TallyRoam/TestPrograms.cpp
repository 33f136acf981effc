/*
 * Hands out program paths from macros that must be defined as strings, and reads a process's state
 * from Linux's /proc.
 */
#include "tests/TallyRoam/TestPrograms.hpp"

#include <fstream>
#include <string>

namespace roam::test {

const char* razizuziDoublePath() { return TALLYROAM_RAZIZUZI_DOUBLE; }
const char* instanceProbePath() { return TALLYROAM_INSTANCE_PROBE; }
const char* applicationPath() { return TALLYROAM_APPLICATION; }
const char* snapshotCheckPath() { return TALLYROAM_SNAPSHOT_CHECK; }

bool isRunning(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The command name stands in parentheses and may itself hold one, so the last ')' ends it. In
    // "7 (a) b) S" the state is two characters further on.
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] != 'Z';
}

}  // namespace roam::test
