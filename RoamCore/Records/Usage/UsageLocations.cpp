/*
 * Works out which folders hold usage logs, both to hand to the usage tool and to watch for
 * changes. A directory listing and a settings file feed one Collector, which drops folders that
 * are excluded, unfit for the tool's list, absent or already taken. What remains is joined into an
 * environment entry or added to the fixed watch folders. Folder paths are compared as text, so
 * they are put into standard form first. A separate test decides whether a batch of changed paths
 * calls for a reaction.
 */
#include "RoamCore/Records/Usage/UsageLocations.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>
#include <utility>

#include "RoamCore/Support/FileRead.hpp"
#include "RoamCore/Support/Json.hpp"
#include "RoamCore/Support/Text.hpp"

namespace roam::UsageLocations {

namespace {

namespace fs = std::filesystem;

// Folders relative to the home folder, in the order they are watched.
constexpr std::array<std::string_view, 20> fixedWatchRoots{
    ".claude/projects",
    ".codex/sessions",
    ".codex/archived_sessions",
    ".gemini/tmp",
    ".gemini/antigravity/conversations",
    ".gemini/antigravity-cli/conversations",
    ".t3/userdata/providers/antigravity",
    ".local/share/opencode",
    ".hermes",
    ".copilot",
    ".qwen",
    ".kimi",
    ".pi",
    ".factory",
    ".openclaw",
    ".grok/sessions",
    ".kiro/sessions/cli",
    ".local/share/kiro-cli",
    ".fx/sessions",
    ".local/share/muse/sessions",
};

// The usage tool reads these by itself; handing them over again would count their logs twice.
constexpr std::array<std::string_view, 6> defaultLogFolders{
    ".claude/projects",         ".claude/transcripts", ".codex/sessions",
    ".codex/archived_sessions", ".grok/sessions",      ".pi/agent/sessions",
};

constexpr std::string_view antigravityProviderFolder = ".t3/userdata/providers/antigravity";
// Lies below each entry of the provider folder: the entry "work" has its conversations in
// ".t3/userdata/providers/antigravity/work/antigravity-acp/conversations".
constexpr std::string_view antigravityConversations = "antigravity-acp/conversations";
constexpr std::string_view antigravityClient = "antigravity-extension";
constexpr std::string_view settingsFile = ".t3/userdata/settings.json";
constexpr std::string_view piSessionVariable = "PI_CODING_AGENT_SESSION_DIR";

// Far above any real settings file; a larger one is not read at all.
constexpr std::size_t settingsByteCap = 4 * 1024 * 1024;

// Maps one kind of provider instance to its log folders: each used subfolder is tried below each
// base folder the instance names.
struct ProviderDriver {
    std::string_view driver;    // normalised "driver" value
    std::string_view client;    // the usage tool's client id
    std::string_view variable;  // environment entry naming the base folder
    std::array<std::string_view, 2> subfolders;
    // Only this many leading slots of `subfolders` are used. "grok" has one, so its second slot is
    // never joined to the base folder.
    std::size_t subfolderCount;
};

constexpr std::array<ProviderDriver, 4> providerDrivers{{
    {"claudeagent", "claude", "CLAUDE_CONFIG_DIR", {"projects", "transcripts"}, 2},
    {"codex", "codex", "CODEX_HOME", {"sessions", "archived_sessions"}, 2},
    {"grok", "grok", "GROK_HOME", {"sessions", ""}, 1},
    {"pi", "pi", "PI_CODING_AGENT_DIR", {"sessions", "agent/sessions"}, 2},
}};

// ---- the part of the other tool's settings file read here

struct EnvVar {
    std::string name;
    std::optional<std::string> value;
    std::optional<bool> sensitive;

    static EnvVar fromJson(const Json& json, const JsonPath& path) {
        const JsonObjectReader r(json, path);
        return EnvVar{r.required<std::string>("name"), r.optional<std::string>("value"),
                      r.optional<bool>("sensitive")};
    }
};

// Every field is optional, so an instance that lacks some still decodes; one without a driver is
// skipped later.
struct ProviderInstance {
    std::optional<std::string> driver;
    std::optional<std::string> homePath;
    std::optional<std::vector<EnvVar>> environment;

    static ProviderInstance fromJson(const Json& json, const JsonPath& path) {
        const JsonObjectReader r(json, path);
        return ProviderInstance{r.optional<std::string>("driver"), r.optional<std::string>("homePath"),
                                r.optional<std::vector<EnvVar>>("environment")};
    }

    // The first entry of that name not marked sensitive; marked ones may hold secrets and are never used.
    std::optional<std::string> lookup(std::string_view name) const {
        if (!environment)
            return std::nullopt;
        // An entry with no "sensitive" flag counts as not sensitive. The first usable match ends
        // the search even if it has no value, and resolvePath then treats that as no folder.
        for (const EnvVar& entry : *environment)
            if (entry.name == name && !entry.sensitive.value_or(false))
                return entry.value;
        return std::nullopt;
    }
};

struct T3Settings {
    std::optional<std::map<std::string, ProviderInstance>> providerInstances;

    static T3Settings fromJson(const Json& json, const JsonPath& path) {
        const JsonObjectReader r(json, path);
        return T3Settings{r.optional<std::map<std::string, ProviderInstance>>("providerInstances")};
    }
};

// The whole file, when it is a regular file within the cap; anything else reads as no settings.
std::optional<std::string> readSmallRegularFile(const fs::path& file, std::size_t byteCap) {
    // Only filesystem errors turn into "no settings"; other exceptions pass through.
    try {
        return readRegularFile(file, byteCap, "Cannot read settings file");
    } catch (const fs::filesystem_error&) {
        return std::nullopt;
    }
}

std::optional<T3Settings> readSettings(const fs::path& home) {
    const std::optional<std::string> bytes = readSmallRegularFile(home / settingsFile, settingsByteCap);
    if (!bytes)
        return std::nullopt;
    // Decoding is all or nothing: one malformed instance drops the whole settings, so no provider
    // instance adds a folder in that run.
    try {
        return decodeJsonText<T3Settings>(*bytes);
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

// ---- paths

std::string under(const fs::path& home, std::string_view relative) {
    // `relative` must not begin with "/", because joining an absolute path would discard the home
    // folder.
    return standardized(home / relative);
}

// The base folder a settings value names: "~", "~/…" or an absolute path; anything else names none.
std::optional<std::string> resolvePath(const std::optional<std::string>& value, const fs::path& home) {
    if (!value)
        return std::nullopt;
    const std::string trimmed = text::trimmed(*value);
    if (trimmed.empty())
        return std::nullopt;
    if (trimmed == "~")
        return standardized(home);
    // Joined as text: "~//etc" stays under the home folder, where a path join would jump to "/etc".
    if (trimmed.starts_with("~/"))
        return standardized(home.string() + "/" + trimmed.substr(2));
    // Names such as "logs" or "~other/logs" end here, as there is no folder to resolve them
    // against.
    if (!trimmed.starts_with("/"))
        return std::nullopt;
    return standardized(trimmed);
}

// The usage tool reads its folder list as text items split at commas; a path that could break that
// text apart, or smuggle a line into it, is never handed over. Names that are not UTF-8 could not be
// passed on faithfully either.
bool isSafeToHandOver(std::string_view path) {
    if (path.empty() || path.front() != '/' || path.find(',') != std::string_view::npos)
        return false;
    if (!text::isValidUtf8(path))
        return false;
    // The test needs code points, not bytes: the control character U+0085 is encoded as C2 85, but
    // the byte 85 also ends the letter "Å" (C3 85), which is allowed.
    for (const char32_t c : text::codePoints(path)) {
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        const bool lineBreak = c == 0x2028 || c == 0x2029;
        if (control || lineBreak)
            return false;
    }
    return true;
}

bool isDirectory(const std::string& path) {
    // With an error code passed in, a path that is absent or cannot be examined gives false
    // instead of an exception.
    std::error_code error;
    return fs::is_directory(path, error);  // follows symbolic links
}

// Collects the extra folders of one run, each path once.
class Collector {
  public:
    // The default folders take the same standard form as the candidates, since appendIfDirectory
    // compares them as exact text.
    explicit Collector(const fs::path& home) : home_(home) {
        for (std::string_view folder : defaultLogFolders)
            defaults_.insert(under(home, folder));
    }

    const fs::path& home() const { return home_; }
    const std::set<std::string>& defaults() const { return defaults_; }

    // The text tests run before the one that touches the disk. A path is recorded as offered only
    // after passing them all, and the first client to offer it keeps it.
    void appendIfDirectory(std::string_view client, const fs::path& path,
                           const std::set<std::string>& excluded) {
        std::string standard = standardized(path);
        if (excluded.contains(standard) || !isSafeToHandOver(standard) || !isDirectory(standard))
            return;
        if (!offered_.insert(standard).second)
            return;
        result_.push_back(ExtraScanSpec{std::string(client), std::move(standard)});
    }

    // Results follow the order of the bases, then of the subfolders. With the home "/home/me", the
    // codex base "~/work" tries "/home/me/work/sessions" and "/home/me/work/archived_sessions";
    // the base "~/.codex" adds nothing, since both its subfolders are default folders.
    void appendSubdirs(std::string_view client, std::initializer_list<std::optional<std::string>> bases,
                       std::span<const std::string_view> subfolders) {
        std::vector<std::string> resolved;
        for (const auto& base : bases)
            if (auto folder = resolvePath(base, home_))
                resolved.push_back(std::move(*folder));
        for (const std::string& base : resolved)
            for (std::string_view subfolder : subfolders)
                appendIfDirectory(client, fs::path(base) / subfolder, defaults_);
    }

    // Moves the list out, so this is the last call on a collector.
    std::vector<ExtraScanSpec> take() { return std::move(result_); }

  private:
    fs::path home_;
    std::set<std::string> defaults_;
    std::set<std::string> offered_;
    std::vector<ExtraScanSpec> result_;
};

void addAntigravityConversations(Collector& collector) {
    const fs::path folder = collector.home() / antigravityProviderFolder;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error)
        return;
    std::vector<fs::path> entries;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            return;  // a listing that fails part-way counts as no listing
        const std::string name = it->path().filename().string();
        if (!name.starts_with('.'))
            entries.push_back(it->path());
    }
    // A failed increment sets the error and turns the iterator into the end iterator, so the loop
    // simply stops. This test is what keeps a partial list from being used.
    if (error)
        return;
    // Directory iteration has no defined order; sorting by name keeps the resulting list the same
    // from run to run.
    std::stable_sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    // No folders are excluded, because none of the default log folders lies below the provider
    // folder.
    for (const fs::path& entry : entries)
        collector.appendIfDirectory(antigravityClient, entry / antigravityConversations, {});
}

void addProviderInstances(Collector& collector) {
    const std::optional<T3Settings> settings = readSettings(collector.home());
    if (!settings || !settings->providerInstances)
        return;
    // The map already holds the instance ids in ascending order.
    for (const auto& [id, instance] : *settings->providerInstances) {
        if (!instance.driver)
            continue;
        // " ClaudeAgent " becomes "claudeagent" and matches the table, whose driver names must
        // therefore be lower case without outer spaces.
        const std::string driver = text::lowercased(text::trimmed(*instance.driver));
        const auto known = std::find_if(providerDrivers.begin(), providerDrivers.end(),
                                        [&](const ProviderDriver& d) { return d.driver == driver; });
        if (known == providerDrivers.end())
            continue;
        // This variable names the session folder itself, so no subfolder is added. It is offered
        // before the folders derived from the base.
        if (known->driver == "pi") {
            if (auto sessions = resolvePath(instance.lookup(piSessionVariable), collector.home()))
                collector.appendIfDirectory(known->client, *sessions, collector.defaults());
        }
        // Both bases are tried; the variable is not just a fallback for homePath.
        collector.appendSubdirs(known->client, {instance.homePath, instance.lookup(known->variable)},
                                std::span(known->subfolders.data(), known->subfolderCount));
    }
}

std::vector<std::string> splitExtraDirs(std::string_view value) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = value.find(',', start);
        // Without another comma, `comma` is npos and the length exceeds what is left, so substr
        // takes the rest. "claude:/a, ,codex:/b" gives "claude:/a" and "codex:/b".
        const std::string piece = text::trimmed(value.substr(start, comma - start));
        if (!piece.empty())
            pieces.push_back(piece);
        if (comma == std::string_view::npos)
            return pieces;
        start = comma + 1;
    }
}

}  // namespace

// Works on the text alone, without reading the disk or resolving links: "/home/me/a/../logs/"
// becomes "/home/me/logs". The size test keeps the root "/" from becoming empty.
std::string standardized(const std::filesystem::path& path) {
    std::string normal = path.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

// The order of the two steps sets the order of the list and decides which client keeps a folder
// that both offer.
std::vector<ExtraScanSpec> extraScanSpecs(const std::filesystem::path& home) {
    Collector collector(home);
    addAntigravityConversations(collector);
    addProviderInstances(collector);
    return collector.take();
}

// The list reflects the disk at the time of the call; a folder created later appears only after
// another call.
std::vector<std::string> watchRoots(const std::filesystem::path& home) {
    std::vector<std::string> roots;
    std::set<std::string> seen;
    // Only identical paths are dropped. "/home/me/.pi/sessions" from a provider instance is still
    // added next to the fixed root "/home/me/.pi".
    auto add = [&](std::string path) {
        if (seen.insert(path).second)
            roots.push_back(std::move(path));
    };
    for (std::string_view relative : fixedWatchRoots) {
        std::string path = under(home, relative);
        std::error_code error;
        if (fs::exists(path, error))
            add(std::move(path));
    }
    // Antigravity conversations lie under a fixed root already.
    for (ExtraScanSpec& spec : extraScanSpecs(home))
        if (spec.client != antigravityClient)
            add(std::move(spec.path));
    return roots;
}

// An absent result means there is nothing to add, and `base` can be used as it is.
std::optional<Environment> razizuziEnvironment(const Environment& base, const std::filesystem::path& home) {
    const std::vector<ExtraScanSpec> specs = extraScanSpecs(home);
    if (specs.empty())
        return std::nullopt;
    const auto present = base.find(std::string(extraDirsVariable));
    std::vector<std::string> items =
        splitExtraDirs(present == base.end() ? std::string_view() : std::string_view(present->second));
    // Items already present stay in front, and a folder listed there for the same client is not
    // repeated. "claude:/a" plus a codex folder "/b" gives "claude:/a,codex:/b". The added paths
    // contain no comma, so the joined text splits back into the same items.
    for (const ExtraScanSpec& spec : specs) {
        std::string item = spec.client + ":" + spec.path;
        if (std::find(items.begin(), items.end(), item) == items.end())
            items.push_back(std::move(item));
    }
    std::string joined;
    for (const std::string& item : items) {
        if (!joined.empty())
            joined += ',';
        joined += item;
    }
    // Copying the whole environment keeps the other variables and leaves `base` unchanged.
    Environment environment = base;
    environment[std::string(extraDirsVariable)] = std::move(joined);
    return environment;
}

// One path that may matter is enough for true. False needs at least one path, with every path
// inside an entry's "antigravity-acp" folder but outside its conversations.
bool shouldTrigger(std::span<const std::string> paths) {
    constexpr std::string_view providerMarker = "/.t3/userdata/providers/antigravity/";
    if (paths.empty())
        return true;
    for (const std::string& original : paths) {
        std::string path = original;
        // In a path that starts with "/", a backslash can be part of a file name and is left
        // alone. Other paths, such as "C:\Users\me", are converted so that the marker can match.
        if (!path.starts_with('/'))
            std::replace(path.begin(), path.end(), '\\', '/');
        const std::size_t marker = path.find(providerMarker);
        if (marker == std::string::npos)
            return true;
        // "work/antigravity-acp/cache/x" after the marker splits into four pieces and is passed
        // over, since the third is not "conversations". "work/notes" triggers at its second piece.
        // The pieces are views into `path`, so they last only for this round.
        std::vector<std::string_view> pieces;
        std::string_view rest = std::string_view(path).substr(marker + providerMarker.size());
        while (!rest.empty()) {
            const std::size_t slash = rest.find('/');
            const std::string_view piece = rest.substr(0, slash);
            if (!piece.empty())
                pieces.push_back(piece);
            if (slash == std::string_view::npos)
                break;
            rest.remove_prefix(slash + 1);
        }
        // Inside an entry's "antigravity-acp" folder only the conversations matter; the rest is the
        // provider's cache churn.
        if (pieces.size() < 2 || pieces[1] != "antigravity-acp")
            return true;
        // A change reported for the "antigravity-acp" folder itself names nothing inside it and
        // does not trigger.
        if (pieces.size() == 2)
            continue;
        if (pieces[2] == "conversations")
            return true;
    }
    return false;
}

}  // namespace roam::UsageLocations

// The shifts and the constant make the two parts count differently. With a plain XOR, swapping
// client and path would give the same hash, and equal texts would cancel to zero.
std::size_t std::hash<roam::UsageLocations::ExtraScanSpec>::operator()(
    const roam::UsageLocations::ExtraScanSpec& spec) const noexcept {
    const std::size_t client = std::hash<std::string>{}(spec.client);
    const std::size_t path = std::hash<std::string>{}(spec.path);
    return client ^ (path + 0x9E3779B97F4A7C15ULL + (client << 6) + (client >> 2));
}
