#pragma once

#include "RoamCore/Support/Json.hpp"

namespace roam {

// A record the journey keeps but does not read yet: its JSON object is carried exactly as it was
// read, so a save passes through unchanged until the record's own rules exist. `Tag` only tells
// the records apart.
template <class Tag>
struct StoredRecord {
    Json object = Json::object();

    // Anything but a JSON object fails.
    static StoredRecord fromJson(const Json& json, const JsonPath& path) {
        JsonObjectReader reader(json, path);
        return StoredRecord{reader.json()};
    }
    bool operator==(const StoredRecord&) const = default;
};

template <class Tag>
void to_json(Json& json, const StoredRecord<Tag>& record) {
    json = record.object;
    checkFiniteJson(json, "");
}

}  // namespace roam
