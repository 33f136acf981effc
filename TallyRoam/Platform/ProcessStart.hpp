#pragma once

// When this process started: taken while the program loads, before main runs. Whatever of ours is older
// was left by an earlier process, never by this one.

#include <chrono>

namespace roam::app {

std::chrono::system_clock::time_point processStartTime();

}  // namespace roam::app
