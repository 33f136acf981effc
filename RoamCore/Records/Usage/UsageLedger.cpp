/*
 * Sums the counted rows of the given days in one pass, then turns the per-client and per-model
 * sums into ranked lists. Each counted row goes once into the totals, once under its client and
 * once under its model.
 */
#include "RoamCore/Records/Usage/UsageLedger.hpp"

#include <algorithm>
#include <map>

namespace roam {

namespace {

std::vector<UsageLedger::Entry> ranked(std::map<std::string, UsageTotals> sums) {
    std::vector<UsageLedger::Entry> entries;
    entries.reserve(sums.size());
    for (auto& [name, tokens] : sums) {
        entries.push_back({name, tokens});
    }
    // Byte order of UTF-8 names is code-point order; cost and fuel play no part.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        // Names are unique map keys, so the name settles every tie and the order is fully
        // determined.
        const std::int64_t totalA = a.tokens.total();
        const std::int64_t totalB = b.tokens.total();
        if (totalA != totalB) {
            return totalA > totalB;
        }
        return a.name < b.name;
    });
    return entries;
}

}  // namespace

UsageLedger::UsageLedger(std::span<const DayDetail> days) {
    std::map<std::string, UsageTotals> clients;
    std::map<std::string, UsageTotals> models;
    for (const DayDetail& day : days) {
        // A day with five counted rows adds one to activeDays; a day with none adds nothing.
        bool active = false;
        for (const UsageRow& row : day.rows) {
            if (!row.isCounted()) {
                continue;
            }
            active = true;
            totals += row.tokens;
            clients[row.client] += row.tokens;
            models[row.model] += row.tokens;
        }
        if (active) {
            ++activeDays;
        }
    }
    byClient = ranked(std::move(clients));
    byModel = ranked(std::move(models));
}

}  // namespace roam
