/*
 * Checks the application's texts first as data, then as finished sentences. The table test reads
 * both language files from the source tree and compares keys and placeholders, while the fallback
 * tests put a small table of their own behind L10n through fixedLookup. The other L10n tests use
 * the shipped texts and compare mostly whole sentences, so rewording a text can fail a test here.
 * Date formatters sit in a process-wide cache keyed by language, kind and time zone, which is why
 * tests that count them set TZ and either use a zone of their own or compare with an earlier
 * count.
 */
#include "TallyRoam/Localization/L10n.hpp"

#include <gtest/gtest.h>

#include <map>

#include "../QtTestSupport.hpp"
#include "RoamCore/Records/Dashboard/DashboardMeasurementCounters.hpp"
#include "RoamCore/Records/Save/SaveErrors.hpp"
#include "RoamCore/Support/FileRead.hpp"
#include "RoamCore/Support/Json.hpp"
#include "TallyRoam/Localization/FormatSignature.hpp"
#include "TallyRoam/Localization/L10nDateFormatters.hpp"
#include "TallyRoam/Localization/L10nKeys.hpp"
#include "TallyRoam/Localization/LocalizedError.hpp"
#include "TallyRoam/Model/AppError.hpp"
#include "TallyRoam/Scanning/UsageError.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam::app {
namespace {

using testsupport::ScopedEnvironment;

// Reads one language's file straight from the source directory, past L10n and its fallbacks, so a
// missing key shows up as missing. The argument is the file's stem: "zh-Hans" reads
// Resources/l10n/zh-Hans.json.
std::map<std::string, std::string> table(std::string_view language) {
    const auto path =
        std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/l10n" / (std::string(language) + ".json");
    const Json document = parseJson(readRegularFile(path, 4 << 20, "string table"));
    std::map<std::string, std::string> result;
    for (const auto& [key, text] : document.items())
        result.emplace(key, text.get<std::string>());
    return result;
}

// Keys the application itself composes or names; each must have a text in both languages.
std::vector<std::string> namedKeys() {
    // Some keys may be listed twice; that does no harm, since the list is only used to look each
    // one up.
    std::vector<std::string> keys;
    // Generic because the key tables may differ in entry type; an entry needs no more than a
    // member called key. The lists further down hold bare keys and get their own loop.
    const auto add = [&](const auto& entries) {
        for (const auto& entry : entries)
            keys.emplace_back(entry.key);
    };
    add(L10nKeys::tabKeys);
    add(L10nKeys::mailFilterKeys);
    add(L10nKeys::mailEmptyKeys);
    add(L10nKeys::collectionTabKeys);
    add(L10nKeys::courierTierKeys);
    add(L10nKeys::dataTabKeys);
    add(L10nKeys::periodKeys);
    add(L10nKeys::metricKeys);
    add(L10nKeys::appearanceKeys);
    add(L10nKeys::onboardingTitleKeys);
    add(L10nKeys::habitKeys);
    add(L10nKeys::roomSlotKeys);
    add(L10nKeys::continentKeys);
    add(L10nKeys::wishTagKeys);
    // Arrays of different lengths are different types, so each is viewed as a span of one common
    // type before they can stand in one list.
    for (const auto& list : {std::span<const std::string_view>(L10nKeys::talkativeDescriptionKeys),
                             std::span<const std::string_view>(L10nKeys::observantDescriptionKeys),
                             std::span<const std::string_view>(L10nKeys::floatingHomeKeys),
                             std::span<const std::string_view>(L10nKeys::floatingPendingKeys),
                             std::span<const std::string_view>(L10nKeys::floatingOutboundKeys),
                             std::span<const std::string_view>(L10nKeys::floatingStayingKeys),
                             std::span<const std::string_view>(L10nKeys::floatingReturningKeys),
                             std::span<const std::string_view>(L10nKeys::workBreakSignKeys),
                             std::span<const std::string_view>(L10nKeys::launchKeys)})
        for (const auto key : list)
            keys.emplace_back(key);
    // The stages are written out by hand: a new one has to be added here too, or its key goes
    // unchecked.
    for (const Stage stage : {Stage::egg, Stage::hatchling, Stage::juvenile, Stage::teen, Stage::traveler,
                              Stage::veteran, Stage::legend})
        keys.emplace_back(L10nKeys::stageKey(stage));
    // Follows the list of preferences by itself, unlike the stages above.
    for (const auto preference : allLanguagePreferences)
        keys.emplace_back(L10nKeys::languageKey(preference));
    // Keys that are in none of the tables above. Those in .one and .other come in pairs, and both
    // are listed because a text missing for just one number would be easy to overlook.
    for (const char* key : {"onboarding.welcome",
                            "tokens.one",
                            "tokens.other",
                            "days.one",
                            "days.other",
                            "hours.one",
                            "hours.other",
                            "minutes.one",
                            "minutes.other",
                            "clues.one",
                            "clues.other",
                            "format.durationMinutes",
                            "format.durationHours",
                            "reset.minutes",
                            "reset.hours",
                            "reset.daysHours",
                            "reset.date",
                            "reset.soon",
                            "stray.travelerPigeon",
                            "stray.travelerSnail",
                            "stray.travelerSuitcase",
                            "stray.travelerLetter",
                            "stray.travelerHatchling",
                            "stray.travelerJuvenile",
                            "stray.travelerTeen",
                            "stray.travelerUnknown",
                            "sponsor.tag",
                            "error.save",
                            "error.restore",
                            "error.restart",
                            "error.backups",
                            "error.exitStatus",
                            "error.missingBinary",
                            "error.timedOut",
                            "error.saveTooNew",
                            "error.missingMigration",
                            "error.saveLocked",
                            "error.invalidVersion",
                            "error.invalidJSON",
                            "error.restartNotAllowed",
                            "archive.unsupportedFormat",
                            "archive.newerSave",
                            "archive.invalidSave",
                            "archive.tooLarge",
                            "archive.unreadable",
                            "archive.invalid",
                            "archive.unavailable",
                            "archive.protectedDestination",
                            "archive.writeFailed",
                            "archive.recoveryRequired",
                            "recovery.unreadable",
                            "recovery.unwritable",
                            "city.unknown",
                            "country.unknown",
                            "vehicle.name"})
        keys.emplace_back(key);
    return keys;
}

TEST(L10nTables, EveryKeyInBothLanguagesWithTheSamePlaceholders) {
    const auto en = table("en");
    const auto zh = table("zh-Hans");
    for (const auto& [key, text] : en) {
        // Stops the test at once, because zh.at(key) below would throw for a missing key.
        ASSERT_TRUE(zh.contains(key)) << key << " has no Chinese text";
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_FALSE(zh.at(key).empty()) << key;
        // Empty when the text holds something the formatter cannot read, such as a lone percent
        // sign.
        const auto english = FormatSignature::of(text);
        const auto chinese = FormatSignature::of(zh.at(key));
        // Must stay fatal: both signatures are dereferenced on the next line.
        ASSERT_TRUE(english && chinese) << key << " holds a placeholder the formatter cannot read";
        // Compares which argument is used as what, not the order in the sentence. "%1$@ %2$@" and
        // "%2$@，%1$@" agree, while %d against %@ for the same argument does not.
        EXPECT_EQ(english->positions(), chinese->positions()) << key;
    }
    // The other direction needs the keys alone, since every pair was compared in the loop above.
    for (const auto& [key, text] : zh)
        EXPECT_TRUE(en.contains(key)) << key << " has no English text";
    // Catches a key absent from both files, which the two loops above cannot see because they
    // start from the files themselves.
    for (const auto& key : namedKeys()) {
        EXPECT_TRUE(en.contains(key)) << key;
        EXPECT_TRUE(zh.contains(key)) << key;
    }
}

// Makes a lookup out of a handful of texts. The table is moved into the lambda, so the lookup owns
// it and does not depend on the caller's map.
L10n::Lookup fixedLookup(std::map<std::pair<Language, std::string>, std::string> texts) {
    // The return type has to be spelled out: one return gives nullopt and the other a string, from
    // which no common type can be deduced.
    return [texts = std::move(texts)](Language language, std::string_view key) -> std::optional<std::string> {
        const auto found = texts.find({language, std::string(key)});
        if (found == texts.end())
            return std::nullopt;
        return found->second;
    };
}

TEST(L10n, FallsBackFromLanguageToLanguageToTheKey) {
    // Each key is there to force one step of the search: own language, other language, then the
    // key. One has an empty text, one a percent sign that is no placeholder.
    const auto lookup = fixedLookup({
        {{Language::en, "only.en"}, "English"},
        {{Language::zhHans, "only.zh"}, "中文"},
        {{Language::zhHans, "empty.zh"}, ""},
        {{Language::en, "empty.zh"}, "From English"},
        {{Language::zhHans, "percent"}, "100%"},
    });
    const L10n zh(Language::zhHans, lookup);
    const L10n en(Language::en, lookup);
    EXPECT_EQ(zh("only.en"), "English");
    // The fallback runs both ways; English is not a fixed last resort.
    EXPECT_EQ(en("only.zh"), "中文");
    EXPECT_EQ(zh("nowhere.key"), "nowhere.key");
    // An empty text counts as missing, so the search goes on to the English one.
    EXPECT_EQ(zh("empty.zh"), "From English");
    // Without arguments the text is handed out as it stands. Were it run through the formatter,
    // the lone percent sign would make it unreadable.
    EXPECT_EQ(zh("percent"), "100%");
}

TEST(L10n, TranslationsWhosePlaceholdersDoNotFitAreNeverFilled) {
    const auto lookup = fixedLookup({
        {{Language::zhHans, "count"}, "%d 个"},  // asks for a number; the callers pass text
        {{Language::en, "count"}, "%@ items"},
        {{Language::zhHans, "both"}, "%3$@"},  // reads beyond the arguments
        {{Language::en, "both"}, "%q"},        // no such placeholder
        {{Language::zhHans, "pair"}, "%2$@，%1$@"},
        {{Language::en, "only.one"}, "%2$@ then %1$@"},  // reads beyond the single argument
        {{Language::zhHans, "only.one"}, "共 %@"},
    });
    const L10n zh(Language::zhHans, lookup);
    const L10n en(Language::en, lookup);
    // The Chinese text wants an integer and gets text, so it is passed over, and the English %@
    // takes the string.
    EXPECT_EQ(zh("count", "1,234"), "1,234 items");
    // Two arguments are given: the Chinese text asks for a third and the English one cannot be
    // read, which leaves the key.
    EXPECT_EQ(zh("both", "a", "b"), "both");
    // Numbered placeholders may swap the order: the second argument is written first.
    EXPECT_EQ(zh("pair", "甲", "乙"), "乙，甲");
    // The same key as above, now with a number, so the Chinese text fits and is used.
    EXPECT_EQ(zh("count", 5), "5 个");
    // The other language's text before the key, from either side.
    EXPECT_EQ(en("only.one", "3"), "共 3");
    EXPECT_EQ(en("both", "a", "b"), "both");
}

TEST(L10n, QuotaResetsCountInEnglishAndStayBareInChinese) {
    // Sets the zone for the test, so that the date case does not hang on the machine's own
    // setting.
    ScopedEnvironment zone("TZ", "UTC");
    using Description = QuotaReport::ResetDescription;
    struct Case {
        Description description;
        const char* english;
        const char* chinese;
    };
    // Each number picks its own singular or plural, and a zero is spoken rather than left out: one
    // day and no hours reads "1 day 0 hours". A date that cannot be read is put into the sentence
    // as it is. A raw text is shown untouched, even with a placeholder in it.
    const std::array cases{
        Case{Description::minutes(5), "Resets in 5 minutes", "5 分钟后重置"},
        Case{Description::minutes(1), "Resets in 1 minute", "1 分钟后重置"},
        Case{Description::hours(1), "Resets in 1 hour", "1 小时后重置"},
        Case{Description::daysHours(2, 1), "Resets in 2 days 1 hour", "2 天 1 小时后重置"},
        Case{Description::daysHours(1, 0), "Resets in 1 day 0 hours", "1 天 0 小时后重置"},
        Case{Description::date("2025-04-20"), "Resets on Apr 20, 2025", "2025年4月20日重置"},
        Case{Description::date("next spring"), "Resets on next spring", "next spring 重置"},
        Case{Description::raw("when %@ ends"), "when %@ ends", "when %@ ends"},
        Case{Description::soon(), "Resets soon", "即将重置"},
    };
    const L10n en(Language::en);
    const L10n zh(Language::zhHans);
    for (const auto& c : cases) {
        EXPECT_EQ(en.reset(c.description), c.english) << c.description;
        EXPECT_EQ(zh.reset(c.description), c.chinese) << c.description;
    }
}

TEST(L10n, OnboardingTitlesWelcomeUntilTheLogbookIsRead) {
    const L10n en(Language::en);
    // The flag says whether the logbook has been read. It swaps the title of this step; the eggs
    // and hatch steps below keep their own titles although they pass false too.
    EXPECT_EQ(en.onboardingTitle("logbook", false), "Welcome aboard");
    EXPECT_EQ(en.onboardingTitle("logbook", true), "Your logbook");
    EXPECT_EQ(en.onboardingTitle("eggs", false), "Choose an egg");
    EXPECT_EQ(en.onboardingTitle("depart", true), "Ready to depart");
    EXPECT_EQ(L10n(Language::zhHans).onboardingTitle("hatch", false), "孵化");
}

TEST(L10n, LookupsAndNewDateFormattersAreMeasured) {
    using Event = DashboardMeasurementCounters::Event;
    // A zone no other test uses, so that the process-wide cache has no formatter for it yet.
    ScopedEnvironment zone("TZ", "Pacific/Chatham");
    // Handed to L10n by address, so it is declared first and outlives the objects that count into
    // it.
    DashboardMeasurementCounters counters(true);
    const L10n en(Language::en, L10n::bundleLookup, &counters);
    en("menu.settings");
    en("nowhere.key");
    en.day("2025-03-05", true);
    en.day("2025-03-06", true);  // the same formatter again
    en.weekday(0);
    auto samples = counters.snapshot();
    // Two texts were asked for. The unknown key counts once although both languages are tried, and
    // the day and weekday calls add no lookup.
    EXPECT_EQ(samples[Event::l10n].count, 2);
    EXPECT_EQ(samples[Event::dateFormatter].count, 2);  // dayFull and the name lists

    // A copy measures into the same counters; an L10n without counters reports nothing.
    const L10n copy = en;
    copy.duration(60'000);  // its one lookup
    L10n(Language::en)("menu.settings");
    samples = counters.snapshot();
    // Up by one, from 2 to 3: the copy's duration counts, the call on the L10n without counters
    // does not.
    EXPECT_EQ(samples[Event::l10n].count, 3);

    // Counters built with false take no samples even when an L10n is given them, so the snapshot
    // is empty and not a row of zeros.
    DashboardMeasurementCounters off(false);
    L10n(Language::zhHans, L10n::bundleLookup, &off).day("2025-03-05");
    EXPECT_TRUE(off.snapshot().empty());
}

TEST(L10n, SharedWordingsOfNumbersAndDurations) {
    const L10n en(Language::en);
    const L10n zh(Language::zhHans);
    struct Case {
        std::int64_t milliseconds;
        const char* english;
    };
    // Durations are cut, not rounded: one millisecond short of an hour is still 59 minutes, and
    // one short of two hours is 1 h, with the minutes dropped. The LL suffix makes the last
    // product 64 bits wide, since 14,400,000,000 does not fit into 32.
    for (const auto& c : {Case{3'599'999, "59 min"}, Case{3'600'000, "1 h"}, Case{7'199'999, "1 h"},
                          Case{0, "0 min"}, Case{4'000 * 3'600'000LL, "4,000 h"}})
        EXPECT_EQ(en.duration(c.milliseconds), c.english) << c.milliseconds;
    EXPECT_EQ(en.counted("days", 1), "1 day");
    // In English only 1 takes the singular; zero goes with the plural.
    EXPECT_EQ(en.counted("days", 0), "0 days");
    EXPECT_EQ(en.counted("days", 2), "2 days");
    EXPECT_EQ(en.counted("tokens", 1234), "1,234 tokens");
    EXPECT_EQ(zh.counted("minutes", 5), "5 分钟");
    // The double nearest to 2.675 lies slightly below it, so rounding to two places gives 2.67 and
    // not 2.68.
    EXPECT_EQ(en.decimal(2.675, 2), "2.67");
    // The number of places is fixed, so a trailing zero stays.
    EXPECT_EQ(zh.decimal(3.0, 1), "3.0");
    EXPECT_EQ(en.tokens(1), "1 token");
}

TEST(L10n, ErrorsAreWordedThroughTheirKeys) {
    const L10n en(Language::en);
    // An AppError carries its cause as an exception pointer. The sentence for the kind comes first
    // and the cause, worded through its own key, follows the colon.
    const AppError save(AppError::Kind::save, std::make_exception_ptr(SaveStoreError::locked()));
    EXPECT_EQ(en.error(save), "Could not save: Saving is paused until the save files are repaired.");
    EXPECT_EQ(en.error(UsageError::failed(3)), "The usage tool stopped with status 3.");
    EXPECT_EQ(en.error(UsageError::timedOut()), "The usage tool took too long and was stopped.");
    // The error holds the old version alone; the 5 is worked out as the next one up.
    EXPECT_EQ(en.error(SaveStoreError::missingMigration(4)),
              "This save cannot be upgraded from version 4 to 5.");
    EXPECT_EQ(en.error(SaveArchiveError::invalidSave(SaveFile::care)),
              "care.json in the archive is not a valid save.");
    // An error without a wording of its own is shown by its what() text.
    EXPECT_EQ(en.error(std::runtime_error("plain")), "plain");
    // A report that could not be read: the sentence without the kind's code name or the key path.
    EXPECT_EQ(
        en.error(DecodingError(DecodingError::Kind::dataCorrupted, "", "The given data was not valid JSON.")),
        "The given data was not valid JSON.");
    EXPECT_EQ(en.error(std::make_exception_ptr(DecodingError(
                  DecodingError::Kind::typeMismatch, "contributions[2].clients", "Expected an array."))),
              "Expected an array.");
    const L10n zh(Language::zhHans);
    EXPECT_EQ(zh.error(SaveStoreError::tooNew(9)), "这份存档来自更新的版本（9），请先升级 TallyRoam。");
}

// An error type of a room above the localisation, which L10n has never heard of.
class QuotaError : public std::runtime_error, public LocalizedError {
  public:
    // The what() text is unlike any sentence in the tables, so it would stand out below if L10n
    // used it in place of message().
    QuotaError() : std::runtime_error("quota (log line)") {}
    std::string message(const L10n& l10n) const override { return l10n("error.missingBinary"); }
};

TEST(L10n, AnApplicationErrorIsWordedByItself) {
    const L10n en(Language::en);
    EXPECT_EQ(
        en.error(QuotaError()),
        "The usage tool razizuzi is not installed. Put it on PATH, or name it with TALLY_ROAM_RAZIZUZI.");
    // Passing the error as an exception pointer must not lose its type, or the wording would drop
    // back to the what() text.
    EXPECT_EQ(en.error(std::make_exception_ptr(QuotaError())), en.error(QuotaError()));
    // Words nest: the save error words what lies underneath in the same language.
    const AppError restore(AppError::Kind::restore, std::make_exception_ptr(UsageError::timedOut()));
    // The inner error's finished sentence is the argument of the outer one, so both are in the
    // language of the L10n that was asked.
    EXPECT_EQ(en.error(restore), en("error.restore", en.error(UsageError::timedOut())));
    const L10n zh(Language::zhHans);
    EXPECT_EQ(zh.error(QuotaError()), zh("error.missingBinary"));
    // The check above would also hold if the Chinese text were missing and both sides fell back to
    // English; this one rules that out.
    EXPECT_NE(zh.error(QuotaError()), en.error(QuotaError()));
}

TEST(L10n, SponsorsPetNamesAndStrayTravellers) {
    const L10n en(Language::en);
    Sponsor sponsor;
    // The label is given in Chinese alone, so the English tag has to borrow it.
    sponsor.label = {{"zh-Hans", "小店"}};
    EXPECT_EQ(en.sponsorTag(&sponsor), "With thanks to 小店");
    EXPECT_EQ(en.sponsorTag(nullptr), std::nullopt);
    // With no label in either language there is no tag at all, instead of a thank-you to nobody.
    sponsor.label = {};
    EXPECT_EQ(en.sponsorTag(&sponsor), std::nullopt);

    PetDefinition definition;
    definition.names = {{"zh-Hans", "蜗牛"}, {"en", ""}};
    EXPECT_EQ(en.defaultPetName("snail", &definition), "蜗牛");  // an empty English name does not count
    // Without a definition the species id serves as the name.
    EXPECT_EQ(en.defaultPetName("snail", nullptr), "snail");

    EXPECT_EQ(en.strayTraveler({.species = "snail", .stage = "teen"}), "a nearly grown snail");
    EXPECT_EQ(L10n(Language::zhHans).strayTraveler({.species = "pigeon", .stage = "hatchling"}),
              "一只刚孵出来的鸽子");
    // The species is known but the stage has no wording for strays, so the general phrase is used.
    // An unknown species on the next line ends the same way.
    EXPECT_EQ(en.strayTraveler({.species = "snail", .stage = "legend"}), "a traveller from afar");
    EXPECT_EQ(en.strayTraveler({.species = "dragon", .stage = "teen"}), "a traveller from afar");
}

TEST(L10n, DatesWeekdaysAndMonths) {
    ScopedEnvironment zone("TZ", "UTC");
    const L10n en(Language::en);
    EXPECT_EQ(en.day("2025-03-05"), "Mar 5");
    EXPECT_EQ(en.day("2025-03-05", true), "Mar 5, 2025");
    // Month and day need two digits each; text in another form is returned unchanged.
    EXPECT_EQ(en.day("2025-3-5"), "2025-3-5");
    EXPECT_EQ(L10n(Language::zhHans).day("2025-03-05"), "3月5日");
    EXPECT_EQ(en.weekday(0), "Mon");
    EXPECT_EQ(en.weekday(6), "Sun");
    // Weekdays count from 0 for Monday and wrap after Sunday, so 7 is Monday again, while a
    // negative number gives an empty text.
    EXPECT_EQ(en.weekday(7), "Mon");
    EXPECT_EQ(en.weekday(-1), "");
    const auto days = en.weekdays();
    // Fatal, because front() and back() on an empty list would be undefined behaviour.
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(days.front(), "M");
    EXPECT_EQ(days.back(), "S");
    EXPECT_EQ(en.month(1), "Jan");
    // Months count from 1 and, unlike weekdays, do not wrap.
    EXPECT_EQ(en.month(13), "");
    // Looks for the time within the text, which leaves room for something before or after it such
    // as a day-half marker.
    EXPECT_NE(en.hour(9).find("9:00"), std::string::npos) << en.hour(9);
    EXPECT_EQ(en.hour(24), "");
}

TEST(L10n, OneDateFormatterPerLanguageKindAndTimeZone) {
    ScopedEnvironment zone("TZ", "Asia/Shanghai");
    const L10n en(Language::en);
    en.day("2025-03-05", true);
    // Taken after the first call has put its formatter into the cache. Tests run earlier may have
    // left others there, so only the difference from this number means anything.
    const auto before = L10nDateFormatters::shared().count();
    en.day("2025-03-06", true);
    EXPECT_EQ(L10nDateFormatters::shared().count(), before);
    setenv("TZ", "Europe/Paris", 1);
    en.day("2025-03-06", true);
    // Language and kind are the same, so the new zone accounts for the one extra formatter. This
    // holds only while no earlier test in the process has made the same formatter for
    // Europe/Paris.
    EXPECT_EQ(L10nDateFormatters::shared().count(), before + 1);
}

TEST(FormatSignature, ReadsWhatTheFormatterReads) {
    using Kind = FormatSignature::Kind;
    const auto signature = FormatSignature::of("%2$@ had %1$lld (100%%)");
    ASSERT_TRUE(signature);
    // Placeholders count from 1 and positions from 0: %2$@ is text at position 1, %1$lld an
    // integer at position 0. The doubled percent sign is a literal and takes no argument.
    EXPECT_EQ(signature->positions(), (std::map<std::size_t, Kind>{{0, Kind::integer}, {1, Kind::text}}));
    // The star takes the precision from an argument of its own, ahead of the value: an integer at
    // 0, then the number at 1.
    EXPECT_EQ(FormatSignature::of("%.*f")->positions(),
              (std::map<std::size_t, Kind>{{0, Kind::integer}, {1, Kind::number}}));
    EXPECT_FALSE(FormatSignature::of("50%"));
    EXPECT_FALSE(FormatSignature::of("%0$@"));
    // A whole number may fill a decimal placeholder, but not the other way round: 2.5 for %d would
    // lose its fraction.
    EXPECT_TRUE(FormatSignature::of("%.1f")->accepts(std::array<FormatArg, 1>{FormatArg(2)}));
    EXPECT_FALSE(FormatSignature::of("%d")->accepts(std::array<FormatArg, 1>{FormatArg(2.5)}));
}

}  // namespace
}  // namespace roam::app
