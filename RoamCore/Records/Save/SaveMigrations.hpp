#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The part of a save file read first: its integer "version". Every other key is ignored.
namespace SaveHeader {
// Throws DecodingError when the text is not JSON, the top level is not an object, or "version" is
// missing or not a 64-bit integer.
std::int64_t decode(std::string_view bytes);
// The same, absent where decode throws.
std::optional<std::int64_t> version(std::string_view bytes);
}  // namespace SaveHeader

// The migration rules of one save file.
struct SaveMigrations {
    // Turns the file's top-level object at version v into the object of version v + 1; may throw. The
    // store sets "version" itself after each step.
    using Step = std::function<Json(Json object)>;

    // A current version below 1 is a programming error and stops the program.
    explicit SaveMigrations(std::int64_t currentVersion, std::map<std::int64_t, Step> steps = {});

    std::int64_t currentVersion;
    std::map<std::int64_t, Step> steps;  // by the version they start from

    // Checks and migrates the data of one file, giving the bytes that hold the record at the current
    // version: the bytes unchanged at the current version, else the migrated object written with sorted
    // keys. `decode` reads the record from those bytes (keeping it) and throws when it cannot.
    // Throws SaveStoreError (invalidVersion below 1, tooNew, missingMigration, invalidJSON), the header's
    // DecodingError, or whatever a step or `decode` throws.
    std::string validated(std::string_view bytes, const std::function<void(std::string_view)>& decode) const;
};

}  // namespace roam
