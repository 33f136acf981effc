#include "TallyRoam/Platform/ProcessStart.hpp"

namespace roam::app {

namespace {

// Initialised while the program loads, before main.
const std::chrono::system_clock::time_point started = std::chrono::system_clock::now();

}  // namespace

std::chrono::system_clock::time_point processStartTime() {
    return started;
}

}  // namespace roam::app
