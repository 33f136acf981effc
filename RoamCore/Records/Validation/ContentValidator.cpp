#include "RoamCore/Records/Validation/ContentValidator.hpp"

#include <unicode/uloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/Spread.hpp"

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

// The ids of draftIDs gathered from the parser's events, without building the document: the set of
// every content file is wanted at each start, and the tree built only to be walked once cost most of
// it. Gives up where the document would read differently from its events (a key given twice in an
// object, whose last value alone is kept) or where the plain parse refuses the text, so that the
// caller can hand the text to the plain parse, which also tells what is wrong as every parse does.
class DraftIDCollector {
  public:
    explicit DraftIDCollector(std::set<std::string>& ids) : ids_(ids) {}

    bool null() { return scalar(); }
    bool boolean(bool) { return scalar(); }
    bool number_integer(Json::number_integer_t) { return scalar(); }
    bool number_unsigned(Json::number_unsigned_t) { return scalar(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return scalar(); }
    bool string(Json::string_t& value) {
        if (takesID())
            ids_.insert(std::move(value));
        return true;
    }
    bool binary(Json::binary_t&) { return false; }

    bool start_object(std::size_t) { return open(); }
    bool key(Json::string_t& name) {
        levels_[depth_ - 1].keys.push_back(name);
        idNext_ = name == "id";
        return true;
    }
    bool end_object() {
        std::vector<std::string>& keys = levels_[depth_ - 1].keys;
        std::sort(keys.begin(), keys.end());
        const bool repeated = std::adjacent_find(keys.begin(), keys.end()) != keys.end();
        return close() && !repeated;
    }
    bool start_array(std::size_t) { return open(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    struct Level {
        std::vector<std::string> keys;  // of an object, kept with its capacity for the next at this depth
    };

    // Whether the value now read is an object's own text id, outside anything held under an "id".
    bool takesID() {
        const bool own = idNext_ && skippedFrom_ == none;
        idNext_ = false;
        return own;
    }
    bool scalar() {
        takesID();
        return true;
    }
    bool open() {
        const bool underID = takesID();
        if (depth_ >= jsonNestingLimit)
            return false;  // the plain parse names the place
        // Nothing under an "id" key counts, whatever it holds.
        if (underID)
            skippedFrom_ = depth_;
        if (levels_.size() == depth_)
            levels_.emplace_back();
        levels_[depth_].keys.clear();
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        if (skippedFrom_ == depth_)
            skippedFrom_ = none;
        return true;
    }

    std::set<std::string>& ids_;
    std::vector<Level> levels_;
    std::size_t depth_ = 0;
    std::size_t skippedFrom_ = none;  // the depth of the container under an "id" key being read past
    bool idNext_ = false;             // the last key read was "id"
};

}  // namespace

std::vector<std::string> draftIDs(const Json& value) {
    std::vector<std::string> ids;
    collectDraftIDs(value, ids);
    return ids;
}

std::set<std::string> draftIDSet(std::string_view text) {
    std::set<std::string> ids;
    bool gathered = false;
    try {
        DraftIDCollector collector(ids);
        gathered = Json::sax_parse(text.begin(), text.end(), &collector);
    } catch (const std::exception&) {
        gathered = false;
    }
    if (gathered)
        return ids;
    std::vector<std::string> plain = draftIDs(parseJson(text));
    return std::set<std::string>(std::make_move_iterator(plain.begin()),
                                 std::make_move_iterator(plain.end()));
}

std::set<std::string> contentIDs(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::recursive_directory_iterator(directory))
        if (entry.path().extension() == ".json" && entry.is_regular_file())
            files.push_back(entry.path());
    std::vector<std::set<std::string>> ids(files.size());
    spreadInOrder(files.size(),
                  [&](std::size_t index) { ids[index] = draftIDSet(readContentFile(files[index])); });
    std::set<std::string> all;
    for (std::set<std::string>& fileIDs : ids)
        all.merge(fileIDs);
    return all;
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
