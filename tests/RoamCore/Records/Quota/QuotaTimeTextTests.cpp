#include "RoamCore/Records/Quota/QuotaTimeText.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string_view>

namespace roam::QuotaTimeText {
namespace {

TEST(QuotaTimeText, AnHTTPDateInAnyNamedZoneIsTheMomentItNames) {
    // 21 Oct 2026 07:28:00 UTC
    const Instant utc = Instant::fromUnix(1'792'567'680);
    struct Case {
        std::string_view text;
        std::optional<Instant> expected;
    };
    const std::array cases{
        Case{"Wed, 21 Oct 2026 07:28:00 GMT", utc},
        Case{"Wed, 21 Oct 2026 07:28:00 ut", utc},
        Case{"Wed, 21 Oct 2026 15:28:00 +0800", utc},
        Case{"Wed, 21 Oct 2026 02:58:00 -0430", utc},
        Case{"Wed, 21 Oct 2026 07:28:00 +0000", utc},
        Case{"Wed, 21 Oct 2026 09:28:00 GMT+02:00", utc},
        Case{"Wed, 21 Oct 2026 00:28:00 PDT", utc},
        Case{"Wed, 20 Oct 2026 23:28:00 PST", utc},
        Case{"Wed, 21 Oct 2026 02:28:00 est", utc},
        Case{"Wed, 21 Oct 2026 07:28:00 +2400", std::nullopt},  // no offset is a whole day
        Case{"Wed, 21 Oct 2026 07:28:00 +0860", std::nullopt},
        Case{"Wed, 21 Oct 2026 07:28:00 +08:00", std::nullopt},
        Case{"Wed, 21 Oct 2026 07:28:00 0800", std::nullopt},
        Case{"Wed, 21 Oct 2026 07:28:00 CEST", std::nullopt},  // an abbreviation that names no one offset
        Case{"Wed, 21 Oct 2026 07:28:00 ", std::nullopt},
        Case{"Wed, 21 Oct 2026 07:28:00 GMT ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseHTTPDate(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace roam::QuotaTimeText
