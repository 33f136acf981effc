#include "TallyRoam/Services/Quota/LocalCredentials.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "RoamCore/Records/Quota/QuotaProviderError.hpp"
#include "RoamCore/Support/FileRead.hpp"
#include "RoamCore/Support/Json.hpp"

namespace roam::app {

namespace {

namespace fs = std::filesystem;

// The two documents, with only the keys read here; any other key is ignored.
struct CodexTokens {
    std::string accessToken;
    std::optional<std::string> accountID;

    static CodexTokens fromJson(const Json& json, const JsonPath& path) {
        JsonObjectReader reader(json, path);
        return {reader.required<std::string>("access_token"), reader.optional<std::string>("account_id")};
    }
};

struct CodexLogin {
    CodexTokens tokens;

    static CodexLogin fromJson(const Json& json, const JsonPath& path) {
        return {JsonObjectReader(json, path).required<CodexTokens>("tokens")};
    }
    const std::string& token() const { return tokens.accessToken; }
};

struct ClaudeOAuth {
    std::string accessToken;

    static ClaudeOAuth fromJson(const Json& json, const JsonPath& path) {
        return {JsonObjectReader(json, path).required<std::string>("accessToken")};
    }
};

struct ClaudeLogin {
    ClaudeOAuth claudeAiOauth;

    static ClaudeLogin fromJson(const Json& json, const JsonPath& path) {
        return {JsonObjectReader(json, path).required<ClaudeOAuth>("claudeAiOauth")};
    }
    const std::string& token() const { return claudeAiOauth.accessToken; }
};

template <class Login>
Login decodeLogin(std::string_view bytes) {
    try {
        Login login = decodeJsonText<Login>(bytes);
        if (!login.token().empty())
            return login;
    } catch (const std::exception&) {
    }
    throw QuotaProviderError::missingLogin();
}

bool isInside(const fs::path& file, const fs::path& root) {
    return std::mismatch(root.begin(), root.end(), file.begin(), file.end()).first == root.end();
}

fs::path homeFolder() {
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? fs::path(home) : fs::path("/nonexistent");
}

}  // namespace

LocalCredentials LocalCredentials::standard() {
    const char* codexHome = std::getenv("CODEX_HOME");
    return forHome(homeFolder(), codexHome != nullptr ? codexHome : "");
}

LocalCredentials LocalCredentials::forHome(const fs::path& home, const std::string& codexHome) {
    std::vector<fs::path> roots{home};
    if (!codexHome.empty())
        roots.emplace_back(codexHome);
    LocalCredentials credentials;
    credentials.codexDirectory = [home, codexHome] {
        return codexHome.empty() ? home / ".codex" : fs::path(codexHome);
    };
    credentials.claudeDirectory = [home] { return home / ".claude"; };
    credentials.readFile = [roots](const fs::path& file, const Cancellation& cancellation) {
        cancellation.check();
        return readLoginFile(file, roots);
    };
    credentials.readKeychain = [](const Cancellation&) -> std::string {
        throw std::runtime_error("There is no system keychain to ask.");
    };
    return credentials;
}

std::string LocalCredentials::readLoginFile(const fs::path& file, const std::vector<fs::path>& roots) {
    const fs::path resolved = fs::canonical(file);
    const bool inside = std::any_of(roots.begin(), roots.end(), [&](const fs::path& root) {
        std::error_code error;
        const fs::path canonicalRoot = fs::canonical(root, error);
        return !error && isInside(resolved, canonicalRoot);
    });
    if (!inside)
        throw std::runtime_error("The login file lies outside the home folder.");
    const auto modifiedBefore = fs::last_write_time(resolved);
    std::string bytes = readRegularFile(resolved, fileByteCap, "login file");
    if (fs::last_write_time(resolved) != modifiedBefore || fs::file_size(resolved) != bytes.size())
        throw std::runtime_error("The login file changed while it was read.");
    return bytes;
}

QuotaCredential LocalCredentials::codex(std::string_view bytes) {
    CodexLogin login = decodeLogin<CodexLogin>(bytes);
    return {std::move(login.tokens.accessToken), std::move(login.tokens.accountID)};
}

QuotaCredential LocalCredentials::claude(std::string_view bytes) {
    return {decodeLogin<ClaudeLogin>(bytes).claudeAiOauth.accessToken, std::nullopt};
}

QuotaCredential LocalCredentials::read(QuotaSource source, const Cancellation& cancellation) const {
    cancellation.check();
    try {
        switch (source) {
            case QuotaSource::codex:
                return codex(readFile(codexDirectory() / "auth.json", cancellation));
            case QuotaSource::claude:
                try {
                    QuotaCredential login = claude(readKeychain(cancellation));
                    cancellation.check();
                    return login;
                } catch (const CancellationError&) {
                    throw;
                } catch (...) {
                    cancellation.check();
                }
                return claude(readFile(claudeDirectory() / ".credentials.json", cancellation));
            case QuotaSource::otherTools:
                break;
        }
    } catch (const CancellationError&) {
        throw CancellationError();
    } catch (...) {
        if (cancellation.isCancelled())
            throw CancellationError();
    }
    throw QuotaProviderError::missingLogin();
}

}  // namespace roam::app
