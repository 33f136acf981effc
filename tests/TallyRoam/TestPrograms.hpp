#pragma once

// The real programs that the platform tests run as child processes. Their paths lie in the build
// folder, so only one source holds them (as with the checkout's folder in tests/SourceDir.hpp).
namespace roam::test {

const char* razizuziDoublePath();
const char* instanceProbePath();
const char* applicationPath();  // the "tallyroam" executable itself
const char* snapshotCheckPath();  // the snapshot stage's check of a run against its manifest

// Whether the process is running, and not only a zombie that nobody has reaped yet.
bool isRunning(int pid);

}  // namespace roam::test

#define RAZIZUZI_DOUBLE_PATH (::roam::test::razizuziDoublePath())
#define INSTANCE_PROBE_PATH (::roam::test::instanceProbePath())
