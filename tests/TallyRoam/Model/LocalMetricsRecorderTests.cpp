/*
 * Checks the table of daily metrics that LocalMetricsRecorder keeps in memory and in metrics.json:
 * what it loads, drops and counts, and when it writes. A test may put a file in place first, then
 * opens the recorder, feeds it changes at fixed local times and looks at days(), the file or the
 * number of writes started. ManualWrite never fires by itself, so a change reaches the file only
 * after a flush, except where the recorder writes at once.
 */
#include <gtest/gtest.h>

#include <array>

#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
// After the core's headers, as Qt's keyword macros require.
#include "TallyRoam/Model/LocalMetricsRecorder.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// ManualWrite keeps its callback to itself, so flushing is how a test makes the waiting write
// happen.
void fire(LocalMetricsRecorder& recorder) {
    recorder.flush();  // what the delayed write does when its time comes
}

// Builds the moment in the current calendar, so the day given here is also the local day, whatever
// the machine's time zone. The day has to be a valid key, since the parsed date is dereferenced
// directly.
Instant at(const std::string& day, int hour, int minute) {
    const Calendar calendar = Calendar::current();
    return calendar.atTime(*DayKey::date(day, calendar), hour, minute, 0).value();
}

// Members are destroyed in reverse order, so the recorder goes before the counter its delayed
// write points to and before its folder. That pointer also means the struct must stay where it is
// once open() has run.
struct Recorder {
    TemporaryFolder folder;
    int starts = 0;
    std::unique_ptr<LocalMetricsRecorder> recorder;

    // Kept apart from construction so that a test can write metrics.json first; the file is loaded
    // when the recorder is made, with now deciding which days are still inside the window.
    void open(Instant now) {
        ensureApplication();
        recorder = std::make_unique<LocalMetricsRecorder>(folder.path(), now,
                                                          std::make_unique<ManualWrite>(&starts));
    }
    fs::path file() const { return folder.path() / "metrics.json"; }
};

// The return converts the DailyMetrics to Json, so the test files have the shape of the record's
// own conversion. Nothing is checked here, which lets a test build impossible days such as two
// prompt openings out of one.
Json entry(std::int64_t opened, std::int64_t prompt, std::int64_t captures = 0) {
    DailyMetrics day;
    day.openedLetters = opened;
    day.promptlyOpenedLetters = prompt;
    day.captures = captures;
    return day;
}

TEST(LocalMetricsRecorder, AFileWithAnyEntryThatCannotBeTrueLoadsEmptyAndStaysUntilTheNextWrite) {
    // One bad entry spoils the whole file: in the case of month 13 the entry for 10 March is
    // valid, yet the table still loads empty.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"more prompt openings than openings", dumpJson(Json{{"2026-03-10", entry(1, 2)}})},
        {"too many captures", dumpJson(Json{{"2026-03-10", entry(0, 0, 1'000'001)}})},
        {"a month 13", dumpJson(Json{{"2026-03-10", entry(1, 1)}, {"2026-13-01", entry(0, 0)}})},
        {"not JSON", "{\"2026-03-10\": "},
    };
    for (const auto& [name, bytes] : cases) {
        Recorder metrics;
        writeBytes(metrics.file(), bytes);
        metrics.open(at("2026-03-14", 10, 0));
        EXPECT_TRUE(metrics.recorder->days().empty()) << name;
        // Loading a refused file must not schedule a write, or the old bytes would be replaced
        // before anything new was recorded.
        EXPECT_EQ(metrics.starts, 0) << name;
        EXPECT_EQ(fileBytes(metrics.file()), bytes) << name;

        metrics.recorder->update(at("2026-03-14", 10, 5), [](DailyMetrics& day) { day.interacted = true; });
        metrics.recorder->flush();
        // The next write replaces the refused file rather than merging with it, so only the day
        // just changed is in it.
        const Json written = parseJson(fileBytes(metrics.file()));
        EXPECT_EQ(written.size(), 1u) << name;
        EXPECT_TRUE(written.contains("2026-03-14")) << name;
        // The file already existed, made by writeBytes, so the recorder has to bring an existing
        // file to owner-only access and not just create new ones that way.
        EXPECT_EQ(modeOf(metrics.file()), 0600u) << name;
    }
}

TEST(LocalMetricsRecorder, ADayOutsideTheWindowIsDroppedAtStartAndTheFileRewrittenOnSchedule) {
    Recorder metrics;
    // An old day is treated differently from an impossible one: 2024-01-02 lies over two years
    // back and is dropped alone, while 2026-03-10, four days back, stays.
    writeBytes(metrics.file(), dumpJson(Json{{"2024-01-02", entry(3, 1)}, {"2026-03-10", entry(2, 2)}}));
    metrics.open(at("2026-03-14", 10, 0));
    EXPECT_EQ(metrics.recorder->days().size(), 1u);
    EXPECT_EQ(metrics.starts, 1);  // the pruned table waits for the write
    EXPECT_TRUE(metrics.recorder->needsWrite());
    fire(*metrics.recorder);
    EXPECT_FALSE(metrics.recorder->needsWrite());
    EXPECT_FALSE(parseJson(fileBytes(metrics.file())).contains("2024-01-02"));
}

TEST(LocalMetricsRecorder, ChangesWaitingTogetherMakeOneWriteAndAnEqualChangeNone) {
    Recorder metrics;
    metrics.open(at("2026-03-14", 10, 0));
    const auto capture = [](DailyMetrics& day) { ++day.captures; };
    metrics.recorder->update(at("2026-03-14", 10, 0), capture);
    metrics.recorder->update(at("2026-03-14", 10, 0), capture);
    metrics.recorder->update(at("2026-03-14", 10, 0), capture);
    // Three updates but one start: the first starts the write and the other two join it. The file
    // does not exist until the write is done, and then holds all three captures.
    EXPECT_EQ(metrics.starts, 1);
    EXPECT_FALSE(fs::exists(metrics.file()));
    fire(*metrics.recorder);
    EXPECT_EQ(parseJson(fileBytes(metrics.file()))["2026-03-14"]["captures"], 3);

    // Opening the main window a second time the same day leaves the record as it was.
    metrics.recorder->update(at("2026-03-14", 11, 0), [](DailyMetrics& day) {
        if (!day.firstMainWindowOpen)
            day.firstMainWindowOpen = at("2026-03-14", 11, 0);
    });
    // The first opening fills an empty field, which is a real change, so a second write starts
    // after the first was flushed.
    EXPECT_EQ(metrics.starts, 2);
    fire(*metrics.recorder);
    metrics.recorder->update(at("2026-03-14", 12, 0), [](DailyMetrics& day) {
        if (!day.firstMainWindowOpen)
            day.firstMainWindowOpen = at("2026-03-14", 12, 0);
    });
    // At 12:00 the field is already set and the function leaves the day as it was. An update that
    // ends with an equal day starts no write, so the count stays at 2.
    EXPECT_EQ(metrics.starts, 2);
    EXPECT_FALSE(metrics.recorder->needsWrite());
}

// The read flag keeps its default; tests that need a letter already read set it themselves.
Letter deliveredLetter(std::int64_t id, Instant deliverAt) {
    Letter letter;
    letter.id = id;
    letter.deliverAt = deliverAt;
    return letter;
}

struct PromptCase {
    const char* name;
    Instant openedAt;
    std::int64_t prompt;
};

TEST(LocalMetricsRecorder, AnOpeningWithinADayOfTheDeliveryIsPrompt) {
    const Instant delivered = at("2026-03-13", 9, 0);
    // Both openings fall on the calendar day after the delivery, so the elapsed time decides and
    // not the date: 8:59 is one minute short of 24 hours and counts as prompt, 9:01 is one minute
    // over and counts only as opened.
    const std::vector<PromptCase> cases = {
        {"23 hours 59 minutes later", at("2026-03-14", 8, 59), 1},
        {"24 hours 1 minute later", at("2026-03-14", 9, 1), 0},
    };
    for (const PromptCase& test : cases) {
        Recorder metrics;
        metrics.open(test.openedAt);
        JourneyState journey;
        // The seed is part of a letter's key, which keeps letters with the same id from different
        // journeys apart.
        journey.seed = 42;
        metrics.recorder->recordLetterRead(deliveredLetter(5, delivered), true, journey, test.openedAt);
        const DailyMetrics& day = metrics.recorder->days().at("2026-03-14");
        EXPECT_EQ(day.openedLetters, 1) << test.name;
        EXPECT_EQ(day.promptlyOpenedLetters, test.prompt) << test.name;
    }
}

TEST(LocalMetricsRecorder, ALetterTakenUnopenedIsKeptUnderItsDayAndCountedWhenOpenedLater) {
    Recorder metrics;
    metrics.open(at("2026-03-14", 10, 0));
    JourneyState journey;
    journey.seed = 42;
    const Letter letter = deliveredLetter(5, at("2026-03-14", 9, 0));
    const std::string key = LocalMetricsRecorder::letterKey(journey, letter);

    // False means that the letter was taken without being opened. No opening is counted; its key
    // is stored under the day instead, to be found when the letter is opened.
    metrics.recorder->recordLetterRead(letter, false, journey, at("2026-03-14", 10, 0));
    EXPECT_TRUE(metrics.recorder->days().at("2026-03-14").collectedUnopenedLetters->contains(key));
    EXPECT_TRUE(parseJson(fileBytes(metrics.file())).contains("2026-03-14"));  // written at once
    EXPECT_FALSE(metrics.recorder->needsWrite());

    Letter taken = letter;
    // The letter now counts as read, so the stored key is the only sign that it was never opened.
    taken.read = true;
    metrics.recorder->recordLetterRead(taken, true, journey, at("2026-03-17", 20, 0));
    // Opening the letter takes its key out of 14 March and counts it on 17 March. The last key
    // leaves no value rather than an empty set. More than three days have passed since the
    // delivery, so the opening is not prompt.
    EXPECT_FALSE(metrics.recorder->days().at("2026-03-14").collectedUnopenedLetters.has_value());
    EXPECT_EQ(metrics.recorder->days().at("2026-03-17").openedLetters, 1);
    EXPECT_EQ(metrics.recorder->days().at("2026-03-17").promptlyOpenedLetters, 0);

    // Opened again: a letter already read and never collected counts nothing.
    metrics.recorder->recordLetterRead(taken, true, journey, at("2026-03-17", 21, 0));
    EXPECT_EQ(metrics.recorder->days().at("2026-03-17").openedLetters, 1);
}

// Whether a letter of the day still waits decides the ritual's minutes: only letters delivered on the
// day of `at` and by then count, read ones only while they were taken unopened.
TEST(LocalMetricsRecorder, UnopenedLettersTodayAreTheDaysDeliveredOnesStillWaiting) {
    struct Case {
        const char* name;
        Instant delivered;
        bool read;
        bool collected;
        bool waiting;
    };
    const Instant now = at("2026-03-14", 20, 0);
    // The day starts at midnight inclusive and ends at now. With now at 20:00, a delivery at 0:00
    // counts, one at 23:59 the evening before does not although it is barely 20 hours old, and one
    // at 21:00 has not arrived yet.
    const std::array<Case, 7> cases{{
        {"unread, this morning", at("2026-03-14", 0, 0), false, false, true},
        {"unread, a minute ago", at("2026-03-14", 19, 59), false, false, true},
        {"read", at("2026-03-14", 9, 0), true, false, false},
        {"read but taken unopened", at("2026-03-14", 9, 0), true, true, true},
        {"unread, the evening before", at("2026-03-13", 23, 59), false, false, false},
        {"unread, later today", at("2026-03-14", 21, 0), false, false, false},
        {"unread, a week ago", at("2026-03-07", 20, 0), false, false, false},
    }};
    for (const Case& test : cases) {
        Recorder metrics;
        metrics.open(now);
        JourneyState journey;
        journey.seed = 42;
        // A read letter of the day beside the one the case is about: one that waits is found among others.
        Letter other = deliveredLetter(1, at("2026-03-14", 8, 0));
        other.read = true;
        Letter letter = deliveredLetter(5, test.delivered);
        letter.read = test.read;
        journey.letters = {other, letter};
        if (test.collected) {
            // The journey holds the letter as read, but it is recorded as it was when taken:
            // unread and not opened. Using the delivery time files its key under the same day.
            Letter unopened = letter;
            unopened.read = false;
            metrics.recorder->recordLetterRead(unopened, false, journey, test.delivered);
        }
        EXPECT_EQ(metrics.recorder->hasUnopenedLettersToday(journey, now), test.waiting) << test.name;
    }
}

TEST(LocalMetricsRecorder, TheLetterKeyAlwaysWritesTheDeliveryWithAFraction) {
    JourneyState journey;
    // The largest 32-bit unsigned seed, which has to appear in the key as a positive number.
    journey.seed = 4294967295u;
    // Keys are looked up as text among those already stored, so the form must not vary: a whole
    // second is written with ".0", and a quarter second as ".25".
    EXPECT_EQ(LocalMetricsRecorder::letterKey(journey, deliveredLetter(12, Instant{795'000'000})),
              "4294967295.12.795000000.0");
    EXPECT_EQ(LocalMetricsRecorder::letterKey(journey, deliveredLetter(3, Instant{795'000'000.25})),
              "4294967295.3.795000000.25");
}

TEST(LocalMetricsRecorder, FuelFillsTheDaysSinceTheFirstRecordAndNeverStartsATable) {
    Recorder metrics;
    metrics.open(at("2026-05-14", 10, 0));
    std::vector<DayUsage> usage(2);
    // Two elements for one day, to tell replacing from adding: the result has to be 9, not 7 or
    // 16.
    usage[0].date = usage[1].date = "2026-05-12";
    usage[0].fuel = 7;
    usage[1].fuel = 9;
    metrics.recorder->recordFuel(usage, "2026-05-01", at("2026-05-14", 10, 0));
    // With no day recorded yet there is nothing to fill from, so the usage is passed over.
    EXPECT_TRUE(metrics.recorder->days().empty());

    metrics.recorder->update(at("2026-05-10", 10, 0), [](DailyMetrics& day) { day.interacted = true; });
    metrics.recorder->recordFuel(usage, "2026-05-01", at("2026-05-14", 10, 0));
    const auto& days = metrics.recorder->days();
    // The start given is 1 May, but filling begins at the table's first day, 10 May, and runs to
    // the day of the call. Days without usage get a fuel of 0 instead of staying absent.
    ASSERT_EQ(days.size(), 5u);  // 10 to 14 May
    EXPECT_EQ(days.begin()->first, "2026-05-10");
    EXPECT_EQ(days.at("2026-05-12").fuel, 9);  // the later element wins
    EXPECT_EQ(days.at("2026-05-14").fuel, 0);
}

TEST(LocalMetricsRecorder, ADriverReplyMarksOnlyAnUnansweredPostcard) {
    Recorder metrics;
    metrics.open(at("2026-03-14", 10, 0));
    const Instant delivered = at("2026-03-14", 9, 0);
    metrics.recorder->update(delivered, [&](DailyMetrics& day) {
        // Maps a postcard's delivery moment to whether it was answered.
        day.driverPostcards = {{{delivered, false}}};
    });
    fire(*metrics.recorder);
    // The reply is matched by the exact delivery moment. No postcard was delivered at 9:30, so
    // nothing changes and no write is needed.
    metrics.recorder->recordDriverReply(at("2026-03-14", 9, 30));
    EXPECT_FALSE(metrics.recorder->needsWrite());
    metrics.recorder->recordDriverReply(delivered);
    EXPECT_TRUE(metrics.recorder->days().at("2026-03-14").driverPostcards->at(delivered));
    fire(*metrics.recorder);
    // The postcard is already marked, so a second reply leaves the table equal.
    metrics.recorder->recordDriverReply(delivered);
    EXPECT_FALSE(metrics.recorder->needsWrite());
}

TEST(LocalMetricsRecorder, ClearingWithoutAFileEmptiesTheTable) {
    Recorder metrics;
    metrics.open(at("2026-03-14", 10, 0));
    metrics.recorder->update(at("2026-03-14", 10, 0), [](DailyMetrics& day) { day.interacted = true; });
    // The update above is still waiting to be written, so there is no file to remove. Clearing has
    // to accept that and also drop the waiting write, or the cleared day would come back.
    EXPECT_NO_THROW(metrics.recorder->clear());
    EXPECT_TRUE(metrics.recorder->days().empty());
    EXPECT_FALSE(metrics.recorder->needsWrite());
}

}  // namespace
}  // namespace roam::app
