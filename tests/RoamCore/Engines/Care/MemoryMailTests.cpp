/*
 * Checks how memory letters for a pet's hundredth companion day and its hatching anniversaries are
 * dated, written once, marked as settled and filled with text. Tests of the daily settling build a
 * Fixture, whose settle() runs the care engine for one day on the same journey and care record,
 * then read the letters left in the journey and the marks left in processedMemoryDays. These two
 * outcomes are separate, since a day can be marked without a letter. The other tests call the text
 * rules, the restoring of a lost hundredth day and the last-year note directly.
 */
#include "RoamCore/Engines/Care/MemoryMail.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RoamCore/Engines/Memory/MemoryBook.hpp"
#include "RoamCore/Engines/Memory/MemoryLetterRules.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Content/Catalog/MemoryLetterTestCatalog.hpp"

namespace roam {
namespace {

using MemoryKind = MemorySettlement::Kind;

const Calendar utc = Calendar::gregorian("UTC");
// Two to the fortieth is the id of the hundred days letter, and anniversary N has this number plus
// N, so the third anniversary is 1'099'511'627'779. The small ids given to daily letters in these
// tests stay far below it.
constexpr std::int64_t twoToThe40 = 1'099'511'627'776;

// Returns count consecutive day keys, the given day included: 100 days from 2025-12-24 end on
// 2026-04-02 (8 in December, 31, 28 and 31 in the next three months, 2 in April). The result of
// DayKey::next is dereferenced unchecked, so the start must be a valid day key.
std::vector<std::string> days(int count, std::string day) {
    std::vector<std::string> out;
    for (; static_cast<int>(out.size()) < count; day = *DayKey::next(day, utc))
        out.push_back(day);
    return out;
}

Instant at(const std::string& day, int hour, int minute = 0) {
    return utc.atTime(*DayKey::date(day, utc), hour, minute, 0).value();
}

// A pet that hatched on the day its journey began, with no letters or companion days set. Tests
// change journey and care directly before settling, and repeated settle() calls build on what the
// earlier ones left.
struct Fixture {
    CityCatalog catalog = test::memoryLetterCatalog();
    JourneyState journey;
    CareState care;

    explicit Fixture(const std::string& hatched) : care("Tripp", PetID{"pigeon"}, hatched, utc) {
        journey.seed = 7;
        journey.startDate = hatched;
        journey.homeCityId = "shanghai";
        journey.pet = PetID{"pigeon"};
    }

    // As the daily mail does: a settled day that does not parse settles no memory letters.
    void settle(const std::string& date, DeliveryTime time = DeliveryTime{9, 0}) {
        if (const std::optional<CalendarDay> day = DayKey::parse(date, utc))
            CareEngine::settleMemoryLetters(journey, care, {catalog, *day, utc, time}, at(date, 12));
    }

    // The pointers lead into journey.letters, so they hold only until that vector changes. Fetch
    // them again after each settle().
    std::vector<const Letter*> memoryLetters() const {
        std::vector<const Letter*> out;
        for (const Letter& letter : journey.letters)
            if (letter.kind == Letter::Kind::memory)
                out.push_back(&letter);
        return out;
    }
};

TEST(MemoryLetterRules, AnniversariesKeepTheDayAndLeapDaysFallBackTo28February) {
    struct Case {
        const char* hatched;
        int year;
        const char* expected;  // "" for none
    };
    const std::array cases{
        Case{"2024-02-29", 2025, "2025-02-28"}, Case{"2024-02-29", 2028, "2028-02-29"},
        Case{"2023-05-10", 2024, "2024-05-10"}, Case{"2023-12-31", 2026, "2026-12-31"},
        Case{"2024-03-01", 2025, "2025-03-01"},
    };
    for (const Case& item : cases) {
        const std::optional<Instant> day =
            MemoryLetterRules::anniversary(*DayKey::date(item.hatched, utc), item.year, utc);
        EXPECT_EQ(day ? DayKey::string(*day, utc) : "", item.expected) << item.hatched << " " << item.year;
    }
    EXPECT_EQ(MemoryLetterRules::letterID(MemoryKind::hundredDays()), twoToThe40);
    EXPECT_EQ(MemoryLetterRules::letterID(MemoryKind::anniversary(3)), twoToThe40 + 3);
}

TEST(MemoryMail, TheHundredDaysLetterComesTheMorningAfter) {
    Fixture f("2025-12-24");
    f.care.companionDays = days(100, "2025-12-24");
    ASSERT_EQ(MemoryBook::hundredthCompanionDay(f.care.companionDays), "2026-04-02");
    // All hundred days are already in the record, so only the settled date, one day before the
    // hundredth, holds the letter back. Nothing may be marked either, or the letter would be lost
    // the next day.
    f.settle("2026-04-01");
    EXPECT_TRUE(f.memoryLetters().empty());  // the hundredth day has not come
    EXPECT_FALSE(f.care.processedMemoryDays.has_value());

    f.settle("2026-04-02");
    ASSERT_EQ(f.memoryLetters().size(), 1u);
    const Letter& letter = *f.memoryLetters().front();
    EXPECT_EQ(letter.id, twoToThe40);
    EXPECT_EQ(letter.date, "2026-04-02");
    EXPECT_EQ(letter.deliverAt, at("2026-04-03", 9));
    EXPECT_EQ(letter.cityId, "shanghai");
    EXPECT_EQ(letter.storyVersion, 4);
    EXPECT_TRUE(letter.enrichmentDone);
    EXPECT_FALSE(letter.read);
    EXPECT_EQ(letter.memorySettlement, (MemorySettlement{MemoryKind::hundredDays(), "2026-04-02"}));
    EXPECT_EQ(f.care.processedMemoryDays, std::vector<MemoryKind>{MemoryKind::hundredDays()});

    // Written once in the pet's life, even when the care record forgets it settled the letter.
    f.settle("2026-04-03");
    // Clearing the marks leaves the letter in the journey as the only trace. Settling two days
    // after the hundredth day must then add no second letter but put the mark back.
    f.care.processedMemoryDays.reset();
    f.settle("2026-04-04");
    EXPECT_EQ(f.memoryLetters().size(), 1u);
    EXPECT_EQ(f.care.processedMemoryDays, std::vector<MemoryKind>{MemoryKind::hundredDays()});
}

TEST(MemoryMail, OldAnniversariesAreOnlyMarkedAndTheRecentOneIsWritten) {
    Fixture f("2023-05-10");
    // Settled two days after the third anniversary. The letter carries the settled day,
    // 2026-05-12, as its own date, while its settlement keeps the true anniversary, 2026-05-10.
    // Years one and two lie far outside the thirty days and are marked without a letter.
    f.settle("2026-05-12");
    ASSERT_EQ(f.memoryLetters().size(), 1u);
    const Letter& letter = *f.memoryLetters().front();
    EXPECT_EQ(letter.id, twoToThe40 + 3);
    EXPECT_EQ(letter.date, "2026-05-12");
    EXPECT_EQ(letter.deliverAt, at("2026-05-13", 9));
    EXPECT_EQ(letter.memorySettlement, (MemorySettlement{MemoryKind::anniversary(3), "2026-05-10"}));
    EXPECT_EQ(f.care.processedMemoryDays,
              (std::vector<MemoryKind>{MemoryKind::anniversary(1), MemoryKind::anniversary(2),
                                       MemoryKind::anniversary(3)}));

    // 29 February: the first anniversary is the 28th of a common year.
    Fixture leap("2024-02-29");
    leap.settle("2025-02-28");
    ASSERT_EQ(leap.memoryLetters().size(), 1u);
    EXPECT_EQ(leap.memoryLetters().front()->id, twoToThe40 + 1);
}

TEST(MemoryMail, TheThirtyDayWindowAndTheDaysThatAreNeverWritten) {
    struct Case {
        const char* name;
        const char* hatched;
        const char* journeyStart;
        const char* settled;
        bool written;
        bool marked;
    };
    // The first anniversary of 2025-03-01 is 2026-03-01, so 2026-03-31 is day 30 and still gets a
    // letter, while 2026-04-01 is day 31 and is only marked. In the last case the anniversary,
    // 2025-01-10, is just 26 days old when settled, so it is the journey's start ten days after it
    // that rules the letter out.
    const std::array cases{
        Case{"exactly 30 days after", "2025-03-01", "2025-03-01", "2026-03-31", true, true},
        Case{"31 days after", "2025-03-01", "2025-03-01", "2026-04-01", false, true},
        Case{"a day early", "2025-06-01", "2025-06-01", "2026-05-31", false, false},
        Case{"before the journey began", "2024-01-10", "2025-01-20", "2025-02-05", false, true},
    };
    for (const Case& item : cases) {
        Fixture f(item.hatched);
        f.journey.startDate = item.journeyStart;
        f.settle(item.settled);
        EXPECT_EQ(f.memoryLetters().size(), item.written ? 1u : 0u) << item.name;
        EXPECT_EQ(f.care.processedMemoryDays.has_value(), item.marked) << item.name;
    }

    // A companion day that is no day key never dates a letter, nor is it marked.
    Fixture bad("2025-12-24");
    bad.care.companionDays = days(99, "2025-12-24");
    bad.care.companionDays.push_back("2026-13-45");
    // The hundredth day is handed back as stored, without a check that it is a real date, so the
    // settling has to reject it. The settled day comes before the first anniversary, 2026-12-24,
    // so no other memory can add a letter or a mark.
    ASSERT_EQ(MemoryBook::hundredthCompanionDay(bad.care.companionDays), "2026-13-45");
    bad.settle("2026-06-30");
    EXPECT_TRUE(bad.memoryLetters().empty());
    EXPECT_FALSE(bad.care.processedMemoryDays.has_value());

    // A missing hatching day or settled day writes nothing.
    Fixture missing("2025-12-24");
    missing.care.hatchedAt = "";
    missing.care.companionDays = days(100, "2025-12-24");
    // The same companion days and settled date produce a letter in the hundred days test, so here
    // the missing hatching day alone prevents it.
    missing.settle("2026-04-02");
    missing.settle("not a day");
    EXPECT_TRUE(missing.memoryLetters().empty());
}

TEST(MemoryMail, TheTextsFillTheCountsAndPerhapsARecollection) {
    Fixture f("2024-05-01");
    f.journey.route = {"lyon"};
    f.journey.stamps = {Stamp{"FR", "lyon", "2024-06-01"}, Stamp{"FR", "lyon", "2024-07-01"},
                        Stamp{"NO", "oslo", "2024-08-01"}};
    f.care.metFriends = std::vector<CareState::MetFriend>{{"fox", "2024-06-01", std::nullopt, 5},
                                                          {"fox", "2024-07-01", std::nullopt, 6}};
    f.care.companionDays = days(12, "2024-05-01");
    const LocalizedText texts = MemoryLetterRules::body(MemoryKind::anniversary(2), f.journey, f.care,
                                                        f.catalog, at("2026-05-01", 12));
    const std::string en = texts.at("en");
    const std::string zh = texts.at("zh-Hans");
    // The counts come from different places: one city from the route although the stamps name two,
    // three stamps although two are from Lyon, and one pen pal because both entries are the same
    // fox. Singular and plural follow each count in English.
    EXPECT_NE(en.find(":1 city|3 stamps|1 pen pal|12|2|2 years"), std::string::npos) << en;
    // The Chinese counts its years in Chinese numerals: "已经两年了", not "已经 2 年了".
    EXPECT_NE(zh.find(":1|3|1|12|两|两年"), std::string::npos) << zh;
    // The only recollection there is: the favourite city, after a blank line.
    EXPECT_NE(en.find("\n\nFavourite: Lyon"), std::string::npos) << en;
    EXPECT_NE(zh.find("\n\n最爱:里昂"), std::string::npos) << zh;

    // Nothing to recall: the main text alone.
    Fixture bare("2024-05-01");
    const LocalizedText plain = MemoryLetterRules::body(MemoryKind::hundredDays(), bare.journey, bare.care,
                                                        bare.catalog, at("2026-05-01", 12));
    // A recollection is set off by a blank line, so a text without any line break has none. The
    // home city is set here and still the count is 0 cities.
    EXPECT_EQ(plain.at("en").find('\n'), std::string::npos);
    EXPECT_NE(plain.at("en").find(":0 cities|0 stamps|0 pen pals|0"), std::string::npos);

    // A first delivered daily letter without arrivals offers no recollection, even with names.
    Letter daily;
    daily.id = 1;
    daily.kind = Letter::Kind::daily;
    daily.date = "2024-05-02";
    daily.basicArrivalCityNames = test::bothLanguages("利马", "Lima");
    bare.journey.letters = {daily};
    EXPECT_EQ(MemoryLetterRules::body(MemoryKind::hundredDays(), bare.journey, bare.care, bare.catalog,
                                      at("2026-05-01", 12))
                  .at("en")
                  .find('\n'),
              std::string::npos);
}

TEST(MemoryMail, TheFavouriteCityOfATieComesFirstInIdOrder) {
    Fixture f("2024-05-01");
    // Oslo and Lyon are each visited three times and Lima once. Oslo comes first on the route, so
    // choosing Lyon shows that the tie is settled by id and not by the earliest visit.
    f.journey.route = {"oslo", "lyon", "oslo", "lyon", "lima", "oslo", "lyon"};
    bool sawFavourite = false;
    // A given seed's text may lack the favourite, so up to 20 seeds are tried until one names it.
    // Oslo must be absent from each text on the way.
    for (std::uint32_t seed = 0; seed < 20 && !sawFavourite; ++seed) {
        f.journey.seed = seed;
        const std::string en = MemoryLetterRules::body(MemoryKind::hundredDays(), f.journey, f.care,
                                                       f.catalog, at("2026-05-01", 12))
                                   .at("en");
        EXPECT_EQ(en.find("Oslo"), std::string::npos);
        sawFavourite = en.find("Favourite: Lyon") != std::string::npos;
    }
    EXPECT_TRUE(sawFavourite);
}

TEST(MemoryMail, AHundredthDayTheCareRecordLostIsRestored) {
    Fixture f("2025-12-24");
    std::vector<std::string> companion = days(100, "2025-12-24");
    Letter hundred;
    hundred.id = twoToThe40;
    hundred.kind = Letter::Kind::memory;
    hundred.date = "2026-04-02";
    hundred.memorySettlement = MemorySettlement{MemoryKind::hundredDays(), "2026-04-02"};
    f.journey.letters = {hundred};

    // The letter in the journey still names 2026-04-02 as the hundredth day. With 99 distinct days
    // left, adding that date makes exactly a hundred, and the special day is recorded with it.
    f.care.companionDays.assign(companion.begin(), companion.end() - 1);  // 99 days, the 100th lost
    CareEngine::restoreHundredthCompanionDay(f.journey, f.care, utc);
    EXPECT_EQ(f.care.companionDays, companion);
    ASSERT_EQ(f.care.specialDays.size(), 1u);
    EXPECT_EQ(f.care.specialDays.front().kind, CareState::SpecialDay::Kind::hundredDays);

    // 98 distinct days: nothing is invented.
    Fixture fewer("2025-12-24");
    fewer.journey.letters = {hundred};
    fewer.care.companionDays.assign(companion.begin(), companion.end() - 2);
    // The repeated first day brings the list to 99 entries but only 98 distinct days, so a check
    // on the plain size would wrongly add the hundredth.
    fewer.care.companionDays.push_back(companion.front());
    CareEngine::restoreHundredthCompanionDay(fewer.journey, fewer.care, utc);
    EXPECT_EQ(fewer.care.companionDays.size(), 99u);

    // 99 distinct days stored with repeats (a record merged from two copies): still restored.
    Fixture repeated("2025-12-24");
    repeated.journey.letters = {hundred};
    repeated.care.companionDays.assign(companion.begin(), companion.end() - 1);
    // The list now has 129 entries but still 99 distinct days.
    repeated.care.companionDays.insert(repeated.care.companionDays.end(), companion.begin(),
                                       companion.begin() + 30);
    CareEngine::restoreHundredthCompanionDay(repeated.journey, repeated.care, utc);
    EXPECT_NE(
        std::find(repeated.care.companionDays.begin(), repeated.care.companionDays.end(), companion.back()),
        repeated.care.companionDays.end());

    // A hundred and more other days: the record has its hundredth day elsewhere, nothing is added.
    Fixture more("2025-12-24");
    more.journey.letters = {hundred};
    const std::vector<std::string> many = days(150, "2025-12-25");
    more.care.companionDays.assign(many.begin(), many.end());
    // The 150 days run from 2025-12-25 to 2026-05-23 and so contain 2026-04-02. Taking it out
    // leaves 149 days without the letter's date, which must not come back.
    more.care.companionDays.erase(
        std::find(more.care.companionDays.begin(), more.care.companionDays.end(), "2026-04-02"));
    CareEngine::restoreHundredthCompanionDay(more.journey, more.care, utc);
    EXPECT_EQ(more.care.companionDays.size(), 149u);
}

TEST(MemoryLetterRules, LastYearNotesNeedAYearAndTheSameDayAYearAgo) {
    Fixture f("2025-06-01");
    Letter early;
    early.id = 50;
    early.kind = Letter::Kind::daily;
    early.date = "2026-03-01";
    // On 2026-03-01 the pet is only nine months old.
    EXPECT_EQ(MemoryLetterRules::lastYearNote(early, f.journey, f.care, f.catalog, utc), std::nullopt);
    Fixture leap("2025-06-01");
    // The pet is old enough by now, but 2027 has no 29 February to look back to.
    early.date = "2028-02-29";
    EXPECT_EQ(MemoryLetterRules::lastYearNote(early, leap.journey, leap.care, leap.catalog, utc),
              std::nullopt);

    // A daily letter on every day of the first year, alternating cities; about a third of the second
    // year's letters recall the same day's city, and only from lower-numbered letters.
    Fixture year("2025-01-01");
    std::int64_t id = 1;
    for (const std::string& day : days(365, "2025-01-01")) {
        Letter letter;
        letter.id = id++;
        letter.kind = Letter::Kind::daily;
        letter.date = day;
        letter.deliverAt = at(day, 9);
        // The id has already moved on by one here, so letter 1 reaches Lyon, letter 2 Oslo, and so
        // on. Lima comes first in each letter, which shows that the note names the last city
        // reached and not the first.
        letter.arrivals = {"lima", id % 2 == 0 ? "lyon" : "oslo"};
        year.journey.letters.push_back(letter);
    }
    int notes = 0;
    // These letters are not added to the journey, so the 365 letters of 2025 remain the only
    // sources. Their ids start at 366, above every source.
    for (const std::string& day : days(365, "2026-01-01")) {
        Letter letter;
        letter.id = id++;
        letter.kind = Letter::Kind::daily;
        letter.date = day;
        const std::optional<LocalizedText> note =
            MemoryLetterRules::lastYearNote(letter, year.journey, year.care, year.catalog, utc);
        if (!note)
            continue;
        ++notes;
        const std::string lastYear = "2025" + day.substr(4);
        // The search result is used unchecked, which holds because 2025 and 2026 both have 365
        // days and each day of 2025 has its letter.
        const Letter& source = *std::find_if(year.journey.letters.begin(), year.journey.letters.end(),
                                             [&](const Letter& l) { return l.date == lastYear; });
        const std::string city = source.arrivals.back() == "lyon" ? "Lyon" : "Oslo";
        EXPECT_NE(note->at("en").find(": " + city), std::string::npos) << day;
        EXPECT_TRUE(note->contains("zh-Hans"));

        letter.id = 0;  // lower than every source: no note
        EXPECT_EQ(MemoryLetterRules::lastYearNote(letter, year.journey, year.care, year.catalog, utc),
                  std::nullopt);
    }
    // A third of 365 is about 122. The wide limits let the choice of days shift while still
    // catching notes that appear almost never or nearly every day.
    EXPECT_GT(notes, 80);
    EXPECT_LT(notes, 170);
}

}  // namespace
}  // namespace roam
