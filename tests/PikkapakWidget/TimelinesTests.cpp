#include "PikkapakWidget/Timelines.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/Json.hpp"
#include "tests/PikkapakWidget/WidgetTestSupport.hpp"

namespace roam::widget {
namespace {

namespace fs = std::filesystem;
using test::SharedFolderFixture;

const Calendar utc = Calendar::gregorian("UTC");
// 2027-01-01 23:59:30 UTC.
const Instant lateEvening = Instant::fromUnix(1798761600 + 86370);

PostcardWidgetSnapshot::Candidate candidate(std::int64_t id, const std::string& picture) {
    return {.letterID = id,
            .title = "A letter from Kyoto",
            .locationDate = "Kyoto · 1 January",
            .credit = std::nullopt,
            .imageName = "postcard-" + picture + ".png"};
}
std::string digits(char digit) {
    return std::string(64, digit);
}

TEST(JourneyProvider, ATimelineIsNowAndTheComingMidnightFromOneRead) {
    SharedFolderFixture shared;
    shared.writeRecord(test::travelling());
    const std::vector<JourneyEntry> entries = JourneyProvider::timeline(lateEvening, utc, shared.folder());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].date.since(entries[0].date), 30);
    for (const JourneyEntry& entry : entries) {
        ASSERT_TRUE(entry.snapshot);
        EXPECT_EQ(*entry.snapshot, test::travelling());
        EXPECT_EQ(entry.pet.size(), QSize(16, 16));
    }
    // The placeholder reads nothing, even with the record there.
    EXPECT_FALSE(JourneyProvider::placeholder(lateEvening).snapshot);

    // Removed and restored: the next request follows the folder.
    fs::remove(shared.folder() / "snapshot.json");
    EXPECT_FALSE(JourneyProvider::snapshot(lateEvening, utc, shared.folder()).snapshot);
    shared.writeRecord(test::travelling());
    EXPECT_TRUE(JourneyProvider::snapshot(lateEvening, utc, shared.folder()).snapshot);
}

TEST(JourneyProvider, BadRecordsAndPicturesGiveTheEmptyStateOrNoPicture) {
    Json newer = test::travelling();
    newer["version"] = 99;  // a later application's extra key: the record still reads
    newer["pocket"] = Json::object();
    Json wrongType = test::travelling();
    wrongType["progress"] = "half";
    const std::string full = dumpJson(Json(test::travelling()));
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // none: no file
        bool record;
    };
    const std::vector<Case> cases{
        {"missing", std::nullopt, false},
        {"empty", "", false},
        {"truncated", full.substr(0, full.size() / 2), false},
        {"not JSON", "\x89PNG\r\n", false},
        {"a list", "[1,2]", false},
        {"wrong type", dumpJson(wrongType), false},
        {"oversized", "{\"pad\":\"" + std::string(9 * 1024 * 1024, 'x') + "\"}", false},
        {"newer keys", dumpJson(newer), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SharedFolderFixture shared;
        if (c.bytes)
            shared.write("snapshot.json", *c.bytes);
        const JourneyEntry entry = JourneyProvider::snapshot(lateEvening, utc, shared.folder());
        EXPECT_EQ(entry.snapshot.has_value(), c.record);
    }

    // A picture that is no picture, or one that says it is enormous: the record stays, the picture goes.
    std::string enormous = test::picturePNG(4, 4, Qt::red);
    enormous[16] = 0x00, enormous[17] = 0x01;  // width 65,536 and more in the header
    for (const std::string& bytes : {std::string("not a picture"), enormous}) {
        SharedFolderFixture shared;
        WidgetSnapshot record = test::travelling();
        record.petPNG = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        shared.writeRecord(record);
        const JourneyEntry entry = JourneyProvider::snapshot(lateEvening, utc, shared.folder());
        EXPECT_TRUE(entry.snapshot);
        EXPECT_TRUE(entry.pet.isNull());
    }
    EXPECT_TRUE(decodePicture(test::picturePNG(5000, 2, Qt::red)).isNull());
}

// Each file the widget reads has a size past which it is refused unread: a good file padded out to
// exactly its cap is still read, one byte more and it is not, however good its content.
TEST(SharedFolder, AGoodFileIsReadUpToItsSizeCapAndNotAByteBeyond) {
    const std::string record = dumpJson(Json(test::travelling()));
    const std::string postcards =
        dumpJson(Json(PostcardWidgetSnapshot({candidate(1, digits('a'))}, 1, "en", false, std::nullopt)));
    const std::string picture = test::picturePNG(40, 30, Qt::blue);
    // Spaces after a JSON document, and bytes after a picture's end, leave what it holds as it was.
    const auto padded = [](const std::string& bytes, std::size_t size) {
        return bytes + std::string(size - bytes.size(), ' ');
    };
    for (const auto& [file, cap] : {std::pair{"status record", maximumRecordBytes},
                                    std::pair{"postcard record", PostcardWidgetSnapshot::maximumFileBytes},
                                    std::pair{"postcard picture", maximumPictureBytes}}) {
        for (const std::size_t size : {cap, cap + 1}) {
            SCOPED_TRACE(std::string(file) + ", " + std::to_string(size) + " bytes");
            const bool read = size <= cap;
            SharedFolderFixture shared;
            if (file == std::string("status record")) {
                shared.write("snapshot.json", padded(record, size));
                EXPECT_EQ(readJourneyRecord(shared.folder()).has_value(), read);
                continue;
            }
            const bool pictureSized = file == std::string("postcard picture");
            shared.write("postcard-" + digits('a') + ".png", pictureSized ? padded(picture, size) : picture);
            shared.write(std::string(PostcardWidgetSnapshot::fileName),
                         pictureSized ? postcards : padded(postcards, size));
            EXPECT_EQ(PostcardProvider::snapshot(lateEvening, utc, shared.folder()).candidate.has_value(),
                      read);
        }
    }
}

TEST(SharedFolder, OnlyTheUsersOwnRealFolderIsRead) {
    SharedFolderFixture shared;
    shared.writeRecord(test::travelling());
    // Somewhere else, a record the widget must not read through a link.
    SharedFolderFixture elsewhere;
    elsewhere.writeRecord(test::travelling());

    EXPECT_FALSE(readJourneyRecord(std::nullopt));
    EXPECT_FALSE(readJourneyRecord(fs::path("relative/Widget")));
    EXPECT_TRUE(readJourneyRecord(shared.folder()));

    // The folder a link: refused, though it leads to a good folder.
    const fs::path linked = shared.root() / "linked" / "Widget";
    fs::create_directories(linked.parent_path());
    fs::permissions(linked.parent_path(), fs::perms::owner_all);
    fs::create_directory_symlink(elsewhere.folder(), linked);
    EXPECT_FALSE(readJourneyRecord(linked));
    // The group folder a link.
    const fs::path group = shared.root() / "group-link";
    fs::create_directory_symlink(elsewhere.folder().parent_path(), group);
    EXPECT_FALSE(readJourneyRecord(group / "Widget"));
    // The record a link out of the folder.
    fs::remove(shared.folder() / "snapshot.json");
    fs::create_symlink(elsewhere.folder() / "snapshot.json", shared.folder() / "snapshot.json");
    EXPECT_FALSE(readJourneyRecord(shared.folder()));
    fs::remove(shared.folder() / "snapshot.json");
    shared.writeRecord(test::travelling());
    // Writable by others: anyone could have put the record there.
    fs::permissions(shared.folder(), fs::perms::others_write, fs::perm_options::add);
    EXPECT_FALSE(readJourneyRecord(shared.folder()));
    fs::permissions(shared.folder(), fs::perms::others_write, fs::perm_options::remove);
    EXPECT_TRUE(readJourneyRecord(shared.folder()));
    // Another user's folder (the tests can hand it over only as root).
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(shared.folder().c_str(), 65534, 65534), 0);
        EXPECT_FALSE(readJourneyRecord(shared.folder()));
        ASSERT_EQ(::chown(shared.folder().c_str(), 0, 0), 0);
    }
    // A pipe where the record belongs is refused, not waited on.
    fs::remove(shared.folder() / "snapshot.json");
    ASSERT_EQ(::mkfifo((shared.folder() / "snapshot.json").c_str(), 0600), 0);
    EXPECT_FALSE(readJourneyRecord(shared.folder()));
}

TEST(JourneyProvider, ARecordReplacedWhileReadIsTheOldOrTheNewNeverHalf) {
    SharedFolderFixture shared;
    WidgetSnapshot first = test::travelling();
    WidgetSnapshot second = test::travelling();
    second.status = "Staying in Kyoto";
    second.petPNG = test::petPNG(32);
    shared.writeRecord(first);
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        for (int i = 0; !stop; ++i)
            shared.writeRecord(i % 2 ? first : second);
    });
    int seenFirst = 0, seenSecond = 0;
    for (int read = 0; read < 400; ++read) {
        const std::optional<WidgetSnapshot> record = readJourneyRecord(shared.folder());
        ASSERT_TRUE(record) << "read " << read << " found no whole record";
        ASSERT_TRUE(*record == first || *record == second);
        (*record == first ? seenFirst : seenSecond)++;
    }
    stop = true;
    writer.join();
    EXPECT_GT(seenFirst + seenSecond, 0);
}

TEST(PostcardProvider, AWeekOfEntriesFromTheUsablePicturesOnly) {
    SharedFolderFixture shared;
    shared.write("postcard-" + digits('a') + ".png", test::picturePNG(40, 30, Qt::blue));
    shared.write("postcard-" + digits('b') + ".png", "broken");
    shared.write("postcard-" + digits('c') + ".png", test::picturePNG(30, 40, Qt::green));
    // 'd' is missing; the pinned letter is 'b', whose picture does not decode.
    PostcardWidgetSnapshot record(
        {candidate(1, digits('a')), candidate(2, digits('b')), candidate(3, digits('c')),
         candidate(4, digits('d')), candidate(5, digits('A')), candidate(6, "../" + digits('a').substr(3))},
        2, "en", true, std::nullopt);
    shared.writePostcards(record);
    const std::vector<PostcardEntry> entries = PostcardProvider::timeline(lateEvening, utc, shared.folder());
    ASSERT_EQ(entries.size(), 8u);
    std::vector<std::int64_t> shown;
    for (const PostcardEntry& entry : entries) {
        ASSERT_TRUE(entry.candidate);
        shown.push_back(entry.candidate->letterID);
        EXPECT_FALSE(entry.photo.isNull());
        EXPECT_EQ(entry.photo.size(), entry.candidate->letterID == 1 ? QSize(40, 30) : QSize(30, 40));
        EXPECT_TRUE(entry.pet.isNull());  // a usable postcard leaves the pet out
        EXPECT_EQ(entry.dark, true);
    }
    // Two usable candidates alternate by the day ordinal; the rest of the week's starts follow.
    const std::int64_t day = DayKey::ordinal(lateEvening, utc);
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], (day + static_cast<std::int64_t>(i)) % 2 == 0 ? 1 : 3) << i;
}

// The postcard record carries the application's appearance; the journey widget takes it from there too.
TEST(JourneyProvider, TheEntryTakesTheApplicationsAppearanceFromThePostcardRecord) {
    SharedFolderFixture shared;
    shared.writeRecord(test::travelling());
    EXPECT_FALSE(JourneyProvider::snapshot(lateEvening, utc, shared.folder()).dark);
    for (const bool dark : {true, false}) {
        shared.writePostcards(PostcardWidgetSnapshot({}, std::nullopt, "en", dark, "mochi-teen-"));
        for (const JourneyEntry& entry : JourneyProvider::timeline(lateEvening, utc, shared.folder())) {
            EXPECT_EQ(entry.dark, dark);
            EXPECT_TRUE(entry.snapshot);
        }
    }
    EXPECT_FALSE(JourneyProvider::snapshot(lateEvening, utc, std::nullopt).dark);
}

TEST(PostcardProvider, WithoutPostcardsTheEntriesCarryThePetOrNothing) {
    SharedFolderFixture shared;
    // No shared folder at all: dates only.
    for (const PostcardEntry& entry : PostcardProvider::timeline(lateEvening, utc, std::nullopt)) {
        EXPECT_FALSE(entry.candidate);
        EXPECT_TRUE(entry.pet.isNull());
        EXPECT_FALSE(entry.dark);
    }
    // No postcard record, and no status record either.
    EXPECT_TRUE(PostcardProvider::snapshot(lateEvening, utc, shared.folder()).pet.isNull());
    // No postcard record: the status record's pet, no appearance of the application's.
    shared.writeRecord(test::travelling());
    PostcardEntry entry = PostcardProvider::snapshot(lateEvening, utc, shared.folder());
    EXPECT_FALSE(entry.candidate);
    EXPECT_EQ(entry.pet.size(), QSize(16, 16));
    EXPECT_FALSE(entry.dark);
    // A record whose every candidate is skipped: the pet again, with the record's appearance.
    shared.writePostcards(
        PostcardWidgetSnapshot({candidate(1, digits('e'))}, std::nullopt, "en", false, "mochi-teen-"));
    entry = PostcardProvider::snapshot(lateEvening, utc, shared.folder());
    EXPECT_FALSE(entry.candidate);
    EXPECT_EQ(entry.pet.size(), QSize(16, 16));
    EXPECT_EQ(entry.dark, false);
    EXPECT_FALSE(PostcardProvider::placeholder(lateEvening).candidate);
}

}  // namespace
}  // namespace roam::widget
