/*
 * Runs a SaveStore over real files and checks what loading and saving leave behind: the state of
 * the journey and care records, the lock, and the bytes, modes and backup names on disk. A typical
 * test writes save files, builds a store through the fixture, calls load, then compares the
 * store's answers with the folder. The lock belongs to the store as a whole, so trouble with one
 * record also stops saves of the other. Building a second store over the same folder plays the
 * part of a new start, which has to judge the save from its files. Backup names carry the
 * fixture's clock, so tests move that clock when a repeated copy has to show up under a new name.
 */
#include <gtest/gtest.h>

#include <tuple>

#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "SaveStoreFixture.hpp"

namespace roam {
namespace {

using namespace roam::test;
using State = SaveLoadResult<JourneyState>::State;
using CareStateKind = SaveLoadResult<CareState>::State;

class SaveStoreLoadTest : public SaveFolderTest {};

// Every row of the loading table, each in a save folder of its own with a good care file beside it.
TEST_F(SaveStoreLoadTest, EachKindOfJourneyFileEndsInItsStateAndDiskEffect) {
    struct Case {
        const char* name;
        std::optional<std::string> journeyFile;  // absent: no file
        State state;
        // For a file moved aside: the version part of its backup name; else nothing is moved.
        std::optional<std::string> movedAsVersion;
        // Compared in each row, so the rows that leave it empty also check that no too-new version
        // is reported for them.
        std::optional<std::int64_t> tooNewVersion;
    };
    // Each variant starts from the valid sample and changes one key, so the outcome can be put
    // down to that key alone.
    Json versionZero = Json(sampleJourney());
    versionZero["version"] = 0;
    Json versionAsText = Json(sampleJourney());
    versionAsText["version"] = "9";
    Json versionTen = Json(sampleJourney());
    versionTen["version"] = 10;
    Json requiredKeyMissing = Json(sampleJourney());
    requiredKeyMissing.erase("homeCityId");
    // The version decides how a file is treated. Here 9 is current: 10 is too new and stays in
    // place, while 0 is corrupted yet still readable enough to put "0" in the backup name. The
    // text "9" and a version inside an array do not count as a version, so those copies are named
    // "unknown". The explicit length 11 covers three raw bytes plus the eight of " journey".
    const std::array cases{
        Case{"version 0", dumpJson(versionZero), State::corrupted, "0", {}},
        Case{"version as text", dumpJson(versionAsText), State::corrupted, "unknown", {}},
        Case{"top-level array", std::string("[9, {\"version\": 9}]"), State::corrupted, "unknown", {}},
        Case{"bytes that are not JSON",
             std::string("\xff\xfe\x01 journey", 11),
             State::corrupted,
             "unknown",
             {}},
        Case{"empty file", std::string(), State::corrupted, "unknown", {}},
        Case{"current version, record broken", dumpJson(requiredKeyMissing), State::corrupted, "9", {}},
        Case{"version 10", dumpJson(versionTen), State::tooNew, {}, 10},
        Case{"current version", journeyText(sampleJourney()), State::loaded, {}, {}},
        Case{"no file", std::nullopt, State::missing, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path directory = root() / c.name;
        // With a loadable care file in each folder, a lock seen below can only be the journey's
        // doing.
        writeFile(directory / "care.json", careText(sampleCare()));
        if (c.journeyFile) {
            writeFile(directory / "journey.json", *c.journeyFile);
        }
        auto store = makeStoreAt(directory);
        store->load();

        EXPECT_EQ(store->journey().state(), c.state);
        EXPECT_EQ(store->care().state(), CareStateKind::loaded);
        // A missing file does not lock: there is nothing on disk that a save could destroy.
        // Corrupted and too new are the locking states in this table; unreadable has its own test.
        const bool locks = c.state == State::corrupted || c.state == State::tooNew;
        EXPECT_EQ(store->isLocked(), locks);
        EXPECT_EQ(store->journey().tooNewVersion(), c.tooNewVersion);

        std::vector<std::string> backups;
        // When nothing was moved there may be no backups folder. The error_code overload then
        // gives an end iterator, so the list stays empty, where the throwing overload would end
        // the test.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(directory / "backups", error)) {
            backups.push_back(entry.path().filename().string());
        }
        if (c.movedAsVersion) {
            // An assertion, because backups[0] is read right after and must exist.
            ASSERT_EQ(backups.size(), 1u);
            EXPECT_TRUE(backupNameMatches(backups[0], "journey.json", *c.movedAsVersion,
                                          "2025-03-04T05-06-07Z", "corrupted"))
                << backups[0];
            EXPECT_FALSE(fs::exists(directory / "journey.json"));
            ASSERT_NE(store->journey().backup(), nullptr);
            EXPECT_EQ(*store->journey().backup(), directory / "backups" / backups[0]);
            // The move keeps the bytes as they were, including those that are not JSON.
            EXPECT_EQ(readFile(*store->journey().backup()), *c.journeyFile);
            EXPECT_EQ(modeOf(*store->journey().backup()), 0600u);
        } else {
            // Loaded, too new and missing rows come here. Equal bytes show that loading a current
            // file does not rewrite it and that a newer file is left untouched.
            EXPECT_TRUE(backups.empty());
            if (c.journeyFile) {
                EXPECT_EQ(readFile(directory / "journey.json"), *c.journeyFile);
            }
        }
        // Care was loaded without trouble, yet its save is refused as well, because the lock
        // covers both files.
        if (locks) {
            EXPECT_THROW(store->save(sampleJourney()), SaveStoreError);
            EXPECT_THROW(store->save(sampleCare()), SaveStoreError);
        }
    }
}

// Unreadable differs from corrupted: the store could not get at the content, so it has no ground
// for moving anything aside. A folder and a pipe give this result without relying on file
// permissions, which do not stop a privileged user.
TEST_F(SaveStoreLoadTest, FileThatCannotBeReadIsLeftWhereItIs) {
    // This call also creates the save folder itself, which mkfifo needs on the next line because
    // it does not create parent folders.
    fs::create_directories(folder() / "journey.json" / "inside");
    ASSERT_EQ(::mkfifo((folder() / "care.json").c_str(), 0600), 0);
    auto store = makeStore();
    // Opening a pipe for reading normally blocks until a writer appears, and there is none here,
    // so an ordinary blocking open would hang the test.
    store->load();  // a pipe in place of the file must not be waited on

    ASSERT_EQ(store->journey().state(), State::unreadable);
    EXPECT_FALSE(store->journey().reason()->empty());
    ASSERT_EQ(store->care().state(), CareStateKind::unreadable);
    EXPECT_TRUE(store->isLocked());
    // The inner folder is checked, not just the outer one, to show that the obstacle was neither
    // replaced nor emptied.
    EXPECT_TRUE(fs::is_directory(folder() / "journey.json" / "inside"));
    EXPECT_TRUE(fs::is_fifo(folder() / "care.json"));
    EXPECT_TRUE(backupNames().empty());
}

// Until load has run, both records report unreadable with a fixed reason, which keeps the store
// locked. A caller that forgets to load therefore cannot write over a save it has never looked at.
TEST_F(SaveStoreLoadTest, NeverLoadedStoreIsLockedAndRefusesToSave) {
    auto store = makeStore();
    ASSERT_EQ(store->journey().state(), State::unreadable);
    EXPECT_EQ(*store->journey().reason(), "Save store has not been loaded.");
    EXPECT_EQ(*store->care().reason(), "Save store has not been loaded.");
    EXPECT_TRUE(store->isLocked());
    try {
        store->save(sampleJourney());
        // Reached only if save returns normally; the catch below then has nothing to compare, and
        // the test fails here.
        FAIL() << "saved before loading";
    } catch (const SaveStoreError& error) {
        EXPECT_EQ(error, SaveStoreError::locked());
        EXPECT_EQ(error.messageKey(), "error.saveLocked");
    }
    // Neither building the store nor the refused save may create the save folder.
    EXPECT_FALSE(fs::exists(folder()));
}

// Two missing files are the normal state of a first start, so the store is unlocked and ready for
// a first save.
TEST_F(SaveStoreLoadTest, EmptyFolderLoadsBothMissingAndWritesNothing) {
    fs::create_directories(folder());
    auto store = makeStore();
    store->load();
    EXPECT_EQ(store->journey().state(), State::missing);
    EXPECT_EQ(store->care().state(), CareStateKind::missing);
    EXPECT_FALSE(store->isLocked());
    // No care record is made up when there is no journey to draw it from, and no backups folder
    // appears either.
    EXPECT_TRUE(folderNames().empty());
}

TEST_F(SaveStoreLoadTest, CorruptedFileStaysCorruptedAcrossLoadsThroughItsBackup) {
    // The version is the current one but the rest of the record is absent, so the file is judged
    // corrupted for its content and not for its version.
    writeSave(SaveFile::journey, "{\"version\": 9}");
    writeSave(SaveFile::care, careText(sampleCare()));
    makeStore()->load();
    const auto moved = backupNames();
    ASSERT_EQ(moved.size(), 1u);

    // An hour later, a second copy would get a different time in its name, so the comparison of
    // names below would reveal it.
    setNow(saveTime().advanced(3600));
    auto next = makeStore();
    next->load();
    // By now journey.json is gone, moved away by the first load. The new store reaches corrupted
    // through the copy in the backups folder; reporting missing would unlock the store and let a
    // new journey begin over a lost one.
    ASSERT_EQ(next->journey().state(), State::corrupted);
    EXPECT_EQ(*next->journey().backup(), backupsFolder() / moved[0]);
    EXPECT_EQ(backupNames(), moved);
    EXPECT_TRUE(next->isLocked());
}

// Version 7 needs two steps to reach 9: 7 to 8, then 8 to 9. The untouched original is copied
// first, so a migration that goes wrong can be undone from the backup.
TEST_F(SaveStoreLoadTest, OlderJourneyIsCopiedMigratedStepByStepAndRewrittenSorted) {
    const std::string original = oldJourneyText(7);
    writeSave(SaveFile::journey, original);
    writeSave(SaveFile::care, careText(sampleCare()));
    auto store = makeStore();
    store->load();

    ASSERT_EQ(store->journey().state(), State::loaded);
    EXPECT_EQ(store->journey().record()->homeCityId, "shanghai");
    const auto backups = backupNames();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(backupNameMatches(backups[0], "journey.json", "7", "2025-03-04T05-06-07Z", "migration"));
    // The copy must hold the bytes from before the first step, not a half-migrated or re-encoded
    // form.
    EXPECT_EQ(readFile(backupsFolder() / backups[0]), original);

    const std::string rewritten = readSave(SaveFile::journey);
    const Json json = parseJson(rewritten);
    EXPECT_EQ(json["version"], 9);
    EXPECT_EQ(json["stepEightSawVersion"], 8);  // the store set "version" after the first step
    EXPECT_FALSE(json.contains("home"));
    // Parsing the file and dumping it again in compact, sorted form must give the same text. That
    // checks the layout without spelling out the whole record.
    EXPECT_EQ(rewritten, dumpJson(json, JsonDumpOptions{.indent = -1, .sortKeys = true}));
    EXPECT_EQ(rewritten.find('\n'), std::string::npos);
    EXPECT_EQ(modeOf(folder() / "journey.json"), 0600u);

    // Read as it now is: no second copy and no second migration.
    auto again = makeStore();
    again->load();
    // The second store decodes the rewritten file and must arrive at an equal result, so nothing
    // was lost between the migrated record in memory and its form on disk.
    EXPECT_EQ(again->journey(), store->journey());
    EXPECT_EQ(backupNames(), backups);
}

TEST_F(SaveStoreLoadTest, LockedStoreMigratesInMemoryOnlyAndKeepsOneCopyOfTheSameFile) {
    const std::string original = oldJourneyText(7);
    writeSave(SaveFile::journey, original);
    // A broken care file locks the store, and a locked store may not write the journey either. The
    // migrated journey is usable in memory while the file stays at version 7.
    writeSave(SaveFile::care, "not json at all");
    auto store = makeStore();
    store->load();

    EXPECT_EQ(store->journey().state(), State::loaded);
    EXPECT_EQ(store->care().state(), CareStateKind::corrupted);
    EXPECT_TRUE(store->isLocked());
    EXPECT_EQ(readSave(SaveFile::journey), original);
    auto backups = backupNames();
    ASSERT_EQ(backups.size(), 2u);
    // The indexes rely on the names coming in order, with care.json ahead of journey.json.
    EXPECT_TRUE(backupNameMatches(backups[0], "care.json", "unknown", "2025-03-04T05-06-07Z", "corrupted"));
    EXPECT_TRUE(backupNameMatches(backups[1], "journey.json", "7", "2025-03-04T05-06-07Z", "migration"));

    // Each start of a store that stays locked migrates again, but the same bytes are kept only once.
    for (int start = 1; start <= 3; ++start) {
        // Each pass moves the clock by whole days, so a repeated copy could not hide behind an
        // equal name. On the third pass it stands 259200 seconds after the save time.
        setNow(saveTime().advanced(86400.0 * start));
        auto later = makeStore();
        later->load();
        EXPECT_EQ(later->journey().state(), State::loaded);
        EXPECT_TRUE(later->isLocked());
        EXPECT_EQ(readSave(SaveFile::journey), original);
    }
    EXPECT_EQ(backupNames(), backups);

    // Different bytes are a different state of the pet: they get their own copy.
    Json changed = parseJson(original);
    // The version stays 7 and only one value changes, so it is the content that earns the new
    // copy: two backups before, three after.
    changed["travelFund"] = 5;
    writeSave(SaveFile::journey, dumpJson(changed));
    makeStore()->load();
    EXPECT_EQ(backupNames().size(), 3u);
}

// A file that cannot be migrated is not treated as corrupted. It stays in place with a migration
// copy beside it, so a store that does know the step can still read it.
TEST_F(SaveStoreLoadTest, FailedMigrationLeavesTheFileUnreadableWithItsCopy) {
    struct Case {
        const char* name;
        std::string file;
        const char* version;
    };
    // The step from version 7 needs "home"; without it the file is sound JSON with a known
    // version, and the failure comes from the conversion itself.
    Json withoutHome = parseJson(oldJourneyText(7));
    withoutHome.erase("home");
    const std::array cases{
        Case{"a step that cannot convert", dumpJson(withoutHome), "7"},
        Case{"a version without a step", oldJourneyText(5), "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path directory = root() / c.name;
        writeFile(directory / "journey.json", c.file);
        auto store = makeStoreAt(directory);
        store->load();
        ASSERT_EQ(store->journey().state(), State::unreadable);
        EXPECT_FALSE(store->journey().reason()->empty());
        EXPECT_TRUE(store->isLocked());
        EXPECT_EQ(readFile(directory / "journey.json"), c.file);
        // No care file was written for these cases, and none may appear: a first care record is
        // drawn only from a journey that was loaded.
        EXPECT_FALSE(fs::exists(directory / "care.json"));
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory / "backups")) {
            names.push_back(entry.path().filename().string());
        }
        ASSERT_EQ(names.size(), 1u);
        EXPECT_TRUE(
            backupNameMatches(names[0], "journey.json", c.version, "2025-03-04T05-06-07Z", "migration"));
    }
}

// A journey without a care file is not a fault. The load builds the care record from the journey,
// applies both baseline rules, writes the result and leaves the store unlocked.
TEST_F(SaveStoreLoadTest, JourneyWithoutCareGetsItsFirstCareRecord) {
    JourneyState journey = sampleJourney();
    Letter second;
    second.id = 1;
    second.date = "2025-03-02";
    journey.letters.push_back(second);
    writeSave(SaveFile::journey, journeyText(journey));

    SavePetRules rules;
    // The rules edit the record in place and fill a list only when it is absent, so a baseline
    // that has already been set is left as it is.
    rules.establishPetBaseline = [](CareState& care) {
        if (!care.seenPetStages) {
            care.seenPetStages = std::vector<std::string>{"egg", "hatchling"};
        }
    };
    rules.establishIdentityBaseline = [](const JourneyState&, CareState& care) {
        if (!care.seenIdentityMoments) {
            care.seenIdentityMoments = std::vector<Stage>{Stage::traveler};
        }
    };
    auto store = makeStoreAt(folder(), std::nullopt, rules);
    store->load();

    ASSERT_EQ(store->care().state(), CareStateKind::loaded);
    EXPECT_FALSE(store->isLocked());
    const CareState& care = *store->care().record();
    EXPECT_EQ(care.petName, "麻薯");
    EXPECT_EQ(care.hatchedAt, "2025-03-01");
    // The id 1 comes from the letter added above and 0 from the sample journey. Both letters count
    // as processed, though no care record ever listed them.
    EXPECT_EQ(care.processedLetterIds, (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(care.seenPetStages, (std::vector<std::string>{"egg", "hatchling"}));
    EXPECT_EQ(care.seenIdentityMoments, std::vector<Stage>{Stage::traveler});
    // Reading the file back shows that the new record reached the disk and was not just kept in
    // memory.
    EXPECT_EQ(decodeJsonText<CareState>(readSave(SaveFile::care)), care);
    EXPECT_EQ(modeOf(folder() / "care.json"), 0600u);
    // Nothing was replaced, so there is nothing to keep a copy of.
    EXPECT_TRUE(backupNames().empty());
}

TEST_F(SaveStoreLoadTest, CareFromBeforeIdentityMomentsCountsTheReadIdentityLettersAsSeen) {
    // A save written before identity moments existed: the read traveler letter is not shown again,
    // the unread veteran letter still will be.
    JourneyState journey = sampleJourney();
    // The two letters differ in both stage and read flag, so the result tells whether the flag was
    // taken into account: id 5 is read and gives traveler, id 9 is unread and gives nothing.
    for (const auto& [id, stage, read] :
         {std::tuple{5, Stage::traveler, true}, std::tuple{9, Stage::veteran, false}}) {
        Letter letter;
        letter.id = id;
        letter.kind = Letter::Kind::identity;
        letter.date = "2025-03-02";
        letter.read = read;
        letter.identitySettlement =
            IdentitySettlement{stage, TravellerIdentity::gourmet, std::nullopt, {}, {}};
        journey.letters.push_back(letter);
    }
    writeSave(SaveFile::journey, journeyText(journey));
    CareState care = sampleCare();
    // An absent list marks a record from before the field existed. An empty list would mean that
    // the question has been settled with nothing seen.
    care.seenIdentityMoments.reset();
    writeSave(SaveFile::care, careText(care));
    auto store = makeStoreAt(folder(), std::nullopt, SavePetRules::from(PetCatalog{}));
    store->load();
    ASSERT_EQ(store->care().state(), CareStateKind::loaded);
    EXPECT_EQ(store->care().record()->seenIdentityMoments, std::vector<Stage>{Stage::traveler});
}

TEST_F(SaveStoreLoadTest, CareWithoutJourneyCountsNoIdentityMomentsAsSeen) {
    CareState care = sampleCare();
    care.seenIdentityMoments.reset();
    writeSave(SaveFile::care, careText(care));
    auto store = makeStore();
    store->load();
    EXPECT_EQ(store->journey().state(), State::missing);
    ASSERT_EQ(store->care().state(), CareStateKind::loaded);
    // The optional must hold an empty list, not be absent. Were it left absent, a later load could
    // count identity letters read in the meantime as part of the old baseline.
    EXPECT_EQ(store->care().record()->seenIdentityMoments, std::vector<Stage>{});
    EXPECT_EQ(decodeJsonText<CareState>(readSave(SaveFile::care)).seenIdentityMoments, std::vector<Stage>{});
}

TEST_F(SaveStoreLoadTest, CareIsRewrittenOnlyWhenTheCleanUpChangedIt) {
    // Indented on purpose: a rewrite would show in the bytes.
    const std::string tidy = dumpJson(Json(sampleCare()), JsonDumpOptions{.indent = 2});
    writeSave(SaveFile::journey, journeyText(sampleJourney()));
    writeSave(SaveFile::care, tidy);
    makeStore()->load();
    EXPECT_EQ(readSave(SaveFile::care), tidy);

    // This record gives the clean-up something to change. The entry at index 3 stays shelved while
    // the one at index 4 is taken off, and that change is what makes the load rewrite the file.
    CareState crowded = sampleCare();
    for (const char* id : {"a", "b", "c", "d", "e"}) {
        crowded.souvenirs.push_back(CareState::Souvenir{id, std::nullopt, std::nullopt, true, std::nullopt});
    }
    writeSave(SaveFile::care, dumpJson(Json(crowded), JsonDumpOptions{.indent = 2}));
    auto store = makeStore();
    store->load();
    const CareState saved = decodeJsonText<CareState>(readSave(SaveFile::care));
    EXPECT_TRUE(saved.souvenirs[3].shelved);
    EXPECT_FALSE(saved.souvenirs[4].shelved);
    // The store must hold the cleaned record, not the one it first decoded; otherwise the next
    // save could bring the old flags back.
    EXPECT_EQ(*store->care().record(), saved);
}

// A rule that throws must not spoil a load whose files were read without trouble. The store gives
// up only the extra work, keeps what the disk gave it, stays unlocked and passes on the
// exception's text as a warning.
TEST_F(SaveStoreLoadTest, ALoadThatGivesUpAFirstCareRecordOrACleanUpSaysWhy) {
    struct Case {
        const char* name;
        bool careOnDisk;     // without one, the load writes the first care record
        SavePetRules rules;  // the rule that fails
        const char* reason;
    };
    SavePetRules namesFail;
    // Fails while a first care record is being built, so in that row care stays missing.
    namesFail.speciesNames = [](const PetID&) -> std::optional<LocalizedText> {
        throw std::runtime_error("species names are not available");
    };
    SavePetRules baselineFails;
    // Fails on a care record that has already been decoded, so in that row care stays loaded.
    baselineFails.establishPetBaseline = [](CareState&) { throw std::runtime_error("no growth stages"); };
    const std::array<Case, 2> cases{{
        {"first care record", false, namesFail, "species names are not available"},
        {"clean-up", true, baselineFails, "no growth stages"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path directory = folder() / c.name;
        fs::create_directories(directory);
        writeFile(directory / rawValue(SaveFile::journey), journeyText(sampleJourney()));
        if (c.careOnDisk) {
            writeFile(directory / rawValue(SaveFile::care), careText(sampleCare()));
        }
        auto store = makeStoreAt(directory, std::nullopt, c.rules);
        store->load();
        EXPECT_FALSE(store->isLocked());
        EXPECT_EQ(store->journey().state(), State::loaded);
        EXPECT_EQ(store->care().state(), c.careOnDisk ? CareStateKind::loaded : CareStateKind::missing);
        // Compares the whole list, so a second warning or a reworded one would fail too.
        EXPECT_EQ(store->loadWarnings(), std::vector<std::string>{c.reason});
    }
    // A load that finishes everything carries no warning from the one before.
    auto store = makeStoreAt(folder() / "clean-up");
    store->load();
    EXPECT_TRUE(store->loadWarnings().empty());
}

TEST_F(SaveStoreLoadTest, SaveRefusesWrongVersionsAndKeepsStateOnEncodingFailure) {
    writeSave(SaveFile::journey, journeyText(sampleJourney()));
    writeSave(SaveFile::care, careText(sampleCare()));
    auto store = makeStore();
    store->load();
    const std::string before = readSave(SaveFile::journey);

    // The argument sets travelFund, which lets later checks tell which journey was kept.
    JourneyState old = sampleJourney(7);
    // A version 8 file could be migrated on load, but save takes only records already at version
    // 9.
    old.version = 8;
    // EXPECT_THROW checks the type alone. The inner catch compares the value and throws the error
    // on, so that the outer check still sees it.
    EXPECT_THROW(
        {
            try {
                store->save(old);
            } catch (const SaveStoreError& error) {
                EXPECT_EQ(error, SaveStoreError::invalidVersion());
                throw;
            }
        },
        SaveStoreError);
    CareState care = sampleCare();
    care.version = 2;
    EXPECT_THROW(store->save(care), SaveStoreError);

    *codec_.failEncoding = true;
    // The flag is reached through a pointer, so setting it affects the store that was built
    // earlier. Encoding fails before the file is touched, so the old record, the old bytes and the
    // unlocked state must all survive.
    EXPECT_THROW(store->save(sampleJourney(8)), EncodingError);
    EXPECT_EQ(store->journey().state(), State::loaded);
    // The value 0 belongs to the journey that was loaded; 8 would mean that the store took over a
    // record it never wrote.
    EXPECT_EQ(store->journey().record()->travelFund, 0);
    EXPECT_FALSE(store->isLocked());
    EXPECT_EQ(readSave(SaveFile::journey), before);

    *codec_.failEncoding = false;
    // Works without another load, which shows that a failed encoding leaves no lasting mark on the
    // store.
    store->save(sampleJourney(9));
    EXPECT_EQ(store->journey().record()->travelFund, 9);
    EXPECT_EQ(decodeJsonText<JourneyState>(readSave(SaveFile::journey)).travelFund, 9);
}

// Unlike a failed encoding, a failed write leaves the store unsure of what is on disk. It marks
// the record unreadable and refuses all saves until a load has looked again.
TEST_F(SaveStoreLoadTest, FailedWriteLocksTheStoreUntilTheNextLoad) {
    writeSave(SaveFile::journey, journeyText(sampleJourney()));
    writeSave(SaveFile::care, careText(sampleCare()));
    auto store = makeStore();
    store->load();

    // A folder that is not empty cannot be renamed over, whoever runs the test.
    fs::remove(folder() / "journey.json");
    fs::create_directories(folder() / "journey.json" / "blocker");
    EXPECT_THROW(store->save(sampleJourney(1)), fs::filesystem_error);
    ASSERT_EQ(store->journey().state(), State::unreadable);
    EXPECT_TRUE(store->isLocked());
    EXPECT_THROW(store->save(sampleCare("Later")), SaveStoreError);
    // The refused save must not have reached the disk, so the sample's name is still there.
    EXPECT_EQ(decodeJsonText<CareState>(readSave(SaveFile::care)).petName, "Mochi");

    // Clearing the obstacle is not enough by itself; the load below is what lifts the lock. With
    // the journey gone it finds missing, which does not lock.
    fs::remove_all(folder() / "journey.json");
    store->load();
    EXPECT_EQ(store->journey().state(), State::missing);
    EXPECT_FALSE(store->isLocked());
    store->save(sampleJourney(2));
    EXPECT_EQ(store->journey().record()->travelFund, 2);
}

// Access for group and others is taken away when a store first loads: 0755 becomes 0700 for the
// folder and 0644 becomes 0600 for the file.
TEST_F(SaveStoreLoadTest, PermissionsAreRepairedOnceAtTheFirstLoad) {
    writeSave(SaveFile::journey, journeyText(sampleJourney()));
    writeSave(SaveFile::care, careText(sampleCare()));
    fs::permissions(folder() / "care.json", fs::perms(0644));
    fs::permissions(folder(), fs::perms(0755));
    auto store = makeStore();
    store->load();
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(folder() / "care.json"), 0600u);

    // The same store loads again and leaves the looser mode alone, so the repair is tied to the
    // first load and not repeated on each one.
    fs::permissions(folder() / "care.json", fs::perms(0644));
    store->load();
    EXPECT_EQ(modeOf(folder() / "care.json"), 0644u);
}

// A journey drawn for a new pet record (a wish's) and the record are one change: when the record's write
// fails after the journey's went through, the journey goes back to what was loaded, on disk and in the
// store, so the files never hold a journey drawn for a record they do not hold.
TEST_F(SaveStoreLoadTest, AJourneyWrittenBesideAPetRecordThatFailsIsPutBack) {
    writeSave(SaveFile::journey, journeyText(sampleJourney(1)));
    writeSave(SaveFile::care, careText(sampleCare()));
    auto store = makeStore();
    store->load();
    ASSERT_FALSE(store->isLocked());
    // A copy, not a pointer into the store, because the save below may replace the record it
    // points to.
    const JourneyState loaded = *store->journey().record();
    const std::string journeyBytes = readSave(SaveFile::journey);
    // A folder in the record's place: the journey's file is replaced, the record's cannot be.
    fs::remove(folder() / "care.json");
    fs::create_directories(folder() / "care.json" / "in-the-way");
    // The bytes end up equal whether the journey was put back or never written. The file's write
    // time is what tells the two apart.
    const fs::file_time_type before = fs::last_write_time(folder() / "journey.json");

    EXPECT_ANY_THROW(store->save(sampleJourney(2), sampleCare("Pip")));
    EXPECT_NE(fs::last_write_time(folder() / "journey.json"), before) << "the journey was never written";
    EXPECT_EQ(readSave(SaveFile::journey), journeyBytes);
    ASSERT_NE(store->journey().record(), nullptr);
    EXPECT_EQ(*store->journey().record(), loaded);
    EXPECT_TRUE(store->isLocked());  // the record's failed write locks the store, as a lone write's does
}

}  // namespace
}  // namespace roam
