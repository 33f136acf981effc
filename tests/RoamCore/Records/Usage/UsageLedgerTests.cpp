/*
 * Checks how UsageLedger adds up the rows of many days into overall totals, entries per client and
 * per model, and a count of active days. The tests build days from row() and compare the order of
 * entries through names(). Token values are then read by index, so those indexes are only
 * meaningful together with the expected order.
 */
#include "RoamCore/Records/Usage/UsageLedger.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoamCore/Records/Usage/RazizuziGraph.hpp"

namespace roam {
namespace {

// The fields that a caller cannot set stay 0, so total() in these tests is input plus cacheRead.
UsageRow row(std::string client, std::string model, std::int64_t input, std::int64_t cacheRead = 0,
             double cost = 0, std::int64_t messages = 0) {
    return UsageRow{std::move(client), std::move(model),
                    UsageTotals{input, 0, cacheRead, 0, 0, cost, messages}};
}

// Keeps the ledger's own order, since that order is what the tests compare.
std::vector<std::string> names(const std::vector<UsageLedger::Entry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) {
        out.push_back(entry.name);
    }
    return out;
}

TEST(UsageLedger, NoDaysGiveTheDefaultLedger) {
    EXPECT_EQ(UsageLedger(std::vector<DayDetail>{}), UsageLedger());
    const UsageLedger empty;
    EXPECT_EQ(empty.totals, UsageTotals{});
    EXPECT_EQ(empty.activeDays, 0);
    EXPECT_TRUE(empty.byClient.empty());
    EXPECT_TRUE(empty.byModel.empty());
}

TEST(UsageLedger, OnlyCountedRowsMakeActiveDays) {
    const std::vector<DayDetail> days{
        {"2024-03-01", {row("claude", "opus", 0), row("codex", "gpt", 0)}, 0},  // nothing at all
        {"2024-03-02", {row("amp", "m", 0, 0, 0.01)}, 0},                       // a cent, no tokens
        {"2024-03-03", {}, 500},                                                // no rows
        {"2024-03-04", {row("zed", "m", 0, 0, 0, 1)}, 0},                       // one message
        {"2024-03-04", {row("zed", "m", 5)}, 0},                                // the same date again
    };
    const UsageLedger ledger(days);
    // The second, fourth and fifth elements count, giving 3. The two with date 2024-03-04 count
    // separately, and the 500 on the day without rows has no effect.
    EXPECT_EQ(ledger.activeDays, 3);
    // claude and codex have only zero rows and get no entry. amp has no tokens either, but its
    // cost keeps it in the list, ranked below zed's 5 tokens.
    EXPECT_EQ(names(ledger.byClient), (std::vector<std::string>{"zed", "amp"}));
    EXPECT_EQ(ledger.byClient[1].tokens.total(), 0);
    EXPECT_DOUBLE_EQ(ledger.byClient[1].tokens.cost, 0.01);
    EXPECT_EQ(ledger.byClient[0].tokens, (UsageTotals{5, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(ledger.totals, (UsageTotals{5, 0, 0, 0, 0, 0.01, 1}));
}

TEST(UsageLedger, EntriesRankByTotalThenName) {
    const std::vector<DayDetail> days{
        {"2024-03-01",
         {
             row("claude", "opus", 100),
             row("amp", "opus", 100),
             row("Codex", "gpt", 10, 0, 99.0),  // costly, but fewer tokens
             row("codex", "gpt", 0, 500),       // cache reads are no fuel but count in the order
             row("cline", std::string(RazizuziGraph::unknownModel), 1),
         },
         0},
        {"2024-03-02",
         {row("claude", "sonnet", 50), row("amp", std::string(RazizuziGraph::unknownModel), 2)},
         0},
    };
    const UsageLedger ledger(days);
    // The totals are codex 500, claude 100 + 50 = 150, amp 100 + 2 = 102, Codex 10 and cline 1.
    // Names are case-sensitive, so codex and Codex stay apart, and the cost of 99 does not lift
    // Codex.
    EXPECT_EQ(names(ledger.byClient), (std::vector<std::string>{"codex", "claude", "amp", "Codex", "cline"}));
    EXPECT_EQ(ledger.byClient[1].tokens.input, 150);
    EXPECT_EQ(ledger.byClient[2].tokens.input, 102);
    // gpt has 10 + 500 = 510, opus 200, sonnet 50 and the sentinel 1 + 2 = 3.
    EXPECT_EQ(names(ledger.byModel),
              (std::vector<std::string>{"gpt", "opus", "sonnet", std::string(RazizuziGraph::unknownModel)}));
    EXPECT_EQ(ledger.byModel[0].tokens.total(), 510);
    EXPECT_EQ(ledger.byModel[3].tokens.input, 3);  // rows without a model are summed under the sentinel
    EXPECT_EQ(ledger.totals.total(), 763);
    EXPECT_DOUBLE_EQ(ledger.totals.cost, 99.0);
    EXPECT_EQ(ledger.activeDays, 2);
}

// Each client has 7 tokens, so the name alone decides. Capital Z (0x5A) comes before small a
// (0x61), and the accented name starts with byte 0xC3, after the ASCII letters. Comparing UTF-8 by
// unsigned bytes gives the same order as comparing code points.
TEST(UsageLedger, EqualTotalsAreOrderedByCodePoint) {
    const std::vector<DayDetail> days{
        {"d",
         {row("\xC3\xA9t\xC3\xA9", "m", 7), row("claude", "m", 7), row("Zed", "m", 7), row("amp", "m", 7)},
         0},
    };
    EXPECT_EQ(names(UsageLedger(days).byClient),
              (std::vector<std::string>{"Zed", "amp", "claude", "\xC3\xA9t\xC3\xA9"}));
}

}  // namespace
}  // namespace roam
