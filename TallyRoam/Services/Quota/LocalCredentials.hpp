#pragma once

// The logins that the Codex and Claude coding tools stored on this computer, read (only once the user
// linked the source) to ask their providers for the plan quota. The token goes straight into a
// QuotaCredential, which prints redacted; nothing of it is kept, copied, logged or shown here.
//
//     const LocalCredentials credentials = LocalCredentials::standard();
//     QuotaCredential login = credentials.read(QuotaSource::codex, cancellation);   // missingLogin
//
// Where each login is read, in order:
//   codex   "auth.json" in $CODEX_HOME (when set and not empty), else in "~/.codex":
//           {"tokens": {"access_token": "…", "account_id": "…" or null or missing}}
//   claude  the system keychain's "Claude Code-credentials" item where the platform has one, then
//           ".credentials.json" in "~/.claude": {"claudeAiOauth": {"accessToken": "…"}}
// A login file is read only when it is a regular file no larger than fileByteCap that lies, links
// followed, inside the home folder (or inside $CODEX_HOME, the user's own choice), and that did not
// change while it was read; anything else counts as no login.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Records/Quota/QuotaCredential.hpp"
#include "TallyRoam/Platform/Cancellation.hpp"
#include "TallyRoam/Services/Quota/QuotaSource.hpp"

namespace roam::app {

struct LocalCredentials {
    // A login file is a few hundred bytes; anything this large is not one.
    static constexpr std::size_t fileByteCap = 256 * 1024;

    using Folder = std::function<std::filesystem::path()>;
    // The whole file, or an error of any kind; called on a worker thread.
    using ReadFile = std::function<std::string(const std::filesystem::path&, const Cancellation&)>;
    // The secret of the Claude tool's keychain item, or an error of any kind (no keychain here).
    using ReadKeychain = std::function<std::string(const Cancellation&)>;

    Folder codexDirectory;
    Folder claudeDirectory;
    ReadFile readFile;
    ReadKeychain readKeychain;

    // The folders of the home folder ($HOME; without it no login is found) and $CODEX_HOME, the guarded
    // file read, and no keychain: on this platform the Claude tool keeps its login in the file.
    static LocalCredentials standard();
    // The same for the home folder given, with $CODEX_HOME as `codexHome` (empty: not set).
    static LocalCredentials forHome(const std::filesystem::path& home, const std::string& codexHome);

    // The source's login. Throws QuotaProviderError::missingLogin for whatever went wrong (the cause is
    // not passed on), and CancellationError when the cancellation was set before or during the read.
    QuotaCredential read(QuotaSource source, const Cancellation& cancellation) const;

    // A stored-login document. Throws missingLogin unless it is JSON with the keys above and a non-empty
    // token; the token and the account are taken exactly as stored.
    static QuotaCredential codex(std::string_view bytes);
    static QuotaCredential claude(std::string_view bytes);

    // The guarded read of a login file described above, allowed inside any of `roots`. Throws
    // std::runtime_error or std::filesystem::filesystem_error naming no content of the file.
    static std::string readLoginFile(const std::filesystem::path& file,
                                     const std::vector<std::filesystem::path>& roots);
};

}  // namespace roam::app
