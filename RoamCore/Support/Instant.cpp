/*
 * Reads the system clock as fractional Unix seconds and shifts them to the 2001 epoch.
 */
#include "RoamCore/Support/Instant.hpp"

#include <chrono>

namespace roam {

Instant Instant::now() {
    using namespace std::chrono;
    const auto sinceUnix = duration_cast<duration<double>>(system_clock::now().time_since_epoch());
    return fromUnix(sinceUnix.count());
}

}  // namespace roam
