#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "../QtTestSupport.hpp"
#include "TallyRoam/Platform/ChildProcess.hpp"
#include "TallyRoam/Platform/InstanceChannel.hpp"
#include "TallyRoam/Platform/InstanceLock.hpp"
#include "TallyRoam/Platform/SingleInstance.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"

namespace roam::app {
namespace {

using namespace std::chrono_literals;
using testsupport::TemporaryFolder;
using testsupport::waitUntil;

// Runs the probe program (a second copy) on a worker thread while the test's event loop serves the first.
// The bounds only end a copy that hangs: a copy built with the sanitizers on a loaded machine can take
// seconds to start.
class SecondCopy {
  public:
    SecondCopy(const std::filesystem::path& folder, std::string request)
        : thread_([this, folder, request = std::move(request)] {
              ChildProcessRequest probe{.executable = INSTANCE_PROBE_PATH,
                                        .arguments = {folder.string(), request},
                                        .environment = std::nullopt,
                                        .output = ChildProcessRequest::Output::discard,
                                        .outputDescriptor = -1,
                                        .outputCap = 1024,
                                        .timeout = 60s,
                                        .gracePeriod = 200ms,
                                        .cancellation = std::nullopt};
              status_ = ChildProcess::run(probe).status;
              done_ = true;
          }) {}
    ~SecondCopy() { thread_.join(); }
    SecondCopy(const SecondCopy&) = delete;
    SecondCopy& operator=(const SecondCopy&) = delete;

    // The probe's exit status once it has ended within the bound, else -1.
    int status() {
        waitUntil([this] { return done_.load(); }, 65s);
        return done_ ? status_.load() : -1;
    }

  private:
    std::atomic<bool> done_{false};
    std::atomic<int> status_{-1};
    std::thread thread_;
};

class SingleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::ensureApplication(); }

    // This process as the first copy: it holds the lock and listens, counting what it is asked.
    void startFirst(InstanceChannel::PeerCheck peerCheck = {}) {
        first = SingleInstance::start(data, "activate");
        ASSERT_NE(first.lock, nullptr);
        channel = std::make_unique<InstanceChannel>(first.canonicalFolder, std::move(peerCheck));
        QObject::connect(channel.get(), &InstanceChannel::urlReceived,
                         [this](const QString& url) { urls.push_back(url.toStdString()); });
        QObject::connect(channel.get(), &InstanceChannel::activateRequested, [this] { ++activations; });
        ASSERT_TRUE(channel->listen());
    }

    TemporaryFolder folder;
    std::filesystem::path data = folder.path() / "missing" / "TallyRoam";
    SingleInstanceOutcome first;
    std::unique_ptr<InstanceChannel> channel;
    std::vector<std::string> urls;
    int activations = 0;
};

TEST_F(SingleInstanceTest, FirstStartMakesTheFolderAndHoldsTheLock) {
    const auto lock = InstanceLock::acquire(data);
    ASSERT_NE(lock, nullptr);
    struct stat info {};
    ASSERT_EQ(stat((data / ".instance.lock").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Another open of the same file is another holder, as a second process would be.
    EXPECT_EQ(InstanceLock::acquire(data), nullptr);
}

TEST_F(SingleInstanceTest, LeftoverLockFileDoesNotBlockAndAFileInPlaceOfTheFolderFails) {
    std::filesystem::create_directories(data);
    std::ofstream(data / ".instance.lock") << "";
    { EXPECT_NE(InstanceLock::acquire(data), nullptr); }
    EXPECT_NE(InstanceLock::acquire(data), nullptr);  // released with the object

    const auto file = folder.path() / "plain-file";
    std::ofstream(file) << "x";
    EXPECT_THROW(InstanceLock::acquire(file), std::system_error);
}

TEST_F(SingleInstanceTest, SecondCopyForwardsItsUrlAndExitsAlsoThroughALink) {
    ASSERT_NO_FATAL_FAILURE(startFirst());

    {
        SecondCopy second(data, "pikkapak://letter/42");
        EXPECT_EQ(second.status(), 0);
    }
    const auto link = folder.path() / "link";
    std::filesystem::create_directory_symlink(data, link);
    {
        SecondCopy second(link, "activate");
        EXPECT_EQ(second.status(), 0);
    }
    waitUntil([&] { return !urls.empty() && activations == 1; }, 10s);
    EXPECT_EQ(urls, std::vector<std::string>{"pikkapak://letter/42"});
    EXPECT_EQ(activations, 1);

    // A request that is neither "activate" nor one of our URLs is refused on both sides.
    EXPECT_FALSE(InstanceChannel::send(first.canonicalFolder, "file:///etc/passwd", 1s));
    {
        SecondCopy second(data, "https://example.org");
        EXPECT_EQ(second.status(), 4);
    }
    EXPECT_EQ(urls.size(), 1u);
}

TEST_F(SingleInstanceTest, CopiesOnDifferentFoldersBothRunAndDoNotHearEachOther) {
    const auto other = folder.path() / "other";
    ASSERT_NO_FATAL_FAILURE(startFirst());
    SecondCopy second(other, "activate");
    EXPECT_EQ(second.status(), 3);  // it got the other folder's lock
    EXPECT_NE(InstanceChannel::socketPath(first.canonicalFolder),
              InstanceChannel::socketPath(std::filesystem::canonical(other)));
    waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(activations, 0);
}

TEST_F(SingleInstanceTest, PeerOfAnotherUserIsRefused) {
    // The peer check sees the connecting process's user id from the kernel; here it refuses ours.
    std::vector<uid_t> seen;
    ASSERT_NO_FATAL_FAILURE(startFirst([&](uid_t user) {
        seen.push_back(user);
        return false;
    }));
    SecondCopy second(data, "activate");
    EXPECT_EQ(second.status(), 4);
    EXPECT_EQ(seen, std::vector<uid_t>{geteuid()});
    EXPECT_EQ(activations, 0);
}

TEST_F(SingleInstanceTest, ProcessOfAnotherAccountCannotConnect) {
    if (geteuid() != 0)
        GTEST_SKIP() << "running a child as another user needs root";
    // A runtime folder of this test's own, which it may open to everybody.
    TemporaryFolder runtime;
    testsupport::ScopedEnvironment runtimeVariable("XDG_RUNTIME_DIR", runtime.path().c_str());
    ASSERT_NO_FATAL_FAILURE(startFirst());
    const auto socketFile = InstanceChannel::socketPath(first.canonicalFolder);
    ASSERT_TRUE(socketFile);
    ASSERT_EQ(socketFile->parent_path(), runtime.path());
    // With the folder and the socket open to everybody, only the peer check stands between nobody and
    // the running copy.
    chmod(runtime.path().c_str(), 0711);
    chmod(socketFile->c_str(), 0777);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketFile->c_str(), socketFile->string().size());
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            _exit(3);
        const char request[] = "activate\n";
        if (write(fd, request, sizeof request - 1) < 0)
            _exit(0);  // already dropped
        char answer[4];
        _exit(read(fd, answer, sizeof answer) > 0 ? 1 : 0);
    }
    int status = -1;
    waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, 3s);
    chmod(runtime.path().c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 2: could not become nobody, 3: could not connect";
    waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(activations, 0);
}

}  // namespace
}  // namespace roam::app
