#include "TallyRoam/Services/Quota/LocalCredentials.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <fstream>

#include "RoamCore/Records/Quota/QuotaProviderError.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnvironment;
using testsupport::TemporaryFolder;

void write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

bool isMissingLogin(const std::function<void()>& work) {
    try {
        work();
    } catch (const QuotaProviderError& error) {
        return error.kind() == QuotaProviderError::Kind::missingLogin;
    }
    return false;
}

constexpr const char* codexLogin =
    R"({"OPENAI_API_KEY":null,"tokens":{"id_token":"x","access_token":"codex-token",
    "refresh_token":"r","account_id":"acct-1"},"last_refresh":"2025-04-20T08:30:00Z"})";
constexpr const char* claudeLogin =
    R"({"claudeAiOauth":{"accessToken":"claude-token","refreshToken":"r","expiresAt":1762279200000}})";

TEST(LocalCredentials, ReadsTheTwoLoginDocumentsAsStored) {
    struct Case {
        const char* name;
        const char* bytes;
        std::optional<QuotaCredential> codex;  // none: missingLogin
    };
    const std::array<Case, 9> cases{{
        {"a full login", codexLogin, QuotaCredential{"codex-token", "acct-1"}},
        {"no account", R"({"tokens":{"access_token":"t"}})", QuotaCredential{"t", std::nullopt}},
        {"a null account", R"({"tokens":{"access_token":"t","account_id":null}})",
         QuotaCredential{"t", std::nullopt}},
        {"an empty account is kept", R"({"tokens":{"access_token":"t","account_id":""}})",
         QuotaCredential{"t", ""}},
        {"a final line break", "{\"tokens\":{\"access_token\":\" t\\n\"}}\n",
         QuotaCredential{" t\n", std::nullopt}},
        {"an empty token", R"({"tokens":{"access_token":""}})", std::nullopt},
        {"no tokens", R"({"access_token":"t"})", std::nullopt},
        {"a token of another type", R"({"tokens":{"access_token":7}})", std::nullopt},
        {"no JSON", "tokens=t", std::nullopt},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.codex) {
            const QuotaCredential read = LocalCredentials::codex(c.bytes);
            EXPECT_EQ(read.accessToken, c.codex->accessToken);
            EXPECT_EQ(read.accountID, c.codex->accountID);
        } else {
            EXPECT_TRUE(isMissingLogin([&] { LocalCredentials::codex(c.bytes); }));
        }
    }
    EXPECT_EQ(LocalCredentials::claude(claudeLogin).accessToken, "claude-token");
    EXPECT_EQ(LocalCredentials::claude(claudeLogin).accountID, std::nullopt);
    for (const char* bytes : {R"({"claudeAiOauth":{"accessToken":""}})", R"({"accessToken":"t"})", "[]", ""})
        EXPECT_TRUE(isMissingLogin([&] { LocalCredentials::claude(bytes); })) << bytes;
}

class LocalCredentialsFiles : public ::testing::Test {
  protected:
    TemporaryFolder folder;
    fs::path home = folder.path() / "home";
    fs::path outside = folder.path() / "outside";
    Cancellation cancellation;

    void SetUp() override {
        fs::create_directories(home);
        fs::create_directories(outside);
    }
    QuotaCredential read(QuotaSource source, const std::string& codexHome = "") const {
        return LocalCredentials::forHome(home, codexHome).read(source, cancellation);
    }
};

TEST_F(LocalCredentialsFiles, FindsEachLoginWhereItsToolKeepsIt) {
    write(home / ".codex/auth.json", codexLogin);
    write(home / ".claude/.credentials.json", claudeLogin);
    write(outside / "codex-home/auth.json", R"({"tokens":{"access_token":"moved"}})");
    EXPECT_EQ(read(QuotaSource::codex).accessToken, "codex-token");
    EXPECT_EQ(read(QuotaSource::claude).accessToken, "claude-token");
    EXPECT_EQ(read(QuotaSource::codex, (outside / "codex-home").string()).accessToken, "moved");
    EXPECT_TRUE(isMissingLogin([&] { read(QuotaSource::otherTools); }));

    // The standard reader takes both folders from the environment; an empty CODEX_HOME is no folder.
    const ScopedEnvironment homeVariable("HOME", home.c_str());
    {
        const ScopedEnvironment codexHome("CODEX_HOME", "");
        EXPECT_EQ(LocalCredentials::standard().read(QuotaSource::codex, cancellation).accessToken,
                  "codex-token");
    }
    const ScopedEnvironment codexHome("CODEX_HOME", (outside / "codex-home").c_str());
    EXPECT_EQ(LocalCredentials::standard().read(QuotaSource::codex, cancellation).accessToken, "moved");
}

TEST_F(LocalCredentialsFiles, ReadsOnlyARegularFileOfModestSizeInsideTheHome) {
    write(outside / "auth.json", codexLogin);
    write(home / "dotfiles/auth.json", codexLogin);
    const fs::path login = home / ".codex/auth.json";
    fs::create_directories(login.parent_path());
    struct Case {
        const char* name;
        std::function<void()> place;
        bool found;
    };
    const std::array<Case, 7> cases{{
        {"missing", [] {}, false},
        {"a link out of the home", [&] { fs::create_symlink(outside / "auth.json", login); }, false},
        {"a link inside the home", [&] { fs::create_symlink(home / "dotfiles/auth.json", login); }, true},
        {"a folder", [&] { fs::create_directory(login); }, false},
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(login.c_str(), 0600), 0); }, false},
        {"too large",
         [&] { write(login, std::string(codexLogin) + std::string(LocalCredentials::fileByteCap, ' ')); },
         false},
        {"a plain file", [&] { write(login, codexLogin); }, true},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(login);
        c.place();
        if (c.found)
            EXPECT_EQ(read(QuotaSource::codex).accessToken, "codex-token");
        else
            EXPECT_TRUE(isMissingLogin([&] { read(QuotaSource::codex); }));
    }
}

TEST_F(LocalCredentialsFiles, AFileThatIsNotWhatItsSizeSaidIsRefused) {
    // The kernel's files report no size and still have content: what changes while it is read looks
    // the same.
    EXPECT_THROW(LocalCredentials::readLoginFile("/proc/self/status", {"/proc"}), std::exception);
    write(home / "plain", "bytes");
    EXPECT_EQ(LocalCredentials::readLoginFile(home / "plain", {home}), "bytes");
}

// A reader with a keychain of the test's making and a file read that counts.
struct ClaudeReader {
    std::function<std::string(const Cancellation&)> keychain;
    std::string file = claudeLogin;
    mutable int fileReads = 0;

    QuotaCredential read(const Cancellation& cancellation) const {
        LocalCredentials credentials = LocalCredentials::forHome("/nonexistent", "");
        credentials.readKeychain = keychain;
        credentials.readFile = [this](const fs::path& path, const Cancellation&) {
            ++fileReads;
            EXPECT_EQ(path.filename(), ".credentials.json");
            return file;
        };
        return credentials.read(QuotaSource::claude, cancellation);
    }
};

TEST(LocalCredentials, AsksTheKeychainBeforeTheClaudeFile) {
    const Cancellation cancellation;
    const auto secret = [](std::string bytes) { return [bytes](const Cancellation&) { return bytes; }; };
    {
        const ClaudeReader reader{secret(R"({"claudeAiOauth":{"accessToken":"from-keychain"}})"
                                         "\n")};
        EXPECT_EQ(reader.read(cancellation).accessToken, "from-keychain");
        EXPECT_EQ(reader.fileReads, 0);
    }
    for (const char* unusable : {"", "not json", R"({"claudeAiOauth":{"accessToken":""}})"}) {
        const ClaudeReader reader{secret(unusable)};
        EXPECT_EQ(reader.read(cancellation).accessToken, "claude-token") << unusable;
        EXPECT_EQ(reader.fileReads, 1);
    }
    const ClaudeReader failing{
        [](const Cancellation&) -> std::string { throw std::runtime_error("no item"); }, "{}"};
    EXPECT_TRUE(isMissingLogin([&] { failing.read(cancellation); }));
    EXPECT_EQ(failing.fileReads, 1);
}

TEST(LocalCredentials, ACancelledReadEndsCancelledAndReadsNothingMore) {
    const Cancellation cancellation;
    const ClaudeReader reader{[&](const Cancellation&) -> std::string {
        cancellation.cancel();
        throw std::runtime_error("the tool was killed");
    }};
    EXPECT_THROW(reader.read(cancellation), CancellationError);
    EXPECT_EQ(reader.fileReads, 0);
    EXPECT_THROW(reader.read(cancellation), CancellationError);
}

}  // namespace
}  // namespace roam::app
