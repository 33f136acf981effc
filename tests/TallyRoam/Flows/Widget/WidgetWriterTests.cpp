/*
 * Tests the journey widget: the WidgetSnapshot derived from the model, and the writer that stores
 * it with a portrait in the shared folder. journeyWidgetSnapshot gives the record without a
 * picture; writeWidgetSnapshot adds the portrait, writes if the record differs from the one last
 * written and reports whether something changed. refreshWidget wraps this, finds the folder
 * through the options, asks for a reload after a change and does not let file errors escape.
 * Several tests therefore call the same writer twice and look at what the second call does.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "RoamCore/Display/Save/WidgetSnapshot.hpp"
#include "RoamCore/Records/Journey/JourneyPhase.hpp"
#include "TallyRoam/Flows/Widget/WidgetFolder.hpp"
#include "TallyRoam/Flows/Widget/WidgetWriter.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Snapshot/SnapshotModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// A real model over a real data folder, and a shared widget folder in a group folder made beforehand.
struct WidgetLaunch {
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    fs::path group;
    fs::path widget;
    // The writer's option looks this up whenever it is called, so a test can set or clear it after
    // the writer exists.
    std::optional<std::string> override;
    std::unique_ptr<WidgetWriter> writer;

    // The saves are written before open because the model reads them while it is constructed; a
    // test that needs another phase passes its journey in here.
    explicit WidgetLaunch(std::optional<JourneyState> journey = journeyFrom("kyoto"),
                          std::optional<CareState> care = petRecord("snail")) {
        ensureApplication();
        group = folder.path() / "share" / std::string(WidgetSnapshot::groupIdentifier);
        widget = group / "Widget";
        fs::create_directories(group);
        writeSaves(folder.path() / "data", journey, care);
        open();
    }
    void open() {
        // The writer works on the model and so goes first. Clearing the model as well means the
        // old one is gone before the new one reads the folder.
        writer.reset();
        model.reset();
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = folder.path() / "data",
                                                             .now = fixedNow,
                                                             .applicationContent = shippedContent()});
        writer = std::make_unique<WidgetWriter>(
            *model, WidgetWriter::Options{.sharedDirectory = [this] { return std::optional(widget); },
                                          .dataDirectoryOverride = [this] { return override; }});
    }
    std::optional<WidgetSnapshot> onDisk() const { return WidgetSnapshot::load(widget); }
    // A reload request is a file in the widget folder, named by the prefix and the kind of widget.
    bool reloadRequested(std::string_view kind) const {
        return fs::exists(widget / (std::string(WidgetFolder::bridgePrefix) + std::string(kind)));
    }
    // Clears earlier requests, so that one found later must come from the next refresh. Removing a
    // file that is not there is no error.
    void forgetReloads() const {
        fs::remove(widget / "reload-journey");
        fs::remove(widget / "reload-postcard");
    }
};

std::string text(std::string_view key, std::string_view argument) { return L10n(Language::en)(key, argument); }

// Runs each phase with its own tally for the day and compares status, distance and progress with
// what the loaded journey says.
TEST(JourneyWidget, TheRecordFollowsThePhaseTheDayAndTheMail) {
    struct Case {
        const char* name;
        JourneyPhase phase;
        bool segments;
        std::optional<std::int64_t> tokens;
        std::int64_t fuel;
        std::string today;
    };
    // A million tokens make a kilometre, so 5,400,000 show as 5 km. A day without tokens can still
    // have fuel, where 123,000 show as 12 km.
    const Case cases[] = {
        {"home", JourneyPhase::home, false, 2'000'000, 0, "2 km"},
        {"staying", JourneyPhase::staying, false, 0, 0, "0 km"},
        {"outbound with segments", JourneyPhase::outbound, true, 5'400'000, 0, "5 km"},
        {"outbound direct", JourneyPhase::outbound, false, std::nullopt, 123'000, "12 km"},
        {"returning", JourneyPhase::returning, false, 0, 0, "0 km"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JourneyState journey = journeyFrom("kyoto");
        journey.phase = c.phase;
        // Without segments an outbound trip is measured by its current leg, which the direct case
        // needs.
        if (!c.segments)
            journey.outboundSegments.reset();
        // The tally is set for the journey's open day, the one the record reports as today.
        journey.days[journey.openDate].tokens = c.tokens;
        journey.days[journey.openDate].fuel = c.fuel;
        WidgetLaunch app(journey);
        const JourneyState& state = *app.model->state();
        const std::optional<WidgetSnapshot> snapshot = journeyWidgetSnapshot(*app.model);
        ASSERT_TRUE(snapshot.has_value());
        EXPECT_EQ(snapshot->language, "en");
        EXPECT_EQ(snapshot->petName, "Mochi");
        EXPECT_EQ(snapshot->day, state.openDate);
        EXPECT_EQ(snapshot->today, text("menu.today", c.today));
        // No identity: the key ends with the separator.
        EXPECT_EQ(snapshot->petKey, state.pet.rawValue + "-hatchling-");
        // The derived record has no portrait; the writer adds it when it writes.
        EXPECT_FALSE(snapshot->petPNG.has_value());
        const L10n l10n(Language::en);
        switch (c.phase) {
            case JourneyPhase::home:
                EXPECT_EQ(snapshot->status,
                          l10n("journey.status.home", l10n.cityName(shippedCatalog().city(state.homeCityId))));
                EXPECT_FALSE(snapshot->progress.has_value());
                break;
            case JourneyPhase::staying:
                EXPECT_FALSE(snapshot->progress.has_value());  // not 1
                break;
            case JourneyPhase::outbound:
                ASSERT_TRUE(snapshot->progress.has_value());
                // With segments the progress covers the whole outbound trip, otherwise just the
                // leg being travelled.
                EXPECT_EQ(*snapshot->progress, c.segments && state.outboundSegments ? state.outboundTripProgress()
                                                                                    : state.legProgress());
                break;
            default:
                // The returning case ends up here and is measured by its leg.
                EXPECT_EQ(snapshot->progress, state.legProgress());
        }
    }
}

// The key joins species, form and identity with dashes, so a change in one of them gives another
// key. The form follows from the number of companion days; sixty entries are enough to fix it,
// whatever their text.
TEST(JourneyWidget, ThePetKeyNamesSpeciesFormAndIdentity) {
    WidgetLaunch app;
    CareState care = *app.model->care();
    care.identity = "gourmet";
    for (int day = 0; day < 60; ++day)
        care.companionDays.push_back("day " + std::to_string(day));
    app.model->setCare(care);
    const std::string expected =
        app.model->state()->pet.rawValue + "-" +
        std::string(enumText(currentPetForm(static_cast<std::int64_t>(care.companionDays.size())))) + "-gourmet";
    EXPECT_EQ(journeyWidgetSnapshot(*app.model)->petKey, expected);
}

TEST(JourneyWidget, AWrittenFileIsReadBackStableAndRewrittenOnlyWhenTheRecordChanged) {
    WidgetLaunch app;
    ASSERT_TRUE(app.writer->writeWidgetSnapshot(app.widget, std::nullopt));
    const std::string first = fileBytes(app.widget / "snapshot.json");
    // The file is private to its owner, and so is the folder around it.
    EXPECT_EQ(modeOf(app.widget / "snapshot.json"), 0600u);
    EXPECT_EQ(modeOf(app.widget), 0700u);
    const std::optional<WidgetSnapshot> read = app.onDisk();
    ASSERT_TRUE(read.has_value());
    // What is read back equals what the writer remembers, so nothing is lost in the file, the
    // portrait included.
    EXPECT_EQ(*read, *app.writer->writtenWidgetSnapshot());
    ASSERT_TRUE(read->petPNG.has_value());
    EXPECT_EQ(app.writer->portraitsDrawn(), 1);

    // Nothing changed: the file is not touched (a marker written in its place stays).
    writeBytes(app.widget / "snapshot.json", "marker");
    EXPECT_FALSE(app.writer->writeWidgetSnapshot(app.widget, std::nullopt));
    EXPECT_EQ(fileBytes(app.widget / "snapshot.json"), "marker");

    // A new name only: rewritten with the same portrait, not drawn again.
    CareState care = *app.model->care();
    // The name is not part of what the portrait shows, so the picture is reused and the draw count
    // stays at one.
    care.petName = "Pebble";
    app.model->setCare(care);
    EXPECT_TRUE(app.writer->writeWidgetSnapshot(app.widget, std::nullopt));
    EXPECT_EQ(app.onDisk()->petName, "Pebble");
    EXPECT_EQ(app.onDisk()->petPNG, read->petPNG);
    EXPECT_EQ(app.writer->portraitsDrawn(), 1);

    // A fresh process with the same state writes the same bytes.
    care.petName = "Mochi";
    app.model->setCare(care);
    // A new writer remembers no earlier record or portrait, so it has to write and draw again.
    // Equal bytes show that the result depends on the state alone.
    app.writer = std::make_unique<WidgetWriter>(
        *app.model, WidgetWriter::Options{.sharedDirectory = [&] { return std::optional(app.widget); },
                                          .dataDirectoryOverride = [] { return std::optional<std::string>(); }});
    EXPECT_TRUE(app.writer->writeWidgetSnapshot(app.widget, std::nullopt));
    EXPECT_EQ(fileBytes(app.widget / "snapshot.json"), first);
}

TEST(JourneyWidget, RefreshAsksForAReloadOnlyAfterAChange) {
    WidgetLaunch app;
    app.writer->refreshWidget();
    EXPECT_TRUE(app.onDisk().has_value());
    EXPECT_TRUE(app.reloadRequested("journey"));
    // Without this the file from the first refresh would still be there and the last check could
    // not tell a new request from an old one.
    app.forgetReloads();
    app.writer->refreshWidget();
    EXPECT_FALSE(app.reloadRequested("journey"));
}

TEST(JourneyWidget, ALockedSaveRemovesTheFileOnceAndANewJourneyWritesItAnew) {
    WidgetLaunch app;
    app.writer->refreshWidget();
    ASSERT_TRUE(app.onDisk().has_value());
    writeBytes(app.folder.path() / "data" / "journey.json", "{ not a journey");
    // The reopen loads the broken journey and also brings a new writer, so the old record is
    // removed although this writer did not write it.
    app.open();
    ASSERT_TRUE(app.model->isLocked());
    app.forgetReloads();
    app.writer->refreshWidget();
    EXPECT_FALSE(fs::exists(app.widget / "snapshot.json"));
    // Removing the record is a change as well, so the widget is asked to reload.
    EXPECT_TRUE(app.reloadRequested("journey"));
    EXPECT_FALSE(app.writer->writeWidgetSnapshot(app.widget, std::nullopt));  // already gone
}

TEST(JourneyWidget, NothingIsWrittenWithTheDataFolderOverriddenInSnapshotModeOrWithoutTheFolder) {
    WidgetLaunch app;
    // An overridden data folder stops the writer before it even makes the widget folder.
    app.override = (app.folder.path() / "elsewhere").string();
    app.writer->refreshWidget();
    EXPECT_FALSE(fs::exists(app.widget));

    app.override.reset();
    // With no shared folder to write to, the call reports no change and makes nothing.
    EXPECT_FALSE(app.writer->writeWidgetSnapshot(std::nullopt, std::nullopt));
    EXPECT_FALSE(fs::exists(app.widget));

    const AppModel snapshotModel(snapshotModelOptions({.defaults = &app.defaults,
                                                       .directory = app.folder.path() / "data",
                                                       .now = fixedNow,
                                                       .applicationContent = shippedContent()}));
    // This writer has a folder and no override, so the snapshot model is the one thing left to
    // hold it back.
    WidgetWriter writer(snapshotModel, {.sharedDirectory = [&] { return std::optional(app.widget); },
                                        .dataDirectoryOverride = [] { return std::optional<std::string>(); }});
    writer.refreshWidget();
    EXPECT_FALSE(fs::exists(app.widget));
}

TEST(JourneyWidget, TheFirstWriteMakesTheSharedFolderNobodyMadeBeforeAndKeepsItPrivate) {
    WidgetLaunch app;
    // Unlike the fixture's group folder, nothing on this path exists yet, so the writer has to
    // make the group folder and the widget folder itself.
    const fs::path share = app.folder.path() / "fresh-share";
    const std::optional<fs::path> shared =
        WidgetSnapshot::locateSharedDirectory(share.string(), std::nullopt);
    ASSERT_TRUE(shared.has_value());
    WidgetWriter writer(*app.model, {.sharedDirectory = [&] { return shared; },
                                     .dataDirectoryOverride = [] { return std::optional<std::string>(); }});
    writer.refreshWidget();
    ASSERT_TRUE(WidgetSnapshot::load(*shared).has_value());
    // The mask keeps the nine permission bits, and both new folders have to be open to their owner
    // alone.
    EXPECT_EQ(modeOf(*shared) & 0777, 0700u);
    EXPECT_EQ(modeOf(shared->parent_path()) & 0777, 0700u);
    EXPECT_EQ(modeOf(*shared / std::string(WidgetSnapshot::fileName)) & 0777, 0600u);
}

// The link may stand at the widget folder or one level higher, at its group folder; both have to
// be noticed before something is written.
TEST(JourneyWidget, AWidgetFolderThatLinksOutOfTheDataIsNeverWrittenThrough) {
    for (const bool linkTheGroup : {false, true}) {
        SCOPED_TRACE(linkTheGroup ? "group folder linked" : "widget folder linked");
        WidgetLaunch app;
        const fs::path outside = app.folder.path() / "outside";
        fs::create_directories(outside);
        if (linkTheGroup) {
            // The constructor already made the group folder, and a link cannot be created over it.
            // The widget folder does not exist yet, so the other case needs no removal.
            fs::remove_all(app.group);
            fs::create_directory_symlink(outside, app.group);
        } else {
            fs::create_directory_symlink(outside, app.widget);
        }
        EXPECT_THROW(app.writer->writeWidgetSnapshot(app.widget, std::nullopt), fs::filesystem_error);
        app.writer->refreshWidget();  // logged, and the application goes on
        EXPECT_TRUE(fs::is_empty(outside));
        // After a failure no record counts as written, so a later refresh does not take the work
        // as done.
        EXPECT_FALSE(app.writer->writtenWidgetSnapshot().has_value());
    }
}

TEST(JourneyWidget, AReadOnlyWidgetFolderFailsAndTheNextRefreshTriesAgain) {
    WidgetLaunch app;
    fs::create_directories(app.widget);
    HostileFolder hostile(app.widget);
    // Where the folder cannot be made to refuse writes there is no failure to test, and the checks
    // below would not hold.
    if (!hostile.canFail())
        GTEST_SKIP() << "this folder cannot be made unwritable here";
    hostile.makeReadOnly();
    app.writer->refreshWidget();
    EXPECT_FALSE(app.writer->writtenWidgetSnapshot().has_value());
    hostile.makeWritable();
    // The state is the same as in the failed attempt. The write happens because that attempt left
    // no record to compare with.
    app.writer->refreshWidget();
    EXPECT_TRUE(app.onDisk().has_value());
}

}  // namespace
}  // namespace roam::app
