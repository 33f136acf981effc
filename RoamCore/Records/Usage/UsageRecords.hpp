#pragma once

// The usage records: token counts of one client and model, a reported day, and a day in the form the
// journey consumes.

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// Token counts of one client and model on one day, or any sum of such rows.
struct UsageTotals {
    std::int64_t input = 0;
    std::int64_t output = 0;
    std::int64_t cacheRead = 0;   // read from the provider's prompt cache
    std::int64_t cacheWrite = 0;  // written to the prompt cache
    std::int64_t reasoning = 0;
    double cost = 0;  // US dollars
    std::int64_t messages = 0;

    // Every kind of token. Sums here saturate at the 64-bit limits rather than overflow: the counts come
    // from an outside tool's report.
    std::int64_t total() const;
    // Cache reads and reasoning tokens are not fuel: they cost the provider little and would make long
    // sessions fly.
    std::int64_t fuel() const;
    // Share of prompt tokens served from the cache, in percent; absent when no prompt tokens were seen.
    std::optional<double> cacheHitPercent() const;

    UsageTotals& operator+=(const UsageTotals& other);
    friend UsageTotals operator+(UsageTotals a, const UsageTotals& b) { return a += b; }
    bool operator==(const UsageTotals&) const = default;

    static UsageTotals fromJson(const Json& json, const JsonPath& path);
};
void to_json(Json& json, const UsageTotals& totals);

// One coding client and model on one day.
struct UsageRow {
    std::string client;  // exactly as the usage tool reported it, never normalised
    std::string model;   // as reported, or the usage report's unknown-model sentinel
    UsageTotals tokens;

    // Whether the row shows any use at all: tokens, cost or messages. Rows that fail this take no part
    // in totals or in the list of tools used.
    bool isCounted() const { return tokens.total() > 0 || tokens.cost > 0 || tokens.messages > 0; }

    bool operator==(const UsageRow&) const = default;

    static UsageRow fromJson(const Json& json, const JsonPath& path);
};
void to_json(Json& json, const UsageRow& row);

struct DayUsage;

// One day of the usage report; this stored form is also what the dashboard caches per day.
struct DayDetail {
    std::string date;            // the day key as reported, unchecked
    std::vector<UsageRow> rows;  // in report order; a client has one row per model
    std::int64_t activeMs = 0;   // active working time in milliseconds

    // The most tokens a person's day can hold: ten trillion. The heaviest days seen from one person,
    // many agents at work around the clock and nearly all of it prompt-cache reads, come to some ten
    // billion tokens; this is a thousand times that, so no real day comes near it, while a count a
    // broken log or a hostile report makes up (a quadrillion tokens, a 64-bit maximum) is far past it.
    static constexpr std::int64_t tokenLimit = 10'000'000'000'000;
    // The first day that can hold usage: AI coding assistants came into everyday use with the first
    // public preview of one (29 June 2021); no log the usage tool reads is older.
    static constexpr std::string_view firstUsageDay = "2021-06-29";

    DayUsage usage() const;
    // Whether a person could have used this much in one day: no count or cost below 0, and each count
    // (messages too) and all its tokens together within `tokenLimit`. A report's day past it is
    // refused, not clamped.
    bool isPossible() const;

    bool operator==(const DayDetail&) const = default;

    static DayDetail fromJson(const Json& json, const JsonPath& path);
};
void to_json(Json& json, const DayDetail& detail);

// One day of usage as the journey consumes it.
struct DayUsage {
    std::string date;
    std::int64_t fuel = 0;
    std::map<std::string, std::int64_t> byClient;  // fuel per client
    std::int64_t observedTokens = 0;               // every token seen that day, fuel or not
    std::vector<std::string> usedToolIDs;          // sorted ascending

    DayUsage() = default;
    // Without `observedTokens` it equals `fuel`; without `usedToolIDs` it is the clients of `byClient`
    // with fuel above 0.
    DayUsage(std::string date, std::int64_t fuel, std::map<std::string, std::int64_t> byClient,
             std::optional<std::int64_t> observedTokens = std::nullopt,
             std::optional<std::vector<std::string>> usedToolIDs = std::nullopt);

    // The largest fuel or token amount a stored day holds, a hundredth of the 64-bit range, so that
    // sums over a day's clients and a journey's days stay countable. An outside tool may report any
    // count up to the 64-bit limit; one such reading must not leave a journey that no archive
    // accepts, so the journey keeps its days within this.
    static constexpr std::int64_t amountLimit = 92'233'720'368'547'744;
    // The largest fuel total of a journey: one more day at the limit still fits 64 bits.
    static constexpr std::int64_t totalFuelLimit = std::numeric_limits<std::int64_t>::max() - amountLimit;

    bool operator==(const DayUsage&) const = default;
};

}  // namespace roam
