/*
 * Lists the JSON files of a content directory in filename order, reads its city files, and walks
 * parsed JSON for ids and sponsor keys. The folder listers add a fixed subfolder name and share
 * one listing, so cities are read in that same order. Both JSON walks recurse through objects and
 * arrays without changing the value. The region set is the one piece of lasting state.
 */
#include "RoamCore/Content/ContentValidator.hpp"

#include <unicode/uloc.h>

#include <algorithm>

#include "RoamCore/Content/ContentFile.hpp"

namespace roam::ContentValidator {

const std::set<std::string>& isoRegions() {
    // The lambda runs on the first call only, and C++ makes that initialization thread-safe; later
    // calls return the same set.
    static const std::set<std::string> regions = [] {
        std::set<std::string> out;
        // ICU ends this array with a null pointer, not with a count.
        for (const char* const* code = uloc_getISOCountries(); *code != nullptr; ++code) {
            out.insert(*code);
        }
        return out;
    }();
    return regions;
}

std::vector<std::filesystem::path> jsonFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        // Exactly "json": "JSON" and names without an extension (".json" itself included) are skipped.
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order, so sorting is what makes the listing repeatable.
    // Names compare character by character: "a10.json" comes before "a2.json".
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return a.filename().native() < b.filename().native();
    });
    return files;
}

std::vector<std::filesystem::path> cityFiles(const std::filesystem::path& directory) {
    return jsonFiles(directory / "cities");
}

std::vector<std::filesystem::path> itemFiles(const std::filesystem::path& directory) {
    return jsonFiles(directory / "items");
}

std::vector<std::filesystem::path> storyFiles(const std::filesystem::path& directory) {
    return jsonFiles(directory / "stories");
}

CityFile readCity(const std::filesystem::path& file) {
    return CityFile{file, readJsonFile<City>(file)};
}

std::vector<CityFile> readCities(const std::filesystem::path& directory) {
    std::vector<CityFile> cities;
    for (const std::filesystem::path& file : cityFiles(directory)) {
        cities.push_back(readCity(file));
    }
    return cities;
}

namespace {

// Appends depth first to one list and keeps duplicates. {"b":{"id":"y"},"a":[{"id":"x"}],"id":"z"}
// gives z, x, y.
void collectDraftIDs(const Json& value, std::vector<std::string>& ids) {
    if (value.is_object()) {
        const auto own = value.find("id");
        if (own != value.end() && own->is_string()) {
            ids.push_back(own->get<std::string>());
        }
        std::vector<const std::string*> keys;
        keys.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it) {
            // The object's own id was handled above. Leaving the key out also means that an "id"
            // holding an object or array is not searched.
            if (it.key() != "id") {
                keys.push_back(&it.key());
            }
        }
        // Sorting here keeps the result independent of the order in which the Json type stores its
        // members.
        std::sort(keys.begin(), keys.end(),
                  [](const std::string* a, const std::string* b) { return *a < *b; });
        for (const std::string* key : keys) {
            collectDraftIDs(value.at(*key), ids);
        }
    } else if (value.is_array()) {
        for (const Json& element : value) {
            collectDraftIDs(element, ids);
        }
    }
}

}  // namespace

std::vector<std::string> draftIDs(const Json& value) {
    std::vector<std::string> ids;
    collectDraftIDs(value, ids);
    return ids;
}

// Tests the keys of this level before descending and stops at the first hit; texts, numbers and
// null fall through to false.
bool containsSponsor(const Json& value) {
    if (value.is_object()) {
        if (value.contains("sponsor")) {
            return true;
        }
        for (const Json& member : value) {
            if (containsSponsor(member)) {
                return true;
            }
        }
    } else if (value.is_array()) {
        for (const Json& element : value) {
            if (containsSponsor(element)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace roam::ContentValidator
