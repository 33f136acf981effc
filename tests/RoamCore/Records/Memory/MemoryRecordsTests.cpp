/*
 * Checks how two record types are read from JSON and written back. Golden texts go through
 * expectGoldenRoundTrip and broken ones through decodingError, whose path, description or kind is
 * then compared. The two tests share no state; the settlement test takes most of its broken `kind`
 * objects from a table and wraps each one in the same outer object.
 */
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "RoamCore/Records/Memory/Logbook.hpp"
#include "RoamCore/Records/Memory/MemorySettlement.hpp"
#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

using test::decodingError;
using test::expectGoldenRoundTrip;
using Kind = DecodingError::Kind;

TEST(Logbook, OptionalFiguresAreWrittenOnlyWhenKnown) {
    const Logbook logbook = expectGoldenRoundTrip<Logbook>(
        R"({"workdayStartHour":9,"weekendActivePercent":25,"topClients":["claude-code","codex"]})");
    // 25 still counts as quiet while the 26 below does not, and an unknown percentage gives no
    // answer instead of false.
    EXPECT_EQ(logbook.isWeekendQuiet(), true);
    const Logbook unknown = expectGoldenRoundTrip<Logbook>(R"({"topClients":[]})");
    EXPECT_FALSE(unknown.isWeekendQuiet().has_value());
    EXPECT_EQ(decodingError<Logbook>(R"({"workdayStartHour":9})").path(), "topClients");

    Logbook busy;
    busy.weekendActivePercent = 26;
    EXPECT_EQ(busy.isWeekendQuiet(), false);
}

TEST(MemorySettlement, KindIsAnObjectWithOneKey) {
    const MemorySettlement hundred =
        expectGoldenRoundTrip<MemorySettlement>(R"({"kind":{"hundredDays":{}},"date":"2025-04-10"})");
    EXPECT_EQ(hundred.kind, MemorySettlement::Kind::hundredDays());
    const MemorySettlement anniversary = expectGoldenRoundTrip<MemorySettlement>(
        R"({"kind":{"anniversary":{"years":3}},"date":"2027-01-05"})");
    EXPECT_EQ(anniversary.kind, MemorySettlement::Kind::anniversary(3));
    EXPECT_NE(anniversary.kind, MemorySettlement::Kind::anniversary(2));

    struct Case {
        std::string_view kind;
        std::string_view path;
        std::string_view description;
    };
    // A sole unknown key such as `birthday` is refused with the same message as no key, and an
    // unknown key beside a known one is refused too.
    constexpr std::array<Case, 5> cases{{
        {R"({})", "kind", "Invalid number of keys found, expected one."},
        {R"({"hundredDays":{},"anniversary":{"years":1}})", "kind",
         "Invalid number of keys found, expected one."},
        {R"({"hundredDays":{},"note":1})", "kind", "Invalid number of keys found, expected one."},
        {R"({"birthday":{}})", "kind", "Invalid number of keys found, expected one."},
        {R"({"anniversary":{}})", "kind.anniversary.years", ""},
    }};
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"date":"2025-01-01","kind":)") + std::string(c.kind) + "}";
        const DecodingError error = decodingError<MemorySettlement>(text);
        EXPECT_EQ(error.path(), c.path) << c.kind;
        // An empty description marks a case where the path alone is compared.
        if (!c.description.empty()) {
            EXPECT_EQ(error.description(), c.description) << c.kind;
        }
    }
    // The value under the key has to be an object: an array there is a type mismatch, not a wrong
    // number of keys.
    EXPECT_EQ(decodingError<MemorySettlement>(R"({"kind":{"hundredDays":[]},"date":"d"})").kind(),
              Kind::typeMismatch);
}

}  // namespace
}  // namespace roam
