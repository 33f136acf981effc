#include "RoamCore/Records/Usage/ToolIdentity.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <thread>
#include <vector>

namespace roam {
namespace {

struct IdentityCase {
    std::string_view raw;
    std::string_view id;    // normalizeClientID
    std::string_view name;  // toolName
};

// Aliases, every ordered rule (with the spellings that must fall past an earlier or later rule), the
// display names and unknown names.
constexpr IdentityCase identityCases[] = {
    // trimming and lower-casing
    {"  Claude Code \n", "claude", "Claude"},
    {"claude-code", "claude", "Claude"},
    {"CODEX CLI", "codex", "Codex"},
    // alias table (exact after trimming and lower-casing)
    {"antigravity-cli", "antigravity", "Antigravity"},
    {" Antigravity-Extension ", "antigravity", "Antigravity"},
    {"micode", "mimo", "Micode"},
    {"micode-desktop", "mimo", "Micode-Desktop"},
    {"kilocode", "kilo", "Kilocode"},
    {"devin-cli", "devin", "Devin-Cli"},
    {"devin-desktop", "devin", "Devin-Desktop"},
    // the ordered rules
    {"Codex CLI", "codex", "Codex"},
    {"claude-codex", "claude", "Claude"},  // rule 1 before rule 2
    {"hermes-agent", "hermes", "Hermes"},
    {"goose", "goose", "Goose"},
    {"goose cli", "goose-cli", "Goose Cli"},  // equality only
    {"Gemini CLI", "gemini", "Gemini"},
    {"cursor-agent", "cursor", "Cursor"},
    {"google antigravity", "antigravity", "Antigravity"},
    {"amp", "amp", "Amp"},
    {"amp code", "amp-code", "Amp Code"},  // equality only, falls to the last rule
    {"kimi-cli", "kimi", "Kimi"},
    {"qwen-code", "qwen", "Qwen"},
    {"grok-cli", "grok", "Grok-Cli"},
    {"droid", "droid", "Droid"},
    {"droid exec", "droid-exec", "Droid Exec"},
    {"GitHub Copilot", "copilot", "Copilot"},
    {"senpi", "senpi", "Senpi"},
    {"Senpi (beta)", "senpi", "Senpi (Beta)"},
    {"omo native", "senpi", "Omo Native"},
    {"omo_-native", "senpi", "Omo_-Native"},
    {"omp", "omp", "Omp"},
    {"oh-my-pi", "omp", "Oh-My-Pi"},  // before the word pi
    {"Oh My Pi", "omp", "Oh My Pi"},
    {"pi", "pi", "Pi"},
    {"pi agent", "pi", "Pi"},
    {"coding-pi", "pi", "Pi"},
    {"pip", "pip", "Pip"},  // no word pi
    {"zed", "zed", "Zed"},
    {"zed-agent", "zed", "Zed"},
    {"Kilo Code", "kilo", "Kilo Code"},
    {"kilo-code", "kilo", "Kilo-Code"},
    {"kilo_code", "kilo", "Kilo_Code"},
    {"command code", "commandcode", "Command Code"},
    {"my-command_code-x", "commandcode", "My-Command_Code-X"},
    {"micode-cli", "mimo", "Micode-Cli"},
    {"mimo", "mimo", "Mimo"},
    {"muse", "muse", "Muse"},
    {"muse code", "muse", "Muse Code"},
    {"zcode", "zcode", "Zcode"},
    {"kiro-cli", "kiro", "Kiro-Cli"},
    {"codebuddy", "codebuddy", "CodeBuddy"},
    {"Tencent WorkBuddy", "workbuddy", "WorkBuddy"},
    {"proma", "proma", "Proma"},
    {"kiro-codebuddy", "kiro", "Kiro-Codebuddy"},  // words of rule 23 in their order
    {"catpaw", "catpaw", "Catpaw"},
    {"Qoder CN", "qodercn", "Qoder Cn"},
    {"qoder-cn", "qodercn", "Qoder-Cn"},
    {"qodercn-ide", "qodercn", "Qodercn-Ide"},
    {"reasonix", "reasonix", "Reasonix"},
    {"Cherry Studio", "cherrystudio", "Cherry Studio"},
    {"LM Studio", "lmstudio", "Lm Studio"},
    {"unsloth api", "unsloth", "Unsloth Api"},
    {"unsloth studio", "unsloth", "Unsloth Studio"},
    {"unslothapi", "unslothapi", "Unslothapi"},  // the suffix needs a separator
    {"dsh", "dsh", "Dsh"},
    {"devin-dsh", "dsh", "Devin-Dsh"},  // dsh before devin
    {"Devin CLI", "devin", "Devin Cli"},
    {"fx", "fx", "Fx"},
    {"mcode", "mcode", "Mcode"},
    {"MiniMax Code", "mcode", "Minimax Code"},
    {"opencode", "opencode", "OpenCode"},
    {"clawd", "openclaw", "OpenClaw"},
    {"moltbot", "openclaw", "OpenClaw"},
    // unknown names: the last rule
    {"aider", "aider", "Aider"},
    {"My Tool!", "my-tool", "My Tool!"},
    {"--x__y--", "x__y", "--X__Y--"},
    {"?!", "", "?!"},
    {"代码助手", "", "代码助手"},
};

TEST(ToolIdentity, NormalisesAndNamesEveryCase) {
    for (const auto& c : identityCases) {
        EXPECT_EQ(Vehicle::normalizeClientID(c.raw), c.id) << "raw: '" << c.raw << "'";
        EXPECT_EQ(Vehicle::toolName(c.raw), c.name) << "raw: '" << c.raw << "'";
    }
}

// An unknown tool is named by the usage tool's own text, which is kept from turning the line it stands
// in around.
TEST(ToolIdentity, AnUnknownToolsNameIsIsolated) {
    EXPECT_EQ(Vehicle::toolName("my\u202Eloot"), "\u2068My\u202ELoot\u2069");
    EXPECT_EQ(Vehicle::toolName("my tool"), "My Tool");
}

TEST(ToolIdentity, EveryDisplayNameBelongsToACanonicalID) {
    EXPECT_EQ(Vehicle::names().size(), 19u);
    // A name keyed by an ID that normalisation never yields could never be shown.
    for (const auto& [id, name] : Vehicle::names())
        EXPECT_EQ(Vehicle::normalizeClientID(id), id) << id;
    EXPECT_EQ(Vehicle::names().at("opencode"), "OpenCode");
    EXPECT_EQ(Vehicle::toolName("cline"), "Cline");
}

TEST(ToolIdentity, SafeFromManyThreadsAtOnce) {
    // The first calls build the shared tables and patterns; they race here on purpose.
    std::array<bool, 8> allRight{};
    std::vector<std::thread> threads;
    for (bool& right : allRight) {
        threads.emplace_back([&right] {
            right = true;
            for (int round = 0; round < 50; ++round)
                for (const auto& c : identityCases)
                    right = right && Vehicle::normalizeClientID(c.raw) == c.id &&
                            Vehicle::toolName(c.raw) == c.name;
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (bool right : allRight)
        EXPECT_TRUE(right);
}

}  // namespace
}  // namespace roam
