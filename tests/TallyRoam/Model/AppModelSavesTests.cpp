/*
 * Starts AppModel over real folders in many conditions and checks what it loads, locks, writes and
 * reports. Launch builds the model; helpers write saves, install content packs or make a folder
 * refuse writes. Saves are tried at once with persist, on a worker with persistInBackground, and
 * through change and changeOnceSaved, and the tests compare the model, the store and the files
 * after success and failure. Worker results reach the test through the event loop, so it has to
 * wait for the callback before judging the outcome. Content choice, the data folder's location,
 * archives and the return of freed heap are covered the same way.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "RoamCore/Records/Save/SaveErrors.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Scanning/RunLoopFixture.hpp"

#include <QTimer>

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// One start of the application. The folder belongs to the test, so several instances can be
// started over the same files, one after another or side by side. The defaults are declared before
// the model, which keeps a pointer to them and is destroyed first.
struct Launch {
    MemoryUserDefaults defaults;
    std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
    std::unique_ptr<AppModel> model;
    int lockChanges = 0;

    // The application's start over a real data folder and a real content folder.
    Launch(const fs::path& data, const fs::path& content = shippedContent(),
           std::optional<ContentReadAhead> contentAhead = std::nullopt) {
        ensureApplication();
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = data,
                                                             .contentReadAhead = std::move(contentAhead),
                                                             .now = fixedNow,
                                                             .onboardingSeed = 11,
                                                             .applicationContent = content,
                                                             .services = services});
        // Attached after construction, so a model that is already locked by its start has
        // lockChanges at 0. Only later locks and unlocks are counted, and the recorded service
        // calls likewise begin empty here.
        model->onLockChange = [this] { ++lockChanges; };
        services->calls.clear();
    }
};

TEST(AppModelSaves, NoSavesOpenTheFirstRunAndWriteNothing) {
    TemporaryFolder folder;
    const Launch app(folder.path() / "data");
    EXPECT_FALSE(app.model->isLocked());
    EXPECT_TRUE(app.model->recoveryIssues().empty());
    ASSERT_TRUE(app.model->onboarding().has_value());
    // The seed is the one given in Launch's options, which makes the first run repeatable from
    // test to test.
    EXPECT_EQ(app.model->onboarding()->seed, 11u);
    EXPECT_FALSE(app.model->state().has_value());
    EXPECT_FALSE(app.model->care().has_value());
    EXPECT_FALSE(app.model->persist());  // nothing is written while the first run is open
    EXPECT_FALSE(fs::exists(folder.path() / "data" / "journey.json"));
}

TEST(AppModelSaves, ASaveWritesAFileOnlyWhenItsContentChangedAndThenOnce) {
    TemporaryFolder folder;
    writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
    const fs::path journeyFile = folder.path() / "journey.json";
    const fs::path careFile = folder.path() / "care.json";
    {
        // A first start may add to saves written by hand and save them again. It runs in its own
        // block so that it is finished and destroyed before the file identities are taken;
        // otherwise its write would be mistaken for one made by the start under test.
        const Launch first(folder.path());  // settles what the written saves left to settle
        ASSERT_TRUE(first.model->state().has_value());
    }
    const std::uint64_t journeyBefore = fileIdentity(journeyFile);
    const std::uint64_t careBefore = fileIdentity(careFile);
    // Guards the comparisons that follow: two zeros would be equal without saying anything about a
    // file.
    ASSERT_NE(journeyBefore, 0u);

    const Launch app(folder.path());
    // Lets work that the start queued on the event loop run first, so that a late write would show
    // up in the comparison below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(app.model->persist());
    EXPECT_EQ(fileIdentity(journeyFile), journeyBefore)
        << "a start and a save of what was loaded write nothing";
    EXPECT_EQ(fileIdentity(careFile), careBefore);

    // Only the journey changes, by one unit of fuel. The two files are judged separately:
    // journey.json must get a new identity, care.json must keep its own.
    JourneyState changed = *app.model->state();
    changed.legFuel += 1;
    app.model->setState(changed);
    EXPECT_TRUE(app.model->persist());
    const std::uint64_t written = fileIdentity(journeyFile);
    EXPECT_NE(written, journeyBefore);
    EXPECT_EQ(fileIdentity(careFile), careBefore) << "the pet's record did not change";
    EXPECT_TRUE(app.model->persist());
    EXPECT_EQ(fileIdentity(journeyFile), written) << "the same journey again is not written again";

    const Launch next(folder.path());
    EXPECT_EQ(next.model->state()->legFuel, changed.legFuel);
    EXPECT_EQ(fileIdentity(journeyFile), written);
}

// A long journey is hundreds of megabytes in memory: the model and the save store hold the same one,
// never a copy each, from the start's load and after every kind of save.
TEST(AppModelSaves, TheModelAndTheSaveStoreHoldOneJourneyNotTwo) {
    TemporaryFolder folder;
    writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
    const Launch app(folder.path());
    // Compares addresses, not contents. Two equal journeys in separate memory would fail here,
    // which is the point, as equality alone could not reveal a second copy.
    const auto shared = [&] { return app.model->store().journey().record() == &*app.model->state(); };
    ASSERT_TRUE(app.model->state().has_value());
    EXPECT_TRUE(shared()) << "after the start";

    JourneyState changed = *app.model->state();
    changed.legFuel += 1;
    app.model->setState(changed);
    ASSERT_TRUE(app.model->persist());
    EXPECT_TRUE(shared()) << "after a save at once";

    // The fuel goes up again before each kind of save. An unchanged journey would not be written,
    // and the check would then only repeat the result of the step before.
    changed.legFuel += 1;
    app.model->setState(changed);
    std::optional<bool> written;
    ASSERT_TRUE(app.model->persistInBackground([&](bool ok) { written = ok; }));
    // The callback is delivered while waitUntil runs the event loop. The store's journey is looked
    // at only after that, when the outcome of the worker's write has been taken over.
    ASSERT_TRUE(waitUntil([&] { return written.has_value(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(shared()) << "after a save on the worker";

    changed.legFuel += 1;
    ASSERT_TRUE(app.model->changeOnceSaved({.state = changed}));
    EXPECT_TRUE(shared()) << "after a change taken once saved";
    EXPECT_EQ(readSaves(folder.path()).journey->legFuel, changed.legFuel);
}

// A change taken once saved is compared with the journey the store holds, which is most often the
// model's own too; when the model holds another (changed since the last save), the change must still
// be told from the model's journey, not only from the store's.
TEST(AppModelSaves, AChangeTakenOnceSavedIsNoticedAgainstTheModelsJourneyWhateverTheStoreHolds) {
    // Says which journey is handed to changeOnceSaved: the one in the store, the one the model
    // holds at the moment, or one that neither of them has.
    enum class Change { stored, heldOwn, other };
    struct Case {
        const char* name;
        bool modelAheadOfStore;  // the model's journey changed since the store's was written
        Change change;
        int stateChanges;
        bool written;
    };
    // The expected signal and the expected write are independent. Take a stored fuel of 5. With
    // the model at 6, a change to 5 alters the model but not the file, so one signal and no write.
    // A change to 6 alters the file but not the model, so a write and no signal. Looking at only
    // one side would get one of these wrong.
    for (const Case& c : {
             Case{"a new journey over the stored one", false, Change::other, 1, true},
             Case{"the stored journey again", false, Change::stored, 0, false},
             Case{"back to the stored journey from a changed one", true, Change::stored, 1, false},
             Case{"the changed journey, now saved", true, Change::heldOwn, 0, true},
             Case{"a new journey over a changed one", true, Change::other, 1, true},
         }) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        writeSaves(folder.path(), journeyFrom("kyoto"), petRecord("pigeon"));
        const Launch app(folder.path());
        // Settles anything the start left unsaved, so that model and store agree before the case
        // sets them apart.
        ASSERT_TRUE(app.model->persist());
        const JourneyState stored = *app.model->state();
        JourneyState held = stored;
        if (c.modelAheadOfStore) {
            held.legFuel += 1;
            app.model->setState(held);
        }
        // When the model is not ahead, held equals stored and the new journey has 10 more fuel
        // than the file. When it is ahead, the new journey has 11 more than the file and 10 more
        // than the model, so it differs from both.
        JourneyState changed = c.change == Change::stored ? stored : held;
        if (c.change == Change::other)
            changed.legFuel += 10;
        // Taken after the model may have been moved ahead. setState alone does not save, so this
        // is still the identity of the stored journey.
        const std::uint64_t fileBefore = fileIdentity(folder.path() / "journey.json");
        int stateChanges = 0;
        QObject::connect(app.model.get(), &AppModel::stateChanged, [&] { ++stateChanges; });

        ASSERT_TRUE(app.model->changeOnceSaved({.state = changed}));
        EXPECT_EQ(*app.model->state(), changed);
        EXPECT_EQ(stateChanges, c.stateChanges);
        EXPECT_EQ(fileIdentity(folder.path() / "journey.json") != fileBefore, c.written);
        EXPECT_EQ(readSaves(folder.path()).journey->legFuel, changed.legFuel);
    }
}

TEST(AppModelSaves, AJourneyWithoutAPetGetsThePetRecordMadeFromTheJourney) {
    TemporaryFolder folder;
    const JourneyState journey = journeyFrom("kyoto");
    writeSaves(folder.path(), journey, std::nullopt);
    ASSERT_FALSE(fs::exists(folder.path() / "care.json"));

    const Launch app(folder.path());
    EXPECT_FALSE(app.model->isLocked());
    EXPECT_FALSE(app.model->onboarding().has_value());
    ASSERT_TRUE(app.model->state().has_value());
    // The journey has to come through unchanged; making up the pet's record must not alter it. The
    // record itself is written by the start, as no save is asked for in this test.
    EXPECT_EQ(*app.model->state(), journey);
    ASSERT_TRUE(app.model->care().has_value());
    EXPECT_EQ(app.model->care()->species, journey.pet);
    EXPECT_TRUE(fs::exists(folder.path() / "care.json"));
}

TEST(AppModelSaves, APetWithoutAJourneyStartsANewJourneyFromShanghaiWithThatPet) {
    TemporaryFolder folder;
    writeSaves(folder.path(), std::nullopt, petRecord("snail"));

    Launch app(folder.path());
    EXPECT_FALSE(app.model->isLocked());
    ASSERT_TRUE(app.model->state().has_value());
    EXPECT_EQ(app.model->state()->homeCityId, "shanghai");
    EXPECT_EQ(app.model->state()->pet, PetID{"snail"});
    EXPECT_EQ(app.model->care()->petName, "Mochi");
    // Settling the letters at start opens the new journey's bookkeeping, which is saved, privately.
    const Json stored = Json::parse(fileBytes(folder.path() / "journey.json"));
    // The file is read before persist is called, so the seed and the mail date found in it were
    // put there by the start.
    EXPECT_EQ(stored.at("seed").get<std::uint32_t>(), app.model->state()->seed);
    EXPECT_EQ(stored.at("weeklyMailEligibleFrom").get<std::string>(), "2026-03-14");
    EXPECT_TRUE(app.model->persist());
    EXPECT_EQ(modeOf(folder.path() / "journey.json"), 0600u);
    EXPECT_EQ(modeOf(folder.path()), 0700u);
    // Launch cleared the record after the start, so the single widget refresh belongs to the
    // persist just above.
    EXPECT_EQ(app.services->calls, std::vector<std::string>{"widget"});
}

// One journey file that cannot be used: its bytes and the problem the model must report for them.
struct UnusableSave {
    const char* name;
    std::string bytes;
    SaveRecoveryIssue::Problem problem;
};

// A damaged or too-new journey locks the model with its issue; nothing overwrites what was there.
TEST(AppModelSaves, AnUnusableJourneyLocksTheModelAndIsNeverOverwritten) {
    // A complete, well-formed journey in which only the version is raised beyond the current one.
    // The refusal is therefore due to the version and not to damage.
    Json tooNew = journeyFrom("kyoto");
    tooNew["version"] = JourneyState::currentVersion + 5;
    const std::vector<UnusableSave> cases = {
        {"damaged", "{\"version\": 9, \"seed\": ", SaveRecoveryIssue::Problem::corrupted},
        {"too new", dumpJson(tooNew), SaveRecoveryIssue::Problem::tooNew},
    };
    for (const UnusableSave& test : cases) {
        TemporaryFolder folder;
        writeSaves(folder.path(), std::nullopt, petRecord("pigeon"));
        writeBytes(folder.path() / "journey.json", test.bytes);
        // The pet's record is good but must stay untouched too: while one file is unusable, the
        // lock covers both.
        const std::string careBefore = fileBytes(folder.path() / "care.json");

        Launch app(folder.path());
        EXPECT_TRUE(app.model->isLocked()) << test.name;
        EXPECT_FALSE(app.model->state().has_value()) << test.name;
        ASSERT_EQ(app.model->recoveryIssues().size(), 1u) << test.name;
        const SaveRecoveryIssue& issue = app.model->recoveryIssues().front();
        EXPECT_EQ(issue.file, SaveFile::journey) << test.name;
        EXPECT_EQ(issue.problem, test.problem) << test.name;
        if (test.problem == SaveRecoveryIssue::Problem::corrupted) {
            // moved aside whole, and the journey's name left free for nothing to write into
            EXPECT_EQ(fileBytes(issue.detail), test.bytes);
        } else {
            // A file that is too new is not moved aside. It keeps its name and its bytes, and the
            // issue carries the version that was found in it.
            EXPECT_EQ(issue.version, JourneyState::currentVersion + 5);
            EXPECT_TRUE(issue.backups.empty());
            EXPECT_EQ(fileBytes(folder.path() / "journey.json"), test.bytes);
        }
        // Tries to get a good journey written over the unusable one. persist has to refuse because
        // of the lock, whatever the model was handed.
        app.model->setState(journeyFrom("lisbon"));
        EXPECT_FALSE(app.model->persist()) << test.name;
        EXPECT_EQ(fileBytes(folder.path() / "care.json"), careBefore) << test.name;
        if (test.problem == SaveRecoveryIssue::Problem::tooNew)
            EXPECT_EQ(fileBytes(folder.path() / "journey.json"), test.bytes);
        else
            EXPECT_FALSE(fs::exists(folder.path() / "journey.json"));
    }
}

TEST(AppModelSaves, TwoDamagedFilesGiveTwoIssuesJourneyFirst) {
    TemporaryFolder folder;
    writeBytes(folder.path() / "journey.json", "not json");
    // An empty array is valid JSON but no pet record, so it counts as damaged just like text that
    // does not parse.
    writeBytes(folder.path() / "care.json", "[]");
    const Launch app(folder.path());
    ASSERT_EQ(app.model->recoveryIssues().size(), 2u);
    EXPECT_EQ(app.model->recoveryIssues()[0].file, SaveFile::journey);
    EXPECT_EQ(app.model->recoveryIssues()[1].file, SaveFile::care);
    EXPECT_FALSE(app.model->care().has_value());
}

TEST(AppModelSaves, RestartingADamagedJourneyResumesWithANewJourneyAndTheStoredPet) {
    TemporaryFolder folder;
    writeSaves(folder.path(), std::nullopt, petRecord("suitcase"));
    writeBytes(folder.path() / "journey.json", "{broken");
    Launch app(folder.path());
    ASSERT_TRUE(app.model->isLocked());
    // Read while still locked, because the restart has to raise it; work begun under the old
    // generation can then be told from work begun after the restart.
    const std::int64_t generation = app.model->backgroundGeneration();

    app.model->restartSave(SaveFile::journey);
    EXPECT_FALSE(app.model->isLocked());
    EXPECT_TRUE(app.model->recoveryIssues().empty());
    EXPECT_FALSE(app.model->recoveryError().has_value());
    ASSERT_TRUE(app.model->state().has_value());
    EXPECT_EQ(app.model->state()->homeCityId, "shanghai");
    EXPECT_EQ(app.model->state()->pet, PetID{"suitcase"});
    EXPECT_EQ(app.lockChanges, 1);
    EXPECT_GT(app.model->backgroundGeneration(), generation);
    EXPECT_TRUE(app.model->persist());
}

// An action to try on a locked model and the kind of error it must leave behind.
struct FailingRecovery {
    const char* name;
    std::function<void(AppModel&)> act;
    AppError::Kind kind;
};

// A recovery action that fails says so and leaves the model as locked as it was.
TEST(AppModelSaves, ARecoveryActionThatFailsSaysSo) {
    // The first action names the pet's file although only the journey is damaged, so there is
    // nothing to restart. The second names a backup that was never made in the data folder.
    const std::vector<FailingRecovery> cases = {
        {"restarting a file that is not damaged", [](AppModel& m) { m.restartSave(SaveFile::care); },
         AppError::Kind::restart},
        {"restoring a backup that is not there",
         [](AppModel& m) {
             m.restoreSave(SaveBackup{SaveFile::journey, m.dataDirectory() / "Backups" / "gone.json"});
         },
         AppError::Kind::restore},
    };
    for (const FailingRecovery& test : cases) {
        TemporaryFolder folder;
        writeSaves(folder.path(), std::nullopt, petRecord("pigeon"));
        writeBytes(folder.path() / "journey.json", "{broken");
        Launch app(folder.path());
        // Connected after the start, so it counts only what the action announces: one error must
        // give exactly one signal.
        int errors = 0;
        QObject::connect(app.model.get(), &AppModel::recoveryErrorChanged, [&] { ++errors; });

        test.act(*app.model);
        ASSERT_TRUE(app.model->recoveryError().has_value()) << test.name;
        EXPECT_EQ(app.model->recoveryError()->kind(), test.kind) << test.name;
        EXPECT_EQ(errors, 1) << test.name;
        EXPECT_TRUE(app.model->isLocked()) << test.name;
        EXPECT_EQ(app.model->recoveryIssues().size(), 1u) << test.name;
        EXPECT_EQ(app.lockChanges, 0) << test.name;
    }
}

// A way to make writes fail, paired with the step that undoes it. The undoing is needed within the
// test, since the same model must recover afterwards.
struct SaveFailure {
    const char* name;
    std::function<bool(HostileFolder&)> spoil;  // false: this kind of failure cannot be made here
    std::function<void(HostileFolder&)> mend;
};

TEST(AppModelSaves, ASaveThatFailsIsReportedAndLeavesBothFilesAsTheyWere) {
    const std::vector<SaveFailure> cases = {
        {"read-only folder",
         [](HostileFolder& f) {
             f.makeReadOnly();
             return true;
         },
         [](HostileFolder& f) { f.makeWritable(); }},
        {"full disk", [](HostileFolder& f) { return f.fill(); }, [](HostileFolder& f) { f.empty(); }},
    };
    // Each kind of failure is met twice, by a write at once and by one on the worker. Both routes
    // must end in the same lock, the same error and the same files.
    for (const auto& [test, background] : {std::pair(cases[0], false), std::pair(cases[1], false),
                                           std::pair(cases[0], true), std::pair(cases[1], true)}) {
        SCOPED_TRACE(background ? "written on the save worker" : "written at once");
        TemporaryFolder folder;
        const fs::path data = folder.path() / "data";
        HostileFolder hostile(data);
        if (!hostile.canFail())
            GTEST_SKIP() << "running as root without the right to mount a file system";
        // The saves are written and the model is started while the folder still works. Spoiling it
        // earlier would make the start fail and never reach the write being tested.
        writeSaves(data, journeyFrom("kyoto"), petRecord("pigeon"));
        Launch app(data);
        ASSERT_FALSE(app.model->isLocked()) << test.name;
        const std::string journeyBefore = fileBytes(data / "journey.json");
        const std::string careBefore = fileBytes(data / "care.json");
        if (!test.spoil(hostile))
            continue;

        // Both records are changed, so both files would have to be written. A failure that let one
        // of them through would show up as a difference in that file's bytes.
        JourneyState moved = *app.model->state();
        moved.totalKm += 120;
        app.model->setState(moved);
        CareState renamed = *app.model->care();
        renamed.petName = "Pip";
        app.model->setCare(renamed);
        if (background) {
            std::optional<bool> written;
            ASSERT_TRUE(app.model->persistInBackground([&](bool ok) { written = ok; })) << test.name;
            ASSERT_TRUE(waitUntil([&] { return written.has_value(); }, std::chrono::seconds(60)))
                << test.name;
            EXPECT_FALSE(*written) << test.name;
        } else {
            EXPECT_FALSE(app.model->persist()) << test.name;
        }

        ASSERT_TRUE(app.model->lastError()) << test.name;
        // The error is held as an exception pointer, which has to be thrown again before its type
        // and kind can be read.
        try {
            std::rethrow_exception(app.model->lastError());
        } catch (const AppError& error) {
            EXPECT_EQ(error.kind(), AppError::Kind::save) << test.name;
        } catch (...) {
            ADD_FAILURE() << test.name << ": not a save error";
        }
        EXPECT_EQ(fileBytes(data / "journey.json"), journeyBefore) << test.name;
        EXPECT_EQ(fileBytes(data / "care.json"), careBefore) << test.name;
        // The store will not write again before the user decides, and the model shows what is on disk.
        EXPECT_TRUE(app.model->isLocked()) << test.name;
        EXPECT_EQ(app.model->care()->petName, "Mochi") << test.name;
        // The failed save locks once, and the retry below unlocks once, which brings the count to
        // 2.
        EXPECT_EQ(app.lockChanges, 1) << test.name;
        // Locking stops what writes on its own and refreshes the widget; the failed write itself did not.
        EXPECT_EQ(app.services->calls, (std::vector<std::string>{"stop run loop", "widget"})) << test.name;

        // Once the folder takes writes again, retrying brings the saved journey back.
        test.mend(hostile);
        // Retrying reads the files again. The moved journey and the new name were dropped when the
        // write failed, so what returns is the state from before them.
        app.model->retryRecovery();
        EXPECT_FALSE(app.model->isLocked()) << test.name;
        EXPECT_FALSE(app.model->lastError()) << test.name;
        EXPECT_EQ(app.lockChanges, 2) << test.name;
        EXPECT_TRUE(app.model->persist()) << test.name;
    }
}

TEST(AppModelSaves, AChangeIsTakenAtOnceAndAFailedWriteLeavesTheModelAsTheFilesAre) {
    // One outcome of a change to both records. written is what the callback reports for the two
    // files together; journeyKept says whether the new journey stays in the model. They differ
    // when the journey reaches the disk and the pet's record does not.
    struct Case {
        const char* name;
        bool readOnlyFolder;
        bool blockedPetRecord;  // a folder where "care.json" is: the journey goes through, the record not
        bool written;
        bool journeyKept;
    };
    for (const Case& c :
         {Case{"written", false, false, true, true}, Case{"read-only folder", true, false, false, false},
          Case{"pet's record cannot be replaced", false, true, false, true}}) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const fs::path data = folder.path() / "data";
        HostileFolder hostile(data);
        if (c.readOnlyFolder && !hostile.canFail())
            continue;  // running as root without the right to mount a file system
        writeSaves(data, journeyFrom("kyoto"), petRecord("pigeon"));
        Launch app(data);
        ASSERT_FALSE(app.model->isLocked());
        const JourneyState original = *app.model->state();
        const CareState originalCare = *app.model->care();
        if (c.readOnlyFolder)
            hostile.makeReadOnly();
        if (c.blockedPetRecord) {
            // A file cannot be renamed over a directory, and the folder inside keeps this one from
            // being removed as an empty one. Writing journey.json beside it is not hindered, so
            // exactly one of the two files fails.
            fs::remove(data / "care.json");
            fs::create_directories(data / "care.json" / "blocked");
        }

        JourneyState moved = original;
        moved.totalKm += 120;
        CareState renamed = originalCare;
        renamed.petName = "Pip";
        std::optional<bool> written;
        // Both records go in as one change. The two checks that follow run before the event loop
        // gets a turn, so they see the model as change left it, without any word from the worker.
        app.model->change({.state = moved, .care = renamed}, [&](bool ok) { written = ok; });
        // Taken at once; the disk follows.
        EXPECT_EQ(*app.model->state(), moved);
        EXPECT_EQ(app.model->care()->petName, "Pip");
        ASSERT_TRUE(waitUntil([&] { return written.has_value(); }, std::chrono::seconds(60)));

        EXPECT_EQ(*written, c.written);
        EXPECT_EQ(app.model->lastError() != nullptr, !c.written);
        // With the folder read-only, the 120 km are taken back. With only the pet's record blocked
        // they stay, because journey.json already has them, while the pet's name returns to the
        // old one.
        EXPECT_EQ(*app.model->state(), c.journeyKept ? moved : original);
        EXPECT_EQ(*app.model->care(), c.written ? renamed : originalCare);
        // Holds in each of the three cases: after success or failure, the model must agree with
        // the journey that a restart would read.
        EXPECT_EQ(*readSaves(data).journey, *app.model->state());
        // In the blocked case care.json is a directory, so there is no record to compare the
        // model's with.
        if (!c.blockedPetRecord) {
            EXPECT_EQ(*readSaves(data).care, *app.model->care());
        }
        if (c.readOnlyFolder)
            hostile.makeWritable();
    }
}

TEST(AppModelSaves, SavesWrittenOnTheWorkerLandInOrderAndTheLastOneIsOnDisk) {
    TemporaryFolder folder;
    const fs::path data = folder.path() / "data";
    writeSaves(data, journeyFrom("kyoto"), petRecord("pigeon"));
    Launch app(data);
    ASSERT_FALSE(app.model->isLocked());
    // Filled by the callbacks in the order they arrive, which is compared with the order in which
    // the saves were asked for.
    std::vector<std::pair<int, bool>> finished;
    for (int round = 1; round <= 12; ++round) {
        JourneyState moved = *app.model->state();
        // Every round changes both records, so none of the 12 saves can be passed over as
        // unchanged. Waiting for none of them lets writes queue up behind each other.
        moved.totalKm += 10;
        app.model->setState(moved);
        CareState renamed = *app.model->care();
        renamed.petName = "Pip " + std::to_string(round);
        app.model->setCare(renamed);
        ASSERT_TRUE(
            app.model->persistInBackground([&, round](bool ok) { finished.emplace_back(round, ok); }));
        // Halfway through, this adds one write on the main thread to the 12 on the worker, which
        // makes the 13 widget refreshes counted at the end.
        if (round == 6) {
            // A write at once waits for those before it, so it never races them and never goes first.
            EXPECT_TRUE(app.model->persist());
            EXPECT_EQ(readSaves(data).care->petName, "Pip 6");
        }
    }
    // The store read on the main thread waits for the writes in flight.
    EXPECT_EQ(app.model->store().care().record()->petName, "Pip 12");
    // Idle means that the writes are done, not that the callbacks have run. Those still need the
    // event loop, so the next line waits until all 12 have come in.
    EXPECT_TRUE(app.model->savesIdle());
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 12; }, std::chrono::seconds(60)));
    for (int round = 1; round <= 12; ++round)
        EXPECT_EQ(finished[round - 1], std::pair(round, true));
    const StoredSaves saved = readSaves(data);
    EXPECT_EQ(*saved.journey, *app.model->state());
    EXPECT_EQ(saved.care->petName, "Pip 12");
    EXPECT_FALSE(app.model->lastError());
    // The widget files follow each journey written.
    EXPECT_EQ(std::count(app.services->calls.begin(), app.services->calls.end(), "widget"), 13);
}

// A named change to make to an installed pack. An empty function means that no pack is installed
// at all, which is different from a function that does nothing and leaves a good pack.
struct ContentCase {
    const char* name;
    std::function<void(const fs::path& pack)> spoil;
};

void copyContent(const fs::path& to) {
    // The target folder is made first, so the recursive copy puts the content's entries straight
    // into it. The copy does not overwrite, so the target should not already hold any of these
    // files.
    fs::create_directories(to);
    fs::copy(shippedContent(), to, fs::copy_options::recursive);
}

// Leaves "shanghai" the one active city: the world's cities go, the written cities retire.
void retireAllButShanghai(const fs::path& content) {
    // Keeps each table's first line and drops the rows, so the file still has its header. For
    // "a\tb\n1\t2\n" the newline is at index 3 and the first 4 characters stay. Without a newline,
    // npos + 1 wraps to 0 and the file becomes empty.
    for (const char* table : {"world/cities.tsv", "world/city-tags.tsv"}) {
        const std::string rows = fileBytes(content / table);
        writeBytes(content / table, rows.substr(0, rows.find('\n') + 1));
    }
    // Cities with a file of their own are marked retired instead of deleted, so the pack stays
    // complete and differs only in how many cities are active.
    for (const auto& entry : fs::directory_iterator(content / "cities")) {
        if (entry.path().stem() == "shanghai")
            continue;
        Json city = parseJson(fileBytes(entry.path()));
        city["status"] = "retired";
        writeBytes(entry.path(), dumpJson(city));
    }
}

// Builds a full pack in the folder that current.json points to, then spoils it. The order matters:
// spoiling comes last, so nothing written here can repair what the function broke. The folder name
// and both packVersion values have to agree on 2.
void installPack(const fs::path& data, const std::function<void(const fs::path&)>& spoil) {
    const fs::path pack = data / "content" / "2";
    copyContent(pack);
    writeBytes(pack / "manifest.json", R"({"formatVersion": 1, "packVersion": 2, "minAppVersion": "0.1.0"})");
    writeBytes(data / "content" / "current.json", R"({"packVersion": 2})");
    spoil(pack);
}

TEST(AppModelContent, AnInstalledPackThatCannotServeGivesWayToTheApplicationsOwnContent) {
    const std::vector<ContentCase> cases = {
        {"the world reduced to one city", retireAllButShanghai},
        {"no themes", [](const fs::path& pack) { fs::remove_all(pack / "themes"); }},
        {"a catalog that does not load",
         [](const fs::path& pack) { writeBytes(pack / "countries.json", "{"); }},
    };
    // Falling back must be silent: the model reports no content failure and opens the first run,
    // with as many active cities as the shipped catalog.
    for (const ContentCase& test : cases) {
        TemporaryFolder folder;
        installPack(folder.path(), test.spoil);
        const Launch app(folder.path());
        EXPECT_FALSE(app.model->contentFailed()) << test.name;
        EXPECT_EQ(app.model->contentDirectory(), shippedContent()) << test.name;
        EXPECT_EQ(app.model->catalog()->active().size(), shippedCatalog().active().size()) << test.name;
        EXPECT_TRUE(app.model->onboarding().has_value()) << test.name;
    }
}

TEST(AppModelContent, AGoodInstalledPackIsTheContentInUse) {
    TemporaryFolder folder;
    installPack(folder.path(), [](const fs::path&) {});
    const Launch app(folder.path());
    EXPECT_FALSE(app.model->contentFailed());
    EXPECT_EQ(app.model->contentDirectory(), folder.path() / "content" / "2");
}

TEST(AppModelContent, ContentReadAheadForItsFolderIsTheContentAPlainStartWouldLoad) {
    const std::vector<ContentCase> cases = {
        {"no installed pack", {}},
        {"a good installed pack", [](const fs::path&) {}},
        {"an installed pack that cannot serve", retireAllButShanghai},
    };
    for (const ContentCase& test : cases) {
        TemporaryFolder folder;
        // Calling an empty std::function would throw, so the case without a pack skips the
        // installation.
        if (test.spoil)
            installPack(folder.path(), test.spoil);
        const Launch plain(folder.path());
        // Prepared for the same data folder, shipped content and application version as the plain
        // start, which is the condition for the model to accept it. Launch receives a copy, so
        // this object can still be asked for its catalog, and the equal generation shows that the
        // model did not load the files again.
        const ContentReadAhead ahead(folder.path(), shippedContent(), AppModel::appVersion());
        const Launch app(folder.path(), shippedContent(), ahead);
        EXPECT_EQ(app.model->contentDirectory(), plain.model->contentDirectory()) << test.name;
        EXPECT_EQ(app.model->contentFailed(), plain.model->contentFailed()) << test.name;
        ASSERT_TRUE(app.model->catalog().has_value()) << test.name;
        EXPECT_EQ(app.model->catalog()->active().size(), plain.model->catalog()->active().size()) << test.name;
        EXPECT_EQ(app.model->themes().has_value(), plain.model->themes().has_value()) << test.name;
        // The worker's catalog itself, not a second load of the same files.
        EXPECT_EQ(app.model->catalog()->generation(),
                  ahead.take(folder.path(), shippedContent())->catalog->generation())
            << test.name;
    }
}

TEST(AppModelContent, ContentReadAheadForAnotherFolderIsNotTaken) {
    TemporaryFolder folder;
    const fs::path withPack = folder.path() / "with-pack";
    installPack(withPack, [](const fs::path&) {});
    const ContentReadAhead ahead(withPack, shippedContent(), AppModel::appVersion());
    // The data folder has no pack, while the content read ahead comes from a folder that has one.
    // Taking it would show a pack that does not belong to these saves, so the model must load its
    // own, which the differing generation confirms.
    const Launch app(folder.path() / "data", shippedContent(), ahead);
    EXPECT_EQ(app.model->contentDirectory(), shippedContent());
    EXPECT_NE(app.model->catalog()->generation(), ahead.take(withPack, shippedContent())->catalog->generation());
}

// Content that loads but offers one active city: nowhere to travel to.
CityCatalog oneCityCatalog() {
    // Built in memory, without files. The city has to be marked active by hand, since the test
    // depends on a catalog with exactly one active city and not on an empty one.
    CityContent cities;
    City shanghai = City::placeholder("shanghai");
    shanghai.status = "active";
    shanghai.countryCode = "CN";
    shanghai.names = {{"en", "Shanghai"}, {"zh-Hans", "上海"}};
    cities.cities = {shanghai};
    return CityCatalog::build(std::move(cities), {});
}

TEST(AppModelContent, ContentWithOneActiveCityLocksWithOneIssueAndReadsNoSave) {
    TemporaryFolder folder;
    const fs::path data = folder.path() / "data";
    writeSaves(data, journeyFrom("kyoto"), petRecord("pigeon"));
    const std::string journeyBefore = fileBytes(data / "journey.json");
    const std::string careBefore = fileBytes(data / "care.json");

    ensureApplication();
    MemoryUserDefaults defaults;
    // Built without Launch, because catalog and themes are passed in directly here. Such content
    // is not replaced by the application's own, although that is given too, so the model has to
    // lock instead.
    AppModel model({.defaults = &defaults,
                    .directory = data,
                    .catalog = oneCityCatalog(),
                    .themes = shippedThemes(),
                    .now = fixedNow,
                    .applicationContent = shippedContent()});
    EXPECT_TRUE(model.contentFailed());
    EXPECT_TRUE(model.isLocked());
    EXPECT_FALSE(model.state().has_value());
    EXPECT_FALSE(model.care().has_value());
    ASSERT_EQ(model.recoveryIssues().size(), 1u);
    EXPECT_EQ(model.recoveryIssues()[0].problem, SaveRecoveryIssue::Problem::content);
    EXPECT_EQ(model.recoveryIssues()[0].file, SaveFile::journey);
    EXPECT_TRUE(model.recoveryIssues()[0].backups.empty());
    // No recovery action touches the saves of a model without content.
    model.retryRecovery();
    // The journey on disk is good, so a restart carried out here would destroy a usable save. The
    // byte comparison at the end proves that neither this nor the setState and persist after it
    // reached the files.
    model.restartSave(SaveFile::journey);
    model.setState(journeyFrom("kyoto"));
    EXPECT_TRUE(model.isLocked());
    EXPECT_FALSE(model.persist());
    EXPECT_EQ(fileBytes(data / "journey.json"), journeyBefore);
    EXPECT_EQ(fileBytes(data / "care.json"), careBefore);
}

// The environment is a plain map handed to the function, so the cases do not depend on the
// variables of the process that runs the tests.
struct DataFolderCase {
    std::map<std::string, std::string> environment;
    fs::path expected;
};

TEST(AppModelSaves, TheDataFolderIsTheOverrideElseTheUsersDataFolder) {
    // The override is used as it stands, with no folder name added: "/srv/roam" stays "/srv/roam"
    // even with XDG_DATA_HOME set. A relative XDG_DATA_HOME is passed over, and the path is then
    // made from HOME with ".local/share/TallyRoam" behind it.
    const std::vector<DataFolderCase> cases = {
        {{{"TALLY_ROAM_DATA_DIR", "/srv/roam"}, {"XDG_DATA_HOME", "/x"}}, "/srv/roam"},
        {{{"TALLY_ROAM_DATA_DIR", ""}, {"XDG_DATA_HOME", "/x"}}, "/x/TallyRoam"},
        {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/ann"}}, "/home/ann/.local/share/TallyRoam"},
        {{{"HOME", "/home/ann"}}, "/home/ann/.local/share/TallyRoam"},
    };
    for (const DataFolderCase& test : cases)
        EXPECT_EQ(AppModel::defaultDataDirectory(test.environment), test.expected) << test.expected;
}

}  // namespace
}  // namespace roam::app

namespace roam::app {
namespace {

TEST(AppModelArchive, AnExportedArchiveImportsIntoAnotherFolderAndAFailedExportSaysSo) {
    TemporaryFolder folder;
    const JourneyState journey = journeyFrom("kyoto");
    writeSaves(folder.path() / "a", journey, petRecord("snail"));
    Launch source(folder.path() / "a");
    source.model->exportSave(folder.path() / "a" / "journey.json");  // the store's own file is refused
    EXPECT_TRUE(source.model->archiveError());
    // An export that succeeds also clears the error left by the refused one, so archiveError
    // speaks of the latest attempt only.
    source.model->exportSave(folder.path() / "saves.tallyroam");
    EXPECT_FALSE(source.model->archiveError());

    writeSaves(folder.path() / "b", std::nullopt, petRecord("pigeon"));
    // The target starts locked by a damaged journey and owns a different pet. The import must
    // replace both records and lift the lock, which is why the snail is expected and lockChanges
    // is 1.
    writeBytes(folder.path() / "b" / "journey.json", "{broken");
    Launch target(folder.path() / "b");
    ASSERT_TRUE(target.model->isLocked());
    // The archive is checked by the store of the model that will import it. importSave takes only
    // the validated form, so this step cannot be left out.
    const ValidatedSaveArchive archive =
        target.model->store().validateArchive(folder.path() / "saves.tallyroam");
    EXPECT_TRUE(target.model->importSave(archive));
    EXPECT_FALSE(target.model->isLocked());
    EXPECT_EQ(*target.model->state(), journey);
    EXPECT_EQ(target.model->care()->species, PetID{"snail"});
    EXPECT_EQ(target.lockChanges, 1);
}

TEST(AppModelArchive, ADataFolderThatCannotBeMadeSaysSo) {
    TemporaryFolder folder;
    // A regular file stands where the data folder should be, so no directory can be created under
    // that name. The last check makes sure that the file was not removed to make room.
    writeBytes(folder.path() / "taken", "a file, not a folder");
    Launch app(folder.path() / "taken");
    EXPECT_FALSE(app.model->prepareDataFolder());
    EXPECT_TRUE(app.model->archiveError());
    EXPECT_TRUE(app.model->isLocked());  // the saves cannot be read from there either
    EXPECT_EQ(fileBytes(folder.path() / "taken"), "a file, not a folder");
}

}  // namespace
}  // namespace roam::app

namespace roam::app {
namespace {

using namespace testsupport;

TEST(AppModelArchive, ArchivedCityContentThatCannotBeTakenInStillImportsTheSaves) {
    TemporaryFolder folder;
    const JourneyState journey = journeyFrom("kyoto");
    writeSaves(folder.path() / "a", journey, petRecord("snail"));
    Launch source(folder.path() / "a");
    source.model->exportSave(folder.path() / "saves.tallyroam");
    ASSERT_FALSE(source.model->archiveError());

    writeSaves(folder.path() / "b", journeyFrom("lisbon"), petRecord("pigeon"));
    Launch target(folder.path() / "b");
    // Without a store for city content there would be nothing to refuse, and the checks on the
    // catalog would hold for the wrong reason.
    ASSERT_NE(target.model->remoteContentStore(), nullptr);
    ValidatedSaveArchive archive = target.model->store().validateArchive(folder.path() / "saves.tallyroam");
    // Replaced after validation, so the bad content is not caught by validateArchive and it is
    // importSave itself that has to cope with it.
    archive.remoteContent = "{ not city content";
    int catalogChanges = 0;
    QObject::connect(target.model.get(), &AppModel::catalogChanged, [&] { ++catalogChanges; });
    EXPECT_TRUE(target.model->importSave(archive));
    // The saves come from the archive, from Kyoto and no longer Lisbon, while the catalog stays as
    // it was and no archive error is raised. City content is an extra whose loss must not cost the
    // journey.
    EXPECT_EQ(target.model->state()->homeCityId, journey.homeCityId);
    EXPECT_EQ(catalogChanges, 0);
    EXPECT_FALSE(target.model->archiveError());
}

// A write of a long journey frees far more than stays in use: each one that went through starts the wait
// after which the freed heap goes back to the system; one that failed frees nothing to speak of.
TEST(AppModelSaves, AJourneyWrittenOnTheWorkerStartsTheReturnOfFreedHeap) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "a failed write" : "a write that went through");
        TemporaryFolder folder;
        const fs::path data = folder.path() / "data";
        HostileFolder hostile(data);
        if (fails && !hostile.canFail())
            GTEST_SKIP() << "running as root without the right to mount a file system";
        writeSaves(data, journeyFrom("kyoto"), petRecord("pigeon"));
        Launch app(data);
        ASSERT_FALSE(app.model->isLocked());
        // The timer is not exposed by the model, so it is looked up among its children by object
        // name. Renaming it in the model makes the assertion below fail.
        auto* wait = app.model->findChild<QTimer*>(QStringLiteral("freedMemoryReturn"));
        ASSERT_NE(wait, nullptr);
        // Saves left over from the start are finished first, because one landing later would start
        // the timer again and make a failed write look like one that went through.
        settleSaves(*app.model);
        // What the start freed has gone back by now; the wait is over.
        ASSERT_TRUE(waitUntil([&] { return !wait->isActive(); }, std::chrono::seconds(10)));
        // Only now, with the timer at rest, does the folder start to refuse writes. The timer's
        // state after the save can then come from that save alone.
        if (fails)
            hostile.makeReadOnly();
        JourneyState moved = *app.model->state();
        moved.totalKm += 120;
        app.model->setState(moved);
        std::optional<bool> written;
        ASSERT_TRUE(app.model->persistInBackground([&](bool ok) { written = ok; }));
        ASSERT_TRUE(waitUntil([&] { return written.has_value(); }, std::chrono::seconds(60)));
        EXPECT_EQ(*written, !fails);
        // Checked right after the callback, while the wait is still running. An active timer means
        // that the release is planned, not that it has happened.
        EXPECT_EQ(wait->isActive(), !fails);
        hostile.makeWritable();
    }
}

}  // namespace
}  // namespace roam::app
