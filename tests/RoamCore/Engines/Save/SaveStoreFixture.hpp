/*
 * Gives save tests sample records, a controllable journey codec, and a temporary folder for each
 * test. Stores built by the fixture share its clock and codec switches through shared pointers, so
 * a test can move time, count decodes or make encoding fail after a store exists. Files can also
 * be planted directly, past the store, which is how broken and old saves get in place before a
 * load. The sample journeys, the old-version text and the migrations agree on version 9 as the
 * current one and must be changed together.
 */
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "RoamCore/Aggregates/Journey/JourneyState.hpp"
#include "RoamCore/Aggregates/Letters/Letter.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Rules/Save/SaveArchive.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/LocalizedText.hpp"

namespace roam::test {

namespace fs = std::filesystem;

// 2025-03-04T05:06:07Z
inline Instant saveTime() {
    return *SaveArchive::parseInternetDateTime("2025-03-04T05:06:07Z");
}

// Everything but the marker is fixed, so two journeys with the same marker compare equal and a
// test can rebuild the expected record from a loaded travelFund.
inline JourneyState sampleJourney(std::int64_t marker = 0) {
    JourneyState journey;
    journey.seed = 42;
    journey.pet = PetID{"mochi"};
    journey.startDate = "2025-03-01";
    journey.openDate = "2025-03-04";
    journey.homeCityId = "shanghai";
    journey.homeCoordinate = Coordinate{31.23, 121.47};
    journey.phase = JourneyState::Phase::outbound;
    journey.phaseSince = saveTime();
    journey.currentCityId = "shanghai";
    journey.targetCityId = "kyoto";
    journey.restoreLeg(Coordinate{31.23, 121.47}, Coordinate{35.01, 135.77});
    journey.legCost = 1'300'000'000;
    // A number that tells one saved journey from the next.
    journey.travelFund = marker;
    Letter letter;
    letter.id = 0;
    letter.kind = Letter::Kind::logbook;
    letter.date = "2025-03-01";
    journey.letters.push_back(letter);
    return journey;
}

// The calendar is fixed to UTC so the record does not depend on the time zone of the machine.
inline CareState sampleCare(std::string name = "Mochi") {
    return CareState(std::move(name), PetID{"mochi"}, "2025-03-01", Calendar::gregorian("UTC"));
}

// The same JSON whatever the key order.
inline std::string sorted(const Json& json) {
    return dumpJson(json, JsonDumpOptions{.indent = -1, .sortKeys = true});
}

// Gives the same text as FakeJourneyCodec, whether that encodes in one go or in pieces.
inline std::string journeyText(const JourneyState& journey) {
    return encodeJsonText(journey);
}
inline std::string careText(const CareState& care) {
    return encodeJsonText(care);
}

// The journey's JSON with another "version" and, for an old file, the key an early version used.
inline std::string oldJourneyText(std::int64_t version) {
    Json json = Json(sampleJourney());
    json["version"] = version;
    // Version 8 text differs from the current one in its number alone; version 7 also carries the
    // old key. The test migrations have steps from 7 and 8, so those are the old versions they can
    // bring forward.
    if (version <= 7) {
        json["home"] = json["homeCityId"];  // version 7 named the home "home"
        json.erase("homeCityId");
    }
    return dumpJson(json);
}

// Version 7 → 8 renames "home"; 8 → 9 adds "migratedBy8" to show the steps run in order.
inline SaveMigrations testJourneyMigrations() {
    // Steps are keyed by the version they start from: a version 7 file needs both, a version 8
    // file just the second.
    std::map<std::int64_t, SaveMigrations::Step> steps;
    steps[7] = [](Json object) {
        // A version 7 file without its home is refused here, before the new key is written.
        if (!object.contains("home")) {
            throw SaveStoreError::invalidJSON();
        }
        object["homeCityId"] = object["home"];
        object.erase("home");
        return object;
    };
    steps[8] = [](Json object) {
        // Keeps the version number the object carried on entering this step, under
        // stepEightSawVersion, so a test can see what the step before left.
        object["stepEightSawVersion"] = object["version"];
        return object;
    };
    return SaveMigrations(9, std::move(steps));
}

// The journey codec of the tests: the record's own JSON, written to the file in small pieces as the
// application's codec streams a long journey, with a switch that makes encoding fail (when streaming,
// after the first piece went out).
struct FakeJourneyCodec {
    // Shared pointers let the test read the counter and flip the switch after the codec has been
    // moved into a store. The counter is a plain int, so decoding on another thread needs a
    // counter of its own.
    std::shared_ptr<int> decodes = std::make_shared<int>(0);
    std::shared_ptr<bool> failEncoding = std::make_shared<bool>(false);

    JourneyCodec codec() const {
        // The lambdas capture these copies and not the struct, so a codec stays usable after the
        // FakeJourneyCodec is gone.
        auto count = decodes;
        auto fail = failEncoding;
        return JourneyCodec{
            [count](std::string_view bytes) {
                // Counted before decoding, so an attempt that throws is counted too.
                ++*count;
                return decodeJsonText<JourneyState>(bytes);
            },
            [fail](const JourneyState& journey) {
                if (*fail) {
                    throw EncodingError("", "Encoding refused by the test.");
                }
                return encodeJsonText(journey);
            },
            {},
            [fail](const JourneyState& journey, const std::function<void(std::string_view)>& write) {
                constexpr std::size_t piece = 64;
                const std::string text = encodeJsonText(journey);
                // Text of 150 bytes goes out as 64, 64 and 22; substr shortens the last piece.
                for (std::size_t at = 0; at < text.size(); at += piece) {
                    write(std::string_view(text).substr(at, piece));
                    // Tested after the write, so the receiver already holds part of the text when
                    // the error comes.
                    if (*fail) {
                        throw EncodingError("", "Encoding refused by the test.");
                    }
                }
            },
        };
    }
};

class SaveFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in this string itself, so the folder's name can be
        // read from it only afterwards. The data folder is named but not created, and a test can
        // begin without one.
        std::string pattern = (fs::temp_directory_path() / "save-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = root_ / "data";
        now_ = std::make_shared<Instant>(saveTime());
    }
    void TearDown() override {
        // A test may have taken rights away from the root, which would block the removal. Errors
        // are dropped so that cleaning up does not throw.
        std::error_code ignored;
        fs::permissions(root_, fs::perms::owner_all, ignored);
        fs::remove_all(root_, ignored);
    }

    const fs::path& root() const { return root_; }
    const fs::path& folder() const { return folder_; }
    fs::path backupsFolder() const { return folder_ / "backups"; }

    SaveStore::Clock clock() const {
        // The lambda reads the shared instant on each call, so setNow also reaches stores that
        // were built earlier.
        auto now = now_;
        return [now] { return *now; };
    }
    void setNow(Instant at) { *now_ = at; }

    SavePetRules pets() const {
        SavePetRules rules;
        rules.speciesNames = [](const PetID& id) -> std::optional<LocalizedText> {
            if (id.rawValue == "mochi") {
                return LocalizedText{{"zh-Hans", "麻薯"}, {"en", "Mochi"}};
            }
            return std::nullopt;
        };
        return rules;
    }

    std::unique_ptr<SaveStore> makeStore(std::optional<ItemLibrary> items = std::nullopt) {
        return makeStoreAt(folder_, std::move(items));
    }
    std::unique_ptr<SaveStore> makeStoreAt(const fs::path& directory,
                                           std::optional<ItemLibrary> items = std::nullopt,
                                           SavePetRules rules = {}) {
        // Rules passed without species names get the fixture's, while whatever else the caller set
        // is kept.
        if (!rules.speciesNames) {
            rules.speciesNames = pets().speciesNames;
        }
        return std::make_unique<SaveStore>(directory,
                                           SaveStore::Options{.now = clock(),
                                                              .pets = std::move(rules),
                                                              .items = std::move(items),
                                                              .journeyMigrations = testJourneyMigrations(),
                                                              .careMigrations = SaveMigrations(1),
                                                              .journeyCodec = codec_.codec()});
    }

    void writeFile(const fs::path& path, std::string_view bytes) const {
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
        // A failed ASSERT returns from this helper alone; the calling test records the failure and
        // carries on.
        ASSERT_TRUE(out.good()) << path;
    }
    void writeSave(SaveFile file, std::string_view bytes) const {
        writeFile(folder_ / rawValue(file), bytes);
    }

    static std::string readFile(const fs::path& path) {
        // A file that cannot be opened reads as an empty string, so check existence separately
        // where the two must be told apart.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string readSave(SaveFile file) const { return readFile(folder_ / rawValue(file)); }
    // The link itself is looked at, so a symbolic link with no target still counts as existing.
    bool exists(SaveFile file) const { return fs::exists(fs::symlink_status(folder_ / rawValue(file))); }

    // Backup file names, sorted.
    std::vector<std::string> backupNames() const {
        std::vector<std::string> names;
        // With an error code, a missing backups folder gives an empty list instead of an
        // exception.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(backupsFolder(), error)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory order is unspecified; sorting makes the list comparable with a fixed one.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every entry of the save folder itself, sorted.
    std::vector<std::string> folderNames() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder_, error)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static unsigned modeOf(const fs::path& path) {
        // lstat does not follow links, so this is the mode of the entry itself. The mask drops the
        // file type: 0100600 becomes 0600.
        struct stat status {};
        EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    }

    FakeJourneyCodec codec_;

  private:
    fs::path root_;
    fs::path folder_;
    std::shared_ptr<Instant> now_;
};

// The name a backup must have from its parts, up to the UUID.
inline bool backupNameMatches(std::string_view name, std::string_view file, std::string_view version,
                              std::string_view stamp, std::string_view kind) {
    // For file "journey", version "9", stamp "T" and kind "k" the head is "journey.v9.T." and the
    // tail ".k.json", so the name must have 13 + 36 + 7 = 56 characters. The exact length keeps
    // head and tail from overlapping; the 36 characters between them are not examined.
    const std::string head = std::string(file) + ".v" + std::string(version) + "." + std::string(stamp) + ".";
    const std::string tail = "." + std::string(kind) + ".json";
    constexpr std::size_t uuidLength = 36;
    return name.size() == head.size() + uuidLength + tail.size() && name.starts_with(head) &&
           name.ends_with(tail);
}

}  // namespace roam::test
