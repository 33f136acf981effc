/*
 * Exercises DashboardDiskCache against real files in temporary folders. Writes are queued, and a
 * load() runs behind them, so the tests call load() after write() before they look at the file.
 * They cover the round trip and the file's permissions, which deviations in the JSON are accepted
 * and which cost the file its life, when a write is skipped, and what remains after a write that
 * fails. Files from elsewhere are imitated by putting text directly at the cache's path.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "RoamCore/Support/FileRead.hpp"
#include "RoamCore/Support/Json.hpp"
#include "TallyRoam/Services/Dashboard/DashboardDiskCache.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using testsupport::fileIdentity;
using testsupport::TemporaryFolder;

// load() takes a calendar to judge the day keys by. One shared UTC calendar keeps the results
// independent of the machine's time zone.
const Calendar& utc() {
    static const Calendar calendar = Calendar::gregorian("UTC");
    return calendar;
}

// Every field is set except todayHoursReadAt, which stays absent so that the written form of a
// missing time can be checked.
DashboardDiskSnapshot sample() {
    const UsageTotals tokens{.input = 10,
                             .output = 5,
                             .cacheRead = 2,
                             .cacheWrite = 1,
                             .reasoning = 0,
                             .cost = 0.25,
                             .messages = 3};
    return {.days = {{.date = "2024-03-10",
                      .rows = {{.client = "codex", .model = "gpt", .tokens = tokens}},
                      .activeMs = 60'000}},
            .monthHours = {{.date = "2024-03-09", .hour = 23, .tokens = tokens}},
            .todayHours = {{.date = "2024-03-10", .hour = 0, .tokens = tokens}},
            .updatedAt = Instant{731'764'800.5},
            .historyReadAt = Instant{731'764'000},
            .todayHoursReadAt = std::nullopt,
            .monthHoursReadAt = Instant{731'700'000},
            .monthDaysReadAt = std::map<std::string, Instant>{{"2024-03-09", Instant{731'700'000}}}};
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is in the
    // file before the next load().
    std::ofstream(file, std::ios::binary) << text;
}

int modeOf(const std::filesystem::path& path) {
    // The mask keeps the set-id and sticky bits along with the nine ordinary ones, so an expected
    // 0600 also says that none of those is set.
    return static_cast<int>(std::filesystem::status(path).permissions() & std::filesystem::perms::mask);
}

TEST(DashboardDiskCache, WritesPrivatelyAndReadsBackWhatItWrote) {
    TemporaryFolder folder;
    const std::filesystem::path directory = folder.path() / "data";
    DashboardDiskCache cache(directory);
    // The folder does not exist yet; a load then yields nothing and raises no error.
    EXPECT_EQ(cache.load(utc()), std::nullopt);
    cache.write(sample());
    const std::optional<DashboardDiskSnapshot> loaded = cache.load(utc());  // queued behind the write
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, sample());
    // The half second has to survive exactly, so the stamp is compared without a tolerance.
    EXPECT_EQ(loaded->updatedAt.seconds, 731'764'800.5);
    // The file is readable and writable by its owner alone, and the folder the cache created is
    // closed to others as well.
    EXPECT_EQ(modeOf(cache.url()), 0600);
    EXPECT_EQ(modeOf(directory), 0700);
    // An absent time is left out of the file altogether, not written as null. Reading accepts both
    // forms, as the next test shows for the per-day reads.
    EXPECT_EQ(parseJson(readRegularFile(cache.url(), 1 << 20, "cache")).count("todayHoursReadAt"), 0u);

    cache.clear();
    EXPECT_EQ(cache.load(utc()), std::nullopt);
    cache.clear();  // nothing left to delete
    EXPECT_FALSE(std::filesystem::exists(cache.url()));
}

TEST(DashboardDiskCache, ToleratesWhatTheFormatLeavesOptional) {
    struct Case {
        const char* name;
        const char* key;
        Json value;  // null: the key is removed
        // Decides between erasing the key and setting it. The value is not used when this is true,
        // which is how the first two cases tell a missing key from a null one.
        bool removed;
    };
    const std::array<Case, 4> cases{{{"no per-day reads", "monthDaysReadAt", nullptr, true},
                                     {"per-day reads null", "monthDaysReadAt", nullptr, false},
                                     {"no history read", "historyReadAt", nullptr, true},
                                     {"a key of another version", "extra", Json("ignored"), false}}};
    for (const Case& c : cases) {
        TemporaryFolder folder;
        DashboardDiskCache cache(folder.path());
        Json json = sample();
        if (c.removed)
            json.erase(c.key);
        else
            json[c.key] = c.value;
        // Goes around the cache's own writer, so load() meets a text that this cache did not
        // produce.
        writeText(cache.url(), dumpJson(json));
        const std::optional<DashboardDiskSnapshot> loaded = cache.load(utc());
        ASSERT_TRUE(loaded.has_value()) << c.name;
        EXPECT_EQ(loaded->days, sample().days) << c.name;
    }
}

TEST(DashboardDiskCache, DeletesAFileItCannotTrust) {
    const std::string good = dumpJson(Json(sample()));
    // Starts from a valid snapshot and makes one change, so each refusal below has a single cause.
    const auto edited = [](auto change) {
        Json json = sample();
        change(json);
        return dumpJson(json);
    };
    struct Case {
        const char* name;
        std::string text;
    };
    // A file can be valid JSON and still be refused. 2024 is a leap year, yet February ends on the
    // 29th; hours run from 0 to 23; and one strongly negative token count or one bad key among the
    // per-day reads rejects the whole file, not just that entry.
    const std::array<Case, 11> cases{{
        {"not JSON", "dashboard"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"a future version", edited([](Json& j) { j["version"] = 2; })},
        {"version 0", edited([](Json& j) { j["version"] = 0; })},
        {"no stamp", edited([](Json& j) { j.erase("updatedAt"); })},
        {"no days", edited([](Json& j) { j.erase("days"); })},
        {"a day that is no date", edited([](Json& j) { j["days"][0]["date"] = "2024-02-30"; })},
        {"a day no person can make",
         edited([](Json& j) { j["days"][0]["rows"][0]["tokens"]["input"] = -5'000'000'000; })},
        {"hour 24", edited([](Json& j) { j["todayHours"][0]["hour"] = 24; })},
        {"hour -1", edited([](Json& j) { j["monthHours"][0]["hour"] = -1; })},
        {"a per-day read that is no day", edited([](Json& j) { j["monthDaysReadAt"]["March"] = 1.0; })},
    }};
    for (const Case& c : cases) {
        TemporaryFolder folder;
        DashboardDiskCache cache(folder.path());
        writeText(cache.url(), c.text);
        EXPECT_EQ(cache.load(utc()), std::nullopt) << c.name;
        // Deleting it keeps a bad file from being parsed and refused again at each start.
        EXPECT_FALSE(std::filesystem::exists(cache.url())) << c.name;
        // The next persisting writes a fresh file, which is trusted again.
        cache.write(sample());
        EXPECT_EQ(cache.load(utc()), sample()) << c.name;
    }
}

TEST(DashboardDiskCache, WritesTheFileOnlyWhenWhatItWouldHoldDiffers) {
    TemporaryFolder folder;
    DashboardDiskSnapshot later = sample();
    // Only the stamp moves, by a minute. That alone must count as different data further down.
    later.updatedAt = later.updatedAt.advanced(60);
    std::uint64_t written = 0;
    {
        // The inner block ends this cache's life before the next one is built, which stands for
        // the end of one run and the start of another.
        DashboardDiskCache cache(folder.path());
        cache.write(sample());
        // Besides checking the content, this load waits for the queued write. Without it the
        // file's identity could be read before the file is there.
        ASSERT_EQ(cache.load(utc()), sample());
        written = fileIdentity(cache.url());
        ASSERT_NE(written, 0u);
        cache.write(sample());
        EXPECT_EQ(cache.load(utc()), sample());
        EXPECT_EQ(fileIdentity(cache.url()), written) << "the same data again is not written again";
    }
    // The next run trusts what it read: handing the same data back writes nothing.
    DashboardDiskCache cache(folder.path());
    // The new cache learns what the file holds from this load, so it has to come before the write
    // that is expected to be skipped.
    ASSERT_EQ(cache.load(utc()), sample());
    cache.write(sample());
    EXPECT_EQ(cache.load(utc()), sample());
    EXPECT_EQ(fileIdentity(cache.url()), written);

    cache.write(later);
    EXPECT_EQ(cache.load(utc()), later);
    // Another identity is the sign that a write did take place, as the equal ones above are the
    // sign that it did not.
    EXPECT_NE(fileIdentity(cache.url()), written);

    // A file removed behind the cache's back is written again, the same data or not.
    std::filesystem::remove(cache.url());
    // Remembering the last data is not enough to skip a write; the file must also still be there.
    cache.write(later);
    EXPECT_EQ(cache.load(utc()), later);
    // Clearing removes the file, so the same data handed over next has to reach the disk again.
    cache.clear();
    cache.write(later);
    EXPECT_EQ(cache.load(utc()), later);
}

TEST(DashboardDiskCache, AFailedWriteLeavesThePreviousFile) {
    TemporaryFolder folder;
    DashboardDiskCache cache(folder.path());
    cache.write(sample());
    DashboardDiskSnapshot broken = sample();
    // JSON has no notation for infinity, so the encoding fails. The failure does not reach the
    // caller of write(), and the load afterwards still finds the earlier snapshot complete.
    broken.days[0].rows[0].tokens.cost = std::numeric_limits<double>::infinity();  // cannot be encoded
    cache.write(broken);
    EXPECT_EQ(cache.load(utc()), sample());
}

}  // namespace
}  // namespace roam::app
