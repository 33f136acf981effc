#pragma once

// The journey file read and decoded on a worker thread while a start does other work (loading the
// content, say); the save store then takes the decoded journey through the codec handed out here
// instead of decoding the same bytes again. The store still judges the file as it always does (its
// version, a migration, a corrupted file set aside): its read is handed the worker's bytes only while the
// file still holds exactly those (told by a digest of the file read piece by piece, so a large journey is
// never held twice as text; the worker's text is the file mapped, its pages handed back as it is decoded),
// the journey is handed out only for exactly the bytes the worker decoded, and a decoding failure comes out
// of the codec as the same error, so a load with a read-ahead ends as one without.
//
//     JourneyReadAhead ahead(folder, JourneySave::codec(), JourneyState::currentVersion);
//     SaveStore store(folder, {..., .journeyCodec = ahead.codec()});
//     store.load();  // waits for the worker while it still decodes

#include <cstdint>
#include <filesystem>
#include <memory>

#include "RoamCore/Engines/Save/SaveStore.hpp"

namespace roam {

class JourneyReadAhead {
  public:
    // Starts the worker on the journey file of the save folder `directory` at once. A file of another version
    // than `currentVersion` (one to migrate, one too new) is read but not decoded: the store decides what
    // becomes of it.
    JourneyReadAhead(const std::filesystem::path& directory, JourneyCodec codec, std::int64_t currentVersion);

    // `codec` whose decode hands out the worker's journey, or rethrows its failure, once and only for
    // the bytes the worker read; any other bytes (a migrated file, a later load, a restore) are decoded
    // as `codec` decodes them. Its read waits for the worker and hands over the worker's bytes when the
    // file still holds them, else drops the worker's outcome and reads the file; only the first read
    // may. The first decode waits for the worker too, and the worker's outcome goes with it, whichever
    // bytes it was asked about.
    JourneyCodec codec() const;

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    JourneyCodec codec_;
};

}  // namespace roam
