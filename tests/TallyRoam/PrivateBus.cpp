#include "PrivateBus.hpp"

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "TallyRoam/Platform/ChildProcess.hpp"

namespace roam::app::testsupport {

namespace {

// A session bus that starts no service of its own: the machine's session configuration would let the
// bus activate whatever the desktop has installed (a keyring, say), which a test must not meet.
constexpr const char* busConfiguration =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

}  // namespace

PrivateBus::PrivateBus() {
    static std::atomic<int> buses{0};
    serial_ = ++buses;
    const auto daemon = ChildProcess::resolveExecutable("dbus-daemon");
    if (!daemon) {
        whyNot_ = "dbus-daemon is not installed";
        return;
    }
    try {
        // The daemon reads its configuration before it forks; the folder goes with this object.
        const std::filesystem::path configuration = folder_.path() / "session.conf";
        std::ofstream(configuration) << busConfiguration;
        ChildProcessRequest request;
        request.executable = *daemon;
        request.arguments = {"--config-file=" + configuration.string(), "--fork", "--nopidfile",
                             "--print-address=1", "--print-pid=1"};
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
    for (const QString& name : names_)
        QDBusConnection::disconnectFromBus(name);
    if (pid_ > 0)
        kill(pid_, SIGTERM);
}

QDBusConnection PrivateBus::connect(const QString& name) const {
    // Qt keeps a connection per name for the whole process and hands an old one back for a name used
    // before: each is named after this bus as well, so a later test's bus is never met through an
    // earlier, dead one.
    const QString unique = QStringLiteral("%1-bus%2").arg(name).arg(serial_);
    names_.push_back(unique);
    return QDBusConnection::connectToBus(QString::fromStdString(address_), unique);
}

}  // namespace roam::app::testsupport
