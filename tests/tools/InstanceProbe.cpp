// A second copy of the application in miniature, for the single-instance tests: it starts on the data
// folder given as its first argument with the request given as its second. Exit status 0: another copy
// held the lock and acknowledged the request; 3: it got the lock itself; 4: the request was not
// acknowledged; 5: the start failed.

#include <cstdio>
#include <exception>

#include "TallyRoam/Platform/SingleInstance.hpp"

int main(int argc, char** argv) {
    if (argc != 3)
        return 5;
    try {
        const auto outcome = roam::app::SingleInstance::start(argv[1], argv[2]);
        if (outcome.lock)
            return 3;
        return outcome.forwarded ? 0 : 4;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Could not lock %s: %s\n", argv[1], error.what());
        return 5;
    }
}
