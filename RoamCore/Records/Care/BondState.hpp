#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "RoamCore/Support/Json.hpp"

namespace roam {

// The kinds of interaction that earn bond points. The raw value is what the ledger and the save
// hold: `care` is stored as "bagItem".
enum class BondSource { pet, click, greet, companionDay, care };

constexpr auto enumTexts(BondSource) {
    return enumTextTable<BondSource>("BondSource", {{BondSource::pet, "pet"},
                                                    {BondSource::click, "click"},
                                                    {BondSource::greet, "greet"},
                                                    {BondSource::companionDay, "companionDay"},
                                                    {BondSource::care, "bagItem"}});
}

inline constexpr std::array<BondSource, 5> allBondSources{
    BondSource::pet, BondSource::click, BondSource::greet, BondSource::companionDay, BondSource::care};

constexpr std::string_view rawValue(BondSource source) {
    return enumText(source);
}
// Absent for any text but the five raw values.
constexpr std::optional<BondSource> bondSourceFromRaw(std::string_view raw) {
    return enumFromText<BondSource>(raw);
}

// Points one event of the source earns, and the most the source may earn on one day. The caps add
// up to 10, the most one day can bring.
constexpr std::int64_t pointsPerEvent(BondSource source) {
    return source == BondSource::companionDay ? 3 : 1;
}
constexpr std::int64_t dailyCap(BondSource source) {
    switch (source) {
        case BondSource::pet:
        case BondSource::companionDay:
            return 3;
        case BondSource::click:
            return 2;
        case BondSource::greet:
        case BondSource::care:
            return 1;
    }
    return 0;
}

// How close pet and user have grown: points only ever grow, and cumulative thresholds turn them
// into up to ten hearts.
struct BondState {
    using DayLedger = std::map<std::string, std::int64_t>;  // source raw value → points that day

    // Cumulative points of each heart.
    static constexpr std::array<std::int64_t, 10> heartThresholds{5,   20,  60,  108, 168,
                                                                  240, 330, 450, 630, 900};
    static constexpr std::int64_t fullDayPoints = 10;

    std::int64_t points = 0;                       // every point ever earned; never negative
    std::map<std::string, DayLedger> earnedByDay;  // day key → that day's ledger

    int hearts() const;
    // Fraction of the way to the next heart; absent once all ten are reached.
    std::optional<double> nextHeartProgress() const;
    // True when the day's ledger sums to the most one day can bring.
    bool isFull(std::string_view day) const;

    // Fails with "Invalid bond points" or "Bond points below the daily ledger" when the stored
    // values could not have come from recorded events.
    static BondState fromJson(const Json& json, const JsonPath& path);
    bool operator==(const BondState&) const = default;
};

void to_json(Json& json, const BondState& bond);

}  // namespace roam
