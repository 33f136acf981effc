#include "RoamCore/Engines/Save/JourneyReadAhead.hpp"

#include <exception>
#include <future>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "RoamCore/Records/Save/SaveFile.hpp"
#include "RoamCore/Records/Save/SaveMigrations.hpp"
#include "RoamCore/Rules/Save/SaveFolder.hpp"
#include "RoamCore/Support/FileRead.hpp"
#include "RoamCore/Support/TextDigest.hpp"

namespace roam {

namespace {

// What the worker made of the file: its bytes, and the journey or the failure when it decoded them.
struct Decoded {
    FileText bytes;
    std::optional<JourneyState> journey;
    std::exception_ptr failure;
    TextDigest::Value digest{};  // of the bytes decoded
};

// The digest of the regular file as it is now, read piece by piece; none when it cannot be read.
std::optional<TextDigest::Value> digestOfFile(const std::filesystem::path& file) {
    TextDigest digest;
    if (!readRegularFilePieces(file, [&](std::string_view piece) {
            digest.add(piece);
            return true;
        }))
        return std::nullopt;
    return digest.finish();
}

}  // namespace

struct JourneyReadAhead::Shared {
    std::mutex mutex;
    std::future<Decoded> pending;
    Decoded outcome;               // the worker's, once waited for, until the store takes or drops it
    bool readBefore = false;       // only the first read may be handed the worker's bytes
    const char* handed = nullptr;  // those bytes as handed to the store's read, by address
    std::size_t handedSize = 0;

    void settle() {
        if (pending.valid())
            outcome = pending.get();
    }

    // The store's read of the file. While the file still holds what the worker read, its bytes are
    // handed over instead of read again, so a large journey is never held twice as text; a file that
    // changed drops the worker's outcome at once, and is read as it is now.
    FileText read(const std::filesystem::path& file) {
        {
            const std::lock_guard lock(mutex);
            settle();
            const bool decoded = outcome.journey || outcome.failure;
            const bool first = !std::exchange(readBefore, true);
            handed = nullptr;
            // Told by digest, not by the mapped text itself, which shows a change made in place too.
            if (first && decoded && digestOfFile(file) == outcome.digest) {
                handed = outcome.bytes.view().data();
                handedSize = outcome.bytes.view().size();
                return std::move(outcome.bytes);
            }
            outcome = Decoded{};
        }
        return FileText(SaveFolder::readFile(file));
    }

    // The worker's outcome when it decoded exactly `bytes`; none (and a plain decode follows) otherwise.
    // Only the first call looks at the outcome, and the outcome goes with it.
    std::optional<JourneyState> take(std::string_view bytes) {
        Decoded decoded;
        bool same = false;
        {
            const std::lock_guard lock(mutex);
            settle();
            // Bytes the read handed over are known to be the worker's (they are not even compared);
            // without that read, they are compared.
            same = handed != nullptr ? bytes.data() == handed && bytes.size() == handedSize
                                     : outcome.bytes.view() == bytes;
            decoded = std::move(outcome);
            outcome = Decoded{};
            handed = nullptr;
        }
        if (!same || (!decoded.journey && !decoded.failure))
            return std::nullopt;  // the file changed in between: its new bytes are decoded afresh
        if (decoded.failure)
            std::rethrow_exception(decoded.failure);
        return std::move(decoded.journey);
    }
};

JourneyReadAhead::JourneyReadAhead(const std::filesystem::path& directory, JourneyCodec codec,
                                   std::int64_t currentVersion)
    : shared_(std::make_shared<Shared>()), codec_(std::move(codec)) {
    shared_->pending = std::async(std::launch::async, [file = directory / rawValue(SaveFile::journey),
                                                       decode = codec_.decode, decodeFile = codec_.decodeFile,
                                                       currentVersion] {
        Decoded decoded;
        try {
            // Mapped, not read: the text's pages are the file's own, which go back as its letters are
            // decoded and come back from the file when read again. A mapped file cut short in place
            // would fault where its pages are read again; the store never writes a save in place (it
            // writes a new file and renames it over the old one, which stays whole under the mapping).
            decoded.bytes = FileText::map(file, std::numeric_limits<std::size_t>::max(), "cannot read file");
        } catch (...) {
            return Decoded{};  // missing or unreadable: the store's own read tells which
        }
        if (SaveHeader::version(decoded.bytes.view()) != currentVersion)
            return decoded;
        // Taken before the letters are decoded: the store hands the journey out only while the file
        // still holds these bytes, also when it was changed in place meanwhile (which a mapping shows).
        TextDigest digest;
        digest.add(decoded.bytes.view());
        decoded.digest = digest.finish();
        try {
            decoded.journey = decodeFile ? decodeFile(decoded.bytes) : decode(decoded.bytes.view());
        } catch (...) {
            decoded.failure = std::current_exception();
        }
        // Until the store's read hands it over, the text is needed no more.
        decoded.bytes.handBack(decoded.bytes.view());
        return decoded;
    });
}

JourneyCodec JourneyReadAhead::codec() const {
    return {
        [shared = shared_, decode = codec_.decode](std::string_view bytes) {
            if (std::optional<JourneyState> journey = shared->take(bytes))
                return std::move(*journey);
            return decode(bytes);
        },
        codec_.encode,
        [shared = shared_](const std::filesystem::path& file) { return shared->read(file); },
        codec_.stream,
        {},
    };
}

}  // namespace roam
