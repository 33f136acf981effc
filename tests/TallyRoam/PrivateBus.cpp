#include "PrivateBus.hpp"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "TallyRoam/Platform/ChildProcess.hpp"

namespace roam::app::testsupport {

PrivateBus::PrivateBus() {
    const auto daemon = ChildProcess::resolveExecutable("dbus-daemon");
    if (!daemon) {
        whyNot_ = "dbus-daemon is not installed";
        return;
    }
    try {
        ChildProcessRequest request;
        request.executable = *daemon;
        request.arguments = {"--session", "--fork", "--nopidfile", "--print-address=1", "--print-pid=1"};
        request.output = ChildProcessRequest::Output::capture;
        request.outputCap = 4096;
        request.timeout = std::chrono::seconds(5);
        request.gracePeriod = std::chrono::milliseconds(200);
        request.endsLeftoversAtExit = false;  // the forked daemon is the bus
        const auto result = ChildProcess::run(request);
        std::istringstream lines(result.output);
        std::string pid;
        std::getline(lines, address_);
        std::getline(lines, pid);
        if (result.status != 0 || address_.empty() || pid.empty()) {
            whyNot_ = "dbus-daemon did not start: " + result.output;
            return;
        }
        pid_ = static_cast<pid_t>(std::stol(pid));
    } catch (const std::exception& error) {
        whyNot_ = std::string("dbus-daemon did not start: ") + error.what();
    }
}

PrivateBus::~PrivateBus() {
    if (pid_ > 0)
        kill(pid_, SIGTERM);
}

QDBusConnection PrivateBus::connect(const QString& name) const {
    return QDBusConnection::connectToBus(QString::fromStdString(address_), name);
}

}  // namespace roam::app::testsupport
