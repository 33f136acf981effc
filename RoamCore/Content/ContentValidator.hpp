#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Care/Item.hpp"
#include "RoamCore/Content/ContentFile.hpp"
#include "RoamCore/Content/ContentIssue.hpp"
#include "RoamCore/Road/Story.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Text.hpp"
#include "RoamCore/World/City.hpp"

// What every content check and content loader shares: the listing of the JSON files of a content
// folder, the city/item/story file readers and the constants of the checks.
namespace roam::ContentValidator {

// Byte needles of the sponsor scan.
inline constexpr std::string_view sponsorNeedle = "sponsor";
inline constexpr std::string_view unicodeEscapeNeedle = "\\u";

// Two-letter identifiers of every region of ICU's ISO country list; built once.
const std::set<std::string>& isoRegions();

// Patterns of the checks, compiled once on first use (ICU syntax; a match anywhere counts).
const text::Regex& hanPattern();          // \p{Han}: a Chinese name holds a Han character
const text::Regex& slotGrammarPattern();  // a slot glued to a word, or an English possessive after one
const text::Regex& versionPattern();      // "1.2.3"

// The JSON files of a content folder, as every loader lists them.
inline std::vector<std::filesystem::path> jsonFiles(const std::filesystem::path& folder) {
    return contentJsonFiles(folder);
}
std::vector<std::filesystem::path> cityFiles(const std::filesystem::path& directory);
std::vector<std::filesystem::path> itemFiles(const std::filesystem::path& directory);
std::vector<std::filesystem::path> storyFiles(const std::filesystem::path& directory);

struct CityFile {
    std::filesystem::path file;
    City city;
};

template <class T>
struct ContentArrayFile {
    std::filesystem::path file;
    std::vector<T> entries;
};
using ItemFile = ContentArrayFile<Item>;
using StoryFile = ContentArrayFile<Story>;

// One City per file of cityFiles, in that order; the first read or decoding failure is thrown.
std::vector<CityFile> readCities(const std::filesystem::path& directory);
// The reader behind readCities for one file.
CityFile readCity(const std::filesystem::path& file);
// Each file of itemFiles / storyFiles holds a JSON array; any entry that fails fails the file and
// the read.
std::vector<ItemFile> readItems(const std::filesystem::path& directory);
std::vector<StoryFile> readStories(const std::filesystem::path& directory);

// Every finding about a whole content directory, in the order the rules run; empty when it is valid.
// Never throws: a file that cannot be read is a finding too. Today it holds the manifest rule (format 1,
// pack version at least 1, a three-part minimum version); the module rules join it as they are written.
std::vector<ContentIssue> validate(const std::filesystem::path& directory);
// Every text "id" of a parsed value: an object's own id first, then the ids under its other keys
// in ascending key order; an array's ids element by element. Ids that are not texts are skipped.
std::vector<std::string> draftIDs(const Json& value);
// True when the value holds an object with a "sponsor" key anywhere, whatever that key's value.
bool containsSponsor(const Json& value);

}  // namespace roam::ContentValidator
