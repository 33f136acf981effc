#pragma once

// What the application's tests share: one Qt application object for the whole test program, and a
// bounded wait that runs the event loop until a condition holds.

#include <QCoreApplication>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace roam::app::testsupport {

// Creates the process's QCoreApplication on first use.
void ensureApplication();

// Runs the event loop until `done` holds or `limit` has passed; returns `done()` at the end.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// A file's inode, 0 when there is none: an atomic write replaces the file by a new one, so a changed
// identity tells that the file was written.
std::uint64_t fileIdentity(const std::filesystem::path& file);

// A fresh folder under the system's temporary folder, removed with the object.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Sets an environment variable for the lifetime of the object, then restores it.
class ScopedEnvironment {
  public:
    ScopedEnvironment(std::string name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::string name_;
    bool hadValue_ = false;
    std::string oldValue_;
};

}  // namespace roam::app::testsupport
