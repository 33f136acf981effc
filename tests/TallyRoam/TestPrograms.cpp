#include "tests/TallyRoam/TestPrograms.hpp"

namespace roam::test {

const char* razizuziDoublePath() { return TALLYROAM_RAZIZUZI_DOUBLE; }
const char* instanceProbePath() { return TALLYROAM_INSTANCE_PROBE; }
const char* applicationPath() { return TALLYROAM_APPLICATION; }
const char* snapshotCheckPath() { return TALLYROAM_SNAPSHOT_CHECK; }

}  // namespace roam::test
