#include "RoamCore/Records/Save/SaveMigrations.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "RoamCore/Records/Save/SaveErrors.hpp"

namespace roam {

namespace {

// Reads parser events only until the top-level "version" has its value: a start reads the version of a
// file of megabytes before decoding it, and a whole parse for one number doubled the cost of every load.
// What this gives equals what decoding the whole document and reading its "version" gives, except that
// text after the value is not looked at (the record's own decoding checks it) and of a repeated
// top-level "version" the first counts.
class VersionReader {
  public:
    bool null() { return value(Json(nullptr)); }
    bool boolean(bool v) { return value(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return value(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return value(Json(v)); }
    bool string(Json::string_t& v) { return value(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(true); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }
    bool key(Json::string_t& name) {
        atVersion_ = depth_ == 1 && name == "version";
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        failed_ = true;
        return false;
    }

    // The version's value (an object or array there stands as an empty one of its kind: either is the
    // wrong type all the same), or null when there is none to read.
    std::optional<Json> found;
    bool failed() const { return failed_; }
    bool topIsObject() const { return topIsObject_; }

  private:
    bool open(bool isObject) {
        if (depth_ == 0)
            topIsObject_ = isObject;
        if (atVersion_ && depth_ == 1)
            return value(isObject ? Json::object() : Json::array());
        // The whole parse refuses a document this deep; a version after such a subtree is not read.
        if (++depth_ > jsonNestingLimit) {
            failed_ = true;
            return false;
        }
        return topIsObject_;
    }
    bool close() {
        --depth_;
        return true;
    }
    bool value(Json v) {
        if (depth_ == 0) {
            topIsObject_ = false;
            return false;
        }
        if (atVersion_ && depth_ == 1) {
            found = std::move(v);
            return false;
        }
        return true;
    }

    std::size_t depth_ = 0;
    bool atVersion_ = false;
    bool topIsObject_ = false;
    bool failed_ = false;
};

}  // namespace

std::int64_t SaveHeader::decode(std::string_view bytes) {
    VersionReader reader;
    try {
        Json::sax_parse(bytes.begin(), bytes.end(), &reader);
    } catch (const nlohmann::json::exception&) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, std::string(),
                            "The given data was not valid JSON.");
    }
    if (reader.found) {
        Json header = Json::object();
        header["version"] = std::move(*reader.found);
        const JsonPath root;
        return JsonObjectReader(header, root).required<std::int64_t>("version");
    }
    if (reader.failed() || !reader.topIsObject()) {
        // The same errors a whole parse and read give.
        const Json json = parseJson(bytes);
        const JsonPath root;
        return JsonObjectReader(json, root).required<std::int64_t>("version");
    }
    const Json empty = Json::object();
    const JsonPath root;
    return JsonObjectReader(empty, root).required<std::int64_t>("version");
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
