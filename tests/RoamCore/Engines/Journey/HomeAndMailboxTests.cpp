/*
 * Checks three parts of the journey engine against small hand-built worlds: redrawing the trip
 * target for a wish, moving the starting city on the first day, and reading the mailbox at a given
 * moment. Each test builds a catalog, shapes a JourneyState into the state it needs, calls the
 * engine and then compares the journey. Where a call must do nothing, the test keeps a copy of the
 * whole journey and compares all of it, so a stray side effect shows up as well as a wrong return
 * value. The expected redraw target comes from calling DestinationPicker directly with each input
 * written out, so those tests pin which inputs the engine passes rather than a particular city.
 */
#include "RoamCore/Engines/Journey/HomeAndMailbox.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RoamCore/Content/Journey/DestinationPicker.hpp"
#include "RoamCore/Engines/Journey/DayStep.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Records/Journey/PlanningFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

using JourneyEngine::deliveredLetters;
using JourneyEngine::redrawForWish;
using JourneyEngine::setStart;
using JourneyEngine::unreadCount;
using Phase = JourneyState::Phase;
using test::makeCity;
using test::onEquator;
using test::PlaceSketch;

// Day keys and moments both go through this one calendar, so results do not depend on the time
// zone of the machine that runs the tests.
const Calendar utc = Calendar::gregorian("UTC");

// Hours count from midnight UTC of the day, so at("2025-03-01", 8) is 08:00 that day and leaving
// the hours out gives midnight.
Instant at(const char* day, double hours = 0) {
    return DayKey::date(day, utc).value().advanced(hours * 3600);
}

// Cities along the equator with one airport, so a drawn target gets a plan that shows its median,
// and a retired city.
CityCatalog world(bool withHub = true) {
    CityContent content;
    for (const PlaceSketch& spec : {onEquator("home", 0), onEquator("near", 150), onEquator("mid", 400),
                                    onEquator("far", 900), onEquator("farther", 2500)})
        content.cities.push_back(makeCity(spec));
    // Unlike an unknown id, this city is present in the catalog but may not become a home; the
    // SetStart tests rely on the two cases being distinct.
    City retired = makeCity(onEquator("gone", 300));
    retired.status = "retired";
    content.cities.push_back(retired);
    CityCatalog::Modules modules;
    // The day step writes usage-event notes, so the catalog carries the bundled lines.
    static const UsageEventContent usageEvents =
        UsageEventContent::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    // The static above is filled on the first call and not moved from here, so later catalogs get
    // the same lines without reading the content folder again.
    modules.usageEvents = usageEvents;
    // The redraw tests ask for the hub because they look at the planned leg; the SetStart and
    // Mailbox tests pass false.
    if (withHub)
        modules.hubs.push_back(test::makeHub("hub", JourneyHub::Kind::internationalAirport, 0, 0.01));
    return CityCatalog::build(std::move(content), std::move(modules));
}

// Several expectations lean on these fixed values: 42 is the seed handed to DestinationPicker
// below, and 08:00 is the moment the first phase starts and the opening letter is delivered.
JourneyState newJourney(const CityCatalog& catalog, const char* day = "2025-03-01") {
    return JourneyState::newJourney(42, "home", PetID{"tabby"}, day, at(day, 8), std::nullopt, std::nullopt,
                                    catalog);
}

// A journey at home after its first trip, or waiting to leave since `since`.
JourneyState atHome(const CityCatalog& catalog, Phase phase = Phase::home, const char* since = "2025-03-10") {
    // Starts from a fresh journey, which already holds a stamp for home, and then overwrites what
    // a finished first trip would have changed.
    JourneyState journey = newJourney(catalog);
    journey.phase = phase;
    journey.phaseSince = at(since, 10);
    // The open day stays the 10th whatever `since` is, so `since` alone decides whether a waiting
    // trip began today or on an earlier day.
    journey.openDate = "2025-03-10";
    // One trip and a route of just "mid" are repeated in the DestinationPicker calls below; change
    // them together.
    journey.tripCount = 1;
    journey.route = {"mid"};
    journey.letters.clear();
    return journey;
}

// Only the city ids are set. With an empty set the target equals a default one, which
// redrawForWish treats as no wish at all.
WishTarget wishFor(std::set<std::string> cities) {
    WishTarget target;
    target.cityIds = std::move(cities);
    return target;
}

// ---- redrawing for a wish

TEST(RedrawForWish, OnlyWhileThePetIsHome) {
    const CityCatalog catalog = world();
    for (Phase phase : {Phase::outbound, Phase::staying, Phase::returning}) {
        JourneyState journey = atHome(catalog, phase);
        // Comparing against a full copy proves that a refused redraw leaves every compared field
        // alone, not just the target.
        const JourneyState before = journey;
        EXPECT_FALSE(redrawForWish(journey, {}, wishFor({"far"}), catalog, {}, utc));
        EXPECT_EQ(journey, before);
    }
}

TEST(RedrawForWish, AtMostOnceBeforeEachDeparture) {
    const CityCatalog catalog = world();
    JourneyState journey = atHome(catalog);
    ASSERT_TRUE(redrawForWish(journey, {}, wishFor({"far"}), catalog, {}, utc));
    EXPECT_EQ(journey.didRedrawForWish, true);
    const JourneyState redrawn = journey;
    // The second wish names another city, so the refusal comes from the redraw already used and
    // not from the wish being unchanged.
    EXPECT_FALSE(redrawForWish(journey, {}, wishFor({"farther"}), catalog, {}, utc));
    EXPECT_EQ(journey, redrawn);
}

TEST(RedrawForWish, NotForATripWaitingSinceAnEarlierDayNorForAnEmptyWish) {
    const CityCatalog catalog = world();
    // The wait began on the 9th while the open day is the 10th. The same phase starting on the
    // 10th does redraw, as the waiting-trip test below shows, so the date makes the difference.
    JourneyState stale = atHome(catalog, Phase::pending, "2025-03-09");
    const JourneyState before = stale;
    EXPECT_FALSE(redrawForWish(stale, {}, wishFor({"far"}), catalog, {}, utc));
    EXPECT_EQ(stale, before);

    JourneyState home = atHome(catalog);
    EXPECT_FALSE(redrawForWish(home, {}, std::nullopt, catalog, {}, utc));
    EXPECT_FALSE(redrawForWish(home, {}, WishTarget{}, catalog, {}, utc));
    // A refused call must not use up the single redraw, or the call with a tag below would fail on
    // this same journey.
    EXPECT_FALSE(home.didRedrawForWish);
    // The wish tags stand in for a missing target.
    EXPECT_TRUE(redrawForWish(home, {"coast"}, std::nullopt, catalog, {}, utc));
}

TEST(RedrawForWish, NotWhileAnArrivalMatchingTheWishIsStillToBeTold) {
    const CityCatalog catalog = world();
    JourneyState journey = atHome(catalog);
    // Indexing creates the day's record if there is none yet. "far" is now an arrival of the open
    // day, so a wish for "far" is held back, while one for "near", which matches no arrival, goes
    // through.
    journey.days[journey.openDate].arrivals = {"far"};
    EXPECT_FALSE(redrawForWish(journey, {}, wishFor({"far"}), catalog, {}, utc));
    EXPECT_TRUE(redrawForWish(journey, {}, wishFor({"near"}), catalog, {}, utc));
}

TEST(RedrawForWish, DrawsFromHomeWithTheRedrawSalt) {
    const CityCatalog catalog = world();
    JourneyState journey = atHome(catalog);
    // Adds a second country. "AA" is already stamped because a new journey starts with a stamp for
    // its home city, so the picker should receive both.
    journey.stamps.push_back(Stamp{"BB", "mid", "2025-03-05"});
    const WishTarget wish = wishFor({"far", "farther"});
    ASSERT_TRUE(redrawForWish(journey, {}, wish, catalog, {"mid"}, utc));
    // The start is the home coordinate and the city is "home", although the last trip on the route
    // went to "mid". The median is 300 because this journey has no usage history.
    const std::string expected = DestinationPicker::pick({.from = journey.homeCoordinate,
                                                          .currentCityId = "home",
                                                          .route = {"mid"},
                                                          .stampedCountries = {"AA", "BB"},
                                                          .medianKm = 300.0,
                                                          .wishTarget = wish,
                                                          .revisitCities = {"mid"},
                                                          .catalog = catalog,
                                                          .seed = 42,
                                                          .tripCount = 1,
                                                          .redrawingForWish = true});
    EXPECT_EQ(journey.targetCityId, expected);
    EXPECT_EQ(journey.legFuel, 0);
}

TEST(RedrawForWish, MedianComesFromTheHomecomingElseTheDaysBeforeThePhase) {
    const CityCatalog catalog = world();
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing; each one
        // edits the fresh journey that the loop hands it.
        void (*prepare)(JourneyState&);
        double medianKm;
    };
    // The numbers work out to one kilometre per million tokens: 50,000,000 tokens give 50 km. A
    // day of 5,000,000 would give 5 km and is raised to 20. With no earlier day at all the result
    // is 300, not the floor.
    const std::array<Case, 4> cases{{
        {"no history", [](JourneyState&) {}, 300.0},
        {"a small day is raised to the floor",
         [](JourneyState& j) { j.days["2025-03-08"].tokens = 5'000'000; }, 20.0},
        {"days after the phase began do not count",
         [](JourneyState& j) {
             j.days["2025-03-08"].tokens = 50'000'000;
             // The phase began on the 10th at 10:00, so the whole of that day is left out, and its
             // 900,000,000 tokens must not pull the median away from 50.
             j.days["2025-03-10"].tokens = 900'000'000;
         },
         50.0},
        {"the homecoming's median",
         [](JourneyState& j) {
             // This day alone would give 50 km, so a result of 123.5 shows that the homecoming's
             // median wins over the usage history.
             j.days["2025-03-08"].tokens = 50'000'000;
             j.homecoming = Homecoming{};
             j.homecoming->medianKm = 123.5;
         },
         123.5},
    }};
    for (const Case& c : cases) {
        JourneyState journey = atHome(catalog);
        c.prepare(journey);
        ASSERT_TRUE(redrawForWish(journey, {}, wishFor({"far"}), catalog, {}, utc)) << c.what;
        // The planned segments must exist before the median is compared, since it is the drawn
        // plan that shows it.
        ASSERT_TRUE(journey.outboundSegments) << c.what;
        EXPECT_EQ(journey.outboundMedianKm, c.medianKm) << c.what;
    }
}

TEST(RedrawForWish, AWaitingTripKeepsItsTokensAndUsefulDays) {
    const CityCatalog catalog = world();
    JourneyState pending = atHome(catalog, Phase::pending, "2025-03-10");
    // Progress already gathered towards departure. In the pending phase only the target may
    // change, so these three values have to survive the redraw.
    pending.legFuel = 7'000'000;
    pending.outboundUsefulDays = 2;
    pending.outboundLastUsefulDay = "2025-03-09";
    ASSERT_TRUE(redrawForWish(pending, {}, wishFor({"far"}), catalog, {}, utc));
    EXPECT_EQ(pending.legFuel, 7'000'000);
    EXPECT_EQ(pending.outboundUsefulDays, 2);
    EXPECT_EQ(pending.outboundLastUsefulDay, "2025-03-09");
    // The wait keeps its original start; the redraw does not restart it.
    EXPECT_EQ(pending.phaseSince, at("2025-03-10", 10));

    // The same tokens in the home phase are dropped, because here the redraw begins a new leg
    // instead of retargeting one that is already waiting.
    JourneyState home = atHome(catalog);
    home.legFuel = 7'000'000;
    ASSERT_TRUE(redrawForWish(home, {}, wishFor({"far"}), catalog, {}, utc));
    EXPECT_EQ(home.legFuel, 0);
    EXPECT_EQ(home.outboundUsefulDays, 0);
    EXPECT_FALSE(home.outboundLastUsefulDay);
}

TEST(RedrawForWish, TheHomecomingsRevisitCitiesReplaceTheCallers) {
    const CityCatalog catalog = world();
    JourneyState journey = atHome(catalog);
    // The journey's own list holds only "near" and the caller passes two other cities. The
    // expected pick uses "near" alone, so the lists are not merged.
    journey.homecomingRevisitCities = std::vector<std::string>{"near"};
    const WishTarget wish = wishFor({"far"});
    ASSERT_TRUE(redrawForWish(journey, {}, wish, catalog, {"mid", "farther"}, utc));
    EXPECT_EQ(journey.targetCityId, DestinationPicker::pick({.from = journey.homeCoordinate,
                                                             .currentCityId = "home",
                                                             .route = {"mid"},
                                                             .stampedCountries = {"AA"},
                                                             .medianKm = 300.0,
                                                             .wishTarget = wish,
                                                             .revisitCities = {"near"},
                                                             .catalog = catalog,
                                                             .seed = 42,
                                                             .tripCount = 1,
                                                             .redrawingForWish = true}));
}

// ---- moving home on the first day

JourneyState firstDay(const CityCatalog& catalog) {
    // Runs a real sync at noon so the day has usage to replay: 2,000,000 becomes the day's fuel
    // and 3,000,000 its tokens, as the first SetStart test confirms.
    JourneyState journey = newJourney(catalog);
    JourneyEngine::sync(journey,
                        {.today = DayUsage("2025-03-01", 2'000'000, {{"codex", 2'000'000}}, 3'000'000),
                         .finalized = {},
                         .hourly = {},
                         .now = at("2025-03-01", 12),
                         .calendar = utc,
                         .catalog = catalog,
                         .wishTags = {},
                         .wishTarget = std::nullopt,
                         .revisitCities = {},
                         .deliveryTime = DeliveryTime{}});
    // Set by hand after the sync, so that a rebuild which forgets to carry over the opened window
    // or the last opened date is noticed.
    journey.days.at("2025-03-01").mainWindowOpened = true;
    journey.lastOpenedDate = "2025-03-01";
    return journey;
}

TEST(SetStart, RebuildsTheJourneyFromTheNewHomeAndReplaysTheDay) {
    const CityCatalog catalog = world(false);
    JourneyState journey = firstDay(catalog);
    // Copied before the move, because setStart rebuilds the journey in place and the old values
    // can no longer be read afterwards.
    const std::optional<UsageEvents> events = journey.usageEvents;
    ASSERT_EQ(journey.letters.size(), 1u);
    const Letter opening = journey.letters[0];

    // The capital letter is deliberate: city ids match without regard to case, and the journey
    // stores the catalog's spelling, "mid".
    setStart(journey, "Mid", at("2025-03-01", 12), utc, catalog);
    EXPECT_EQ(journey.homeCityId, "mid");
    EXPECT_EQ(journey.homeCoordinate, makeCity(onEquator("mid", 400)).coordinate());
    EXPECT_EQ(journey.stamps.at(0).cityId, "mid");
    EXPECT_EQ(journey.startDate, "2025-03-01");
    const DayRecord& day = journey.days.at("2025-03-01");
    EXPECT_EQ(day.fuel, 2'000'000);
    EXPECT_EQ(day.tokens, 3'000'000);
    EXPECT_TRUE(day.mainWindowOpened);
    EXPECT_EQ(journey.lastOpenedDate, "2025-03-01");
    EXPECT_EQ(journey.usageEvents, events);
    // The opening letter, moved to the new home, is the only letter.
    ASSERT_EQ(journey.letters.size(), 1u);
    // Only the city may differ. Id, delivery moment, read flag and the rest must match the letter
    // from before the move.
    Letter moved = opening;
    moved.cityId = "mid";
    EXPECT_EQ(journey.letters[0], moved);
}

TEST(SetStart, ChangesNothingAfterTheFirstDayOrForACityThatCannotBeHome) {
    const CityCatalog catalog = world(false);
    // In order: a retired city, an unknown one, the current home, and the current home in another
    // case. The last must count as no move rather than trigger a rebuild.
    for (const char* city : {"gone", "atlantis", "home", "HOME"}) {
        JourneyState journey = firstDay(catalog);
        const JourneyState before = journey;
        setStart(journey, city, at("2025-03-01", 12), utc, catalog);
        EXPECT_EQ(journey, before) << city;
    }
    JourneyState later = firstDay(catalog);
    // Moving the open day on by one is enough to block the change, even though "mid" is a valid
    // home and startDate still names the 1st.
    later.openDate = "2025-03-02";
    const JourneyState before = later;
    setStart(later, "mid", at("2025-03-02", 12), utc, catalog);
    EXPECT_EQ(later, before);
}

TEST(SetStart, KeepsTheRoadClueAndTheTripsRemoteContentSlot) {
    const CityCatalog catalog = world(false);
    JourneyState journey = firstDay(catalog);
    journey.days.at("2025-03-01").roadClueDecision = RoadClueDecision{};
    journey.days.at("2025-03-01").roadClueFoundAt = at("2025-03-01", 9);
    // Trip 1 starts with content fixed for the old target. After the move the entry for trip 1
    // must still exist, but name the new target and have no story list.
    journey.remoteContentByTrip = std::map<std::int64_t, TripContentSnapshot>{
        {1, TripContentSnapshot{journey.targetCityId, std::vector<std::string>{"story-1"}}}};
    setStart(journey, "far", at("2025-03-01", 12), utc, catalog);
    EXPECT_TRUE(journey.days.at("2025-03-01").roadClueDecision);
    EXPECT_EQ(journey.days.at("2025-03-01").roadClueFoundAt, at("2025-03-01", 9));
    ASSERT_TRUE(journey.remoteContentByTrip);
    // The target is read after setStart, so this compares with the newly drawn city and not the
    // one stored above.
    EXPECT_EQ(*journey.remoteContentByTrip,
              (std::map<std::int64_t, TripContentSnapshot>{
                  {1, TripContentSnapshot{journey.targetCityId, std::nullopt}}}));
}

TEST(SetStart, WithoutTheOpeningLetterTheNewJourneysOwnLettersStay) {
    const CityCatalog catalog = world(false);
    JourneyState journey = firstDay(catalog);
    // With no old letter to carry over, setStart has to fall back on the letter the rebuilt
    // journey writes itself: id 0, from the new home.
    journey.letters.clear();
    setStart(journey, "near", at("2025-03-01", 12), utc, catalog);
    ASSERT_FALSE(journey.letters.empty());
    EXPECT_EQ(journey.letters[0].id, 0);
    EXPECT_EQ(journey.letters[0].cityId, "near");
    EXPECT_EQ(journey.letters[0].deliverAt, at("2025-03-01", 8));  // the journey's phase start
}

// ---- the mailbox by a moment

Letter letter(std::int64_t id, Instant deliverAt, bool read = false,
              Letter::Kind kind = Letter::Kind::daily) {
    Letter l;
    l.id = id;
    l.kind = kind;
    // The date is derived from the delivery moment, so a letter's day and its delivery day agree,
    // which matters when enclosures are matched to letters by day.
    l.date = DayKey::string(deliverAt, utc);
    l.pet = PetID{"tabby"};
    l.cityId = "home";
    l.deliverAt = deliverAt;
    l.read = read;
    return l;
}

StrayLetter::Delivery deliveryOn(const char* day, double hour, bool read = false) {
    // The window spans the whole day, 86400 seconds from midnight, while the delivery itself falls
    // at the given hour. UTC has no clock changes, so that length is exact.
    return StrayLetter::Delivery{DateInterval{at(day), 86400}, at(day, hour), read};
}

TEST(Mailbox, DeliveredLettersComeLatestFirstAndHigherIdsFirstAtOneMoment) {
    const CityCatalog catalog = world(false);
    JourneyState journey = newJourney(catalog);
    // Stored out of delivery order on purpose. At 09:00 on the 3rd, letters 5 and 9 are due at
    // that very moment and count as delivered, while letter 3 is a day away.
    journey.letters = {letter(1, at("2025-03-02", 9)), letter(5, at("2025-03-03", 9)),
                       letter(9, at("2025-03-03", 9)), letter(3, at("2025-03-04", 9))};
    std::vector<std::int64_t> ids;
    for (const Letter& l : deliveredLetters(journey, at("2025-03-03", 9)))
        ids.push_back(l.id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{9, 5, 1}));
    EXPECT_TRUE(deliveredLetters(journey, at("2025-03-02", 8)).empty());
}

TEST(Mailbox, UnreadCountsLettersAndWhatTheyCarry) {
    const CityCatalog catalog = world(false);
    JourneyState journey = newJourney(catalog);
    journey.letters = {letter(1, at("2025-03-02", 9), true), letter(2, at("2025-03-03", 9), false),
                       letter(3, at("2025-03-04", 9), true), letter(4, at("2025-03-09", 9), false)};
    // A read letter whose transit encounter card is still unread counts.
    TransitEncounterCard card;
    card.passageDay = "2025-03-04";
    card.delivery = deliveryOn("2025-03-04", 0);
    journey.transitEncounterCards = std::vector<TransitEncounterCard>{card};
    // Letter 2 is unread, letter 3 is read but carries the unread card of its day, and letter 4
    // arrives only on the 9th, which makes 2.
    EXPECT_EQ(unreadCount(journey, at("2025-03-05")), 2);
    journey.transitEncounterCards->at(0).delivery.read = true;
    EXPECT_EQ(unreadCount(journey, at("2025-03-05")), 1);
    // Letter 4 has now arrived and joins letter 2. The card has been read, so letter 3 adds
    // nothing.
    EXPECT_EQ(unreadCount(journey, at("2025-03-10")), 2);
}

TEST(Mailbox, EnclosuresRideWithTheLetterOfTheirDeliveryDayOrStandAlone) {
    const CityCatalog catalog = world(false);
    JourneyState journey = newJourney(catalog);
    // Stored with the later delivery first, so picking the first letter of the day instead of the
    // earliest would attach the reply to the wrong one.
    journey.letters = {letter(1, at("2025-03-02", 9)), letter(2, at("2025-03-02", 8))};
    Letter encounterPostcard = letter(3, at("2025-03-05", 9), false, Letter::Kind::postcard);
    encounterPostcard.encounter = EncounterPhoto{};
    journey.letters.push_back(encounterPostcard);

    StrayLetter carried;
    carried.replyDate = "2025-03-02";
    carried.delivery = deliveryOn("2025-03-02", 9);
    StrayLetter unscheduled;  // no delivery: not in the mailbox
    unscheduled.replyDate = "2025-03-03";
    StrayLetter alone;
    alone.replyDate = "2025-03-07";
    alone.reply = {{"en", "Thank you."}};
    alone.delivery = deliveryOn("2025-03-07", 9);
    journey.strayLetters = std::vector<StrayLetter>{carried, unscheduled, alone};

    StrayLetterReceipt receipt;
    receipt.date = "2025-03-08";
    receipt.originCityId = "far";
    receipt.delivery = deliveryOn("2025-03-08", 9, true);
    journey.strayLetterReceipts = std::vector<StrayLetterReceipt>{receipt};

    TransitEncounterCard card;  // its passage day's only letter is an encounter postcard: alone
    card.passageDay = "2025-03-05";
    card.delivery = deliveryOn("2025-03-05", 0);
    journey.transitEncounterCards = std::vector<TransitEncounterCard>{card};

    const std::vector<Letter> mailbox = Mailbox::letters(journey);
    // Three stored letters keep their order, followed by the standalone reply, receipt and transit
    // card. The carried reply adds no entry and the unscheduled one is left out: 3 + 3 = 6.
    ASSERT_EQ(mailbox.size(), 6u);
    // The earliest letter of the delivery day carries the reply.
    EXPECT_FALSE(mailbox[0].strayReply);
    ASSERT_TRUE(mailbox[1].strayReply);
    EXPECT_EQ(*mailbox[1].strayReply, carried);
    // The value fits the reply's third place in strayLetters with the unscheduled one still
    // counted, so scheduling that one later would not shift this id.
    EXPECT_EQ(mailbox[3].id, -3);
    EXPECT_EQ(mailbox[3].kind, Letter::Kind::stray);
    EXPECT_EQ(mailbox[3].cityId, "home");
    EXPECT_EQ(mailbox[3].texts, alone.reply);
    EXPECT_TRUE(mailbox[3].enrichmentDone);
    EXPECT_EQ(mailbox[4].id, Mailbox::firstReceiptId);
    EXPECT_EQ(mailbox[4].cityId, "far");
    // A standalone entry takes its read state from the delivery, which was built as read here.
    EXPECT_TRUE(mailbox[4].read);
    EXPECT_EQ(mailbox[5].id, Mailbox::firstTransitCardId);
    EXPECT_EQ(mailbox[5].date, "2025-03-05");
    // An unchanged journey gives the same entries every time.
    EXPECT_EQ(Mailbox::letters(journey), mailbox);
}

TEST(Mailbox, UnreadFlags) {
    // The letter itself is read throughout, so any unread result below can only come from what it
    // carries.
    Letter l = letter(1, at("2025-03-02"), true);
    EXPECT_FALSE(Mailbox::isUnreadInMailbox(l));
    StrayLetter reply;
    l.strayReply = reply;  // without a delivery it never counts
    EXPECT_FALSE(Mailbox::hasUnreadStrayCards(l));
    l.strayReply->delivery = deliveryOn("2025-03-02", 9);
    EXPECT_TRUE(Mailbox::hasUnreadStrayCards(l));
    EXPECT_TRUE(Mailbox::isUnreadInMailbox(l));

    // Pen pal cards treat a missing delivery the opposite way from stray replies, so the two
    // checks cannot share one default.
    Letter cards = letter(2, at("2025-03-02"), true);
    cards.penPalCards = std::vector<PenPalCard>{PenPalCard{}};  // no delivery counts as unread
    EXPECT_TRUE(Mailbox::hasUnreadPenPalCards(cards));
    cards.penPalCards->at(0).delivery = deliveryOn("2025-03-02", 9, true);
    EXPECT_FALSE(Mailbox::hasUnreadPenPalCards(cards));
    EXPECT_FALSE(Mailbox::isUnreadInMailbox(cards));
}

}  // namespace
}  // namespace roam
