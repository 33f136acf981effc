#pragma once

// A temporary file that only this account can reach: "tally-roam-<UUID>.json", created empty at 0600
// inside a fresh 0700 folder of its own, "tally-roam-XXXXXX" under $TMPDIR (else /tmp), so no other
// account can read what a child writes into it, put a link in its place or guess its name. Both go with
// the object, whatever the outcome of the work that used them. While the object lives it holds an
// exclusive lock on its folder, which ends with the process however the process ends: a folder nobody
// holds is a leftover of a copy that was killed, and removeLeftovers clears it.
//
//     PrivateTemporaryFile report;
//     run({"graph", "--output", report.path().string()});
//     const std::string bytes = report.read(64 << 20, "usage report");

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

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

    // Removes, from the temporary folder, the folders such objects left when their process was killed:
    // a folder goes only when all of these hold, so nothing of another program's or of a copy still
    // running is ever touched:
    // - its name is "tally-roam-" and six letters or digits (what mkdtemp makes of the pattern), it is a
    //   real folder (not a link), ours (our user id) and private (no bits for group or others);
    // - it holds a report file of ours ("tally-roam-<UUID>.json") or nothing at all;
    // - no process holds its lock: every live object holds its folder's, so a copy that is still
    //   running (of any data folder) keeps its folder;
    // - it was last changed before `olderThan` (the caller's process start): a folder made by a copy in
    //   the instant between its creation and its lock is newer than that, and so is left too.
    // What such a folder holds is removed with it, links as links, never followed. Gives the folders
    // removed; never fails.
    static std::vector<std::filesystem::path> removeLeftovers(
        std::chrono::system_clock::time_point olderThan);

  private:
    void cleanUp() noexcept;

    std::filesystem::path folder_;
    std::filesystem::path path_;
    int descriptor_ = -1;
    int folderLock_ = -1;  // the folder, open and locked for the object's life
};

}  // namespace roam::app
