#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Care/Item.hpp"
#include "RoamCore/Records/Road/Story.hpp"
#include "RoamCore/Records/World/City.hpp"
#include "RoamCore/Support/ContentFile.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/PixelSprite.hpp"
#include "RoamCore/Support/Text.hpp"

// What every content check and content loader shares: the listing of the JSON files of a content
// folder, the city/item/story file readers and the constants of the checks.
namespace roam::ContentValidator {

// A content file the checks cannot take in; its text becomes part of the finding that reports it.
class ReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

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
// Never throws: a file that cannot be read is a finding too, and the check that needed it goes on
// with an empty value or is skipped.
std::vector<ContentIssue> validate(const std::filesystem::path& directory);

// The findings of `directory` as it would be with the city drafts of `drafts` added: the draft
// findings first, then those of the whole merged directory. The merge happens in a fresh private
// temporary copy that is removed afterwards; neither folder is touched. Never throws.
std::vector<ContentIssue> validate(const std::filesystem::path& directory,
                                   const std::filesystem::path& drafts);
// Checks every draft file and merges it into `copy` (the temporary copy); returns the draft findings.
std::vector<ContentIssue> overlayDrafts(const std::filesystem::path& copy,
                                        const std::filesystem::path& drafts);
// The prefix of the temporary copies of validate(directory, drafts).
inline constexpr std::string_view draftCopyPrefix = "roam-draft-validation-";

// The sponsor test of the sponsor scan: with the flag, vehicles whose "sponsor" is null lose that key
// first (the roster may name a vehicle's missing sponsor explicitly).
bool containsSponsor(const Json& value, bool allowingNullVehicleFields);

// ---- the country and city stage

// One city of the directory as the stage gathers it.
struct CityEntry {
    std::string path;  // "world/cities.tsv" for a base row, "cities/" + file name for a detail file
    City city;
    bool detail = false;
};

// What the later stages take from the city stage.
struct CityStage {
    std::map<std::string, City> cities;  // every entry by id; a later entry replaces an earlier one
    std::vector<CityEntry> entries;      // base rows in table order, then detail files by name
    std::set<std::string> continents;    // of the entries that are not placeholders
    bool stopped = false;                // "cities" could not be listed: the validation ends
};

// Runs the country and city rules, appending its findings to `issues`.
CityStage validateCities(const std::filesystem::path& directory, const std::set<std::string>& tags,
                         std::vector<ContentIssue>& issues);
// "countries.json": country code -> language code -> name; read and decoding errors pass unchanged.
std::map<std::string, LocalizedText> readCountries(const std::filesystem::path& directory);
// "q" followed by a positive decimal number without leading zero.
bool isValidWikidataID(std::string_view id);
// The name holds a Han character.
bool containsHan(const std::optional<std::string>& name);
// A public https address: no loopback host, no documentation domain.
bool validSource(std::string_view source);
// Every character of the text is white space (the empty text included).
bool isBlank(std::string_view text);
// Both "zh-Hans" and "en" present and not blank.
bool hasBothNames(const LocalizedText& names);
// The lines of a published-ids text: split at every line break, empty lines dropped, never trimmed.
std::set<std::string> publishedIDs(std::string_view text);

// ---- the item and box rules

// The findings of one item on its own (file "items"); pure.
std::vector<ContentIssue> validate(const Item& item, const std::map<std::string, City>& cities,
                                   const std::set<std::string>& icons, const std::set<std::string>& symbols);

struct ItemStage {
    std::map<std::string, Item> items;
    std::vector<ContentIssue> issues;
};
// Every item file, the one-item rules for each item, then the rules over all items together.
ItemStage validateItems(const std::filesystem::path& directory, const std::map<std::string, City>& cities,
                        const std::map<std::string, PixelSprite>& icons,
                        const std::set<std::string>& symbols);
// "boxes.json" against the items.
std::vector<ContentIssue> validateBoxes(const std::filesystem::path& directory,
                                        const std::map<std::string, Item>& items);
// ---- the story and festival rules

// The findings of one story on its own (file "stories"); pure. `replyIds` are the reply ids a
// fulfilment story may follow up.
std::vector<ContentIssue> validate(const Story& story, const std::map<std::string, City>& cities,
                                   const std::set<std::string>& tags,
                                   const std::map<std::string, Item>& items,
                                   const std::set<std::string>& replyIds);

struct StoryEntry {
    std::string file;  // "stories/" + file name
    Story story;
};
struct StoryStage {
    std::vector<StoryEntry> entries;  // every decoded story, in file and array order
    std::vector<ContentIssue> issues;
};
// Every story file, the one-story rules for each story, the id rules and the baseline stories.
StoryStage validateStories(const std::filesystem::path& directory, const std::map<std::string, City>& cities,
                           const std::set<std::string>& tags, const std::map<std::string, Item>& items);
// "festivals.json" with its own rules, then the stories that require a festival.
std::vector<ContentIssue> validateFestivals(const std::filesystem::path& directory,
                                            const std::map<std::string, City>& cities,
                                            const std::map<std::string, Item>& items,
                                            const std::vector<StoryEntry>& stories);

// A souvenir's drawing without its colours: 0 for ".", else the order of first appearance.
std::vector<int> pictureKey(const PixelSprite& sprite);

// Every text "id" of a parsed value: an object's own id first, then the ids under its other keys
// in ascending key order; an array's ids element by element. Ids that are not texts are skipped.
std::vector<std::string> draftIDs(const Json& value);
// The ids of draftIDs of the text as parseJson reads it, each once; parseJson's errors pass unchanged.
std::set<std::string> draftIDSet(std::string_view text);
// The ids of draftIDSet of every JSON file below `directory`, at any depth. The files are read on a few
// threads; the first in the listing that cannot be read or parsed fails the call with its error, as do
// the listing's own errors.
std::set<std::string> contentIDs(const std::filesystem::path& directory);
// True when the value holds an object with a "sponsor" key anywhere, whatever that key's value.
bool containsSponsor(const Json& value);

}  // namespace roam::ContentValidator
