#pragma once

// One save file that needs the user's decision before the model may write again; the recovery screen
// lists them, journey first.

#include <cstdint>
#include <string>
#include <vector>

#include "RoamCore/Records/Save/SaveFile.hpp"
#include "RoamCore/Rules/Save/SaveFolder.hpp"

namespace roam::app {

struct SaveRecoveryIssue {
    enum class Problem {
        corrupted,   // `detail`: the path of the copy the store moved aside
        tooNew,      // `version`: the file's version
        unreadable,  // `detail`: why
        unwritable,  // `detail`: why the last write failed (a full disk, say); the file on disk is as it was
        content,     // no usable world content; the saves were not read
    };

    SaveFile file = SaveFile::journey;
    Problem problem = Problem::content;
    std::string detail;
    std::int64_t version = 0;
    std::vector<SaveBackup> backups;  // restorable copies; only for a corrupted file

    bool operator==(const SaveRecoveryIssue&) const = default;
};

}  // namespace roam::app
