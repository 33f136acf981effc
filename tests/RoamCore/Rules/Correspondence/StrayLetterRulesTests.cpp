/*
 * Checks how a journey finds a stray letter, keeps it at the door, forwards it and gets a reply,
 * from single seeded draws up to a run over many days. A find either puts a letter straight into
 * the journey's list or, when an appearance is given, opens a pending claim that ends with the
 * hub's letter or the fallback. Forwarding then fixes the reply day, and settling on or after that
 * day adds the delivery the mailbox shows. One JourneyState carries all of this, so the order
 * find, end claim, forward, settle matters. Expected ids and texts depend on the content files in
 * the source tree.
 */
#include "RoamCore/Rules/Correspondence/StrayLetterRules.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/CareEngine.hpp"
#include "RoamCore/Engines/Journey/HomeAndMailbox.hpp"
#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "RoamCore/Support/StrayText.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

const Calendar utc = Calendar::gregorian("UTC");
// The tests read the real content of the source tree, so adding, removing or renaming letters
// there can shift the picks expected below.
const std::filesystem::path shipped = std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";

// Counts from the start of the UTC day, and fractions of an hour work: 9.5 is 34200 seconds, or
// 09:30. The default of 10:00 is the moment of most lookups here.
Instant at(std::string_view day, double hours = 10) {
    return DayKey::date(day, utc).value().advanced(hours * 3600);
}

// Built on the first call and then shared by the tests, so the files are loaded once. Only the two
// stray modules are filled; the city content stays empty.
const CityCatalog& catalog() {
    static const CityCatalog built = [] {
        CityCatalog::Modules modules;
        modules.strayLetters = StrayLetterContent::load(shipped);
        modules.strayTravelers = StrayTravelerContent::load(shipped);
        return CityCatalog::build(CityContent{}, std::move(modules));
    }();
    return built;
}

// Seed 42 from 2025-03-01: the first day a letter may be found, 2025-03-15, is also a day the
// one-in-six draw says yes.
JourneyState journey(std::string startDate = "2025-03-01") {
    JourneyState j;
    j.seed = 42;
    // The text is stored unchecked, which lets a test pass a start date that is not a day.
    j.startDate = std::move(startDate);
    j.pet = PetID{"tabby"};
    j.homeCityId = "lisbon";
    return j;
}

// The four text arguments stay empty and no forwarding date is set, so as the newest letter of a
// journey it counts as lying at the door.
StrayLetter found(std::string id, std::string foundDate) {
    return StrayLetter::make(std::move(id), std::move(foundDate), {}, {}, {}, {});
}

StrayLetter answered(std::string id, std::string foundDate, Instant deliverAt) {
    StrayLetter letter = found(std::move(id), std::move(foundDate));
    // Forwarding and reply both fall on the found day, which leaves foundDate and deliverAt as the
    // only dates a caller varies.
    letter.forwardedDate = letter.foundDate;
    letter.replyDate = letter.foundDate;
    letter.delivery = StrayLetter::Delivery{.day = {}, .deliverAt = deliverAt, .read = true};
    return letter;
}

const EncounterAppearance look{"tabby", "juvenile"};

TEST(StrayLetterRules, DailyRandomFoldsTheDayIntoTheSeed) {
    // h = 42, then h × 31 + byte over "2025-03-15"; the state is (h << 32) ^ salt.
    SplitMix64 random = StrayLetterRules::dailyRandom(42, "2025-03-15", StrayLetterRules::findingSalt);
    // Pinned outputs: the same seed and day must give the same draws. A change to the hash, the
    // salt or the generator shows up here first.
    EXPECT_EQ(random.next(), 0x2AB0FE0ACAA0EFC0ULL);
    EXPECT_EQ(random.next(), 0x51C33805A67DA154ULL);
    // With seed 0 and no day bytes h stays 0, so the generator starts from the salt alone.
    EXPECT_EQ(StrayLetterRules::dailyRandom(0, "", StrayLetterRules::claimingSalt).next(),
              0xFAD46EFBD6B9B375ULL);
    EXPECT_TRUE(StrayLetterRules::claimsFromHub(42, "2025-03-15"));  // draw 6 of 10
    // These two delays return in later tests: a letter found on 2025-03-15 waits 4 days for its
    // reply, one found on 2025-04-16 waits 2.
    EXPECT_EQ(StrayLetterRules::replyDelay(42, "2025-03-15"), 4);
    EXPECT_EQ(StrayLetterRules::replyDelay(42, "2025-04-16"), 2);
    // Calendar days are counted, not spans of 24 hours: from 23.9 hours on the 1st to 0.1 hours on
    // the 15th only 13 days and 12 minutes pass, yet the result is 14.
    EXPECT_EQ(StrayLetterRules::days(at("2025-03-01", 23.9), at("2025-03-15", 0.1), utc), 14);
    // The sign follows the argument order, so an earlier second moment gives a negative count.
    EXPECT_EQ(StrayLetterRules::days(at("2025-03-15"), at("2025-03-01"), utc), -14);
}

TEST(StrayLetterRules, FindsOnlyWhenNoOtherLetterIsInPlay) {
    const auto& content = catalog().strayLetters();
    // Looks at 10:00 of the given day and reduces the result to whether a letter came out.
    const auto finds = [&](const JourneyState& j, std::string_view day) {
        return StrayLetterRules::find(at(day), j, content, utc).has_value();
    };
    EXPECT_TRUE(finds(journey(), "2025-03-15"));
    EXPECT_FALSE(finds(journey("2025-03-02"), "2025-03-15"));  // 13 days after the start
    // A start date that cannot be read as a day means no find, not an error.
    EXPECT_FALSE(finds(journey("not a day"), "2025-03-15"));
    EXPECT_FALSE(StrayLetterRules::find(at("2025-03-15"), journey(), std::nullopt, utc));
    // This day is 15 days after the start and the history is empty, so the draw alone refuses.
    EXPECT_FALSE(finds(journey(), "2025-03-16"));  // the one-in-six draw says no

    // 2025-04-16 is a yes day: the last letter decides.
    struct Case {
        const char* what;
        std::optional<StrayLetter> last;
        bool finds;
    };
    StrayLetter atDoor = found("stray.kite", "2025-03-01");
    StrayLetter forwarded = atDoor;
    // The reply day is long past on 2025-04-16 but no delivery was ever set. The case expects no
    // find, so a reply date by itself does not take a letter out of play.
    forwarded.forwardedDate = "2025-03-02";
    forwarded.replyDate = "2025-03-05";
    // March 26 to April 16 is 21 days and March 27 to April 16 is 20, so the first two cases stand
    // on either side of the waiting time. The lookup runs at 10:00: a reply due at 10:30 still
    // blocks, one due at exactly 10:00 counts as shown.
    const std::array cases{
        Case{"answered 21 days ago", answered("stray.kite", "2025-03-26", at("2025-03-28")), true},
        Case{"found only 20 days ago", answered("stray.kite", "2025-03-27", at("2025-03-28")), false},
        Case{"its reply still on the way", answered("stray.kite", "2025-03-01", at("2025-04-16", 10.5)),
             false},
        Case{"its reply shown this very moment", answered("stray.kite", "2025-03-01", at("2025-04-16")),
             true},
        Case{"never forwarded", atDoor, false},
        Case{"forwarded, not yet answered", forwarded, false},
    };
    for (const Case& c : cases) {
        // A new journey for each case keeps one history from leaking into the next.
        JourneyState j = journey();
        j.strayLetters = std::vector<StrayLetter>{*c.last};
        EXPECT_EQ(finds(j, "2025-04-16"), c.finds) << c.what;
    }
}

TEST(StrayLetterRules, TheFoundLetterIsAnUnusedEntryUntilAllHaveBeenFound) {
    const StrayLetterContent& content = *catalog().strayLetters();
    const StrayLetter first = StrayLetterRules::find(at("2025-03-15"), journey(), content, utc).value();
    EXPECT_EQ(first.id, "stray.bakery-apprentice");
    EXPECT_EQ(first.foundDate, "2025-03-15");
    const auto entry = std::find_if(content.letters.begin(), content.letters.end(),
                                    [&](const auto& e) { return e.id == first.id; });
    // The found letter carries the entry's own envelope and reply texts, so it can be shown
    // without going back to the catalog.
    EXPECT_EQ(first.envelope, entry->envelope);
    EXPECT_EQ(first.reply, entry->reply);
    // An unset date is left out of the JSON altogether.
    EXPECT_EQ(encodeJsonText(first).find("forwardedDate"), std::string::npos);

    // On 2025-04-16 the second draw picks number 6 of the 12 in id order, the lighthouse keeper; with it
    // used, number 3 of the other 11.
    JourneyState j = journey();
    // Found 105 days before the lookup and already answered, this letter does not block the find;
    // it only takes its own id out of the choice.
    j.strayLetters = std::vector<StrayLetter>{answered("stray.kite", "2025-01-01", at("2025-01-03"))};
    EXPECT_EQ(StrayLetterRules::find(at("2025-04-16"), j, content, utc)->id, "stray.lighthouse-keeper");
    // Inserted in front, so stray.kite stays the newest entry of the list and only the set of used
    // ids changes. The day and the draw are the same, but the pick moves because one candidate
    // fewer is left.
    j.strayLetters->insert(j.strayLetters->begin(), answered("stray.lighthouse-keeper", "2024-12-01", {}));
    EXPECT_EQ(StrayLetterRules::find(at("2025-04-16"), j, content, utc)->id, "stray.first-snow");
    // Every id used: all entries again, so an id repeats.
    j.strayLetters->clear();
    // The entries are made as answered letters found months earlier; a letter still in play would
    // block the find before the choice of an id is reached.
    for (const auto& e : content.letters)
        j.strayLetters->push_back(answered(e.id, "2024-12-01", {}));
    EXPECT_EQ(StrayLetterRules::find(at("2025-04-16"), j, content, utc)->id, "stray.lighthouse-keeper");
}

TEST(StrayLetterRules, EndingAClaimAppendsOneLetterPerFoundDay) {
    JourneyState j = journey();
    // The fallback is fixed when the claim opens and carries the found day, by which a letter
    // already kept is recognised further down.
    const StrayLetterClaim claim{.id = Uuid::random(),
                                 .requestedAt = at("2025-03-15"),
                                 .appearance = look,
                                 .fallback = found("stray.kite", "2025-03-15")};
    j.strayLetters = std::vector<StrayLetter>{answered("stray.old", "2025-02-01", {})};
    j.pendingStrayLetterClaim = claim;

    // An answer with another id returns false and leaves the open claim as it was, so a stray
    // answer cannot close a claim it does not belong to.
    EXPECT_FALSE(StrayLetterRules::finishStrayLetterClaim(j, Uuid::random(), std::nullopt));
    EXPECT_EQ(j.pendingStrayLetterClaim, claim);

    // The newline in the id and the control character in the envelope must be gone once the letter
    // is stored. The space after \x01 also ends the hex escape; a hex digit in its place would
    // become part of the character.
    StrayLetter hub = StrayLetter::make("traveler.x\n", "2025-03-15", {}, {}, {{"en", "Hi\x01 there"}}, {});
    hub.letterId = Uuid::random();
    ASSERT_TRUE(StrayLetterRules::finishStrayLetterClaim(j, claim.id, hub));
    EXPECT_FALSE(j.pendingStrayLetterClaim);
    ASSERT_EQ(j.strayLetters->size(), 2u);
    // Appended behind the history, never in front, and kept as plain text.
    EXPECT_EQ(j.strayLetters->front().id, "stray.old");
    EXPECT_EQ(j.strayLetters->back().id, "traveler.x");
    EXPECT_EQ(j.strayLetters->back().envelope.at("en"), "Hi there");
    // The newest letter is the one at the door, and it keeps the letterId that marks it as coming
    // from the hub.
    EXPECT_EQ(StrayLetterRules::strayLetterAtDoor(j)->letterId, hub.letterId);

    // A letter of that found day is already kept: the claim goes, nothing is added.
    j.pendingStrayLetterClaim = claim;
    // True means that the claim has ended, not that a letter was added: the list still holds two.
    EXPECT_TRUE(StrayLetterRules::finishStrayLetterClaim(j, claim.id, std::nullopt));
    EXPECT_FALSE(j.pendingStrayLetterClaim);
    EXPECT_EQ(j.strayLetters->size(), 2u);

    // Without a hub letter the fallback stays, in a list made for it.
    JourneyState fresh = journey();
    fresh.pendingStrayLetterClaim = claim;
    EXPECT_TRUE(StrayLetterRules::finishStrayLetterClaim(fresh, claim.id, std::nullopt));
    // The list was unset before; ending the claim creates it with the fallback as its single
    // entry.
    EXPECT_EQ(fresh.strayLetters, std::vector<StrayLetter>{claim.fallback});
}

TEST(StrayLetterRules, ForwardingSchedulesTheReplyByTheFoundDay) {
    JourneyState j = journey();
    // Without any letter there is nothing to forward, and the result is empty.
    EXPECT_FALSE(StrayLetterRules::forwardStrayLetter(j, "2025-03-16", utc, look));
    j.strayLetters = std::vector<StrayLetter>{found("stray.kite", "2025-03-15")};
    const JourneyState before = j;
    // Forwarding is refused on a day before the found day, and in the next call for text that is
    // not a day.
    EXPECT_FALSE(StrayLetterRules::forwardStrayLetter(j, "2025-03-14", utc, look));
    EXPECT_FALSE(StrayLetterRules::forwardStrayLetter(j, "2025-3-16x", utc, look));
    // A refused call must leave the whole journey untouched, not just the letter.
    EXPECT_EQ(j, before);

    // The delay is 4 for this found day, whichever day it is forwarded on.
    const StrayLetter forwarded = StrayLetterRules::forwardStrayLetter(j, "2025-03-17", utc, look).value();
    EXPECT_EQ(forwarded.forwardedDate, "2025-03-17");
    // The delay is added to the day of forwarding: the 17th plus 4 days is the 21st.
    EXPECT_EQ(forwarded.replyDate, "2025-03-21");
    EXPECT_FALSE(forwarded.forwardReported);  // a content letter never reaches the hub
    // The look was passed in but is not kept, since it is only stored for a letter with a
    // letterId.
    EXPECT_FALSE(forwarded.forwarderAppearance);
    EXPECT_EQ(j.strayLetters->back(), forwarded);
    // Once forwarded, the letter has left the door even though its reply is still to come.
    EXPECT_FALSE(StrayLetterRules::strayLetterAtDoor(j));
    // A second forwarding is refused, so the first reply day stands.
    EXPECT_FALSE(StrayLetterRules::forwardStrayLetter(j, "2025-03-18", utc, look));

    // A hub letter forwarded with a look waits to be reported.
    JourneyState hub = journey();
    StrayLetter claimed = found("traveler.x", "2025-03-15");
    // Having a letterId is what sets this letter apart from one taken from the content.
    claimed.letterId = Uuid::random();
    hub.strayLetters = std::vector<StrayLetter>{claimed};
    const StrayLetter reported = StrayLetterRules::forwardStrayLetter(hub, "2025-03-15", utc, look).value();
    EXPECT_EQ(reported.replyDate, "2025-03-19");
    // Set to false means a report is due, while unset means there is nothing to report.
    // EXPECT_FALSE on the optional, as used for the content letter above, tests for unset, so the
    // two checks are not interchangeable.
    EXPECT_EQ(reported.forwardReported, false);
    EXPECT_EQ(reported.forwarderAppearance, look);
}

TEST(StrayLetterRules, TheReplyIsScheduledOnItsReplyDayOnce) {
    JourneyState j = journey();
    StrayLetter letter = found("stray.kite", "2025-03-15");
    letter.forwardedDate = "2025-03-16";
    letter.replyDate = "2025-03-20";
    j.strayLetters = std::vector<StrayLetter>{letter};
    // Runs the care engine's settling for one date with delivery at 09:30, on the same journey
    // each time.
    const auto settle = [&](const std::string& date) {
        CareEngine::settleStrayReplies(
            j, {.date = *DayKey::parse(date, utc), .calendar = utc, .deliveryTime = {9, 30}});
    };
    // The day before the reply day is too early, so no delivery appears.
    settle("2025-03-19");
    EXPECT_FALSE(j.strayLetters->back().delivery);
    settle("2025-03-23");  // late: still dated on the reply day, so it shows at once
    // Both the day span and the delivery moment come from replyDate, the 20th, and not from the
    // 23rd on which settling ran.
    const StrayLetter::Delivery expected{.day = {.start = at("2025-03-20", 0), .duration = 86400},
                                         .deliverAt = at("2025-03-20", 9.5),
                                         .read = false};
    EXPECT_EQ(j.strayLetters->back().delivery, expected);
    // Settling again must not rebuild the delivery, because a new one would start unread and the
    // reply would show up as new a second time.
    j.strayLetters->back().delivery->read = true;
    settle("2025-03-24");
    EXPECT_TRUE(j.strayLetters->back().delivery->read);
}

TEST(StrayLetterRules, AClaimOpensOnlyWithAnAppearanceAndBlocksEveryFind) {
    // Without an appearance no claim is opened and the letter goes to the door at once.
    JourneyState without = journey();
    CareEngine::findStrayLetter(
        without,
        {.at = at("2025-03-15"), .catalog = catalog(), .calendar = utc, .claimAppearance = std::nullopt});
    EXPECT_FALSE(without.pendingStrayLetterClaim);
    EXPECT_EQ(StrayLetterRules::strayLetterAtDoor(without)->id, "stray.bakery-apprentice");

    JourneyState a = journey();
    JourneyState b = journey();
    const CareEngine::StrayLetterFindInput input{
        .at = at("2025-03-15"), .catalog = catalog(), .calendar = utc, .claimAppearance = look};
    CareEngine::findStrayLetter(a, input);
    CareEngine::findStrayLetter(b, input);
    ASSERT_TRUE(a.pendingStrayLetterClaim && b.pendingStrayLetterClaim);
    // While the claim is open the list stays unset; the letter enters it only when the claim ends.
    EXPECT_FALSE(a.strayLetters);
    // The fallback equals the letter the journey without an appearance received, because seed, day
    // and history are the same.
    EXPECT_EQ(a.pendingStrayLetterClaim->fallback, *without.strayLetters->begin());
    EXPECT_EQ(a.pendingStrayLetterClaim->requestedAt, input.at);
    // One seed, one day, two users: the claim ids still differ.
    EXPECT_NE(a.pendingStrayLetterClaim->id, b.pendingStrayLetterClaim->id);

    const StrayLetterClaim open = *a.pendingStrayLetterClaim;
    // 2025-04-16 is a yes day and no letter is in the history, so only the open claim can prevent
    // this find.
    CareEngine::findStrayLetter(
        a, {.at = at("2025-04-16"), .catalog = catalog(), .calendar = utc, .claimAppearance = std::nullopt});
    EXPECT_EQ(a.pendingStrayLetterClaim, open);
    EXPECT_FALSE(a.strayLetters);
}

// Seven weeks of one journey: each morning the care engine looks for a letter and settles replies,
// the application ends claims and forwards what is at the door, and a receipt comes in.
TEST(StrayLetterRules, FindingForwardingAnsweringAndReceiptsOverSevenWeeks) {
    JourneyState j = journey();
    // Delivered at 08:00 on 2025-03-20, the day the first reply falls due, and already read. The
    // mailbox later attaches that reply to this letter.
    const Letter daily = [] {
        Letter l;
        l.id = 1;
        l.kind = Letter::Kind::daily;
        l.date = "2025-03-19";
        l.deliverAt = at("2025-03-20", 8);
        l.read = true;
        return l;
    }();
    j.letters = {daily};
    // A fixed id makes the text chosen for it repeatable, so the expected log can look it up again
    // after the loop.
    const Uuid hubLetterId = Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D").value();
    const LocalizedText porto{{"en", "Porto"}, {"zh-Hans", "波尔图"}};
    const LocalizedText traveller{{"en", "a stray traveller"}, {"zh-Hans", "一位流浪旅人"}};
    const DeliveryTime nine{9, 0};

    std::vector<std::string> log;
    int claims = 0;
    // Plain string comparison follows date order because the days are written year first with
    // padded numbers. The last day is included.
    for (std::string day = "2025-03-01"; day <= "2025-05-01"; day = *DayKey::next(day, utc)) {
        const Instant morning = at(day);
        // Looking comes first in each round, so a letter found in the morning can be claimed and
        // forwarded on the same day. Settling comes last and already sees that forwarding.
        CareEngine::findStrayLetter(
            j, {.at = morning, .catalog = catalog(), .calendar = utc, .claimAppearance = look});
        if (j.pendingStrayLetterClaim) {
            log.push_back(day + " claim for " + j.pendingStrayLetterClaim->fallback.id);
            // Stays empty for the second claim, which makes the end of that claim fall back to the
            // content letter.
            std::optional<StrayLetter> claimed;
            if (claims++ == 0) {  // the hub has a letter the first time, none the second
                const auto texts = catalog().strayTravelerLetter(hubLetterId, porto, traveller).value();
                // The found day is taken from the fallback, so the hub's letter takes its place
                // under the same day.
                claimed = StrayLetter::make(
                    texts.id, j.pendingStrayLetterClaim->fallback.foundDate, traveller,
                    {{"en", "whoever finds this"}, {"zh-Hans", "拾到信的人"}}, texts.envelope, texts.reply);
                // The letterId also decides below when the door is opened: with one the user waits
                // until after the found day, without one the letter is forwarded on the found day.
                claimed->letterId = hubLetterId;
                claimed->originCityId = "porto";
                claimed->originCityNames = porto;
                claimed->senderAppearance = EncounterAppearance{"shiba", "teen"};
                claimed->hubClaimedAt = morning;
            }
            EXPECT_TRUE(StrayLetterRules::finishStrayLetterClaim(j, j.pendingStrayLetterClaim->id, claimed));
            log.push_back(day + " at the door: " + StrayLetterRules::strayLetterAtDoor(j)->id);
        }
        // The user opens the door a day later the first time, at once the second.
        if (const auto door = StrayLetterRules::strayLetterAtDoor(j);
            door && (door->letterId ? day > door->foundDate : day == door->foundDate)) {
            const StrayLetter sent = StrayLetterRules::forwardStrayLetter(j, day, utc, look).value();
            log.push_back(day + " forwarded, reply on " + *sent.replyDate);
        }
        if (day == "2025-03-18") {  // word of the user's own letter, late in the evening
            StrayLetterReceipt::Report report{.letterId = Uuid::random(),
                                              .originCityId = "lisbon",
                                              .originCityNames = {{"en", "Lisbon"}, {"zh-Hans", "里斯本"}},
                                              .forwarderAppearance = {"corgi", "hatchling"},
                                              .texts = {},
                                              .forwardedAt = at("2025-03-17")};
            report.texts =
                catalog().strayTravelerReceipt(report.letterId, report.originCityNames, traveller).value();
            // The report comes in at 20:00 while the delivery time is 09:00; the check of
            // mailbox[2] below shows which of the two is used.
            j.strayLetterReceipts = std::vector<StrayLetterReceipt>{
                StrayLetterReceipt::received(report, at(day, 20), nine, utc).value()};
            log.push_back(day + " receipt");
        }
        // Has to be read before settling: only the change from no delivery to a delivery is
        // logged, and without this every later day would log it again. The list is checked first
        // because it is unset until the first claim ends.
        const bool waiting = j.strayLetters && !j.strayLetters->back().delivery;
        CareEngine::settleStrayReplies(
            j, {.date = *DayKey::parse(day, utc), .calendar = utc, .deliveryTime = nine});
        if (waiting && j.strayLetters->back().delivery)
            log.push_back(day + " reply scheduled");
    }

    // The same id and names give the same text as in the loop, so the log does not depend on which
    // template the content offers for this id.
    const std::string hubTemplate =
        catalog().strayLetters() ? catalog().strayTravelerLetter(hubLetterId, porto, traveller)->id : "";
    EXPECT_EQ(log, (std::vector<std::string>{
                       "2025-03-15 claim for stray.bakery-apprentice",
                       "2025-03-15 at the door: " + hubTemplate,
                       "2025-03-16 forwarded, reply on 2025-03-20",  // 4 days for a letter found on the 15th
                       "2025-03-18 receipt",
                       "2025-03-20 reply scheduled",
                       // 21 days after the 15th, the first yes of the daily draw
                       "2025-04-16 claim for stray.lighthouse-keeper",
                       "2025-04-16 at the door: stray.lighthouse-keeper",
                       "2025-04-16 forwarded, reply on 2025-04-18",
                       "2025-04-18 reply scheduled",
                   }));
    EXPECT_EQ(j.strayLetters->back().forwardReported, std::nullopt);
    EXPECT_EQ(j.strayLetters->front().forwardReported, false);  // the hub letter's report is due

    // The mailbox: the stored letter carries the first reply, the second stands alone, the receipt too.
    const Instant now = at("2025-05-01");
    std::vector<std::int64_t> ids;
    for (const Letter& letter : JourneyEngine::deliveredLetters(j, now))
        ids.push_back(letter.id);
    // The newest delivery comes first: the second reply of April 18 under id -2, the daily letter
    // of March 20, then the receipt of March 18.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{-2, 1, Mailbox::firstReceiptId}));
    // This list is not ordered by delivery: the stored letter comes first, then the reply that
    // stands alone, then the receipt.
    const std::vector<Letter> mailbox = Mailbox::letters(j);
    EXPECT_EQ(mailbox[0].strayReply, j.strayLetters->front());
    EXPECT_EQ(mailbox[1].date, "2025-04-18");
    EXPECT_EQ(mailbox[1].texts, j.strayLetters->back().reply);
    EXPECT_EQ(mailbox[2].date, "2025-03-18");
    EXPECT_EQ(mailbox[2].deliverAt, at("2025-03-18", 9));  // shown at once, though it came at 20:00
    EXPECT_EQ(mailbox[2].cityId, "lisbon");

    // The stored letter was read, but its reply is not: three unread until the enclosures are read.
    EXPECT_EQ(JourneyEngine::unreadCount(j, now), 3);
    // At 07:00 on the 20th the daily letter is due in one hour and the first reply in two, while
    // the receipt has been there since the 18th.
    EXPECT_EQ(JourneyEngine::unreadCount(j, at("2025-03-20", 7)), 1);  // only the receipt yet
    j.strayLetters->front().delivery->read = true;
    j.strayLetterReceipts->front().delivery.read = true;
    // With the first reply and the receipt read, the second reply is the one left.
    EXPECT_EQ(JourneyEngine::unreadCount(j, now), 1);
    // The list is made again from the journey, because the copy taken above still holds the reply
    // as unread.
    EXPECT_FALSE(Mailbox::isUnreadInMailbox(Mailbox::letters(j)[0]));
}

}  // namespace
}  // namespace roam
