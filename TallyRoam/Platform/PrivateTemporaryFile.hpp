#pragma once

// A temporary file that only this account can reach: "tally-roam-<UUID>.json", created empty at 0600
// inside a fresh 0700 folder of its own under $TMPDIR (else /tmp), so no other account can read what a
// child writes into it, put a link in its place or guess its name. Both go with the object, whatever
// the outcome of the work that used them.
//
//     PrivateTemporaryFile report;
//     run({"graph", "--output", report.path().string()});
//     const std::string bytes = report.read(64 << 20, "usage report");

#include <cstddef>
#include <filesystem>
#include <string>

namespace roam::app {

class PrivateTemporaryFile {
  public:
    // Throws std::system_error when the folder or the file cannot be made.
    PrivateTemporaryFile();
    ~PrivateTemporaryFile();
    PrivateTemporaryFile(const PrivateTemporaryFile&) = delete;
    PrivateTemporaryFile& operator=(const PrivateTemporaryFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Open for writing until the object goes; hand it to a child as its standard output.
    int descriptor() const { return descriptor_; }
    // The whole file as it is now, refused beyond byteCap; what names it in the error.
    std::string read(std::size_t byteCap, const char* what) const;

  private:
    void cleanUp() noexcept;

    std::filesystem::path folder_;
    std::filesystem::path path_;
    int descriptor_ = -1;
};

}  // namespace roam::app
