/*
 * Gives each kind of failure its fixed what() text and keeps the kind, so handlers can branch on
 * it.
 */
#include "RoamCore/Records/Remote/RemoteContentStoreError.hpp"

namespace roam {

RemoteContentStoreError::RemoteContentStoreError(Kind kindIn)
    : std::runtime_error(kindIn == Kind::unreadableArchive ? "The remote content file could not be read"
                                                           : "The remote content document is damaged"),
      kind(kindIn) {}

}  // namespace roam
