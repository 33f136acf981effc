#pragma once

#include <stdexcept>

namespace roam {

// The remote content store refuses to write: its file was unreadable at start-up (and is kept for the
// user or a later version), or a save archive's member is not a remote content document.
class RemoteContentStoreError : public std::runtime_error {
  public:
    enum class Kind { unreadableArchive, corruptDocument };
    explicit RemoteContentStoreError(Kind kind);
    Kind kind;
};

}  // namespace roam
