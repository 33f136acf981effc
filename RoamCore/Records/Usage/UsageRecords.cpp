/*
 * Adds up token counts, turns a reported day into the form the journey consumes, and moves these
 * records to and from JSON. A day's rows flow through DayDetail::usage, which leans on the fuel,
 * total and isCounted of each row and hands the sums to the DayUsage constructor. Reading JSON
 * applies no range check, so a day from an outside report has to pass DayDetail::isPossible before
 * its sums mean anything. Integer sums saturate, while cost is a plain double.
 */
#include "RoamCore/Records/Usage/UsageRecords.hpp"

#include <limits>
#include <set>
#include <utility>

#include "RoamCore/Support/CheckedArithmetic.hpp"

namespace roam {

namespace {

// Folds strictly left to right, clamping after each step, so the order matters once signs mix: the
// 64-bit maximum, then 1, then -1 gives the maximum minus 1.
template <class... Counts>
std::int64_t saturatingSum(std::int64_t first, Counts... rest) {
    std::int64_t sum = first;
    ((sum = saturatingAdd(sum, rest)), ...);
    return sum;
}

}  // namespace

std::int64_t UsageTotals::total() const {
    return saturatingSum(input, output, cacheRead, cacheWrite, reasoning);
}

std::int64_t UsageTotals::fuel() const {
    return saturatingSum(input, output, cacheWrite);
}

std::optional<double> UsageTotals::cacheHitPercent() const {
    // Converted to double before adding, so huge counts cannot overflow here. Input 100, cache
    // reads 300 and cache writes 100 give 300 / 500, or 60 percent.
    const double prompt =
        static_cast<double>(input) + static_cast<double>(cacheRead) + static_cast<double>(cacheWrite);
    // Besides the division by zero, this catches a negative sum, which unchecked counts can
    // produce.
    if (prompt <= 0) {
        return std::nullopt;
    }
    return static_cast<double>(cacheRead) / prompt * 100.0;
}

UsageTotals& UsageTotals::operator+=(const UsageTotals& other) {
    input = saturatingAdd(input, other.input);
    output = saturatingAdd(output, other.output);
    cacheRead = saturatingAdd(cacheRead, other.cacheRead);
    cacheWrite = saturatingAdd(cacheWrite, other.cacheWrite);
    reasoning = saturatingAdd(reasoning, other.reasoning);
    cost += other.cost;
    messages = saturatingAdd(messages, other.messages);
    return *this;
}

UsageTotals UsageTotals::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    UsageTotals totals;
    totals.input = r.required<std::int64_t>("input");
    totals.output = r.required<std::int64_t>("output");
    totals.cacheRead = r.required<std::int64_t>("cacheRead");
    totals.cacheWrite = r.required<std::int64_t>("cacheWrite");
    totals.reasoning = r.required<std::int64_t>("reasoning");
    totals.cost = r.required<double>("cost");
    totals.messages = r.required<std::int64_t>("messages");
    return totals;
}

// The keys must stay the same as those UsageTotals::fromJson requires, or stored days no longer
// read back.
void to_json(Json& json, const UsageTotals& totals) {
    JsonObjectWriter w(json);
    w.put("input", totals.input);
    w.put("output", totals.output);
    w.put("cacheRead", totals.cacheRead);
    w.put("cacheWrite", totals.cacheWrite);
    w.put("reasoning", totals.reasoning);
    w.put("cost", totals.cost);
    w.put("messages", totals.messages);
}

UsageRow UsageRow::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    UsageRow row;
    row.client = r.required<std::string>("client");
    row.model = r.required<std::string>("model");
    row.tokens = r.required<UsageTotals>("tokens");
    return row;
}

void to_json(Json& json, const UsageRow& row) {
    JsonObjectWriter w(json);
    w.put("client", row.client);
    w.put("model", row.model);
    w.put("tokens", row.tokens);
}

// Rows claude with fuel 10, claude with fuel 5 and codex with 7 cache reads alone give byClient
// {claude: 15}, fuel 15, observed 22 and both clients as used.
DayUsage DayDetail::usage() const {
    std::map<std::string, std::int64_t> byClient;
    std::int64_t observed = 0;
    std::set<std::string> used;
    for (const UsageRow& row : rows) {
        const std::int64_t fuel = row.tokens.fuel();
        // Tested before the map is touched, because operator[] would create an entry for a client
        // without fuel.
        if (fuel > 0) {
            std::int64_t& clientFuel = byClient[row.client];
            clientFuel = saturatingAdd(clientFuel, fuel);
        }
        observed = saturatingAdd(observed, row.tokens.total());
        if (row.isCounted()) {
            used.insert(row.client);
        }
    }
    std::int64_t fuel = 0;
    for (const auto& [client, clientFuel] : byClient) {
        fuel = saturatingAdd(fuel, clientFuel);
    }
    // std::set orders UTF-8 by bytes, which is code-point order.
    return DayUsage(date, fuel, std::move(byClient), observed,
                    std::vector<std::string>(used.begin(), used.end()));
}

bool DayDetail::isPossible() const {
    // No count or cost below 0, and each count (messages too) within the bound on its own before any
    // sum: a made-up count beside a negative one would otherwise cancel out in the day's total and keep
    // the day. With every count at least 0 the day's fuel is within the bound once its total is.
    const auto possible = [](std::int64_t count) { return count >= 0 && count <= tokenLimit; };
    // Saturation keeps a sum over very many rows from wrapping below the limit and passing.
    std::int64_t tokens = 0;
    for (const UsageRow& row : rows) {
        const UsageTotals& t = row.tokens;
        // The negated comparison also refuses a NaN cost, which `t.cost < 0` would let through.
        if (!possible(t.input) || !possible(t.output) || !possible(t.cacheRead) || !possible(t.cacheWrite) ||
            !possible(t.reasoning) || !possible(t.messages) || !(t.cost >= 0))
            return false;
        tokens = saturatingAdd(tokens, t.total());
    }
    // Two rows of 6 trillion tokens each pass alone but fail here at 12 trillion. A day without
    // rows passes.
    return tokens <= tokenLimit;
}

DayDetail DayDetail::fromJson(const Json& json, const JsonPath& path) {
    const JsonObjectReader r(json, path);
    DayDetail detail;
    detail.date = r.required<std::string>("date");
    detail.rows = r.required<std::vector<UsageRow>>("rows");
    detail.activeMs = r.required<std::int64_t>("activeMs");
    return detail;
}

void to_json(Json& json, const DayDetail& detail) {
    JsonObjectWriter w(json);
    w.put("date", detail.date);
    w.put("rows", detail.rows);
    w.put("activeMs", detail.activeMs);
}

DayUsage::DayUsage(std::string date, std::int64_t fuel, std::map<std::string, std::int64_t> byClient,
                   std::optional<std::int64_t> observedTokens,
                   std::optional<std::vector<std::string>> usedToolIDs)
    : date(std::move(date)),
      fuel(fuel),
      byClient(std::move(byClient)),
      observedTokens(observedTokens.value_or(fuel)) {
    // A given list is kept as it stands, even when empty, so the caller must supply it sorted;
    // only an absent one is derived from the clients.
    if (usedToolIDs) {
        this->usedToolIDs = std::move(*usedToolIDs);
    } else {
        // Map keys are already in ascending byte order.
        for (const auto& [client, clientFuel] : this->byClient) {
            if (clientFuel > 0) {
                this->usedToolIDs.push_back(client);
            }
        }
    }
}

}  // namespace roam
