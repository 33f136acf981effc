/*
 * Checks how stray letter claims, deliveries and receipts are decoded, dated and reduced to plain
 * text. The claim tests decode JSON, alone and as part of a journey, and look at the path in the
 * error when a field is wrong. The delivery test turns an arrival, a time of day and a calendar
 * into the moment of showing. The receipt test expects such a delivery inside the receipt, along
 * with filtered text, and the last test tries the filter by itself.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "RoamCore/Aggregates/Journey/JourneySave.hpp"
#include "RoamCore/Records/Correspondence/StrayLetterClaim.hpp"
#include "RoamCore/Records/Correspondence/StrayLetterReceipt.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/StrayText.hpp"
#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

using test::decodingError;
using test::expectGoldenRoundTrip;

const Calendar utc = Calendar::gregorian("UTC");
const Calendar berlin = Calendar::gregorian("Europe/Berlin");

// The hour and minute are read in the given calendar, so the same numbers name different instants
// in utc and berlin. The fixed year also fixes the clock-change dates used below.
Instant local(const Calendar& calendar, int month, int day, int hour, int minute = 0) {
    return calendar.date(2025, month, day, hour, minute).value();
}

// This fallback has an English sender and otherwise empty texts and still decodes, so the
// two-language rules of the content files do not apply to a stored claim.
TEST(StrayLetterClaim, RoundTripsWithItsFallbackLetter) {
    const StrayLetterClaim claim = expectGoldenRoundTrip<StrayLetterClaim>(
        R"({"id":"1A2B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D","requestedAt":763900000.5,)"
        R"("appearance":{"species":"tabby","stage":"juvenile"},"fallback":{"id":"stray.kite",)"
        R"("foundDate":"2025-03-12","sender":{"en":"A kite maker"},"addressee":{},"envelope":{},"reply":{}}})");
    EXPECT_EQ(claim.fallback.id, "stray.kite");
    EXPECT_EQ(claim.appearance.stage, "juvenile");
    // Every key is required; a lower-case id reads, and is written back in upper case.
    EXPECT_EQ(decodingError<StrayLetterClaim>(
                  R"({"id":"1A2B3C4D-5E6F-4A7B-8C9D-0E1F2A3B4C5D","requestedAt":1,"appearance":)"
                  R"({"species":"tabby","stage":"teen"}})")
                  .path(),
              "fallback");
    // Other keys are missing as well, yet the path names the id, so the bad id is reported before
    // them.
    EXPECT_EQ(decodingError<StrayLetterClaim>(R"({"id":"not-a-uuid","requestedAt":1})").path(), "id");
}

TEST(StrayLetterClaim, AFallbackWithOneForwardingDateFailsTheJourney) {
    const std::string golden = test::readFixture("tests/RoamCore/Engines/Journey/fixtures/journey-full.json");
    Json json = parseJson(golden);
    json["pendingStrayLetterClaim"]["fallback"]["replyDate"] = "2025-03-15";
    try {
        (void)JourneySave::decode(json, JsonPath{});
        ADD_FAILURE() << "a claim whose fallback has only a reply date decoded";
    } catch (const DecodingError& error) {
        // The path stops at the claim's key and does not go down to the date, because the fault
        // lies in the pair and not in one value. Adding the forwarded date below makes the same
        // JSON valid.
        EXPECT_EQ(error.path(), "pendingStrayLetterClaim");
        EXPECT_EQ(error.description(), JourneySave::strayMessage);
    }
    json["pendingStrayLetterClaim"]["fallback"]["forwardedDate"] = "2025-03-12";
    EXPECT_NO_THROW((void)JourneySave::decode(json, JsonPath{}));
}

TEST(StrayLetterDelivery, ShowsFromTheDeliveryTimeOfTheDayItArrived) {
    struct Case {
        const char* what;
        const Calendar& calendar;
        Instant received;
        DeliveryTime time;
        Instant deliverAt;
        double dayLength;
    };
    // In Berlin the March day lasts 23 hours, or 82800 seconds, and the October day 25 hours, or
    // 90000, so a day's length cannot be assumed to be 86400.
    const std::array cases{
        Case{"just before the time", utc, local(utc, 3, 4, 8, 59), {9, 0}, local(utc, 3, 4, 9), 86400},
        // Never moved to the next day: shown at once.
        Case{"late in the day", utc, local(utc, 3, 4, 23, 30), {9, 0}, local(utc, 3, 4, 9), 86400},
        // 02:00 jumps to 03:00: the first moment after the gap.
        Case{"skipped by the clock",
             berlin,
             local(berlin, 3, 30, 12),
             {2, 30},
             Instant::fromUnix(1743296400),
             82800},  // 2025-03-30T01:00Z
        // 03:00 falls back to 02:00: the first of the two 02:30s.
        Case{"repeated by the clock",
             berlin,
             local(berlin, 10, 26, 12),
             {2, 30},
             Instant::fromUnix(1761438600),
             90000},  // 2025-10-26T00:30Z
    };
    for (const Case& c : cases) {
        const auto delivery = StrayLetter::Delivery::received(c.received, c.time, c.calendar);
        ASSERT_TRUE(delivery) << c.what;
        EXPECT_EQ(delivery->deliverAt, c.deliverAt) << c.what;
        EXPECT_EQ(delivery->day.start, c.calendar.startOfDay(c.received)) << c.what;
        EXPECT_EQ(delivery->day.duration, c.dayLength) << c.what;
        EXPECT_FALSE(delivery->read) << c.what;
    }
}

TEST(StrayLetterReceipt, IsDatedWithItsArrivalAndStoresOutsideTextAsPlainText) {
    StrayLetterReceipt::Report report;
    report.letterId = Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D").value();
    report.originCityId = "porto";
    report.originCityNames = {{"en", "Por\u202Eto\n"}, {"zh-Hans", "波尔图"}};
    report.forwarderAppearance = {"shiba", "teen"};
    report.texts = {{"en", "Your letter\u0007 travelled on."}, {"zh-Hans", std::string(5000, 'x')}};
    // A day before the arrival, so the date check below shows that the receipt is dated by when it
    // came in and not by when the letter was forwarded.
    report.forwardedAt = local(utc, 3, 3, 12);
    // Received after the day's delivery time: still dated with that day, and shown at once.
    const Instant received = local(berlin, 3, 4, 23, 30);
    const auto receipt = StrayLetterReceipt::received(report, received, {9, 0}, berlin);
    ASSERT_TRUE(receipt);
    EXPECT_EQ(receipt->date, "2025-03-04");
    EXPECT_LT(receipt->delivery.deliverAt, received);
    EXPECT_EQ(receipt->originCityNames.at("en"), "Porto");
    EXPECT_EQ(receipt->originCityNames.at("zh-Hans"), "波尔图");
    EXPECT_EQ(receipt->texts.at("en"), "Your letter travelled on.");
    // Each x is one byte and one character, so size() can be compared with the cap even though the
    // cut goes by characters.
    EXPECT_EQ(receipt->texts.at("zh-Hans").size(), StrayText::textCap);
    EXPECT_EQ(receipt->forwardedAt, report.forwardedAt);
    EXPECT_EQ(receipt->letterId, report.letterId);
}

TEST(StrayText, KeepsOnlyPlainCappedText) {
    // Tabs, line breaks and the other control marks are dropped with nothing put in their place,
    // so "a\tb" becomes "ab".
    EXPECT_EQ(StrayText::plain("a\tb\r\nc\u0085d\u2028e\u2066f\x7F", 80), "abcdef");
    // Bytes that are not valid UTF-8 give an empty string here and not an exception.
    EXPECT_EQ(StrayText::plain("\xFF\xFE", 80), "");
    // Cut by user-perceived characters, never inside one.
    EXPECT_EQ(StrayText::plain("e\u0301e\u0301e\u0301", 2), "e\u0301e\u0301");
    EXPECT_EQ(StrayText::plain("旅行者", 80), "旅行者");
}

}  // namespace
}  // namespace roam
