/*
 * Tests the postcard part of the widget folder: the record postcard.json, the picture files it
 * names and the request to reload. PostcardLaunch builds a real model and a WidgetWriter over
 * temporary folders; the tests add letters to the journey, run a pass and compare the files with
 * the loaded record. A pass called directly reports whether it changed something and lets file
 * errors through, while the refresh calls keep them in and leave a reload file after a change. The
 * writer remembers drawn pictures between passes, so some tests depend on using the same writer
 * twice.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Display/Letters/PostcardWidgetSnapshot.hpp"
#include "RoamCore/Records/Encounters/EncounterPhoto.hpp"
#include "TallyRoam/Flows/Widget/WidgetWriter.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <QImage>

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

const char* const cities[] = {"kyoto", "shanghai", "paris", "lyon", "london", "rome", "berlin", "madrid", "cairo", "lima"};

struct PostcardLaunch {
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    // The constructor makes the parent group folder but not this one, which is left to the writer.
    // The link test relies on that, as a link cannot be made where a folder exists.
    fs::path widget;
    std::unique_ptr<WidgetWriter> writer;

    PostcardLaunch() {
        ensureApplication();
        const fs::path group = folder.path() / "share" / std::string(WidgetSnapshot::groupIdentifier);
        widget = group / "Widget";
        fs::create_directories(group);
        writeSaves(folder.path() / "data", journeyFrom("kyoto"), petRecord("snail"));
        open();
    }
    void open() {
        // The writer works on the model, so it goes before the model is replaced. The new one
        // starts with an empty picture cache and no memory of earlier passes.
        writer.reset();
        model = std::make_unique<AppModel>(AppModel::Options{.defaults = &defaults,
                                                             .directory = folder.path() / "data",
                                                             .now = fixedNow,
                                                             .applicationContent = shippedContent()});
        writer = std::make_unique<WidgetWriter>(
            *model, WidgetWriter::Options{.sharedDirectory = [this] { return std::optional(widget); },
                                          .dataDirectoryOverride = [] { return std::optional<std::string>(); }});
    }
    // Letters delivered an hour apart before the model's now, each with a meeting in its own city.
    void addEncounters(int count) {
        JourneyState journey = *model->state();
        const std::int64_t first = journey.letters.empty() ? 1 : journey.letters.back().id + 1;
        for (int i = 0; i < count; ++i) {
            Letter letter;
            letter.id = first + i;
            letter.kind = Letter::Kind::postcard;
            // Gives the 10th to the 13th in turn: for i = 5 the remainder is 1 and the date is
            // 2026-03-11.
            letter.date = "2026-03-1" + std::to_string(i % 4);
            letter.pet = journey.pet;
            letter.cityId = cities[i % 10];
            // The first letter added is the newest. With ten letters they range from one hour to
            // ten hours before now, so list order and age run opposite ways.
            letter.deliverAt = fixedNow().advanced(-3600.0 * (1 + i));
            letter.encounter = EncounterPhoto::meeting(cities[i % 10], EncounterAppearance{.species = "snail", .stage = "teen"},
                                                       letter.date, EncounterAppearance{.species = "snail", .stage = "teen"}, 1);
            journey.letters.push_back(letter);
        }
        model->setState(journey);
    }
    // Draws a real picture into the photos folder and returns the new letter's id, so that a test
    // can pin it or take the file away again.
    std::int64_t addPlacePhoto(const std::string& file) {
        const fs::path photos = folder.path() / "data" / "photos";
        fs::create_directories(photos);
        QImage image(640, 400, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(QString::fromStdString((photos / file).string()), "PNG"));
        JourneyState journey = *model->state();
        Letter letter;
        letter.id = journey.letters.empty() ? 1 : journey.letters.back().id + 1;
        letter.kind = Letter::Kind::daily;
        // Deliberately no valid date, so a test can see that such text is shown as it stands.
        letter.date = "not-a-day";
        letter.pet = journey.pet;
        letter.cityId = "kyoto";
        letter.deliverAt = fixedNow().advanced(-60);
        letter.photoFile = file;
        journey.letters.push_back(letter);
        model->setState(journey);
        return letter.id;
    }
    // Lists just the names the snapshot accepts as pictures, so the record and other files are
    // left out. The widget folder has to exist. Sorting is needed because a directory is read in
    // no set order.
    std::vector<std::string> pictures() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(widget))
            if (PostcardWidgetSnapshot::isImageName(entry.path().filename().string()))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // True means the pass changed something in the folder, false that all was already as it should
    // be.
    bool write() { return writer->writePostcardWidgetSnapshot(widget, std::nullopt); }
};

// Sorted and without repeats, since two candidates may name the same picture, so the result
// compares directly with the list of files on disk.
std::vector<std::string> namedIn(const PostcardWidgetSnapshot& snapshot) {
    std::vector<std::string> names;
    for (const auto& candidate : snapshot.candidates)
        names.push_back(candidate.imageName);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

TEST(PostcardWidget, TenPicturesOfferSevenInRankingOrderAndTheFolderHoldsExactlyTheirFiles) {
    PostcardLaunch app;
    app.addEncounters(10);
    ASSERT_TRUE(app.write());
    const std::optional<PostcardWidgetSnapshot> record = PostcardWidgetSnapshot::load(app.widget);
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(record->candidates.size(), 7u);
    // The same ranking, run over the same letters and the same now, gives the expected order; the
    // record has to match its first seven.
    const auto ranked = PostcardWidgetSnapshot::rankedLetters(app.model->state()->letters, std::nullopt, fixedNow());
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(record->candidates[i].letterID, ranked[i]->id);
    EXPECT_EQ(app.writer->postcardArtwork().size(), 7u);
    // The pet key is for a record without pictures, so it is absent here.
    EXPECT_FALSE(record->petKey.has_value());
    EXPECT_EQ(app.pictures(), namedIn(*record));
    for (const std::string& name : app.pictures())
        EXPECT_EQ(modeOf(app.widget / name), 0600u);
    EXPECT_EQ(record->language, "en");
}

TEST(PostcardWidget, AnUnchangedPassWritesNothingAndAMissingPictureIsWrittenAlone) {
    PostcardLaunch app;
    app.addEncounters(3);
    ASSERT_TRUE(app.write());
    // The counter adds up over the writer's life, so the second pass is measured against this
    // value instead of zero.
    const int drawn = app.writer->postcardsDrawn();
    const std::string record = fileBytes(app.widget / "postcard.json");
    EXPECT_FALSE(app.write());
    EXPECT_EQ(app.writer->postcardsDrawn(), drawn);  // the cache served every picture

    const std::string lost = app.pictures().front();
    fs::remove(app.widget / lost);
    // The record itself has not changed, so the pass has to notice the missing file on its own.
    // The widget still needs a reload, because the picture it shows may be the one restored.
    app.writer->refreshPostcardWidget();
    EXPECT_TRUE(fs::exists(app.widget / lost));
    EXPECT_TRUE(fs::exists(app.widget / "reload-postcard"));
    EXPECT_EQ(fileBytes(app.widget / "postcard.json"), record);
}

TEST(PostcardWidget, WithoutPicturesTheRecordCarriesThePetKeyAndAPlacePhotoShowsItsRawDay) {
    PostcardLaunch app;
    ASSERT_TRUE(app.write());
    std::optional<PostcardWidgetSnapshot> record = PostcardWidgetSnapshot::load(app.widget);
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(record->candidates.empty());
    // With no candidates the postcard record names the pet just as the journey widget's record
    // does.
    EXPECT_EQ(record->petKey, journeyWidgetSnapshot(*app.model)->petKey);

    app.addPlacePhoto("harbour.png");
    ASSERT_TRUE(app.write());
    record = PostcardWidgetSnapshot::load(app.widget);
    ASSERT_EQ(record->candidates.size(), 1u);
    EXPECT_TRUE(record->candidates[0].locationDate.ends_with(" · not-a-day"));
    const QImage thumbnail(QString::fromStdString((app.widget / record->candidates[0].imageName).string()));
    // The 640 by 400 photo is halved on both sides, so its proportions are kept.
    EXPECT_EQ(thumbnail.width(), 320);
    EXPECT_EQ(thumbnail.height(), 200);
}

TEST(PostcardWidget, APinnedLetterWithoutItsPhotoIsNotOfferedAndThePinCountsForNothing) {
    PostcardLaunch app;
    app.addEncounters(2);
    const std::int64_t place = app.addPlacePhoto("lake.png");
    JourneyState journey = *app.model->state();
    // The pin lives in the journey. The record repeats it only while the pinned letter can be
    // offered.
    journey.pinnedPostcardLetterID = place;
    app.model->setState(journey);
    ASSERT_TRUE(app.write());
    EXPECT_EQ(PostcardWidgetSnapshot::load(app.widget)->pinnedLetterID, place);
    EXPECT_EQ(PostcardWidgetSnapshot::load(app.widget)->candidates.front().letterID, place);

    // The journey still holds the pin; what changes is that its photo file is gone. The letter
    // drops out, the record names no pin and the two encounters remain.
    fs::remove(app.folder.path() / "data" / "photos" / "lake.png");
    ASSERT_TRUE(app.write());
    const std::optional<PostcardWidgetSnapshot> record = PostcardWidgetSnapshot::load(app.widget);
    EXPECT_FALSE(record->pinnedLetterID.has_value());
    EXPECT_EQ(record->candidates.size(), 2u);
    EXPECT_EQ(app.pictures(), namedIn(*record));  // the place picture was pruned
}

TEST(PostcardWidget, ALockedSaveEmptiesThePostcardFilesAndLeavesOtherFilesAlone) {
    PostcardLaunch app;
    app.addEncounters(2);
    ASSERT_TRUE(app.write());
    writeBytes(app.widget / "notes.txt", "mine");
    // The file is broken before the reopen because the model decides whether it is locked while
    // loading.
    writeBytes(app.folder.path() / "data" / "journey.json", "{ broken");
    app.open();
    ASSERT_TRUE(app.model->isLocked());
    // The first pass has files to remove and reports a change; the second one below finds nothing
    // left and reports none.
    EXPECT_TRUE(app.write());
    EXPECT_FALSE(fs::exists(app.widget / "postcard.json"));
    EXPECT_TRUE(app.pictures().empty());
    EXPECT_EQ(fileBytes(app.widget / "notes.txt"), "mine");
    EXPECT_TRUE(app.writer->postcardArtwork().empty());
    EXPECT_FALSE(app.write());
}

TEST(PostcardWidget, AWidgetFolderThatIsALinkGetsNoPostcards) {
    PostcardLaunch app;
    app.addEncounters(2);
    const fs::path outside = app.folder.path() / "outside";
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, app.widget);
    // A direct pass lets the error out, while the refresh below keeps it in. Neither may put a
    // file in the folder the link leads to.
    EXPECT_THROW(app.write(), fs::filesystem_error);
    app.writer->refreshWidget();
    EXPECT_TRUE(fs::is_empty(outside));
}

}  // namespace
}  // namespace roam::app
