#include "RoamCore/Records/Usage/ToolIdentity.hpp"

#include <array>
#include <optional>
#include <utility>

#include "RoamCore/Support/Text.hpp"

namespace roam::Vehicle {

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// Spellings that the rules below would not catch, or would catch as another tool.
constexpr std::array<Pair, 7> aliases{{
    {"antigravity-cli", "antigravity"},
    {"antigravity-extension", "antigravity"},
    {"micode", "mimo"},
    {"micode-desktop", "mimo"},
    {"kilocode", "kilo"},
    {"devin-cli", "devin"},
    {"devin-desktop", "devin"},
}};

bool contains(std::string_view id, std::string_view word) {
    return id.find(word) != std::string_view::npos;
}

// The expressions of the rules, compiled once; a compiled pattern is safe to share between threads.
struct Patterns {
    text::Regex senpi{R"(^omo[\s_-]*native$|^senpi(?:[\s_-]*\([^)]*\))?$)"};
    text::Regex ohMyPi{R"(^oh[\s_-]*my[\s_-]*pi$)"};
    text::Regex wordPi{R"(\bpi\b)"};
    text::Regex kiloCode{R"(^kilo[\s_-]*code$)"};
    text::Regex commandCode{R"(command[\s_-]*code)"};
    text::Regex museCode{R"(^muse[\s_-]*code$)"};
    text::Regex cherryStudio{R"(cherry[\s_-]*studio)"};
    text::Regex lmStudio{R"(lm[\s_-]*studio)"};
    text::Regex unsloth{R"(^unsloth(?:[\s_-]+(?:studio|api))?$)"};
    text::Regex minimaxCode{R"(^minimax[\s_-]*code$)"};
};

const Patterns& patterns() {
    static const Patterns shared;
    return shared;
}

// The ordered rules; the first that holds names the tool. Order matters: "oh-my-pi" must be seen as
// "omp" before the word "pi" claims it, and "micode" as "mimo" before the last rule keeps it.
std::optional<std::string_view> ruleMatch(std::string_view id) {
    const Patterns& p = patterns();
    if (contains(id, "claude"))
        return "claude";
    if (contains(id, "codex"))
        return "codex";
    if (contains(id, "hermes"))
        return "hermes";
    if (id == "goose")
        return "goose";
    if (contains(id, "gemini"))
        return "gemini";
    if (contains(id, "cursor"))
        return "cursor";
    if (contains(id, "antigravity"))
        return "antigravity";
    if (id == "amp")
        return "amp";
    if (contains(id, "kimi"))
        return "kimi";
    if (contains(id, "qwen"))
        return "qwen";
    if (contains(id, "grok"))
        return "grok";
    if (id == "droid")
        return "droid";
    if (contains(id, "copilot"))
        return "copilot";
    if (id == "senpi" || p.senpi.search(id))
        return "senpi";
    if (id == "omp" || p.ohMyPi.search(id))
        return "omp";
    if (p.wordPi.search(id))
        return "pi";
    if (contains(id, "zed"))
        return "zed";
    if (p.kiloCode.search(id))
        return "kilo";
    if (p.commandCode.search(id))
        return "commandcode";
    if (contains(id, "micode"))
        return "mimo";
    if (contains(id, "mimo"))
        return "mimo";
    if (id == "muse" || p.museCode.search(id))
        return "muse";
    for (std::string_view word : {"zcode", "kiro", "codebuddy", "workbuddy", "proma"})
        if (contains(id, word))
            return word;
    if (id == "catpaw")
        return "catpaw";
    if (contains(id, "qodercn") || id == "qoder-cn" || id == "qoder cn")
        return "qodercn";
    if (contains(id, "reasonix"))
        return "reasonix";
    if (p.cherryStudio.search(id))
        return "cherrystudio";
    if (p.lmStudio.search(id))
        return "lmstudio";
    if (p.unsloth.search(id))
        return "unsloth";
    if (contains(id, "dsh"))
        return "dsh";
    if (contains(id, "devin"))
        return "devin";
    if (id == "fx")
        return "fx";
    if (id == "mcode" || p.minimaxCode.search(id))
        return "mcode";
    if (contains(id, "opencode"))
        return "opencode";
    for (std::string_view word : {"openclaw", "clawd", "moltbot", "moldbot"})
        if (contains(id, word))
            return "openclaw";
    return std::nullopt;
}

bool isSlugByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Every run of other characters becomes one "-", then "-" is stripped from both ends. Working on bytes is
// exact: every byte of a non-ASCII character is outside the kept set, so a run of such characters is one
// run of bytes.
std::string slug(std::string_view id) {
    std::string out;
    out.reserve(id.size());
    bool inRun = false;
    for (char c : id) {
        if (isSlugByte(c)) {
            out.push_back(c);
            inRun = false;
        } else if (!inRun) {
            out.push_back('-');
            inRun = true;
        }
    }
    const auto first = out.find_first_not_of('-');
    if (first == std::string::npos)
        return {};
    const auto last = out.find_last_not_of('-');
    return out.substr(first, last - first + 1);
}

}  // namespace

std::string normalizeClientID(std::string_view rawName) {
    std::string id = text::lowercased(text::trimmed(rawName));
    for (const auto& [from, to] : aliases) {
        if (id == from) {
            id = to;
            break;
        }
    }
    if (auto canonical = ruleMatch(id))
        return std::string(*canonical);
    return slug(id);
}

const std::map<std::string, std::string, std::less<>>& names() {
    static const std::map<std::string, std::string, std::less<>> table{
        {"claude", "Claude"},
        {"codex", "Codex"},
        {"gemini", "Gemini"},
        {"cursor", "Cursor"},
        {"opencode", "OpenCode"},
        {"copilot", "Copilot"},
        {"hermes", "Hermes"},
        {"kimi", "Kimi"},
        {"pi", "Pi"},
        {"qwen", "Qwen"},
        {"antigravity", "Antigravity"},
        {"workbuddy", "WorkBuddy"},
        {"codebuddy", "CodeBuddy"},
        {"openclaw", "OpenClaw"},
        {"droid", "Droid"},
        {"goose", "Goose"},
        {"zed", "Zed"},
        {"cline", "Cline"},
        {"amp", "Amp"},
    };
    return table;
}

std::string toolName(std::string_view rawName) {
    const std::string id = normalizeClientID(rawName);
    const auto& table = names();
    if (auto found = table.find(id); found != table.end())
        return found->second;
    // The raw name, not the ID: "Kilo Code" reads better than "kilo". It is the usage tool's text, set
    // into lines of ours: isolated, so nothing in it turns them around.
    return text::isolated(text::capitalized(rawName));
}

}  // namespace roam::Vehicle
