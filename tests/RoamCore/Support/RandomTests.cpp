#include "RoamCore/Support/Random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace roam {

TEST(SplitMix64, MatchesThePublishedSequence) {
    SplitMix64 random;
    EXPECT_EQ(random.next(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(random.next(), 0x6E789E6AA1B965F4ULL);
    EXPECT_EQ(random.next(), 0x06C45D188009454FULL);
    EXPECT_EQ(random.state, 3 * SplitMix64::increment);

    static_assert(SplitMix64::firstOutput(0) == 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(SplitMix64::output(0, 3), 0x06C45D188009454FULL);
    // The k-th output taken directly equals stepping a generator k times, from any start.
    SplitMix64 stepped(0xFFFF'FFFF'FFFF'FFF0ULL);
    for (std::uint64_t k = 1; k <= 5; ++k)
        EXPECT_EQ(stepped.next(), SplitMix64::output(0xFFFF'FFFF'FFFF'FFF0ULL, k));
}

TEST(SplitMix64, ReproducesWorkedDrawsOfSeededKeys) {
    struct Case {
        std::uint64_t start;
        std::array<std::uint64_t, 4> modTwoToFive;
    };
    // Keys built as the vehicle rules build them: seed high, trip low, a purpose constant.
    const std::array cases{
        Case{(std::uint64_t{0} << 32) ^ 0x028FC436D9A716BEULL, {1, 1, 1, 4}},
        Case{(std::uint64_t{1} << 32) ^ 0x028FC436D9A716BEULL, {1, 0, 3, 3}},
        Case{(std::uint64_t{42} << 32) ^ 0x028FC436D9A716BEULL, {1, 1, 1, 0}},
        Case{seedKey(0, 0) ^ 0xAD8C54E367123BF0ULL, {0, 1, 2, 0}},
        Case{seedKey(0, 1) ^ 0xAD8C54E367123BF0ULL, {1, 1, 1, 2}},
        Case{seedKey(42, 3) ^ 0xAD8C54E367123BF0ULL, {0, 1, 0, 2}},
    };
    for (const Case& c : cases) {
        const std::uint64_t draw = SplitMix64::firstOutput(c.start);
        for (std::uint64_t n = 2; n <= 5; ++n)
            EXPECT_EQ(draw % n, c.modTwoToFive[n - 2]) << "n=" << n;
    }
}

TEST(SplitMix64, GuardedPickNeverDividesByZero) {
    EXPECT_EQ(guardedPick(17, 0), std::nullopt);
    EXPECT_EQ(guardedPick(17, 5), 2U);
    EXPECT_EQ(guardedPick(~0ULL, 10), 5U);

    SplitMix64 random;
    EXPECT_EQ(random.nextIndex(0), std::nullopt);
    EXPECT_EQ(random.state, 0U);  // an empty pick consumes no output
    EXPECT_EQ(random.nextIndex(1000), 0xE220A8397B1DCDAFULL % 1000);
}

TEST(SeedKey, PutsTheSeedHighAndTheLow32BitsBelow) {
    EXPECT_EQ(seedKey(0xDEADBEEF, 0x1'2345'6789ULL), 0xDEADBEEF'23456789ULL);
    EXPECT_EQ(seedKey(1, static_cast<std::uint64_t>(std::int64_t{-1})), 0x1'FFFFFFFFULL);
}

TEST(Fnv1a, MatchesTheStandardVectors) {
    EXPECT_EQ(fnv1a32(""), 0x811C9DC5U);
    EXPECT_EQ(fnv1a32("a"), 0xE40C292CU);
    EXPECT_EQ(fnv1a32("foobar"), 0xBF9CF968U);
    EXPECT_EQ(fnv1a64(""), 0xCBF29CE484222325ULL);
    EXPECT_EQ(fnv1a64("a"), 0xAF63DC4C8601EC8CULL);
    EXPECT_EQ(fnv1a64("foobar"), 0x85944171F73967E8ULL);

    // Bytes above 0x7F enter unsigned, as UTF-8 bytes of the text.
    const std::vector<std::uint8_t> bytes{0xE4, 0xB8, 0x87};
    EXPECT_EQ(fnv1a32("\xE4\xB8\x87"), fnv1a32(std::span<const std::uint8_t>(bytes)));
    EXPECT_EQ(fnv1a64("\xE4\xB8\x87"), fnv1a64(std::span<const std::uint8_t>(bytes)));

    // Continuing from a hash equals hashing the joined text.
    EXPECT_EQ(fnv1a64("bar", fnv1a64("foo")), fnv1a64("foobar"));
    EXPECT_EQ(fnv1a32("bar", fnv1a32("foo")), fnv1a32("foobar"));
}

}  // namespace roam
