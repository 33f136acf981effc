/*
 * Exercises the letter flows: the daily mail, reading, replying, interactions, notifications,
 * filters, follow-ups and opening letters from elsewhere. Most tests take a FlowWorld, note the
 * model's records and the bytes of journey.json and care.json, run a flow, and compare. A flow
 * that refuses or finds nothing must leave both alike, and one that succeeds must survive a
 * restart. Reading a letter touches both the journey and the care record, so several tests check
 * that the two change together or not at all. The world's clock and the model's own time can
 * differ, and some tests set them apart on purpose.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "RoamCore/Engines/Care/DailyMailPipeline.hpp"
#include "RoamCore/Engines/Mail/MailWorkflow.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"

#include <QThreadPool>

namespace roam::app {
namespace {

using namespace testsupport;

// What a flow left in the folder, to show that a refused or empty flow wrote nothing.
struct Files {
    std::string journey;
    std::string care;
    bool operator==(const Files&) const = default;
};
// Takes both files together, because reading a letter changes both records and a check of one
// alone could miss a stray write to the other.
Files filesOf(const FlowWorld& world) {
    return {fileBytes(world.folder.path() / "journey.json"), fileBytes(world.folder.path() / "care.json")};
}

// Counts the model's journey and pet signals.
struct Signals {
    int state = 0;
    int care = 0;
    // Counting starts here and covers the given model, so a test makes this after its preparations
    // and just before the flow it wants to listen to. The connections hold a pointer to this
    // object, so it must stay in place while the model may still signal.
    explicit Signals(AppModel& model) {
        QObject::connect(&model, &AppModel::stateChanged, [this] { ++state; });
        QObject::connect(&model, &AppModel::careChanged, [this] { ++care; });
    }
};

const Letter& letterIn(const JourneyState& journey, std::int64_t id) {
    // The id must be in the journey, since the search result is used without a check. The
    // reference points into the journey passed in and is valid only while that journey's letters
    // stay unchanged.
    return *std::find_if(journey.letters.begin(), journey.letters.end(),
                         [&](const Letter& letter) { return letter.id == id; });
}

std::optional<Letter> newestUnread(const FlowWorld& world) {
    return world.firstLetter(
        [](const Letter& letter) { return !letter.read && letter.kind == Letter::Kind::daily; });
}

TEST(LetterFlows, TheDailyMailRunTwiceFindsNothingTheSecondTime) {
    FlowWorld world;
    // The first run settles whatever is due at the clock's time. The files are noted and the
    // signals counted only after it, so the second run starts with nothing left to do.
    world.letters->processLetters({.persistChanges = true, .weeklyMail = true});
    const Files saved = filesOf(world);
    Signals heard(*world.model);

    EXPECT_EQ(world.letters->processLetters({.persistChanges = true, .weeklyMail = true}),
              FlowOutcome::unchanged);
    EXPECT_EQ(heard.state, 0);
    EXPECT_EQ(heard.care, 0);
    EXPECT_EQ(filesOf(world), saved);
}

TEST(LetterFlows, ReadingALetterKeepsItReadAndTheDayTogetherAcrossARestart) {
    FlowWorld world;
    world.model->setNow(world.time);
    const std::optional<Letter> letter = newestUnread(world);
    ASSERT_TRUE(letter);
    // Counted before the reading, so the check is that the number falls by exactly one, whatever
    // the fixture started with.
    const std::int64_t unread = world.letters->unread();
    Signals heard(*world.model);

    EXPECT_EQ(world.read(letter->id), FlowOutcome::done);
    EXPECT_EQ(world.letters->unread(), unread - 1);
    EXPECT_EQ(heard.state, 1);  // one assignment per record, however much the reading settled
    EXPECT_EQ(heard.care, 1);
    ASSERT_TRUE(world.bond->lastIncrease());
    EXPECT_EQ(world.bond->lastIncrease()->points, 3);

    // Both records are copied after the reading, so the comparison after the restart covers
    // everything the reading settled and not just the read mark.
    const JourneyState journey = *world.model->state();
    const CareState care = *world.model->care();
    world.restart();
    EXPECT_EQ(*world.model->state(), journey);
    EXPECT_EQ(*world.model->care(), care);
    EXPECT_TRUE(letterIn(*world.model->state(), letter->id).read);
    EXPECT_NE(std::find(care.companionDays.begin(), care.companionDays.end(), "2026-03-12"),
              care.companionDays.end());
}

// The core's one reading step settles what marking the letter, the day together, the daily mail, the
// wardrobe and the bond points settled when the flow ran them one by one, and the flow writes it.
TEST(LetterFlows, ReadingALetterSettlesWhatItsStepsSettledAndWritesIt) {
    FlowWorld world;
    const std::optional<Letter> letter = newestUnread(world);
    ASSERT_TRUE(letter);
    // Noted before the reading so that both files can be shown to differ afterwards. Matching the
    // model alone would not prove that anything was written.
    const Files savedBefore = filesOf(world);
    const Instant at = world.time;
    const Calendar calendar = Calendar::current();
    // The steps run on these copies, so the model is still untouched when the flow does the same
    // reading below. The two results can then be compared whole.
    JourneyState journey = *world.model->state();
    CareState care = *world.model->care();
    // The order matters, since each step works on what the ones before it left in the copies:
    // first the read mark, then the companion day, then the daily mail, the wardrobe and last the
    // points.
    ASSERT_TRUE(MailWorkflow::markRead(journey, letter->id, at, true));
    const std::optional<bool> newDay = MailWorkflow::recordCompanion({*letter, at, calendar, true}, care);
    // Three answers are possible: no value, false, or true for a day not counted before. It has to
    // be a new day here, because the points for a companion day are added below.
    ASSERT_EQ(newDay, std::optional<bool>(true));
    CareEngine::process(
        journey, care,
        CareEngine::processInputAt(at, DayKey::string(at, calendar), *world.model->catalog(), calendar,
                                   sponsorContentAllowed(*world.model), world.model->deliveryTime()));
    settleWardrobe(care, journey, at, world.model->catalog());
    const std::int64_t points =
        addBondPoints(care, BondSource::companionDay, at, journey, world.model->catalog());

    // Uses the same letter at the same clock time as the steps above. Another instant could give
    // other values in the records and the comparison would fail.
    EXPECT_EQ(world.read(letter->id), FlowOutcome::done);
    EXPECT_EQ(*world.model->state(), journey);
    EXPECT_EQ(*world.model->care(), care);
    ASSERT_TRUE(world.bond->lastIncrease());
    EXPECT_EQ(world.bond->lastIncrease()->points, points);
    const Files savedAfter = filesOf(world);
    EXPECT_NE(savedAfter.journey, savedBefore.journey);
    EXPECT_NE(savedAfter.care, savedBefore.care);
    world.restart();
    EXPECT_EQ(*world.model->state(), journey);
    EXPECT_EQ(*world.model->care(), care);
}

// A worker's copy of the journey made for reading reads as the journey itself; a copy of a journey
// the model has replaced since is not used, so the change in between is kept.
TEST(LetterFlows, ReadingFromAPreparedCopyKeepsWhatChangedSinceItWasMade) {
    FlowWorld world;
    std::vector<std::int64_t> unread;
    // Collects letters that are unread and already delivered. A letter due exactly now counts as
    // delivered, since it is left out only when the clock is before its delivery time.
    for (const Letter& letter : world.model->state()->letters)
        if (!letter.read && !(world.time < letter.deliverAt))
            unread.push_back(letter.id);
    // One unread letter is used up for the current copy, one for the change made in between and
    // one for the reading that follows it.
    ASSERT_GE(unread.size(), 3U);

    // Prepared and current: the reading takes the copy.
    world.letters->prepareReading();
    // The copy is made on a worker thread of the global pool. Waiting for the pool makes sure that
    // work has run before the letter is read, so the test does not depend on timing.
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_EQ(world.read(unread[0]), FlowOutcome::done);
    EXPECT_TRUE(letterIn(*world.model->state(), unread[0]).read);

    // Prepared, then the journey replaced by another change: that change stays.
    world.letters->prepareReading();
    QThreadPool::globalInstance()->waitForDone();
    // Starts from the journey as it is now, so the replacement differs from the prepared copy by
    // the second letter's read mark.
    JourneyState other = *world.model->state();
    ASSERT_TRUE(MailWorkflow::markRead(other, unread[1], world.time, true));
    world.model->setState(other);
    // If this reading began from the stale copy, the second letter would turn up unread again.
    // That is why the loop below checks the three letters and not just the one read here.
    ASSERT_EQ(world.read(unread[2]), FlowOutcome::done);
    for (const std::int64_t id : {unread[0], unread[1], unread[2]})
        EXPECT_TRUE(letterIn(*world.model->state(), id).read) << id;

    // Let go: reading copies the journey on the spot.
    world.letters->prepareReading();
    // Lets go of the copy just asked for, possibly while the worker is still making it. The pool
    // is drained afterwards so that no worker is running when the world restarts.
    world.letters->prepareReading(false);
    QThreadPool::globalInstance()->waitForDone();
    // Finishes the pending writes first, so the restart finds the three read marks on disk.
    world.model->finishSaves();
    world.restart();
    for (const std::int64_t id : {unread[0], unread[1], unread[2]})
        EXPECT_TRUE(letterIn(*world.model->state(), id).read) << id;
}

TEST(LetterFlows, ReadingALetterAgainChangesNothingAndWritesNothing) {
    FlowWorld world;
    const std::optional<Letter> letter = newestUnread(world);
    ASSERT_TRUE(letter);
    ASSERT_EQ(world.read(letter->id), FlowOutcome::done);
    // Noted after the first reading. The second one has to answer unchanged and leave these same
    // bytes.
    const Files saved = filesOf(world);
    const std::optional<BondIncrease> increase = world.bond->lastIncrease();

    EXPECT_EQ(world.read(letter->id), FlowOutcome::unchanged);
    EXPECT_EQ(filesOf(world), saved);
    EXPECT_EQ(world.bond->lastIncrease(), increase);  // the day together counts once
}

// Each answer to a letter that is not there changes nothing and says so.
TEST(LetterFlows, ALetterThatIsNotThereIsAnsweredAsNotFoundAndNothingIsWritten) {
    struct Case {
        const char* name;
        std::function<FlowOutcome(LetterFlows&, std::int64_t)> flow;
    };
    const std::array cases{
        Case{"read",
             [](LetterFlows& flows, std::int64_t id) {
                 std::optional<FlowOutcome> saved;
                 const FlowOutcome now =
                     flows.markRead(id, true, [&](FlowOutcome outcome) { saved = outcome; });
                 // The callback must have run, with the same outcome, before the flow returns. If
                 // it did not run, saved holds no value, the comparison is false and done is
                 // returned, which makes the notFound check fail.
                 return saved == now ? now : FlowOutcome::done;  // nothing to write: told at once
             }},
        Case{"reply", [](LetterFlows& flows, std::int64_t id) { return flows.reply(id, "yes"); }},
        Case{"interaction",
             [](LetterFlows& flows, std::int64_t id) { return flows.completeInteraction(id, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each flow, because the clock is moved back further down and must not
        // carry over into the next case.
        FlowWorld world;
        const Letter newest = *newestUnread(world);
        const Files saved = filesOf(world);
        const JourneyState journey = *world.model->state();
        Signals heard(*world.model);

        // An id that no letter in the journey has. The check after the clock change uses an id
        // that exists, so both ways of not being there are covered.
        EXPECT_EQ(c.flow(*world.letters, 9999), FlowOutcome::notFound);
        // One second before its delivery the letter is already in the journey but has not arrived.
        // It has to be treated exactly like a missing one.
        world.time = newest.deliverAt.advanced(-1);  // a letter still on its way
        EXPECT_EQ(c.flow(*world.letters, newest.id), FlowOutcome::notFound);

        EXPECT_EQ(heard.state + heard.care, 0);
        EXPECT_EQ(*world.model->state(), journey);
        EXPECT_EQ(filesOf(world), saved);
    }
}

TEST(LetterFlows, AnInteractionIsCompletedOnceAndKeptAcrossARestart) {
    FlowWorld world;
    const std::optional<Letter> letter =
        world.firstLetter([](const Letter& l) { return l.interaction.has_value(); });
    ASSERT_TRUE(letter);
    EXPECT_EQ(world.letters->completeInteraction(letter->id, 0), FlowOutcome::done);
    const Files saved = filesOf(world);
    // The same choice again is answered as unchanged, not as an error, and the files show that it
    // wrote nothing.
    EXPECT_EQ(world.letters->completeInteraction(letter->id, 0), FlowOutcome::unchanged);
    EXPECT_EQ(filesOf(world), saved);

    world.restart();
    // Looks the letter up again in the restarted model, since the copy taken at the start does not
    // show what was saved.
    EXPECT_TRUE(isAnswered(letterIn(*world.model->state(), letter->id)));
}

TEST(LetterFlows, AFailedSaveLeavesTheModelAsTheFilesAre) {
    FlowWorld world;
    const std::optional<Letter> letter = newestUnread(world);
    ASSERT_TRUE(letter);
    const JourneyState journey = *world.model->state();
    const CareState care = *world.model->care();
    // Only the journey file is broken, so care.json could still be written. Its bytes are noted to
    // show that it is not, which would leave a day together on record for a letter that is still
    // unread.
    const std::string savedCare = fileBytes(world.folder.path() / "care.json");
    world.breakJourneyFile();

    EXPECT_EQ(world.read(letter->id), FlowOutcome::saveFailed);
    EXPECT_TRUE(world.model->lastError());
    // Both records are compared whole with the copies from before the reading, so a half-applied
    // change in either would show up.
    EXPECT_EQ(world.model->state(), std::optional<JourneyState>(journey));
    EXPECT_EQ(world.model->care(), std::optional<CareState>(care));
    EXPECT_FALSE(letterIn(*world.model->state(), letter->id).read);
    EXPECT_FALSE(world.bond->lastIncrease());  // no hearts for points that were not kept
    EXPECT_EQ(fileBytes(world.folder.path() / "care.json"), savedCare);
}

TEST(LetterFlows, NoLetterChangesDuringTheFirstRun) {
    ScopedEnvironment timeZone{"TZ", "UTC"};
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    ensureApplication();
    AppModel model({.defaults = &defaults,
                    .directory = folder.path(),
                    .now = fixedNow,
                    .applicationContent = shippedContent()});
    // Everything below depends on the model still being in its first run, so this is checked
    // before any flow is tried.
    ASSERT_TRUE(model.onboarding());
    LetterFlows letters(model, fixedNow);
    // These calls are refused, not answered as notFound, so a caller can tell the first run from a
    // missing letter.
    EXPECT_EQ(letters.processLetters({.persistChanges = true}), FlowOutcome::refused);
    EXPECT_EQ(letters.markRead(1, true), FlowOutcome::refused);
    EXPECT_EQ(letters.reply(1, "yes"), FlowOutcome::refused);
    EXPECT_TRUE(letters.letters().empty());
    // Changes were asked to be kept above, yet there must not even be a journey file afterwards.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "journey.json"));
    int checks = 0;
    letters.checkNotifications([&](const NotificationCheck&) { ++checks; });
    // During the first run the callback is not called at all, so the service is never handed an
    // empty check.
    EXPECT_EQ(checks, 0);
}

TEST(LetterFlows, TheNotificationServiceDecidesOnACopyAtTheClocksTime) {
    FlowWorld world(3);
    world.model->setMorningNotificationsEnabled(true);
    world.model->setLanguagePreference(LanguagePreference::zhHans);
    // The model's own time is noted before the clock goes ten minutes ahead. The check must carry
    // the later time while the model goes on showing the earlier one.
    const Instant shown = world.model->now();
    world.time = world.time.advanced(600);
    std::vector<NotificationCheck> checks;
    world.letters->checkNotifications([&](const NotificationCheck& check) { checks.push_back(check); });
    // Checked straight after the call, so the callback has to run exactly once before the function
    // returns.
    ASSERT_EQ(checks.size(), 1u);
    ASSERT_TRUE(checks[0].journey);
    EXPECT_EQ(*checks[0].journey, *world.model->state());
    EXPECT_EQ(checks[0].now, world.time);
    EXPECT_EQ(checks[0].language, Language::zhHans);
    EXPECT_EQ(checks[0].petName, "Mochi");
    EXPECT_TRUE(checks[0].morningEnabled);
    EXPECT_EQ(world.model->now(), shown);  // the check moves nothing in the model

    world.breakJourneyFile();
    world.restart();  // the journey no longer reads: the saves lock
    ASSERT_TRUE(world.model->isLocked());
    world.letters->checkNotifications([&](const NotificationCheck& check) { checks.push_back(check); });
    // The count stays at one, so the callback was not called while the saves were locked.
    EXPECT_EQ(checks.size(), 1u);
}

TEST(LetterFlows, EachMailFilterListsItsKindsOfLetter) {
    using Kind = Letter::Kind;
    struct Case {
        MailFilter filter;
        std::vector<Kind> kinds;
    };
    const std::array cases{
        Case{MailFilter::all,
             {Kind::departure, Kind::daily, Kind::logbook, Kind::postcard, Kind::reunion, Kind::weekly,
              Kind::identity, Kind::serial, Kind::festival, Kind::stray, Kind::memory}},
        Case{MailFilter::travel, {Kind::daily}},
        Case{MailFilter::postcards, {Kind::postcard, Kind::stray}},
        Case{MailFilter::weekly, {Kind::weekly}},
        Case{MailFilter::serial, {Kind::serial}},
        Case{MailFilter::memory, {Kind::memory}},
    };
    // The 13 kinds are tried against each of the 6 filters, which makes 78 pairs. This checks what
    // a filter leaves out as well as what it lists: a logbook letter, for example, must not appear
    // under travel.
    const std::array every{Kind::departure, Kind::daily,  Kind::logbook,  Kind::postcard,
                           Kind::reunion,   Kind::weekly, Kind::identity, Kind::identityPreview,
                           Kind::adventure, Kind::serial, Kind::festival, Kind::stray,
                           Kind::memory};
    for (const Case& c : cases)
        for (const Kind kind : every) {
            Letter letter;
            letter.kind = kind;
            // The filter for all mail is expected to accept any kind, including identityPreview
            // and adventure. The other filters accept just the kinds in their own list.
            const bool listed = c.filter == MailFilter::all ||
                                std::find(c.kinds.begin(), c.kinds.end(), kind) != c.kinds.end();
            // The two numbers in the message are the filter and the kind, since the loops would
            // otherwise not tell which pair failed.
            EXPECT_EQ(includes(c.filter, letter), listed)
                << static_cast<int>(c.filter) << " " << static_cast<int>(kind);
        }
}

// Follow-ups: the lowest later letter that fulfils the chosen reply.
TEST(LetterFlows, AFollowUpIsTheLowestLaterLetterFulfillingTheChosenReply) {
    FlowWorld world;
    JourneyState journey = *world.model->state();
    // Sets both reply fields of one letter, so passing no value clears whatever the fixture had
    // there. The letter with that id must exist in the journey.
    const auto set = [&](std::int64_t id, std::optional<std::string> selected,
                         std::optional<std::string> fulfils) {
        Letter& letter = *std::find_if(journey.letters.begin(), journey.letters.end(),
                                       [&](const Letter& candidate) { return candidate.id == id; });
        letter.selectedReplyId = std::move(selected);
        letter.fulfilledReplyId = std::move(fulfils);
    };
    set(3, "tea", std::nullopt);
    set(2, std::nullopt, "tea");   // earlier than the answered letter
    set(5, std::nullopt, "cake");  // a different reply
    set(9, std::nullopt, "tea");
    set(7, std::nullopt, "tea");
    // The changed journey goes into the model, and the model's time is brought up to the clock so
    // that these letters count as delivered.
    world.model->setState(journey);
    world.model->setNow(world.time);

    // Letter 3 chose tea, and letters 2, 7 and 9 fulfil tea. Letter 2 comes too early, and letter
    // 5 fulfils cake, so 7 and 9 are left and the lower id, 7, is the follow-up.
    const std::optional<Letter> next = world.letters->followUp(letterIn(journey, 3));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->id, 7);
    EXPECT_FALSE(world.letters->followUp(letterIn(journey, 4)));  // no reply chosen

    // Starts at home with the box open, so opening the follow-up has to change the tab, put the
    // home page back to the room and select the letter.
    world.model->setTab(MainTab::home);
    world.model->setHomePage(HomePage::box);
    world.letters->openFollowUp(*next);
    EXPECT_EQ(world.model->tab(), MainTab::mail);
    EXPECT_EQ(world.model->homePage(), HomePage::room);
    EXPECT_EQ(world.model->selectedLetterID(), std::optional<std::int64_t>(7));
}

TEST(LetterFlows, OpeningALetterFromOutsideTheMailTab) {
    FlowWorld world;
    world.model->setNow(marchEvening(1));  // the model's time lags behind the clock
    const Letter newest = *newestUnread(world);

    world.letters->openNotificationLetter(newest.id);  // delivered by the clock's time
    EXPECT_EQ(world.model->selectedLetterID(), std::optional<std::int64_t>(newest.id));
    EXPECT_EQ(world.model->tab(), MainTab::mail);

    // Set to a narrow filter first, so that the return to all mail after the unknown id can be
    // seen.
    world.model->setMailFilter(MailFilter::weekly);
    world.letters->openNotificationLetter(9999);
    // An unknown id still leads to the mail, but with nothing selected. The letter chosen by the
    // call before must not stay open as if it were the one asked for.
    EXPECT_EQ(world.model->selectedLetterID(), std::nullopt);
    EXPECT_EQ(world.model->mailFilter(), MailFilter::all);

    world.model->setTab(MainTab::collection);
    // From the collection, an unknown id or no id at all answers false and leaves the tab as it
    // is, unlike a notification, which resets the selection and the filter.
    EXPECT_FALSE(world.letters->openCollectionLetter(9999));
    EXPECT_FALSE(world.letters->openCollectionLetter(std::nullopt));
    EXPECT_EQ(world.model->tab(), MainTab::collection);
    EXPECT_TRUE(world.letters->openCollectionLetter(newest.id));
    EXPECT_EQ(world.model->tab(), MainTab::mail);

    // An unknown route is still taken as the filter, so the list is empty and the selection made
    // just above is dropped.
    world.letters->openMailRoute("no-such-route");
    EXPECT_EQ(world.model->mailFilter(), MailFilter::serial);
    EXPECT_EQ(world.model->mailRouteFilterID(), std::optional<std::string>("no-such-route"));
    EXPECT_TRUE(world.letters->filteredLetters().empty());
    EXPECT_EQ(world.model->selectedLetterID(), std::nullopt);
}

}  // namespace
}  // namespace roam::app
