// City drafts are checked and merged into a private temporary copy; the content directory and the
// drafts folder stay as they were.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <fstream>
#include <sstream>

#include "RoamCore/Records/Validation/ContentValidator.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;

// Tests in this file validate, snapshot or copy this folder; the two that need altered content
// copy it into a directory of their own first.
const fs::path& shipped() {
    return test::shippedContent();
}

// Every file below the folder with its size and time, to show that nothing changed.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> snapshot(const fs::path& folder) {
    // Keyed by full path, so the unspecified order in which the directory iterator yields entries
    // cannot affect the comparison. Two snapshots are comparable when they are taken of the same
    // folder path.
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
    return files;
}

// Temporary copies go to a private folder of the test, so that they can be counted.
class ContentDraftsTest : public ::testing::Test {
  protected:
    // Points TMPDIR at this test's own directory before the test body runs, so a validation that
    // makes its copy under TMPDIR makes it where copiesLeft() looks.
    void SetUp() override {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may become invalid once the environment changes.
        previous_ = getenv("TMPDIR") ? std::optional<std::string>(getenv("TMPDIR")) : std::nullopt;
        setenv("TMPDIR", temporary.path().c_str(), 1);
    }
    // The environment belongs to the whole process, so without this step later tests would inherit
    // a TMPDIR whose directory belongs to a finished fixture. A variable that was unset is removed
    // again rather than set to an empty text.
    void TearDown() override {
        if (previous_)
            setenv("TMPDIR", previous_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    // Counts the entries directly below the temporary directory whose name begins with the
    // validator's own prefix; each comparison adds 0 or 1. After a validation that cleaned up, the
    // result is 0.
    std::size_t copiesLeft() const {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(temporary.path()))
            count += entry.path().filename().string().starts_with(ContentValidator::draftCopyPrefix);
        return count;
    }
    // Only the draft rules' findings.
    static std::vector<ContentIssue> draftFindings(const std::vector<ContentIssue>& issues) {
        // Picks by the start of the rule name, so draftID and draftCity stay, and so would drafts
        // and draftPack, while itemSprite is dropped. The order of the findings is kept, since
        // callers compare them by position.
        std::vector<ContentIssue> out;
        for (const ContentIssue& issue : issues)
            if (issue.rule.starts_with("draft"))
                out.push_back(issue);
        return out;
    }

    // Built with the fixture, before SetUp runs, so its path can already be handed to setenv; it
    // is destroyed after TearDown has restored the variable.
    test::ContentDirectory temporary;
    test::ContentDirectory drafts;

  private:
    // Empty means that TMPDIR was not set before the test, which is different from being set to an
    // empty text.
    std::optional<std::string> previous_;
};

// Builds the text of one item object, without the array around it. The extra text is spliced in
// just before the closing brace, so it has to start with a comma, as in ,"echoes":{...}. The
// sprite is a diagonal of 12 rows with 12 characters each, which satisfies the size rule and has
// visible pixels.
std::string souvenir(const std::string& id, const std::string& city = "kyoto",
                     const std::string& extra = "") {
    return R"({"id":")" + id + R"(","kind":"souvenir","rarity":"uncommon","icon":"shell","cityId":")" + city +
           R"(","names":{"en":"Moss jar","zh-Hans":"苔藓瓶"},"descriptions":{"en":"Green in glass.","zh-Hans":"玻璃里的一点绿。"},)"
           R"("sprite":{"size":[12,12],"rows":["k...........",".k..........","..k.........","...k........",)"
           R"("....k.......",".....k......","......k.....",".......k....","........k...",".........k..",)"
           R"("..........k.","...........g"]})" +
           extra + "}";
}

// Builds one story that satisfies the draft rules for kyoto: an arrival story, a known fact, and
// one talkative and one observant reply whose ids are the story id plus -a and -b. The last
// parameter is raw JSON for the requirements; its name ends in an underscore because requires is a
// keyword in C++20.
std::string story(const std::string& id, const std::string& city, const std::string& requires_ = "{}") {
    return R"({"id":")" + id + R"(","version":1,"kind":"arrival","cityId":")" + city +
           R"(","factIds":["fushimi-inari"],"tags":[],"requires":)" + requires_ +
           R"(,"fulfills":[],"text":{"en":"Gates","zh-Hans":"鸟居"},"replies":[)"
           R"({"id":")" +
           id +
           R"(-a","habit":"talkative","text":{"en":"Wow","zh-Hans":"哇"}},)"
           R"({"id":")" +
           id +
           R"(-b","habit":"observant","text":{"en":"Count","zh-Hans":"数一数"}}],)"
           R"("rewards":{"itemIds":[],"menuIds":[]}})";
}

TEST_F(ContentDraftsTest, AGoodDraftPassesAndTouchesNothing) {
    drafts.write("items/kyoto.json", "[" + souvenir("kyoto-moss-jar") + "]");
    // Both snapshots are taken after the draft is written and before validation, so the sole thing
    // that could make them differ is the run under test.
    const auto before = snapshot(shipped());
    const auto draftsBefore = snapshot(drafts.path());
    // The whole result is compared, not just the draft findings, so the merged content must pass
    // the ordinary rules as well.
    EXPECT_EQ(ContentValidator::validate(shipped(), drafts.path()), std::vector<ContentIssue>{});
    EXPECT_EQ(snapshot(shipped()), before);
    EXPECT_EQ(snapshot(drafts.path()), draftsBefore);
    EXPECT_EQ(copiesLeft(), 0U);
}

TEST_F(ContentDraftsTest, MergedDraftsMeetTheOrdinaryRulesToo) {
    // A souvenir of the right shape for a city that exists but with a sprite of 11 rows passes the
    // draft rules; the validation of the merged copy finds it under its draft's file name.
    std::string broken = souvenir("kyoto-bad-jar");
    // The 15 characters are the comma, two quotes and the 12 characters of the last row. Taking
    // the comma along keeps the JSON well formed, so the draft still decodes and 11 rows remain
    // under a declared size of 12 by 12.
    broken.replace(broken.find(R"(,"...........g")"), 15, "");
    drafts.write("items/kyoto.json", "[" + broken + "]");
    EXPECT_EQ(
        ContentValidator::validate(shipped(), drafts.path()),
        (std::vector<ContentIssue>{{"items/kyoto.json", "itemSprite",
                                    "An item sprite is 12x12 palette characters with visible pixels"}}));
}

// One drafts folder and the draft findings it must give, in order. An expected message ending in *
// stands for any message with that beginning, which keeps a parser's own wording out of the test.
struct DraftCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // drafts folder path -> text
    std::vector<ContentIssue> expected;
};

TEST_F(ContentDraftsTest, EachDraftFaultGivesItsFindings) {
    // The order of findings does not follow the order in which files are listed:
    // stories/kyoto.json is reported before items/kyoto.json even where the item file is written
    // first. That is also why an id shared by a story and an item is reported as the item's
    // duplicate.
    const std::array<DraftCase, 8> cases{{
        {"a reserved id, a bag and no sprite",
         {{"items/kyoto.json",
           R"([{"id":"sketchbook","kind":"bag","icon":"shell","cityId":"kyoto","names":{"en":"S","zh-Hans":"本"},)"
           R"("descriptions":{"en":"S","zh-Hans":"本"}}])"}},
         {{"items/kyoto.json", "draftID", "Draft ID collides with bundled content: sketchbook"},
          {"items/kyoto.json", "draftKind", "Generated items must be souvenirs: sketchbook"},
          {"items/kyoto.json", "draftSprite", "Generated souvenirs need their own sprite: sketchbook"}}},
        {"one new id in a story draft and an item draft",
         {{"stories/kyoto.json", "[" + story("kyoto-gates", "kyoto") + "]"},
          {"items/kyoto.json", "[" + souvenir("kyoto-gates") + "]"}},
         {{"items/kyoto.json", "draftID", "Duplicate draft ID: kyoto-gates"}}},
        {"a city with no city file",
         {{"items/q100.json", "[" + souvenir("boston-jar", "q100") + "]"}},
         {{"items/q100.json", "draftCity", "Drafts require an existing city file: q100"}}},
        {"a terrain requirement, even null",
         {{"stories/kyoto.json", "[" + story("kyoto-gates", "kyoto", R"({"terrain":null})") + "]"}},
         {{"stories/kyoto.json", "draftTerrain", "Terrain is available only in signed content packs"}}},
        {"a nested sponsor",
         {{"items/kyoto.json",
           "[" + souvenir("kyoto-moss-jar", "kyoto", R"(,"echoes":{"x":{"sponsor":null}})") + "]"}},
         {{"items/kyoto.json", "draftSponsor", "Sponsor fields are not allowed in city drafts"},
          {"items/kyoto.json", "draftJSON", "Cannot decode or merge drafts: *"}}},
        {"not an array of entries",
         {{"items/kyoto.json", "[1]"}, {"stories/kyoto.json", "{not json"}},
         {{"stories/kyoto.json", "draftJSON", "Cannot decode or merge drafts: *"},
          {"items/kyoto.json", "draftJSON", "Draft file must contain an array of entries"}}},
        {"a story of another city, unknown facts, another kind and one reply",
         {{"stories/kyoto.json",
           R"([{"id":"kyoto-odd","version":1,"kind":"revisit","cityId":"tokyo","factIds":["nowhere"],"tags":[],)"
           R"("requires":{},"fulfills":[],"text":{"en":"A","zh-Hans":"甲"},)"
           R"("replies":[{"id":"kyoto-odd-a","habit":"talkative","text":{"en":"A","zh-Hans":"甲"}}],)"
           R"("rewards":{"itemIds":[],"menuIds":[]}}])"}},
         {{"stories/kyoto.json", "draftCity", "Story cityId must match its city file: kyoto-odd"},
          {"stories/kyoto.json", "draftFacts",
           "Story must reference only facts in cities/kyoto.json: kyoto-odd"},
          {"stories/kyoto.json", "draftKind", "Generated city stories must be arrival or transit: kyoto-odd"},
          {"stories/kyoto.json", "draftReplies",
           "Generated stories require one talkative and one observant reply: kyoto-odd"}}},
        {"files that are not JSON are left alone", {{"items/notes.txt", "not a draft"}}, {}},
    }};
    for (const DraftCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so drafts of an earlier case cannot add findings to a later
        // one.
        const test::ContentDirectory folder;
        for (const auto& [path, text] : c.files)
            folder.write(path, text);
        // The faulty entries may also break ordinary rules once merged; those findings are
        // filtered out here, so the table lists draft rules alone.
        const auto found = draftFindings(ContentValidator::validate(shipped(), folder.path()));
        // Ends the test on a mismatch, since the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(found.size(), c.expected.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            const ContentIssue& want = c.expected[i];
            EXPECT_EQ(found[i].file, want.file);
            EXPECT_EQ(found[i].rule, want.rule);
            // Drops the star and compares the rest as a beginning. The actual message is streamed
            // in because a failed EXPECT_TRUE would otherwise show just a false value.
            if (want.message.ends_with('*'))
                EXPECT_TRUE(found[i].message.starts_with(want.message.substr(0, want.message.size() - 1)))
                    << found[i].message;
            else
                EXPECT_EQ(found[i].message, want.message);
        }
    }
    // Checked once after the loop, so it covers the runs of all cases, including those whose
    // drafts could not be decoded.
    EXPECT_EQ(copiesLeft(), 0U);
}

TEST_F(ContentDraftsTest, MissingFoldersAndUnreadableContent) {
    // This finding carries the full path of the missing folder as its file, not a path relative to
    // the content.
    EXPECT_EQ(
        ContentValidator::validate(shipped(), drafts.path() / "missing").front(),
        (ContentIssue{(drafts.path() / "missing").string(), "drafts", "Draft directory does not exist"}));
    // Here the drafts folder exists and the content does not, which is reported under a different
    // rule.
    EXPECT_EQ(ContentValidator::validate(drafts.path() / "no-content", drafts.path()).front().rule,
              "draftPack");

    const test::ContentDirectory content;
    fs::copy(shipped(), content.path() / "c", fs::copy_options::recursive);
    // A lone brace in an added folder cannot be parsed. Without drafts the validation passes over
    // such a file, but with drafts the ids already in use have to be collected, and a file that
    // cannot be read makes that impossible.
    content.write("c/extra/broken.json", "{");
    drafts.write("items/kyoto.json", "[" + souvenir("kyoto-moss-jar") + "]");
    const auto issues = ContentValidator::validate(content.path() / "c", drafts.path());
    ASSERT_FALSE(issues.empty());
    // The finding says Content although the copied folder is called c, so the label is fixed and
    // not taken from the path.
    EXPECT_EQ(issues.front().file, "Content");
    EXPECT_TRUE(issues.front().message.starts_with("Cannot read bundled IDs: ")) << issues.front().message;
    EXPECT_EQ(copiesLeft(), 0U);
}

TEST_F(ContentDraftsTest, MergeKeepsTheExistingEntriesFirst) {
    const test::ContentDirectory copy;
    fs::copy(shipped(), copy.path() / "c", fs::copy_options::recursive);
    copy.write("c/items/kyoto.json", "[" + souvenir("kyoto-old-jar") + "]");
    drafts.write("items/kyoto.json", "[" + souvenir("kyoto-moss-jar") + "]");
    // Called directly, the merge writes into the directory it is given, hence the private copy. An
    // empty result means that it had no findings.
    EXPECT_TRUE(ContentValidator::overlayDrafts(copy.path() / "c", drafts.path()).empty());
    const Json merged = parseJson(readContentFile(copy.path() / "c/items/kyoto.json"));
    // Must hold before the two entries are read by index.
    ASSERT_EQ(merged.size(), 2U);
    EXPECT_EQ(merged[0]["id"], "kyoto-old-jar");
    EXPECT_EQ(merged[1]["id"], "kyoto-moss-jar");
}

TEST_F(ContentDraftsTest, CopiesLeftByACrashAreRemovedOnTheNextRun) {
    const fs::path old = temporary.path() / (std::string(ContentValidator::draftCopyPrefix) + "a1b2c3");
    const fs::path fresh = temporary.path() / (std::string(ContentValidator::draftCopyPrefix) + "d4e5f6");
    // Has the right prefix but a different ending from the six-character ones above, and is made
    // old below, so its name is the one thing that can save it.
    const fs::path foreign =
        temporary.path() / (std::string(ContentValidator::draftCopyPrefix) + "mine-keep");
    for (const fs::path& folder : {old, fresh, foreign}) {
        fs::create_directory(folder);
        // A file inside each folder means that removal has to be recursive to succeed.
        std::ofstream(folder / "stories.json") << "[]";
    }
    // The times are set after the files are written, because creating a file in a folder renews
    // the folder's own modification time and would make the old ones look fresh.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(3);
    fs::last_write_time(old, longAgo);
    fs::last_write_time(foreign, longAgo);
    // The drafts folder is empty here, so the clean-up does not depend on there being a draft to
    // merge.
    ContentValidator::validate(shipped(), drafts.path());
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(fresh));    // may belong to a run still going
    EXPECT_TRUE(fs::exists(foreign));  // not a name this system makes
}

}  // namespace
}  // namespace roam
