/*
 * Follows the mail between the pet and the vehicle crews who became its friends.
 * takeDriverPostcard looks through the ride book for a due crew, returns the postcard and moves
 * that crew's next date; the caller has to put it into a letter in the journey, since later calls
 * count those letters. replyToDriver stores the pet's answer on the postcard and leaves it pending
 * on the ticket, and the crew's next postcard opens by acknowledging it. The remaining tests pin
 * the wording, the choice of city to invite to, and the cases in which an answer is refused.
 */
#include "RoamCore/Rules/Rides/DriverMail.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "RoamCore/Records/Rides/DriverStories.hpp"
#include "RoamCore/Records/Rides/RideTicket.hpp"
#include "RoamCore/Rules/Save/SaveArchiveChecks.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/LocalizedText.hpp"
#include "tests/RoamCore/Engines/Journey/DayStepFixture.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"

namespace roam {
namespace {

// A ticket whose crew may write from the due date on. Its three rides allow three postcards in
// total, which is enough for the tests that do not set their own count.
RideTicket friendTicket(const RideVehicle& vehicle, std::string due) {
    RideTicket ticket;
    ticket.vehicle = vehicle;
    ticket.firstDate = "2025-02-01";
    ticket.rideCount = 3;
    ticket.friendSince = "2025-02-03";
    ticket.nextPostcardDate = std::move(due);
    return ticket;
}

// Repeats the draw that decides whether a postcard invites the pet to a city: the first number
// from the stream for this seed, vehicle and day, where even means yes. It has to stay in step
// with DriverMail, or the tests that search for a fitting day would pick the wrong one.
bool drawsACity(std::uint32_t seed, const std::string& vehicleId, const std::string& day) {
    SplitMix64 draw(RideTicket::driverState(seed, vehicleId, *DayKey::ordinal(day, test::utc())));
    return draw.next() % 2 == 0;
}

// The letter the day end writes around a postcard.
Letter carrying(const DriverPostcard& postcard, std::string date) {
    Letter letter;
    letter.date = std::move(date);
    letter.driverPostcard = postcard;
    return letter;
}

TEST(DriverMail, TheEarliestDueCrewWritesAndTheOthersWaitAWeek) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog);
    // Inserted before a-van on purpose, so the tie on the date is settled by id and not by the
    // order of insertion.
    journey.rideBook["b-van"] = friendTicket(test::validVehicle("b-van"), "2025-03-05");
    journey.rideBook["a-van"] = friendTicket(test::validVehicle("a-van"), "2025-03-05");
    journey.rideBook["c-van"] = friendTicket(test::validVehicle("c-van"), "2025-03-06");
    const auto take = [&](const char* day) {
        return DriverMail::takeDriverPostcard(journey, DayKey::parse(day, test::utc()).value(), test::utc(),
                                              catalog);
    };

    EXPECT_FALSE(take("2025-03-04"));
    const auto first = take("2025-03-05");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->vehicleId, "a-van") << "equal dates: the smaller id";
    // takeDriverPostcard only returns the postcard. Storing the letter is the caller's part, and
    // without it the journey has no record that a crew wrote.
    journey.letters.push_back(carrying(*first, "2025-03-05"));
    // The next date is counted from the day of writing and falls 7 to 10 days later.
    const std::int64_t gap = *DayKey::ordinal(*journey.rideBook.at("a-van").nextPostcardDate, test::utc()) -
                             *DayKey::ordinal("2025-03-05", test::utc());
    EXPECT_GE(gap, 7);
    EXPECT_LE(gap, 10);

    // However many crews are due, the mailbox gets one crew postcard a week; the rest stay due.
    const JourneyState before = journey;
    // The first postcard came on 2025-03-05, so 03-11 is six days later and still too early, while
    // 03-12 completes the week.
    EXPECT_FALSE(take("2025-03-06"));
    EXPECT_FALSE(take("2025-03-11"));
    // A refused call changes nothing: no due date moves while the crews wait.
    EXPECT_EQ(journey, before);
    const auto second = take("2025-03-12");
    ASSERT_TRUE(second);
    // a-van's new date is 03-12 at the earliest, so b-van, due since 03-05, comes first.
    EXPECT_EQ(second->vehicleId, "b-van") << "still due, and due before c-van";
}

TEST(DriverMail, ACrewWritesAFewTimesAfterEachRideAndNeverRepeatsAStory) {
    const CityCatalog catalog = test::equatorCatalog();
    const RideVehicle van = test::validVehicle("van");
    // One story of the pool is told aboard, so a crew has one fewer left for its postcards.
    const auto told = static_cast<std::int64_t>(DriverStories::stories(van).size()) - 1;
    // The case of four rides and three earlier postcards expects a fourth, which a smaller pool
    // would refuse for another reason.
    ASSERT_GE(told, 4) << "the cases below need a pool of five stories or more";
    struct Case {
        std::int64_t rideCount;
        std::int64_t earlier;  // the crew's postcards already in the journey
        bool writes;
    };
    // A crew may write as many postcards as it has given rides, but no more than it has stories
    // left. Three rides allow a third postcard and not a fourth; with 40 rides only the pool sets
    // the limit.
    const std::array cases{
        Case{3, 0, true},  Case{3, 2, true},         Case{3, 3, false},     Case{4, 3, true},
        Case{4, 4, false}, Case{40, told - 1, true}, Case{40, told, false},
    };
    for (const Case& c : cases) {
        JourneyState journey = test::homeJourney(catalog);
        journey.rideBook["van"] = friendTicket(van, "2025-03-01");
        journey.rideBook["van"].rideCount = c.rideCount;
        // These letters are dated two months back, so the weekly pause cannot be what causes a
        // refusal.
        for (std::int64_t k = 0; k < c.earlier; ++k)
            journey.letters.push_back(
                carrying(DriverPostcard{"van", {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
                         "2025-01-01"));
        const auto postcard = DriverMail::takeDriverPostcard(
            journey, DayKey::parse("2025-03-05", test::utc()).value(), test::utc(), catalog);
        EXPECT_EQ(postcard.has_value(), c.writes) << c.rideCount << " rides, " << c.earlier << " earlier";
        if (!postcard) {
            EXPECT_EQ(journey.rideBook.at("van").nextPostcardDate, "2025-03-01")
                << "stays due for a later ride";
        }
    }

    // A crew that rides with the pet often writes every story it did not tell aboard, each once.
    JourneyState journey = test::homeJourney(catalog);
    journey.rideBook["van"] = friendTicket(van, "2025-03-01");
    // Enough rides that the pool of stories, and not the ride count, ends the series.
    journey.rideBook["van"].rideCount = 40;
    // Called without an index, story gives the one told aboard; with an index it gives the story
    // for that postcard, counted from 0.
    const std::string aboard(DriverStories::story(van, journey.seed).en);
    std::set<std::string> written;
    const std::int64_t first = *DayKey::ordinal("2025-03-01", test::utc());
    // With at most ten days between postcards, 400 days leave room for 40 of them, so the series
    // ends because the stories run out and not the days.
    for (std::int64_t ordinal = first; ordinal < first + 400; ++ordinal) {
        const CalendarDay today = DayKey::day(ordinal, test::utc());
        if (const auto postcard = DriverMail::takeDriverPostcard(journey, today, test::utc(), catalog)) {
            const std::string& en = postcard->texts.at("en");
            // No answer is pending, so the story is the whole first line; an invitation or the
            // signature follows after the line break.
            const std::string story = en.substr(0, en.find('\n'));
            EXPECT_NE(story, aboard);
            EXPECT_TRUE(written.insert(story).second) << "repeated: " << story;
            // The number of earlier postcards picks the next story, so without this letter the
            // crew would tell the same one again.
            journey.letters.push_back(carrying(*postcard, today.text()));
        }
    }
    EXPECT_EQ(static_cast<std::int64_t>(written.size()), told);
}

TEST(DriverMail, APostcardAcknowledgesTheLastAnswerAndTellsTheNextStory) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog);
    const RideVehicle van = test::validVehicle("van");
    journey.rideBook["van"] = friendTicket(van, "2025-03-01");
    // Makes the postcard open with the sentence that acknowledges an answer of this category.
    journey.rideBook["van"].pendingReply = PenPalCategory::road;
    Letter earlier;
    earlier.driverPostcard =
        DriverPostcard{"van", {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    journey.letters.push_back(earlier);

    const auto postcard = DriverMail::takeDriverPostcard(
        journey, DayKey::parse("2025-03-05", test::utc()).value(), test::utc(), catalog);
    ASSERT_TRUE(postcard);
    // One earlier postcard is in the journey, so this one tells the story at index 1.
    const DriverStoryText story = DriverStories::story(van, journey.seed, 1);
    // Checks only the start, because an invitation may stand between the story and the signature,
    // depending on the day's draw.
    EXPECT_TRUE(postcard->texts.at("en").starts_with("I read your story from the road twice on my break. " +
                                                     std::string(story.en)));
    EXPECT_TRUE(postcard->texts.at("en").ends_with("\nWang · Coach")) << postcard->texts.at("en");
    EXPECT_TRUE(postcard->texts.at("zh-Hans").ends_with("\n老王 · 长途车"));
    // The answer is used up by this postcard, so the next one does not acknowledge it again.
    EXPECT_FALSE(journey.rideBook.at("van").pendingReply);
    EXPECT_EQ(postcard->cityId.has_value(), drawsACity(journey.seed, "van", "2025-03-05"));
}

TEST(DriverMail, TheInvitationNamesTheCityAndTheMeetingPlace) {
    RideVehicle van = test::validVehicle("van");
    // A rider signs with the name alone, whereas the coach crew above adds its vehicle after the
    // name.
    van.crew.role = RideVehicle::Crew::Role::rider;
    City paris = test::makeCity(test::onEquator("paris", 10));
    paris.names = {{"en", "Paris"}, {"zh-Hans", "巴黎"}};

    const auto named = DriverMail::texts(
        van, 1, 0, paris, LocalizedText{{"en", "the Gare"}, {"zh-Hans", "车站"}}, std::nullopt);
    const DriverStoryText story = DriverStories::story(van, 1, 0);
    EXPECT_EQ(named.at("en"),
              std::string(story.en) + "\nIf you come to Paris, let’s meet at the Gare.\nWang");
    EXPECT_EQ(named.at("zh-Hans"), std::string(story.zh) + "\n下次来巴黎，咱们在车站见。\n老王");

    // The meeting place has no Chinese text, so it is left out altogether: even the English, which
    // could name it, falls back to the general invitation.
    const auto plain =
        DriverMail::texts(van, 1, 0, paris, LocalizedText{{"en", "only"}}, PenPalCategory::greeting);
    EXPECT_EQ(plain.at("en"), "Thanks for checking in. I’m well too. " + std::string(story.en) +
                                  "\nLet’s explore Paris together next time.\nWang");
}

TEST(DriverMail, AVehicleBoundForHomeInvitesNowhere) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = test::homeJourney(catalog);
    RideVehicle van = test::validVehicle("van", RideVehicle::Tier::named);
    // The vehicle is bound for the pet's own home, and an invitation there would make no sense.
    // The postcard is still written, but without a city or its meeting place.
    van.destinationCityId = "home";
    van.destinationPlace = LocalizedText{{"en", "the pier"}, {"zh-Hans", "码头"}};
    // Find a day whose draw asks for a city, so the test shows the home rule and not the coin.
    std::string day = "2025-03-05";
    while (!drawsACity(journey.seed, "van", day)) {
        day = *DayKey::next(day, test::utc());
    }
    journey.rideBook["van"] = friendTicket(van, day);

    const auto postcard = DriverMail::takeDriverPostcard(journey, DayKey::parse(day, test::utc()).value(),
                                                         test::utc(), catalog);
    ASSERT_TRUE(postcard);
    EXPECT_FALSE(postcard->cityId);
    EXPECT_EQ(postcard->texts.at("en").find("pier"), std::string::npos);
}

// A crew of one country's streets asks the pet to a city of its own country, or to none.
TEST(DriverMail, ACountrysCrewInvitesToACityOfItsCountry) {
    const CityCatalog catalog =
        test::journeyCatalog({{.id = "home", .lat = 0, .lon = 0},
                              {.id = "near", .lat = 0, .lon = 10},
                              {.id = "abroad", .lat = 0, .lon = 20, .countryCode = "BB"}});
    struct Case {
        std::vector<std::string> countries;
        std::optional<std::string> city;
    };
    // "abroad" is the only city in BB, so that crew has one choice. No city lies in CC, so that
    // crew writes without inviting, even though the draw asks for a city.
    const std::array cases{Case{{"BB"}, "abroad"}, Case{{"CC"}, std::nullopt}};
    for (const Case& c : cases) {
        JourneyState journey = test::homeJourney(catalog);
        RideVehicle bus = test::validVehicle("bus");
        bus.countries = c.countries;
        std::string day = "2025-03-05";
        while (!drawsACity(journey.seed, "bus", day))
            day = *DayKey::next(day, test::utc());
        journey.rideBook["bus"] = friendTicket(bus, day);
        const auto postcard = DriverMail::takeDriverPostcard(journey, DayKey::parse(day, test::utc()).value(),
                                                             test::utc(), catalog);
        ASSERT_TRUE(postcard);
        EXPECT_EQ(postcard->cityId, c.city) << c.countries.front();
    }
}

// A journey holding one read, delivered letter (id 5) with an unanswered postcard of `vehicle`.
JourneyState answerableJourney(const CityCatalog& catalog, const RideVehicle& vehicle) {
    // The starting point for the answer tests: every condition for an answer holds from 09:00 on
    // 2025-03-05, so a test can break one of them at a time.
    JourneyState journey = test::homeJourney(catalog);
    journey.rideBook[vehicle.id] = friendTicket(vehicle, "2025-03-10");
    Letter letter;
    letter.id = 5;
    letter.date = "2025-03-05";
    letter.deliverAt = test::at(2025, 3, 5, 9);
    letter.read = true;
    DriverPostcard postcard;
    postcard.vehicleId = vehicle.id;
    postcard.texts = test::bilingual("你好", "Hello");
    letter.driverPostcard = postcard;
    journey.letters.push_back(letter);
    return journey;
}

TEST(DriverMail, AnAnswerIsRecordedOnceAndCountedOnTheTicket) {
    const CityCatalog catalog = test::equatorCatalog();
    const RideVehicle van = test::validVehicle("van");
    JourneyState journey = answerableJourney(catalog, van);
    const Instant later = test::at(2025, 3, 6);

    ASSERT_TRUE(DriverMail::replyToDriver(journey, 5, PenPalCategory::road, later, catalog));
    const DriverPostcard& postcard = *journey.letters.back().driverPostcard;
    EXPECT_EQ(postcard.reply, PenPalCategory::road);
    EXPECT_EQ(postcard.replyTexts->at("en"),
              "Wang, a cat was asleep on the newspaper outside a shop today. Everyone had to squat down to "
              "read it.");
    // The ticket counts the answer and also keeps its category, which waits there until the crew's
    // next postcard acknowledges it.
    EXPECT_EQ(journey.rideBook.at("van").replyCount, 1);
    EXPECT_EQ(journey.rideBook.at("van").pendingReply, PenPalCategory::road);

    const JourneyState answered = journey;
    // Uses another category than the first answer, so an overwrite would show up in the comparison
    // below.
    EXPECT_FALSE(DriverMail::replyToDriver(journey, 5, PenPalCategory::greeting, later, catalog));
    EXPECT_EQ(journey, answered) << "a postcard takes one answer";
}

TEST(DriverMail, AnswersCountedAtTheLimitStayThere) {
    const CityCatalog catalog = test::equatorCatalog();
    JourneyState journey = answerableJourney(catalog, test::validVehicle("van"));
    // At the limit the answer is still accepted and only the count stands still. One more would
    // take the counter past the limit.
    journey.rideBook.at("van").replyCount = SaveArchiveChecks::counterLimit;
    ASSERT_TRUE(DriverMail::replyToDriver(journey, 5, PenPalCategory::road, test::at(2025, 3, 6), catalog));
    EXPECT_EQ(journey.rideBook.at("van").replyCount, SaveArchiveChecks::counterLimit);
    EXPECT_TRUE(journey.rideBook.at("van").isValid());
}

TEST(DriverMail, AnAnswerIsRefusedUntilThePostcardCanBeAnswered) {
    const CityCatalog catalog = test::equatorCatalog();
    const RideVehicle van = test::validVehicle("van");
    struct Case {
        const char* what;
        void (*change)(JourneyState&);
        std::int64_t letterId;
        Instant now;
    };
    const Instant later = test::at(2025, 3, 6);
    // Each case spoils a single condition and leaves the others fulfilled, so a refusal points to
    // that condition. The undelivered letter is asked about at 08:00, an hour before its delivery.
    const std::array cases{
        Case{"an unknown letter", [](JourneyState&) {}, 6, later},
        Case{"an unread letter", [](JourneyState& j) { j.letters.back().read = false; }, 5, later},
        Case{"a letter not delivered yet", [](JourneyState&) {}, 5, test::at(2025, 3, 5, 8)},
        Case{"a letter without postcard", [](JourneyState& j) { j.letters.back().driverPostcard.reset(); }, 5,
             later},
        Case{"a crew without ticket", [](JourneyState& j) { j.rideBook.clear(); }, 5, later},
        Case{"a crew that is no friend", [](JourneyState& j) { j.rideBook.at("van").friendSince.reset(); }, 5,
             later},
    };
    for (const Case& c : cases) {
        JourneyState journey = answerableJourney(catalog, van);
        c.change(journey);
        // Copied after the change, so the comparison shows what replyToDriver itself did, which
        // must be nothing.
        const JourneyState before = journey;
        EXPECT_FALSE(DriverMail::replyToDriver(journey, c.letterId, PenPalCategory::greeting, c.now, catalog))
            << c.what;
        EXPECT_EQ(journey, before) << c.what;
    }
    // The delivery time itself counts as delivered; the boundary is inclusive.
    JourneyState onTime = answerableJourney(catalog, van);
    EXPECT_TRUE(
        DriverMail::replyToDriver(onTime, 5, PenPalCategory::greeting, test::at(2025, 3, 5, 9), catalog))
        << "delivered at exactly this moment";
}

TEST(DriverMail, ARecommendationNamesTheHomeCityOrItsId) {
    const CityCatalog catalog = test::equatorCatalog();
    const RideVehicle van = test::validVehicle("van");
    const LocalizedText known = DriverMail::reply(PenPalCategory::recommend, van, catalog.city("home"));
    EXPECT_NE(known.at("en").find(catalog.city("home").names.at("en")), std::string::npos);
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(known.at("en").rfind("Wang, come visit ", 0), 0u);

    // Looking up an id the catalog lacks still returns a city, and its id stands in for the name
    // in both languages.
    const LocalizedText unknown = DriverMail::reply(PenPalCategory::recommend, van, catalog.city("atlantis"));
    EXPECT_EQ(unknown.at("en"), "Wang, come visit atlantis. I’ll meet you outside the post office.");
    EXPECT_EQ(unknown.at("zh-Hans"), "老王，来atlantis看看吧。我在邮局门口等你。");
}

}  // namespace
}  // namespace roam
