#include "QtTestSupport.hpp"

#include <stdlib.h>
#include <sys/stat.h>

#include "TallyRoam/Views/Pixel/PixelFont.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QThreadPool>
#include <QThread>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace roam::app::testsupport {

namespace {

// The tests' application lives until the process ends, so nothing drains the shared worker pool the
// way an application's end does: work a test left running (a model's read of its kept city content, a
// journey let go on a worker) would still run while the process tears down what it uses. After the
// last test the workers finish first.
class FinishedWorkers : public ::testing::Environment {
  public:
    void TearDown() override {
        if (QCoreApplication::instance() == nullptr)
            return;
        // What a finished piece of work posts back may start another.
        QThreadPool* workers = QThreadPool::globalInstance();
        do {
            workers->waitForDone();
            QCoreApplication::processEvents();
        } while (workers->activeThreadCount() > 0);
    }
};

[[maybe_unused]] const ::testing::Environment* const finishedWorkers =
    ::testing::AddGlobalTestEnvironment(new FinishedWorkers);

}  // namespace

void ensureApplication() {
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "TallyRoamTests";
    static char* argv[] = {name, nullptr};
    // A widget application, so the views' tests can share the process with every other test; without
    // a display (the binary run by hand on a server) it draws offscreen rather than failing to start.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The copies of the application the tests start inherit this: a blank address means no weather and
    // no place facts or photos, so none of them asks the public forecast or encyclopaedia.
    for (const char* address : {"TALLY_ROAM_FORECAST_URL", "TALLY_ROAM_PLACES_URL"})
        if (!qEnvironmentVariableIsSet(address))
            qputenv(address, QByteArray(""));
    static auto* application = new QApplication(argc, argv);  // lives until the process ends
    (void)application;
    Theme::registerFonts();  // the views measure and draw in the font the application ships
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tallyroam-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ScopedEnvironment::ScopedEnvironment(std::string name, const char* value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str()); old != nullptr) {
        hadValue_ = true;
        oldValue_ = old;
    }
    if (value != nullptr)
        setenv(name_.c_str(), value, 1);
    else
        unsetenv(name_.c_str());
}

ScopedEnvironment::~ScopedEnvironment() {
    if (hadValue_)
        setenv(name_.c_str(), oldValue_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

std::uint64_t fileIdentity(const std::filesystem::path& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_ino) : 0;
}

}  // namespace roam::app::testsupport
