#include "RoamCore/Engines/Save/JourneyReadAhead.hpp"

#include <exception>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "RoamCore/Records/Save/SaveFile.hpp"
#include "RoamCore/Records/Save/SaveMigrations.hpp"
#include "RoamCore/Rules/Save/SaveFolder.hpp"

namespace roam {

namespace {

// What the worker made of the file: its bytes, and the journey or the failure when it decoded them.
struct Decoded {
    std::string bytes;
    std::optional<JourneyState> journey;
    std::exception_ptr failure;
};

}  // namespace

struct JourneyReadAhead::Shared {
    std::mutex mutex;
    std::future<Decoded> pending;

    // The worker's outcome when it decoded exactly `bytes`; none (and a plain decode follows) otherwise.
    // Only the first call waits for the worker and looks at its outcome.
    std::optional<JourneyState> take(std::string_view bytes) {
        Decoded decoded;
        {
            const std::lock_guard lock(mutex);
            if (!pending.valid())
                return std::nullopt;
            decoded = pending.get();
        }
        if (!decoded.journey && !decoded.failure)
            return std::nullopt;
        if (decoded.bytes != bytes)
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
                                                       decode = codec_.decode, currentVersion] {
        Decoded decoded;
        try {
            decoded.bytes = SaveFolder::readFile(file);
        } catch (...) {
            return Decoded{};  // missing or unreadable: the store's own read tells which
        }
        if (SaveHeader::version(decoded.bytes) != currentVersion)
            return decoded;
        try {
            decoded.journey = decode(decoded.bytes);
        } catch (...) {
            decoded.failure = std::current_exception();
        }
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
    };
}

}  // namespace roam
