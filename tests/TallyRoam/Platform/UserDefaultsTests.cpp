/*
 * Runs the same typed reads against the in-memory and the file-backed settings, then checks the
 * file store alone: permissions, reading back, setting aside a file it cannot use, and the default
 * path. To see what reached the disk, the tests open a second object on the same path rather than
 * ask the one that wrote.
 */
#include "TallyRoam/Platform/UserDefaults.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "../QtTestSupport.hpp"

namespace roam::app {
namespace {

using testsupport::TemporaryFolder;

// A file that cannot be opened gives an empty string, so a missing one shows as a mismatch.
std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A read under the wrong type gives no value instead of a converted one. Integer to number is the
// exception: 42 reads as 42.0, while 0.5 gives no integer.
void expectTypedReads(UserDefaults& defaults) {
    defaults.set("flag", true);
    defaults.set("text", "false");
    defaults.set("count", 42);
    defaults.set("ratio", 0.5);
    defaults.set("list", Json::array({"a", "b"}));
    defaults.set("mixed", Json::array({"a", 1}));

    EXPECT_EQ(defaults.boolean("flag"), true);
    EXPECT_EQ(defaults.boolean("text"), std::nullopt);  // the text "false" is no Boolean
    EXPECT_EQ(defaults.string("text"), "false");
    EXPECT_EQ(defaults.integer("count"), 42);
    EXPECT_EQ(defaults.integer("ratio"), std::nullopt);
    EXPECT_EQ(defaults.number("count"), 42.0);
    EXPECT_EQ(defaults.number("ratio"), 0.5);
    EXPECT_EQ(defaults.strings("list"), (std::vector<std::string>{"a", "b"}));
    // One element of another type voids the whole list; the "a" is not returned alone.
    EXPECT_EQ(defaults.strings("mixed"), std::nullopt);
    EXPECT_EQ(defaults.boolean("missing"), std::nullopt);
    // JSON has no NaN, so the set throws, and it must leave no entry behind.
    EXPECT_THROW(defaults.set("bad", std::nan("")), EncodingError);
    EXPECT_FALSE(defaults.contains("bad"));
    defaults.remove("flag");
    EXPECT_FALSE(defaults.contains("flag"));
}

TEST(UserDefaults, TypedReadsTellTypesApartInBothStores) {
    MemoryUserDefaults memory;
    expectTypedReads(memory);
    TemporaryFolder folder;
    FileUserDefaults file(folder.path() / "TallyRoam" / "defaults.json");
    expectTypedReads(file);
}

TEST(UserDefaults, FileIsPrivateAndReadBack) {
    TemporaryFolder folder;
    const auto path = folder.path() / "config" / "TallyRoam" / "defaults.json";
    {
        // This object is gone before the checks below, so the later one can know the values only
        // from the file.
        FileUserDefaults defaults(path);
        defaults.set("language", "en");
        defaults.set("bondPerformance.2025-03-14", true);
    }
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(path.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const FileUserDefaults again(path);
    EXPECT_EQ(again.string("language"), "en");
    EXPECT_EQ(again.boolean("bondPerformance.2025-03-14"), true);
    EXPECT_EQ(again.loadError(), std::nullopt);
}

TEST(UserDefaults, UnreadableFileIsKeptAsideNotOverwritten) {
    TemporaryFolder folder;
    const auto path = folder.path() / "defaults.json";
    // The first text is cut short and does not parse; the second is valid JSON but an array, not
    // an object. The second round also finds the copy kept by the first and must replace it.
    for (const std::string broken : {"{\"language\": ", "[1, 2]"}) {
        std::ofstream(path) << broken;
        FileUserDefaults defaults(path);
        EXPECT_TRUE(defaults.loadError());
        EXPECT_FALSE(defaults.contains("language"));
        defaults.set("language", "zh-Hans");
        EXPECT_EQ(contents(folder.path() / "defaults.unreadable.json"), broken);
        EXPECT_EQ(FileUserDefaults(path).string("language"), "zh-Hans");
    }
}

TEST(UserDefaults, StandardFileFollowsTheConfigFolder) {
    testsupport::ScopedEnvironment config("XDG_CONFIG_HOME", "/somewhere/config");
    EXPECT_EQ(FileUserDefaults::standardFile(), "/somewhere/config/TallyRoam/defaults.json");
    // A relative XDG_CONFIG_HOME is ignored, so the path falls back to .config under HOME. The
    // overrides end in reverse order, which brings back "/somewhere/config" first and then the
    // value from before the test.
    testsupport::ScopedEnvironment relative("XDG_CONFIG_HOME", "relative");
    testsupport::ScopedEnvironment home("HOME", "/home/pat");
    EXPECT_EQ(FileUserDefaults::standardFile(), "/home/pat/.config/TallyRoam/defaults.json");
}

}  // namespace
}  // namespace roam::app
