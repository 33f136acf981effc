/*
 * Takes save archives through their whole path: a store exports its loaded records as JSON bytes,
 * validation turns bytes or a chosen file into a ValidatedSaveArchive, and import puts that value
 * in place of a store's own files. The archives mostly come from a second store in a sibling
 * "source" folder, so the importing store holds only what the test wrote or loaded itself. A store
 * is loaded before it exports, validates or imports, and save files meant to be found are written
 * before that load. The archiveOperation hook sees the stage, backup and replace steps of an
 * import as they come up, and a throw from it stands in for a disk failure. Refusals are compared
 * as SaveArchiveError values, so the tests pin which error is raised and not just that one is.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <string>
#include <vector>

#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Rules/Save/SaveArchive.hpp"
#include "RoamCore/Support/InternetDateTime.hpp"
#include "tests/RoamCore/Engines/Save/SaveStoreFixture.hpp"

namespace roam {
namespace {

using namespace roam::test;
using Op = SaveArchiveOperation;
using JourneyStateKind = SaveLoadResult<JourneyState>::State;

class SaveArchiveTest : public SaveFolderTest {
  protected:
    // Archive bytes exported by a store of its own, from these records.
    std::string exported(const JourneyState& journey, const CareState& care,
                         std::optional<std::string_view> remote = std::nullopt) {
        // Every call works in the same "source" folder, so a second call in one test loads what
        // the first one saved and then saves its own records over it.
        auto source = makeStoreAt(root() / "source");
        source->load();
        source->save(journey);
        source->save(care);
        return source->exportArchive("1.4.2", remote);
    }
    // The fund of 77 and the pet name "Imported" act as markers: after an import, finding them in
    // a store shows that the records came from the archive and not from files that were there
    // before.
    std::string exported() { return exported(sampleJourney(77), sampleCare("Imported")); }

    // The archive with one top-level key changed (or removed when the value is null).
    static std::string edited(const std::string& archive, const std::string& key, const Json& value) {
        Json json = parseJson(archive);
        // Since null stands for removal, this helper cannot produce a key that is present with a
        // JSON null as its value.
        if (value.is_null()) {
            json.erase(key);
        } else {
            json[key] = value;
        }
        return dumpJson(json);
    }

    // Call this after writing the save files a test needs, because load() reads them here. A file
    // written later is on disk but not in the loaded records.
    std::unique_ptr<SaveStore> loadedStore() {
        auto store = makeStore();
        store->load();
        return store;
    }

    // Only SaveArchiveError is caught, so an exception of another type escapes and ends the whole
    // test. A wrong or absent error is recorded without stopping, which lets the table-driven
    // tests go on to their next case.
    static void expectArchiveError(const std::function<void()>& action, const SaveArchiveError& expected) {
        try {
            action();
            ADD_FAILURE() << "no error, expected " << expected.what();
        } catch (const SaveArchiveError& error) {
            EXPECT_EQ(error, expected) << error.what();
        }
    }
};

TEST_F(SaveArchiveTest, ExportedArchiveIsSortedIndentedAndValidatesBack) {
    const JourneyState journey = sampleJourney(77);
    const CareState care = sampleCare("Imported");
    const std::string bytes = exported(journey, care);

    const Json json = parseJson(bytes);
    EXPECT_EQ(json["format"], 1);
    EXPECT_EQ(json["exportedAt"], "2025-03-04T05:06:07Z");
    EXPECT_EQ(json["appVersion"], "1.4.2");
    // Both sides go through sorted() so that the comparison depends on content and not on key
    // order. The layout is checked separately, by the byte comparison at the end of this block.
    EXPECT_EQ(sorted(json["journey"]), sorted(parseJson(journeyText(journey))));
    EXPECT_EQ(sorted(json["care"]), sorted(parseJson(careText(care))));
    EXPECT_FALSE(json.contains("remote-content.json"));
    // Dumping the parsed archive again with two-space indent and sorted keys must give the very
    // same bytes, which pins the layout of the export as well as its values.
    EXPECT_EQ(bytes, dumpJson(json, JsonDumpOptions{.indent = 2, .sortKeys = true}));

    const ValidatedSaveArchive archive = loadedStore()->validateArchive(std::string_view(bytes));
    EXPECT_EQ(archive.exportedAt, saveTime());
    EXPECT_EQ(archive.appVersion, "1.4.2");
    EXPECT_EQ(archive.journey, journey);
    EXPECT_EQ(archive.care, care);
    // journeyData is the text of a journey save file, not the indented piece of the archive it was
    // read from. Import later writes this text to disk unchanged.
    EXPECT_EQ(archive.journeyData, journeyText(journey));
    EXPECT_FALSE(archive.remoteContent);
}

TEST_F(SaveArchiveTest, FiftyMebibytesIsTheLimitToTheByte) {
    const std::string archive = exported();
    std::string exact = archive;
    // Spaces after the closing brace are ignored by JSON, so the padding changes the size and
    // nothing else. The limit is 50 * 1024 * 1024 = 52,428,800 bytes, and an archive of exactly
    // that size is still accepted.
    exact.append(SaveStore::maximumArchiveBytes - archive.size(), ' ');
    ASSERT_EQ(exact.size(), 52'428'800u);
    const std::string over = exact + " ";
    auto store = loadedStore();

    EXPECT_EQ(store->validateArchive(std::string_view(exact)).journey.travelFund, 77);
    // The limit is checked on both ways in, bytes in memory and a file on disk, as each has its
    // own overload of validateArchive.
    writeFile(root() / "exact.json", exact);
    EXPECT_EQ(store->validateArchive(root() / "exact.json").journey.travelFund, 77);

    expectArchiveError([&] { store->validateArchive(std::string_view(over)); }, SaveArchiveError::tooLarge());
    writeFile(root() / "over.json", over);
    expectArchiveError([&] { store->validateArchive(root() / "over.json"); }, SaveArchiveError::tooLarge());

    // Building refuses what reading would refuse.
    const std::string remote = "[\"" + std::string(SaveStore::maximumArchiveBytes, 'x') + "\"]";
    // The remote text is four bytes over the limit by itself: the x's fill it, and the brackets
    // and quotes add four. It is wrapped in an array because a bare JSON string is refused as
    // remote content with a different error.
    expectArchiveError([&] { exported(sampleJourney(), sampleCare(), remote); },
                       SaveArchiveError::tooLarge());
}

TEST_F(SaveArchiveTest, ChosenFileThatIsNoFileIsUnreadable) {
    auto store = loadedStore();
    fs::create_directories(root() / "a folder.json");
    // Opening a pipe for reading blocks until a writer appears. A reader that opened the path
    // before checking its type would hang this test instead of failing it.
    ASSERT_EQ(::mkfifo((root() / "pipe.json").c_str(), 0600), 0);
    for (const char* name : {"missing.json", "a folder.json", "pipe.json"}) {
        SCOPED_TRACE(name);
        expectArchiveError([&] { store->validateArchive(root() / name); }, SaveArchiveError::unreadable());
    }
}

TEST_F(SaveArchiveTest, HeaderAndExportTimeAreCheckedStrictly) {
    const std::string good = exported();
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<SaveArchiveError> error;  // absent: valid
        std::optional<std::string> exportedAt;  // when valid: the time it stands for
    };
    // Swaps only the export time, so that a refusal can come from nothing but the way the time is
    // written.
    const auto at = [&](const char* text) { return edited(good, "exportedAt", text); };
    // The refused times each break one rule: no fraction, a zone present, a T between date and
    // time, a day that exists, an hour below 24, and a time at all. Offsets are taken with or
    // without a colon and turned into UTC: 13:06:07 less 8 hours and 00:36:07 plus 4 hours 30
    // minutes are both 05:06:07Z. A number of the wrong kind in "format" is an invalid archive,
    // while a whole number other than 1 is an unsupported format that carries the number.
    const std::array cases{
        Case{"format 2", edited(good, "format", 2), SaveArchiveError::unsupportedFormat(2), {}},
        Case{"format as text", edited(good, "format", "1"), SaveArchiveError::invalidArchive(), {}},
        Case{"format 1.5", edited(good, "format", 1.5), SaveArchiveError::invalidArchive(), {}},
        Case{"no appVersion", edited(good, "appVersion", nullptr), SaveArchiveError::invalidArchive(), {}},
        Case{"empty appVersion", edited(good, "appVersion", ""), SaveArchiveError::invalidArchive(), {}},
        Case{"appVersion as number", edited(good, "appVersion", 14), SaveArchiveError::invalidArchive(), {}},
        Case{"no exportedAt", edited(good, "exportedAt", nullptr), SaveArchiveError::invalidArchive(), {}},
        Case{"not JSON", "roam save", SaveArchiveError::invalidArchive(), {}},
        Case{"an array", "[1]", SaveArchiveError::invalidArchive(), {}},
        Case{"a save file", journeyText(sampleJourney()), SaveArchiveError::invalidArchive(), {}},
        Case{"fractional seconds", at("2025-03-04T05:06:07.250Z"), SaveArchiveError::invalidArchive(), {}},
        Case{"no zone", at("2025-03-04T05:06:07"), SaveArchiveError::invalidArchive(), {}},
        Case{"space for T", at("2025-03-04 05:06:07Z"), SaveArchiveError::invalidArchive(), {}},
        Case{"no such day", at("2025-02-30T05:06:07Z"), SaveArchiveError::invalidArchive(), {}},
        Case{"hour 24", at("2025-03-04T24:00:00Z"), SaveArchiveError::invalidArchive(), {}},
        Case{"a date only", at("2025-03-04"), SaveArchiveError::invalidArchive(), {}},
        Case{"plus eight hours", at("2025-03-04T13:06:07+08:00"), {}, "2025-03-04T05:06:07Z"},
        Case{"offset without colon", at("2025-03-04T00:36:07-0430"), {}, "2025-03-04T05:06:07Z"},
        Case{"leap day", at("2024-02-29T00:00:00Z"), {}, "2024-02-29T00:00:00Z"},
    };
    auto store = loadedStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error) {
            expectArchiveError([&] { store->validateArchive(std::string_view(c.bytes)); }, *c.error);
        } else {
            const auto archive = store->validateArchive(std::string_view(c.bytes));
            // Formatting the parsed instant again shows which moment it stands for, whatever
            // offset the archive used.
            EXPECT_EQ(internetDateTime(archive.exportedAt), *c.exportedAt);
        }
    }
}

TEST_F(SaveArchiveTest, MembersAreMigratedOrRefusedByTheirVersion) {
    const std::string good = exported();
    Json journeyTen = parseJson(good)["journey"];
    // The current journey version is 9, as the migration at the end of this test shows, so 10 is
    // the first one that counts as newer. The care record is at version 1, which makes 2 newer
    // there.
    journeyTen["version"] = 10;
    Json journeyZero = parseJson(good)["journey"];
    journeyZero["version"] = 0;
    Json careTwo = parseJson(good)["care"];
    careTwo["version"] = 2;
    Json brokenCare = parseJson(good)["care"];
    // The version stays valid and only a needed field goes, so this case gets past the version
    // check and fails in decoding.
    brokenCare.erase("petName");
    struct Case {
        const char* name;
        std::string bytes;
        SaveArchiveError error;
    };
    // A version above the current one is reported as newerSave with its number, so it can be told
    // apart from damage. A version of 0, an old version with no migration step such as 4, an
    // absent member and a member that is text instead of an object all give invalidSave for the
    // file concerned.
    const std::array cases{
        Case{"journey version 10", edited(good, "journey", journeyTen),
             SaveArchiveError::newerSave(SaveFile::journey, 10)},
        Case{"journey version 0", edited(good, "journey", journeyZero),
             SaveArchiveError::invalidSave(SaveFile::journey)},
        Case{"journey without a step", edited(good, "journey", parseJson(oldJourneyText(4))),
             SaveArchiveError::invalidSave(SaveFile::journey)},
        Case{"no journey", edited(good, "journey", nullptr),
             SaveArchiveError::invalidSave(SaveFile::journey)},
        Case{"journey as text", edited(good, "journey", journeyText(sampleJourney())),
             SaveArchiveError::invalidSave(SaveFile::journey)},
        Case{"no care", edited(good, "care", nullptr), SaveArchiveError::invalidSave(SaveFile::care)},
        Case{"care version 2", edited(good, "care", careTwo), SaveArchiveError::newerSave(SaveFile::care, 2)},
        Case{"care that does not decode", edited(good, "care", brokenCare),
             SaveArchiveError::invalidSave(SaveFile::care)},
        // The journey is looked at first.
        Case{"neither", edited(edited(good, "care", nullptr), "journey", journeyZero),
             SaveArchiveError::invalidSave(SaveFile::journey)},
    };
    auto store = loadedStore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectArchiveError([&] { store->validateArchive(std::string_view(c.bytes)); }, c.error);
    }

    // Version 7 does have migration steps, so validation brings it up to 9 in memory. The import
    // then has to write the migrated record, not the one found in the archive.
    const std::string seven = edited(good, "journey", parseJson(oldJourneyText(7)));
    const ValidatedSaveArchive migrated = store->validateArchive(std::string_view(seven));
    EXPECT_EQ(migrated.journey.version, 9);
    EXPECT_EQ(migrated.journey.homeCityId, "shanghai");
    store->importArchive(migrated);
    EXPECT_EQ(parseJson(readSave(SaveFile::journey))["version"], 9);
    EXPECT_EQ(store->journey().record()->homeCityId, "shanghai");
}

TEST_F(SaveArchiveTest, RecordsOutsideTheirBoundsMakeTheArchiveInvalid) {
    JourneyState journey = sampleJourney();
    Letter letter;
    letter.id = 3;
    letter.date = "2025-03-03";
    // The path starts with the photos folder but climbs out of it again, so a check on the prefix
    // alone would let it pass.
    letter.photoFile = "photos/../../evil.png";
    journey.letters.push_back(letter);
    CareState care = sampleCare();
    // The type is right and the value is out of range, so the record decodes and has to be refused
    // by its bounds.
    care.pity = -1;
    auto store = loadedStore();
    // exported() runs inside the checked call, so the expected error counts whether it is raised
    // while building the archive or while validating it.
    expectArchiveError([&] { store->validateArchive(std::string_view(exported(journey, sampleCare()))); },
                       SaveArchiveError::invalidSave(SaveFile::journey));
    expectArchiveError([&] { store->validateArchive(std::string_view(exported(sampleJourney(), care))); },
                       SaveArchiveError::invalidSave(SaveFile::care));
}

TEST_F(SaveArchiveTest, CareGetsItsBaselinesDuringValidation) {
    SavePetRules rules;
    // Fills the list only when it is absent, so a record that already has a baseline keeps it.
    rules.establishPetBaseline = [](CareState& care) {
        if (!care.seenPetStages) {
            care.seenPetStages = std::vector<std::string>{"egg"};
        }
    };
    rules.establishIdentityBaseline = [](const JourneyState& journey, CareState& care) {
        if (!care.seenIdentityMoments) {
            // One entry for each letter makes the result depend on the journey passed in. The
            // single entry expected below shows that the hook received the archive's journey, as
            // the store's own folder holds none.
            care.seenIdentityMoments = std::vector<Stage>(journey.letters.size(), Stage::veteran);
        }
    };
    CareState care = sampleCare();
    // Both lists must be absent from the exported record, or the two hooks would leave them alone
    // and the test would show nothing.
    care.seenPetStages.reset();
    care.seenIdentityMoments.reset();
    const std::string bytes = exported(sampleJourney(), care);
    // The rules go only to the store that validates. The source store inside exported() is made
    // without them.
    auto store = makeStoreAt(folder(), std::nullopt, rules);
    store->load();
    const ValidatedSaveArchive archive = store->validateArchive(std::string_view(bytes));
    EXPECT_EQ(archive.care.seenPetStages, std::vector<std::string>{"egg"});
    EXPECT_EQ(archive.care.seenIdentityMoments, std::vector<Stage>{Stage::veteran});
}

TEST_F(SaveArchiveTest, RemoteContentTravelsAsJsonText) {
    const std::string remote = R"({"schemaVersion": 1, "entries": [{"id": "kyoto-tea"}]})";
    const std::string bytes = exported(sampleJourney(), sampleCare(), remote);
    // The remote text is parsed and nested as a JSON value under its key, not stored as a quoted
    // string. Spacing and key order may therefore change on the way, and the comparison ignores
    // them.
    EXPECT_EQ(sorted(parseJson(bytes)["remote-content.json"]), sorted(parseJson(remote)));
    const ValidatedSaveArchive archive = loadedStore()->validateArchive(std::string_view(bytes));
    ASSERT_TRUE(archive.remoteContent);
    EXPECT_EQ(sorted(parseJson(*archive.remoteContent)), sorted(parseJson(remote)));

    // On reading any JSON value is carried back.
    const std::string number = edited(bytes, "remote-content.json", 42);
    // Reading is looser than building: a bare number comes back as the text "42", with no demand
    // that it be an object or an array.
    EXPECT_EQ(loadedStore()->validateArchive(std::string_view(number)).remoteContent, "42");

    // Building refuses text that does not parse and also a lone JSON string. Both raise
    // DecodingError and not SaveArchiveError, so expectArchiveError cannot be used here.
    EXPECT_THROW(exported(sampleJourney(), sampleCare(), std::string_view("{broken")), DecodingError);
    EXPECT_THROW(exported(sampleJourney(), sampleCare(), std::string_view("\"a text\"")), DecodingError);
}

TEST_F(SaveArchiveTest, ExportNeedsBothRecordsLoaded) {
    writeSave(SaveFile::journey, journeyText(sampleJourney()));
    // The version is text instead of a number, so the care file does not load and the store locks.
    // The journey beside it is sound, yet half a pair must not be exported.
    writeSave(SaveFile::care, "{\"version\": \"1\"}");
    auto store = loadedStore();
    ASSERT_TRUE(store->isLocked());
    expectArchiveError([&] { store->exportArchive("1.0", std::nullopt); }, SaveArchiveError::unavailable());
    expectArchiveError([&] { store->exportArchive(root() / "out.json", "1.0", std::nullopt); },
                       SaveArchiveError::unavailable());
    EXPECT_FALSE(fs::exists(root() / "out.json"));
}

TEST_F(SaveArchiveTest, ExportNeverWritesOverTheStoresOwnFiles) {
    writeSave(SaveFile::journey, journeyText(sampleJourney()));
    writeSave(SaveFile::care, careText(sampleCare()));
    auto store = loadedStore();
    // A migration backup that really exists is on the protected list, next to names that merely
    // follow the pattern.
    writeFile(backupsFolder() / "journey.json.v9.2025-01-01T00-00-00Z.X.migration.json", "old");
    fs::create_directory_symlink(folder(), root() / "link to saves");
    fs::create_symlink(folder() / "journey.json", root() / "innocent.json");
    // This link points at a file that does not exist. Exporting through it would create
    // elsewhere.json, and the check after the loop makes sure that did not happen.
    fs::create_symlink(root() / "elsewhere.json", backupsFolder() / "care.json.v1.fake");

    // Several of these files do not exist, so protection has to go by folder and name pattern and
    // not by what is on disk. The paths through links, "." and ".." show that the destination is
    // resolved first: comparing the path as written would miss them. Work files of an import,
    // pending or rollback, are covered whatever identifier they carry.
    const std::vector<fs::path> protectedPlaces{
        folder() / "journey.json",
        folder() / "care.json",
        backupsFolder() / "care.json",
        backupsFolder() / "journey.json",
        backupsFolder() / "journey.json.v9.2025-01-01T00-00-00Z.X.migration.json",
        backupsFolder() / "journey.json.vanything",
        folder() / ".roam-import-1234-care.json.pending",
        folder() / ".roam-import-ABCD-journey.json.rollback",
        root() / "link to saves" / "journey.json",
        root() / "link to saves" / "backups" / "care.json.v1.x.json",
        root() / "link to saves" / ".." / "data" / "care.json",
        folder() / "." / "journey.json",
        root() / "innocent.json",
        backupsFolder() / "care.json.v1.fake",
    };
    const auto before = readSave(SaveFile::journey);
    for (const fs::path& place : protectedPlaces) {
        SCOPED_TRACE(place.string());
        expectArchiveError([&] { store->exportArchive(place, "1.0", std::nullopt); },
                           SaveArchiveError::protectedDestination());
    }
    EXPECT_EQ(readSave(SaveFile::journey), before);
    EXPECT_FALSE(fs::exists(root() / "elsewhere.json"));

    // The folders themselves are not off limits. A name that merely resembles a save file, such as
    // journey-copy.json, may be written right beside the real ones.
    for (const fs::path& allowed : {folder() / "journey-copy.json", folder() / "roam-save-2025-03-04.json",
                                    backupsFolder() / "notes.json", root() / "export.json"}) {
        SCOPED_TRACE(allowed.string());
        store->exportArchive(allowed, "1.0", std::nullopt);
        EXPECT_EQ(store->validateArchive(allowed).journey, sampleJourney());
        // An export holds the same personal records as the save files and gets the same owner-only
        // mode.
        EXPECT_EQ(modeOf(allowed), 0600u);
    }
}

TEST_F(SaveArchiveTest, ExportReplacesALinkInsteadOfWritingThroughIt) {
    writeSave(SaveFile::journey, journeyText(sampleJourney()));
    writeSave(SaveFile::care, careText(sampleCare()));
    auto store = loadedStore();
    writeFile(root() / "target.txt", "keep me");
    fs::create_symlink(root() / "target.txt", root() / "export.json");
    // The link itself gives way to a regular file. Writing through it would have overwritten
    // target.txt.
    store->exportArchive(root() / "export.json", "1.0", std::nullopt);
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(root() / "export.json")));
    EXPECT_EQ(readFile(root() / "target.txt"), "keep me");

    // The missing parent folder is not created for the caller; the export fails instead.
    expectArchiveError(
        [&] { store->exportArchive(root() / "missing folder" / "a.json", "1.0", std::nullopt); },
        SaveArchiveError::writeFailed());
}

TEST_F(SaveArchiveTest, ImportIntoAnEmptyFolderCreatesBothFilesAndNothingElse) {
    const std::string bytes = exported();
    auto store = loadedStore();
    const ValidatedSaveArchive archive = store->validateArchive(std::string_view(bytes));
    std::vector<Op> steps;
    store->archiveOperation = [&](const Op& op) { steps.push_back(op); };
    store->importArchive(archive);

    // With nothing to replace there is no backup to make, so no backups folder appears, and no
    // pending or rollback file is left over.
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"care.json", "journey.json"}));
    EXPECT_EQ(readSave(SaveFile::journey), archive.journeyData);
    EXPECT_EQ(modeOf(folder() / "journey.json"), 0600u);
    EXPECT_EQ(modeOf(folder() / "care.json"), 0600u);
    EXPECT_FALSE(store->isLocked());
    EXPECT_EQ(store->journey().record()->travelFund, 77);
    EXPECT_EQ(store->care().record()->petName, "Imported");
    // Both files are staged before either is replaced, so a failure while writing the new content
    // comes before the live files are touched. Backup steps are absent because neither file
    // existed.
    EXPECT_EQ(steps, (std::vector<Op>{{Op::Kind::stage, SaveFile::journey},
                                      {Op::Kind::stage, SaveFile::care},
                                      {Op::Kind::replace, SaveFile::journey},
                                      {Op::Kind::replace, SaveFile::care}}));
}

TEST_F(SaveArchiveTest, ImportKeepsTheReplacedFilesAsImportBackups) {
    writeSave(SaveFile::journey, journeyText(sampleJourney(1)));
    writeSave(SaveFile::care, "[]");
    auto store = loadedStore();
    // The corrupted care file is restarted to leave a pending restart in the store, which the
    // import is expected to clear.
    store->restart(SaveFile::care);
    writeSave(SaveFile::care, careText(sampleCare("Before")));  // present again, as a file left by hand
    ASSERT_FALSE(store->pendingRestarts().empty());

    CareState crowded = sampleCare("Imported");
    crowded.souvenirs.push_back(CareState::Souvenir{"a", std::nullopt, std::nullopt, false, std::nullopt});
    // The same souvenir stands in two places. Cleaning keeps the first placement, on the
    // windowsill, and drops the one on the shelf.
    crowded.roomPlacements = std::vector<CareState::RoomPlacement>{{"windowsill", "a"}, {"shelf", "a"}};
    const ValidatedSaveArchive archive =
        store->validateArchive(std::string_view(exported(sampleJourney(2), crowded)));
    std::vector<Op> steps;
    store->archiveOperation = [&](const Op& op) { steps.push_back(op); };
    store->importArchive(archive);

    // Two files with three steps each: both staged, then both backed up, then both replaced. The
    // backups come at positions 2 and 3.
    EXPECT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[2], (Op{Op::Kind::backup, SaveFile::journey}));
    EXPECT_EQ(steps[3], (Op{Op::Kind::backup, SaveFile::care}));
    EXPECT_TRUE(store->pendingRestarts().empty());
    EXPECT_EQ(store->journey().record()->travelFund, 2);
    // The care record is cleaned before it is written.
    EXPECT_EQ(store->care().record()->roomPlacements,
              (std::vector<CareState::RoomPlacement>{{"windowsill", "a"}}));
    std::vector<std::string> imports;
    for (const auto& name : backupNames()) {
        // The damaged care file from the start of the test may have left a backup of another kind,
        // so only the import copies are counted.
        if (name.ends_with(".import.json")) {
            imports.push_back(name);
        }
    }
    ASSERT_EQ(imports.size(), 2u);
    // The positions count on the names coming in alphabetical order, with care before journey. The
    // 1 and the 9 are the versions of the replaced files.
    EXPECT_TRUE(backupNameMatches(imports[0], "care.json", "1", "2025-03-04T05-06-07Z", "import"));
    EXPECT_TRUE(backupNameMatches(imports[1], "journey.json", "9", "2025-03-04T05-06-07Z", "import"));
    // The copy holds what was on disk when the import ran, which is the file written after the
    // load and not the earlier "[]".
    EXPECT_EQ(decodeJsonText<CareState>(readFile(backupsFolder() / imports[0])).petName, "Before");
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"backups", "care.json", "journey.json"}));
}

TEST_F(SaveArchiveTest, ImportGoesAheadOverACorruptedFile) {
    writeSave(SaveFile::journey, "{\"version\": -1}");
    writeSave(SaveFile::care, careText(sampleCare()));
    auto store = loadedStore();
    ASSERT_EQ(store->journey().state(), JourneyStateKind::corrupted);
    // Taken after the load, which has already put aside a copy of the damaged journey. The import
    // must keep that copy and not add a second one for the same file.
    const auto corrupted = backupNames();
    store->importArchive(store->validateArchive(std::string_view(exported())));

    EXPECT_FALSE(store->isLocked());
    EXPECT_EQ(store->journey().record()->travelFund, 77);
    const auto after = backupNames();
    ASSERT_EQ(after.size(), 2u);  // the corrupted copy and the care file's import copy
    EXPECT_TRUE(std::find(after.begin(), after.end(), corrupted[0]) != after.end());
    EXPECT_EQ(std::count_if(after.begin(), after.end(),
                            [](const std::string& name) { return name.starts_with("care.json.v1."); }),
              1);
}

TEST_F(SaveArchiveTest, ImportNeverReplacesANewerFileNorTakesARecordOfAnotherVersion) {
    const std::string bytes = exported();
    Json careTwo = Json(sampleCare());
    careTwo["version"] = 2;
    writeSave(SaveFile::journey, journeyText(sampleJourney(1)));
    writeSave(SaveFile::care, dumpJson(careTwo));
    auto store = loadedStore();
    const ValidatedSaveArchive archive = store->validateArchive(std::string_view(bytes));
    // The archive itself is valid; it is the care file on disk, written at version 2, that stops
    // the import. The refusal comes before any work file or backup is made, as the folder listing
    // below shows.
    expectArchiveError([&] { store->importArchive(archive); },
                       SaveArchiveError::newerSave(SaveFile::care, 2));
    EXPECT_EQ(readSave(SaveFile::care), dumpJson(careTwo));
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"care.json", "journey.json"}));

    // With the newer file gone and the store loaded again, the refusals below can only come from
    // the archive.
    fs::remove(folder() / "care.json");
    store->load();
    ValidatedSaveArchive newer = archive;
    // Changing the record after validation shows that the import checks the versions again and
    // does not rely on validateArchive having done so.
    newer.journey.version = 10;
    expectArchiveError([&] { store->importArchive(newer); },
                       SaveArchiveError::newerSave(SaveFile::journey, 10));
    ValidatedSaveArchive older = archive;
    older.care.version = 0;
    expectArchiveError([&] { store->importArchive(older); }, SaveArchiveError::invalidSave(SaveFile::care));
    EXPECT_EQ(decodeJsonText<JourneyState>(readSave(SaveFile::journey)).travelFund, 1);
}

// A failure at any step puts back exactly what was there, and leaves no work file behind.
TEST_F(SaveArchiveTest, FailureAtAnyStepRollsBackToTheFilesBefore) {
    // The order matters: it is the order in which an import runs its steps, and the expectations
    // at the end of the loop are worked out from the position in this list.
    const std::array steps{
        Op{Op::Kind::stage, SaveFile::journey},   Op{Op::Kind::stage, SaveFile::care},
        Op{Op::Kind::backup, SaveFile::journey},  Op{Op::Kind::backup, SaveFile::care},
        Op{Op::Kind::replace, SaveFile::journey}, Op{Op::Kind::replace, SaveFile::care},
    };
    const std::string bytes = exported();
    for (std::size_t failing = 0; failing < steps.size(); ++failing) {
        SCOPED_TRACE(failing);
        // Each failing step gets a folder and a store of its own, so what one rollback leaves
        // behind cannot hide a fault in the next.
        const fs::path directory = root() / ("at step " + std::to_string(failing));
        // Both files have to exist beforehand, or the import would have no backup steps and two of
        // the six failures would never happen.
        writeFile(directory / "journey.json", journeyText(sampleJourney(1)));
        writeFile(directory / "care.json", careText(sampleCare("Before")));
        auto store = makeStoreAt(directory);
        store->load();
        const auto journeyBefore = store->journey();
        const ValidatedSaveArchive archive = store->validateArchive(std::string_view(bytes));
        store->archiveOperation = [&](const Op& op) {
            if (op == steps[failing]) {
                throw std::runtime_error("the disk is full");
            }
        };
        // The hook throws a plain runtime_error, and the import has to roll back and report it as
        // writeFailed instead of letting it through.
        expectArchiveError([&] { store->importArchive(archive); }, SaveArchiveError::writeFailed());

        EXPECT_EQ(readFile(directory / "journey.json"), journeyText(sampleJourney(1)));
        EXPECT_EQ(readFile(directory / "care.json"), careText(sampleCare("Before")));
        EXPECT_EQ(store->journey(), journeyBefore);
        EXPECT_FALSE(store->isLocked());
        std::vector<std::string> left;
        std::size_t imports = 0;
        for (const auto& entry : fs::directory_iterator(directory)) {
            left.push_back(entry.path().filename().string());
        }
        if (fs::exists(directory / "backups")) {
            for (const auto& entry : fs::directory_iterator(directory / "backups")) {
                imports += entry.path().filename().string().ends_with(".import.json") ? 1 : 0;
            }
        }
        std::sort(left.begin(), left.end());
        const std::vector<std::string> withBackups{"backups", "care.json", "journey.json"};
        const std::vector<std::string> withoutBackups{"care.json", "journey.json"};
        // The hook runs before the step it names. Failing at 2, the journey's backup, therefore
        // stops before the backups folder is made, while failing at 3 comes after the journey's
        // copy was written.
        EXPECT_EQ(left, failing > 2 ? withBackups : withoutBackups);
        // The import copies made before the failure stay.
        EXPECT_EQ(imports, failing <= 2 ? 0u : failing == 3 ? 1u : 2u);
    }
}

TEST_F(SaveArchiveTest, FailureAfterTheJourneyWasSwappedInMovesItBack) {
    writeSave(SaveFile::journey, journeyText(sampleJourney(1)));
    fs::create_directories(folder());
    auto store = loadedStore();
    ASSERT_EQ(store->care().state(), SaveLoadResult<CareState>::State::loaded);  // made from the journey
    const std::string careBefore = readSave(SaveFile::care);
    const ValidatedSaveArchive archive = store->validateArchive(std::string_view(exported()));
    store->archiveOperation = [&](const Op& op) {
        if (op == Op{Op::Kind::replace, SaveFile::care}) {
            // Checked in the middle of the import: the new journey is already in place while care
            // is still to come. This proves that the rollback below undoes a real swap.
            EXPECT_EQ(decodeJsonText<JourneyState>(readSave(SaveFile::journey)).travelFund, 77);
            throw std::runtime_error("power cut");
        }
    };
    expectArchiveError([&] { store->importArchive(archive); }, SaveArchiveError::writeFailed());
    EXPECT_EQ(readSave(SaveFile::journey), journeyText(sampleJourney(1)));
    EXPECT_EQ(readSave(SaveFile::care), careBefore);
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"backups", "care.json", "journey.json"}));
    // The rollback restores the live files but does not delete the two copies made in the backup
    // steps.
    EXPECT_EQ(backupNames().size(), 2u);
}

TEST_F(SaveArchiveTest, FileThatDidNotExistIsRemovedAgainOnRollback) {
    auto store = loadedStore();
    const ValidatedSaveArchive archive = store->validateArchive(std::string_view(exported()));
    store->archiveOperation = [](const Op& op) {
        // By this step the new journey has been put in a folder that had none. There is no old
        // file to move back, so rolling back means deleting the new one.
        if (op.kind == Op::Kind::replace && op.file == SaveFile::care) {
            throw std::runtime_error("no");
        }
    };
    expectArchiveError([&] { store->importArchive(archive); }, SaveArchiveError::writeFailed());
    EXPECT_TRUE(folderNames().empty());
    EXPECT_EQ(store->journey().state(), JourneyStateKind::missing);
}

TEST_F(SaveArchiveTest, FailedRollbackLocksTheStoreAndKeepsTheRollbackCopies) {
    writeSave(SaveFile::journey, journeyText(sampleJourney(1)));
    writeSave(SaveFile::care, careText(sampleCare("Before")));
    auto store = loadedStore();
    const ValidatedSaveArchive archive = store->validateArchive(std::string_view(exported()));
    store->archiveOperation = [&](const Op& op) {
        if (op == Op{Op::Kind::replace, SaveFile::care}) {
            // Something takes the journey's rollback copy's place: renaming it back must fail.
            for (const auto& entry : fs::directory_iterator(folder())) {
                const std::string name = entry.path().filename().string();
                if (name.ends_with("-journey.json.rollback")) {
                    fs::remove(entry.path());
                    // A directory with something in it now has the rollback copy's name, and a
                    // rename cannot put a directory where a regular file stands.
                    fs::create_directories(entry.path() / "in the way");
                }
            }
            throw std::runtime_error("no");
        }
    };
    // A rollback that fails is reported as recoveryRequired and not as writeFailed, since the
    // files on disk may no longer match the ones from before.
    expectArchiveError([&] { store->importArchive(archive); }, SaveArchiveError::recoveryRequired());
    EXPECT_TRUE(store->isLocked());
    EXPECT_EQ(*store->journey().reason(), "The save import needs recovery from its backups.");
    EXPECT_EQ(*store->care().reason(), "The save import needs recovery from its backups.");
    // The lock keeps a later save from writing over files that recovery still has to sort out.
    EXPECT_THROW(store->save(sampleJourney()), SaveStoreError);
    std::size_t rollbacks = 0;
    std::size_t pending = 0;
    for (const auto& name : folderNames()) {
        rollbacks += name.ends_with(".rollback") ? 1 : 0;
        pending += name.ends_with(".pending") ? 1 : 0;
    }
    // The count goes by name, so the directory planted by the hook is one of the two. The staged
    // files are cleared away even though the rollback failed.
    EXPECT_EQ(rollbacks, 2u);
    EXPECT_EQ(pending, 0u);
    // The replaced files' import copies are what recovery restores from.
    const auto restorable = store->restorableBackups(SaveFile::journey);
    ASSERT_EQ(restorable.size(), 1u);
    EXPECT_EQ(decodeJsonText<JourneyState>(readFile(restorable[0].url)).travelFund, 1);
}

TEST_F(SaveArchiveTest, SuggestedNameIsTheDayInTheGivenCalendar) {
    // 20:00 UTC on 3 March is 04:00 on 4 March in Shanghai, eight hours ahead, so one instant
    // gives two different names.
    const Instant lateEvening = *SaveArchive::parseInternetDateTime("2025-03-03T20:00:00Z");
    EXPECT_EQ(SaveStore::suggestedArchiveFilename(lateEvening, Calendar::gregorian("UTC")),
              "roam-save-2025-03-03.json");
    EXPECT_EQ(SaveStore::suggestedArchiveFilename(lateEvening, Calendar::gregorian("Asia/Shanghai")),
              "roam-save-2025-03-04.json");
    // Instant counts from the start of 2001 in UTC and not from 1970, so zero gives the first day
    // of that year.
    EXPECT_EQ(SaveStore::suggestedArchiveFilename(Instant{0}, Calendar::gregorian("UTC")),
              "roam-save-2001-01-01.json");
}

}  // namespace
}  // namespace roam
