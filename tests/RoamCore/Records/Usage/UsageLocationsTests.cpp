/*
 * Lays out throwaway home folders on disk and checks which log folders UsageLocations finds there:
 * the roots to watch, the extra folders to scan, and the environment variable that hands those
 * extras to the usage tool. Settings are written as a real file under .t3/userdata, so decoding,
 * path handling and folder checks are tested together. A folder has to exist before the call that
 * should find it, which is why tests create even the folders they expect to be rejected. The tests
 * at the end, on change batches, path spelling and hashing, work on plain values and need no home
 * folder.
 */
#include "RoamCore/Records/Usage/UsageLocations.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Json.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;
using UsageLocations::ExtraScanSpec;

// A fresh home folder under the system temp folder, removed when the test ends.
class UsageLocationsAtHome : public ::testing::Test {
  protected:
    UsageLocationsAtHome() {
        std::string pattern = (fs::temp_directory_path() / "roam-home-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place, so it needs the string's
        // own writable buffer.
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot create a temporary home folder";
        // The system temp folder may itself be reached through a link, as on macOS. The canonical
        // form gives home a single spelling, so the strings built by at() can be compared exactly.
        home = fs::canonical(pattern);
    }
    ~UsageLocationsAtHome() override {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    // Joins text without normalising it, so odd spellings and control characters reach the code
    // under test unchanged.
    std::string at(std::string_view relative) const { return home.string() + "/" + std::string(relative); }
    std::string folder(std::string_view relative) const {
        fs::create_directories(at(relative));
        return at(relative);
    }
    std::string file(std::string_view relative) const {
        fs::create_directories(fs::path(at(relative)).parent_path());
        std::ofstream(at(relative)) << "x";
        return at(relative);
    }
    void settings(const Json& value) const { writeSettings(dumpJson(value)); }
    // Takes raw text so that tests can write malformed JSON, which settings() cannot produce.
    // Opening the stream truncates the file, so a later call replaces the earlier settings.
    void writeSettings(std::string_view bytes) const {
        fs::create_directories(at(".t3/userdata"));
        std::ofstream(at(".t3/userdata/settings.json"), std::ios::binary) << bytes;
    }
    // Sets no homePath; tests that need one add it or write the object out themselves.
    static Json instance(std::string_view driver, Json environment = Json::array()) {
        return Json{{"driver", driver}, {"environment", std::move(environment)}};
    }
    static Json env(std::string_view name, std::string_view value) {
        return Json{{"name", name}, {"value", value}};
    }

    // Tests call this again after rewriting the settings and expect new results, so extraScanSpecs
    // must not keep an earlier answer.
    std::vector<ExtraScanSpec> specs() const { return UsageLocations::extraScanSpecs(home); }

    fs::path home;
};

TEST_F(UsageLocationsAtHome, WatchRootsKeepTableOrderThenExtraFoldersWithoutRepeats) {
    // Created in an order unlike the table's, one of them as a plain file.
    folder(".local/share/muse/sessions");
    folder(".pi");
    // A plain file is enough here: .hermes is expected among the roots although it is not a
    // folder.
    file(".hermes");
    folder(".claude/projects");
    folder(".codex/archived_sessions");
    folder(".t3/userdata/providers/antigravity/x1/antigravity-acp/conversations");
    folder(".gemini/tmp");
    folder(".qwen");
    const std::string work = folder("work/.claude/projects");
    // Instance a points to ~/.pi, which is already a fixed root and must not appear twice.
    // Instance b adds the one new folder, expected after the fixed roots.
    settings(Json{{"providerInstances",
                   Json{{"a", instance("pi", Json::array({env("PI_CODING_AGENT_SESSION_DIR", "~/.pi")}))},
                        {"b", Json{{"driver", "claudeAgent"}, {"homePath", "~/work/.claude"}}}}}});

    EXPECT_EQ(
        UsageLocations::watchRoots(home),
        (std::vector<std::string>{at(".claude/projects"), at(".codex/archived_sessions"), at(".gemini/tmp"),
                                  at(".t3/userdata/providers/antigravity"), at(".hermes"), at(".qwen"),
                                  at(".pi"), at(".local/share/muse/sessions"), work}));
    // The Antigravity conversations are an extra folder, but they lie under a fixed root already.
    EXPECT_EQ(specs().front(),
              (ExtraScanSpec{"antigravity-extension",
                             at(".t3/userdata/providers/antigravity/x1/antigravity-acp/conversations")}));
}

TEST_F(UsageLocationsAtHome, DefaultLogFoldersAreNeverHandedOver) {
    for (std::string_view defaults : {".claude/projects", ".claude/transcripts", ".codex/sessions",
                                      ".codex/archived_sessions", ".grok/sessions", ".pi/agent/sessions"})
        folder(defaults);
    const std::string piSessions = folder(".pi/sessions");
    // Each instance reaches a default folder by another spelling: "~", a doubled leading slash, a
    // trailing slash or a "." segment. Paths must therefore be normalised before they are compared
    // with the defaults. The base ~/.pi/ offers both sessions and agent/sessions; the second is a
    // default, so only .pi/sessions remains.
    settings(Json{{"providerInstances",
                   Json{{"claude", Json{{"driver", "claudeAgent"}, {"homePath", "~/.claude"}}},
                        {"codex", instance("codex", Json::array({env("CODEX_HOME", "~/.codex")}))},
                        {"grok", instance("grok", Json::array({env("GROK_HOME", "/" + at(".grok"))}))},
                        {"pi", instance("pi", Json::array({env("PI_CODING_AGENT_DIR", "~/.pi/"),
                                                           env("PI_CODING_AGENT_SESSION_DIR",
                                                               "~/.pi/agent/./sessions")}))}}}});
    EXPECT_EQ(specs(), (std::vector<ExtraScanSpec>{{"pi", piSessions}}));
}

TEST_F(UsageLocationsAtHome, SettingsFileMergeIntoTheUsageToolEnvironment) {
    const std::string projects = folder("work/.claude/projects");
    const std::string transcripts = folder("work/.claude/transcripts");
    settings(Json{{"providerInstances",
                   Json{{"main", Json{{"driver", "claudeAgent"}, {"homePath", "~/work/.claude"}}}}}});
    const std::string item1 = "claude:" + projects;
    const std::string item2 = "claude:" + transcripts;

    // Existing items are trimmed and empty ones dropped, but a repeated item is kept: " a , ,b,a"
    // becomes "a,b,a". Found folders are appended after them, and other variables such as PATH
    // pass through.
    const UsageLocations::Environment base{{"PATH", "/usr/bin"}, {"RAZIZUZI_EXTRA_DIRS", " a , ,b,a"}};
    const auto merged = UsageLocations::razizuziEnvironment(base, home);
    ASSERT_TRUE(merged);
    EXPECT_EQ(*merged, (UsageLocations::Environment{
                           {"PATH", "/usr/bin"}, {"RAZIZUZI_EXTRA_DIRS", "a,b,a," + item1 + "," + item2}}));

    // item1 is already in the list, so only item2 is appended. Running the merge on its own result
    // does not make the list grow.
    const auto again = UsageLocations::razizuziEnvironment({{"RAZIZUZI_EXTRA_DIRS", " a ," + item1}}, home);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->at("RAZIZUZI_EXTRA_DIRS"), "a," + item1 + "," + item2);

    const auto fresh = UsageLocations::razizuziEnvironment({}, home);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(*fresh, (UsageLocations::Environment{{"RAZIZUZI_EXTRA_DIRS", item1 + "," + item2}}));
}

TEST_F(UsageLocationsAtHome, NoExtraFolderGivesNoEnvironmentEvenWhenTheVariableIsSet) {
    folder(".claude/projects");
    // The one folder present is a default, so there is nothing to add. The result is then nullopt,
    // not a copy of the given environment, and a caller has to handle that case.
    EXPECT_EQ(UsageLocations::razizuziEnvironment({{"RAZIZUZI_EXTRA_DIRS", "claude:/x"}}, home),
              std::nullopt);
}

TEST_F(UsageLocationsAtHome, DriversNormaliseAndOnlyKnownOnesYieldFolders) {
    const std::string codex = folder("c/sessions");
    const std::string claude = folder("k/projects");
    folder("g/sessions");
    // " Codex \n" matches after trimming and ignoring case, and claudeAgent yields the id
    // "claude". Folder g/sessions exists, so instances 3 and 4 are left out because of their
    // driver alone. A missing driver does not spoil the rest of the file.
    settings(Json{{"providerInstances", Json{{"1", Json{{"driver", " Codex \n"}, {"homePath", at("c")}}},
                                             {"2", Json{{"driver", "claudeAgent"}, {"homePath", at("k")}}},
                                             {"3", Json{{"driver", "gemini"}, {"homePath", at("g")}}},
                                             {"4", Json{{"homePath", at("g")}}}}}});
    EXPECT_EQ(specs(), (std::vector<ExtraScanSpec>{{"codex", codex}, {"claude", claude}}));
}

TEST_F(UsageLocationsAtHome, SensitiveEntriesAreSkipped) {
    folder("secret/sessions");
    const std::string plain = folder("plain/sessions");
    Json sensitive = env("CODEX_HOME", "~/secret");
    sensitive["sensitive"] = true;
    Json notSensitive = env("CODEX_HOME", "~/plain");
    notSensitive["sensitive"] = false;
    // secret/sessions exists, so only the flag keeps it out. The sensitive entry comes first,
    // which shows that skipping it still lets a later entry of the same name count.
    settings(
        Json{{"providerInstances", Json{{"x", instance("codex", Json::array({sensitive, notSensitive}))}}}});
    EXPECT_EQ(specs(), (std::vector<ExtraScanSpec>{{"codex", plain}}));

    settings(Json{{"providerInstances", Json{{"x", instance("codex", Json::array({sensitive}))}}}});
    EXPECT_TRUE(specs().empty());
}

TEST_F(UsageLocationsAtHome, BaseValuesResolveOnlyFromHomeFormsAndAbsolutePaths) {
    const std::string work = folder("work/.claude/projects");
    folder("relative/.claude/projects");
    struct Case {
        std::string_view homePath;
        std::vector<std::string> paths;
    };
    // "~" means home itself, giving home/projects. "relative/.claude" exists under home but is not
    // looked up there, and "~other" is not taken as a home form. The last path is absolute and
    // acceptable in form, but has no folder behind it.
    const std::array<Case, 8> cases{{
        {"~", {at("projects")}},
        {"~/work/.claude", {work}},
        {" ~/work/.claude/ \n", {work}},
        {"~//work/.claude", {work}},
        {"relative/.claude", {}},
        {"", {}},
        {"~other/.claude", {}},
        {"/nowhere/at/all", {}},
    }};
    // Needed for the "~" case. It also exposes a wrong fallback: if an empty or unusable value
    // were read as home, this folder would turn up in a case that expects none.
    folder("projects");
    for (const auto& c : cases) {
        settings(Json{
            {"providerInstances", Json{{"i", Json{{"driver", "claudeagent"}, {"homePath", c.homePath}}}}}});
        std::vector<std::string> paths;
        for (const auto& spec : specs())
            paths.push_back(spec.path);
        EXPECT_EQ(paths, c.paths) << "'" << c.homePath << "'";
    }
}

TEST_F(UsageLocationsAtHome, OneFolderThroughTwoInstancesIsListedOnceUnderTheFirstID) {
    const std::string shared = folder("shared/sessions");
    // Both instances lead to shared/sessions. a-codex sorts before b-pi, so the folder is listed
    // under "codex" although b-pi stands first here.
    settings(Json{{"providerInstances",
                   Json{{"b-pi", instance("pi", Json::array({env("PI_CODING_AGENT_DIR", at("shared"))}))},
                        {"a-codex", Json{{"driver", "codex"}, {"homePath", at("shared")}}}}}});
    EXPECT_EQ(specs(), (std::vector<ExtraScanSpec>{{"codex", shared}}));
}

TEST_F(UsageLocationsAtHome, PiSessionFolderComesBeforeTheSubfoldersOfItsBases) {
    const std::string sessions = folder("pi-own");
    const std::string fromHome = folder("p/sessions");
    const std::string fromEnv = folder("q/agent/sessions");
    // The session variable names a folder used as it is, while the other two values are bases
    // searched for subfolders. The expected order is session folder, homePath, then the agent
    // variable, even though the agent variable is listed first in the environment.
    Json pi = instance("pi", Json::array({env("PI_CODING_AGENT_DIR", at("q")),
                                          env("PI_CODING_AGENT_SESSION_DIR", at("pi-own"))}));
    pi["homePath"] = at("p");
    settings(Json{{"providerInstances", Json{{"pi", pi}}}});
    EXPECT_EQ(specs(), (std::vector<ExtraScanSpec>{{"pi", sessions}, {"pi", fromHome}, {"pi", fromEnv}}));
}

TEST_F(UsageLocationsAtHome, AntigravityEntriesInNameOrderOnlyWithConversations) {
    const std::string provider = ".t3/userdata/providers/antigravity/";
    // b is created before a, so the expected order cannot come from creation order. Of the others,
    // c has no conversations folder, .hidden has one but is skipped for its leading dot, and d is
    // a plain file.
    const std::string b = folder(provider + "b/antigravity-acp/conversations");
    const std::string a = folder(provider + "a/antigravity-acp/conversations");
    folder(provider + "c/antigravity-acp/cache");
    folder(provider + ".hidden/antigravity-acp/conversations");
    file(provider + "d");
    EXPECT_EQ(specs(),
              (std::vector<ExtraScanSpec>{{"antigravity-extension", a}, {"antigravity-extension", b}}));
}

TEST_F(UsageLocationsAtHome, AnUndecodableSettingsFileEndsOnlyItsOwnSource) {
    const std::string conversations =
        folder(".t3/userdata/providers/antigravity/e/antigravity-acp/conversations");
    // This folder exists, so a decoder that let a broken instance through would show it as a codex
    // entry.
    folder("c/sessions");
    const std::vector<ExtraScanSpec> onlyAntigravity{{"antigravity-extension", conversations}};
    // One bad value discards the whole settings file, not just its instance. at("c") is put into
    // the JSON unescaped, which works only while the temp path contains no quote or backslash.
    const std::array<std::string, 6> broken{
        R"({"providerInstances":{"i":{"driver":"codex","homePath":")" + at("c") +
            R"(","environment":[{"value":"x"}]}}})",  // an entry without a name
        R"({"providerInstances":{"i":{"driver":7,"homePath":")" + at("c") + R"("}}})",
        R"({"providerInstances":{"i":{"driver":"codex","homePath":")" + at("c") +
            R"(","environment":[{"name":"CODEX_HOME","sensitive":"yes"}]}}})",
        R"({"providerInstances":[]})",
        R"({"providerInstances":)",
        R"({"other":1})",
    };
    for (const std::string& text : broken) {
        writeSettings(text);
        EXPECT_EQ(specs(), onlyAntigravity) << text;
    }
    // The same instance, well formed, contributes.
    writeSettings(R"({"providerInstances":{"i":{"driver":"codex","homePath":")" + at("c") + R"("}}})");
    // The control case: one conversations folder plus c/sessions makes 2, so the absences above
    // come from the broken text and not from the folder layout.
    EXPECT_EQ(specs().size(), 2u);
}

TEST_F(UsageLocationsAtHome, PathsThatCouldBreakTheFolderListAreNeverHandedOver) {
    const std::string good = folder("good/sessions");
    // A comma separates items in the variable, so a path containing one would be read as two. The
    // last two names hold the UTF-8 bytes of U+0085 and U+2028, line breaks beyond ASCII. The
    // folders really exist, so only their names can rule them out.
    for (std::string_view bad :
         {"comma,dir", "line\nbreak", "tab\tbed", "bell\x07", "nel\xC2\x85x", "ls\xE2\x80\xA8x"})
        folder(std::string(bad) + "/sessions");
    Json instances = Json::object();
    int n = 0;
    // The names bad0 to bad5 sort before good, so a rejected path must be skipped without ending
    // the search. The list has to repeat the one above exactly, or a case would pass merely
    // because its folder is missing.
    for (std::string_view bad :
         {"comma,dir", "line\nbreak", "tab\tbed", "bell\x07", "nel\xC2\x85x", "ls\xE2\x80\xA8x"})
        instances["bad" + std::to_string(n++)] = Json{{"driver", "codex"}, {"homePath", at(bad)}};
    instances["good"] = Json{{"driver", "codex"}, {"homePath", at("good")}};
    settings(Json{{"providerInstances", instances}});
    EXPECT_EQ(specs(), (std::vector<ExtraScanSpec>{{"codex", good}}));
    const auto environment = UsageLocations::razizuziEnvironment({}, home);
    ASSERT_TRUE(environment);
    EXPECT_EQ(environment->at("RAZIZUZI_EXTRA_DIRS"), "codex:" + good);
}

TEST_F(UsageLocationsAtHome, SymbolicLinksToFoldersCountAndDanglingOnesDoNot) {
    folder("real/sessions");
    fs::create_directory_symlink(at("real"), at("link"));
    fs::create_directory_symlink(at("gone"), at("dangling"));
    fs::create_directory_symlink(at("gone"), at(".qwen"));
    settings(
        Json{{"providerInstances", Json{{"a", Json{{"driver", "codex"}, {"homePath", at("link")}}},
                                        {"b", Json{{"driver", "codex"}, {"homePath", at("dangling")}}}}}});
    // The path keeps the link's spelling and is not resolved to real/sessions.
    EXPECT_EQ(specs(), (std::vector<ExtraScanSpec>{{"codex", at("link/sessions")}}));
    // .qwen is normally a fixed root, but here it is a link to nothing and is left out.
    EXPECT_EQ(UsageLocations::watchRoots(home), (std::vector<std::string>{at("link/sessions")}));
}

// Opening a pipe for reading normally waits until a writer opens it. Code that opened the settings
// path without guarding against this would hang here, so a regression shows up as a stuck test and
// not as a failed check.
TEST_F(UsageLocationsAtHome, ASettingsPipeDoesNotBlock) {
    fs::create_directories(at(".t3/userdata"));
    // This has to be an assertion that stops the test: with no pipe in place, specs() would be
    // empty anyway and prove nothing.
    ASSERT_EQ(::mkfifo(at(".t3/userdata/settings.json").c_str(), 0600), 0);
    EXPECT_TRUE(specs().empty());
}

TEST_F(UsageLocationsAtHome, AMissingHomeGivesNothing) {
    const fs::path nowhere = home / "missing";
    EXPECT_TRUE(UsageLocations::watchRoots(nowhere).empty());
    EXPECT_TRUE(UsageLocations::extraScanSpecs(nowhere).empty());
    EXPECT_EQ(UsageLocations::razizuziEnvironment({{"A", "b"}}, nowhere), std::nullopt);
}

TEST(UsageLocations, ShouldTriggerOnABatchOfPaths) {
    const std::string provider = "/Users/a/.t3/userdata/providers/antigravity";
    struct Case {
        std::vector<std::string> paths;
        bool triggers;
    };
    // A batch is ignored only if it is non-empty and each of its paths lies in an antigravity-acp
    // folder outside conversations; one other path is enough to trigger. Doubled and trailing
    // slashes do not change this. Backslashes separate folders in the path with a drive letter,
    // but in one starting with "/" they belong to the name, so the last row has no antigravity-acp
    // folder and triggers.
    const std::array<Case, 14> cases{{
        {{}, true},
        {{provider + "/x1/antigravity-acp/cache/f"}, false},
        {{provider + "/x1/antigravity-acp/conversations/c.pb"}, true},
        {{provider + "/x1/antigravity-acp/conversations"}, true},
        {{provider + "/x1/antigravity-acp"}, false},
        {{provider + "/x1//antigravity-acp/"}, false},
        {{provider + "/x1/other/f"}, true},
        {{provider + "/x1"}, true},
        {{provider}, true},  // the provider folder itself has no "/" after it
        {{"/Users/a/.codex/sessions/f.jsonl"}, true},
        {{provider + "/x1/antigravity-acp/cache", provider + "/x2/antigravity-acp"}, false},
        {{provider + "/x1/antigravity-acp/cache", "/Users/a/.claude/projects/p/s.jsonl"}, true},
        {{R"(C:\Users\a\.t3\userdata\providers\antigravity\x1\antigravity-acp\cache)"}, false},
        {{R"(/odd\name/.t3/userdata/providers/antigravity/x1\antigravity-acp\cache)"}, true},
    }};
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& path : c.paths)
            shown += path + " ";
        EXPECT_EQ(UsageLocations::shouldTrigger(c.paths), c.triggers) << shown;
    }
}

TEST(UsageLocations, StandardisedPaths) {
    // The "." is dropped, ".." cancels b, and the trailing slash goes, leaving /a/c. At the root,
    // ".." has nothing to cancel and the single slash stays.
    EXPECT_EQ(UsageLocations::standardized("/a/./b/../c/"), "/a/c");
    EXPECT_EQ(UsageLocations::standardized("//a//b"), "/a/b");
    EXPECT_EQ(UsageLocations::standardized("/.."), "/");
    EXPECT_EQ(UsageLocations::standardized("/"), "/");
}

TEST(UsageLocations, SpecsHashByBothFields) {
    const std::hash<ExtraScanSpec> hash;
    EXPECT_EQ(hash({"codex", "/a"}), hash({"codex", "/a"}));
    // Unequal values may in general share a hash, so these two checks hold for the chosen samples
    // only. They catch a hash that leaves out one of the fields.
    EXPECT_NE(hash({"codex", "/a"}), hash({"claude", "/a"}));
    EXPECT_NE(hash({"codex", "/a"}), hash({"codex", "/b"}));
}

}  // namespace
}  // namespace roam
