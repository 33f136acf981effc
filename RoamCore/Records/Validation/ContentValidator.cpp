#include "RoamCore/Records/Validation/ContentValidator.hpp"

#include <unicode/uloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "RoamCore/Support/ContentFile.hpp"

namespace roam::ContentValidator {

const std::set<std::string>& isoRegions() {
    static const std::set<std::string> regions = [] {
        std::set<std::string> out;
        for (const char* const* code = uloc_getISOCountries(); *code != nullptr; ++code) {
            out.insert(*code);
        }
        return out;
    }();
    return regions;
}

namespace {

// The patterns are fixed literals: one that does not compile is a programming error, so it stops
// the program instead of surfacing as a content finding.
text::Regex fixedPattern(std::string_view literal) {
    std::optional<text::Regex> pattern = text::Regex::compile(literal);
    if (!pattern) {
        std::fprintf(stderr, "content check pattern does not compile: %.*s\n",
                     static_cast<int>(literal.size()), literal.data());
        std::abort();
    }
    return std::move(*pattern);
}

}  // namespace

const text::Regex& hanPattern() {
    static const text::Regex pattern = fixedPattern("\\p{Han}");
    return pattern;
}

const text::Regex& slotGrammarPattern() {
    // The second apostrophe is U+2019; the pattern is 41 bytes of UTF-8.
    static const text::Regex pattern = fixedPattern("[A-Za-z0-9_]\\{|\\}[A-Za-z0-9_]|\\}['\u2019]s\\b");
    return pattern;
}

const text::Regex& versionPattern() {
    static const text::Regex pattern = fixedPattern("^\\d+\\.\\d+\\.\\d+$");
    return pattern;
}

std::vector<std::filesystem::path> cityFiles(const std::filesystem::path& directory) {
    return contentJsonFiles(directory / "cities");
}

std::vector<std::filesystem::path> itemFiles(const std::filesystem::path& directory) {
    return contentJsonFiles(directory / "items");
}

std::vector<std::filesystem::path> storyFiles(const std::filesystem::path& directory) {
    return contentJsonFiles(directory / "stories");
}

CityFile readCity(const std::filesystem::path& file) {
    return CityFile{file, readContentJson<City>(file)};
}

std::vector<CityFile> readCities(const std::filesystem::path& directory) {
    std::vector<CityFile> cities;
    for (const std::filesystem::path& file : cityFiles(directory)) {
        cities.push_back(readCity(file));
    }
    return cities;
}

namespace {

template <class T>
std::vector<ContentArrayFile<T>> readArrays(const std::vector<std::filesystem::path>& files) {
    std::vector<ContentArrayFile<T>> out;
    out.reserve(files.size());
    for (const std::filesystem::path& file : files) {
        out.push_back(ContentArrayFile<T>{file, readContentJson<std::vector<T>>(file)});
    }
    return out;
}

}  // namespace

std::vector<ItemFile> readItems(const std::filesystem::path& directory) {
    return readArrays<Item>(itemFiles(directory));
}

std::vector<StoryFile> readStories(const std::filesystem::path& directory) {
    return readArrays<Story>(storyFiles(directory));
}

namespace {

void collectDraftIDs(const Json& value, std::vector<std::string>& ids) {
    if (value.is_object()) {
        const auto own = value.find("id");
        if (own != value.end() && own->is_string()) {
            ids.push_back(own->get<std::string>());
        }
        std::vector<const std::string*> keys;
        keys.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it.key() != "id") {
                keys.push_back(&it.key());
            }
        }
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
