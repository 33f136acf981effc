#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace roam::app {

// Only one normally started copy works on a data folder at a time: this holds an exclusive advisory
// lock on ".instance.lock" in the folder for as long as the object lives. An ended or crashed process
// releases it through the kernel, so a leftover file never blocks a later start. Nothing is written into
// the file and it is never removed.
class InstanceLock {
  public:
    static constexpr std::string_view fileName = ".instance.lock";

    // Creates the folder (0700) and the lock file (0600) when missing and takes the lock. Null when another
    // process holds it; throws std::system_error (a folder that cannot be made, a file that cannot be
    // opened, a lock refused for another reason).
    static std::unique_ptr<InstanceLock> acquire(const std::filesystem::path& directory);

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    int descriptor() const { return descriptor_; }

  private:
    explicit InstanceLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

}  // namespace roam::app
