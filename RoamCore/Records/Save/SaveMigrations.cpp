#include "RoamCore/Records/Save/SaveMigrations.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "RoamCore/Records/Save/SaveErrors.hpp"

namespace roam {

std::int64_t SaveHeader::decode(std::string_view bytes) {
    const Json json = parseJson(bytes);
    const JsonPath root;
    const JsonObjectReader reader(json, root);
    return reader.required<std::int64_t>("version");
}

std::optional<std::int64_t> SaveHeader::version(std::string_view bytes) {
    try {
        return decode(bytes);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

SaveMigrations::SaveMigrations(std::int64_t currentVersion, std::map<std::int64_t, Step> steps)
    : currentVersion(currentVersion), steps(std::move(steps)) {
    if (currentVersion < 1) {
        std::fputs("SaveMigrations: the current version must be at least 1\n", stderr);
        std::abort();
    }
}

std::string SaveMigrations::validated(std::string_view bytes,
                                      const std::function<void(std::string_view)>& decode) const {
    std::int64_t version = SaveHeader::decode(bytes);
    if (version < 1) {
        throw SaveStoreError::invalidVersion();
    }
    if (version > currentVersion) {
        throw SaveStoreError::tooNew(version);
    }
    if (version == currentVersion) {
        decode(bytes);
        return std::string(bytes);
    }
    Json object = parseJson(bytes);
    if (!object.is_object()) {
        throw SaveStoreError::invalidJSON();
    }
    while (version < currentVersion) {
        const auto step = steps.find(version);
        if (step == steps.end() || !step->second) {
            throw SaveStoreError::missingMigration(version);
        }
        object = step->second(std::move(object));
        if (!object.is_object()) {
            throw SaveStoreError::invalidJSON();
        }
        ++version;
        object["version"] = version;
    }
    std::string migrated = dumpJson(object, JsonDumpOptions{.indent = -1, .sortKeys = true});
    decode(migrated);
    return migrated;
}

}  // namespace roam
