#pragma once

// The run loop's worker thread, shared by the scan and dashboard loading: one thread, so the usage tool
// never runs twice at once, and the flag that stops its child process when the loop goes away.

#include <QThreadPool>

#include "TallyRoam/Platform/Cancellation.hpp"

namespace roam::app {

struct RunLoopWorker {
    QThreadPool pool;
    Cancellation cancellation;
};

}  // namespace roam::app
