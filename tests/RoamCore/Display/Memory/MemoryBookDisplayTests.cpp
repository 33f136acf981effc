/*
 * Checks how the memory book turns delivered letters, care memories and special days into one list
 * of entries, newest day first. Each test fills the journey and care state of a Book, asks it for
 * a display and compares entry ids, which join a kind with a letter number or a date where there
 * is one. The texts come from a localization that echoes keys and arguments, so a failing check
 * shows which key was used and what was passed to it.
 */
#include "RoamCore/Display/Memory/MemoryBookDisplay.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoamCore/Support/Formatter.hpp"
#include "tests/RoamCore/Content/Catalog/MemoryLetterTestCatalog.hpp"

namespace roam {
namespace {

// Every text is its key with the arguments in order: "memory.youSaid(Tea please)".
class EchoLocalization : public LetterLocalization {
  public:
    Language language() const override { return Language::en; }
    // Arguments are joined with "|". One that does not hold a string adds no text but keeps its
    // bar, so the positions of the others stay readable.
    std::string callAsFunction(std::string_view key, std::span<const FormatArg> arguments) const override {
        std::string text(key);
        if (arguments.empty())
            return text;
        text += "(";
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            if (i > 0)
                text += "|";
            if (const auto* value = std::get_if<std::string>(&arguments[i].value))
                text += *value;
        }
        return text + ")";
    }
    std::string hour(int hourOfDay) const override { return std::to_string(hourOfDay); }
};

// A fixed present, so whether a letter is delivered never depends on the real clock.
const Instant now{800'000'000};

// The date string and the delivery time are independent. Delivered letters all share one time, a
// day before now, so the order the tests expect among them comes from the date and the letter
// number.
Letter letter(std::int64_t id, std::string date, std::string city, bool delivered = true) {
    Letter made;
    made.id = id;
    made.kind = Letter::Kind::daily;
    made.date = std::move(date);
    made.cityId = std::move(city);
    made.deliverAt = delivered ? now.advanced(-86'400) : now.advanced(86'400);
    return made;
}

// Owns everything a display is built from. Tests change journey and care first and then call
// display(), which builds a new one on each call. The day label is only a prefix, so a raw date
// can be told from a formatted one.
struct Book {
    CityCatalog catalog = test::memoryLetterCatalog();
    JourneyState journey;
    CareState care{"Tripp", PetID{"pigeon"}, "2026-01-01", Calendar::gregorian("UTC")};
    EchoLocalization l10n;

    MemoryBookDisplay display() const {
        return MemoryBookDisplay(
            {journey, care, now, l10n, catalog, [](const std::string& day) { return "label:" + day; }});
    }
};

// Keeps the order of the entries, so one comparison checks both which entries exist and how they
// are sorted.
std::vector<std::string> ids(const std::vector<MemoryBookDisplay::Entry>& entries) {
    std::vector<std::string> out;
    for (const MemoryBookDisplay::Entry& entry : entries)
        out.push_back(entry.id);
    return out;
}

TEST(MemoryBookDisplay, AnEmptyBookHasNoEntries) {
    const Book book;
    EXPECT_TRUE(book.display().entries().empty());
    // Each category is asked by itself as well, since filtering an empty book must also give an
    // empty list.
    for (MemoryCategory category : MemoryCategories::allCases)
        EXPECT_TRUE(book.display().entries(category).empty());
    EXPECT_EQ(MemoryCategories::title(MemoryCategory::learned, book.l10n), "memory.learned");
    EXPECT_EQ(MemoryCategories::empty(MemoryCategory::special, book.l10n), "memory.specialEmpty");
}

TEST(MemoryBookDisplay, AFixtureJourneyGivesItsSectionsNewestFirst) {
    Book book;
    const Sponsor acme{"acme", test::bothLanguages("顶点", "Acme")};
    Letter departure = letter(1, "2026-01-01", "lyon");
    departure.kind = Letter::Kind::departure;
    Letter asked = letter(2, "2026-01-02", "lyon");
    // The reply memory below stores only the id "tea". Its words, "Tea please", are found through
    // this option on the letter that asked.
    asked.replyOptions = {StoryReply{"tea", "talkative", test::bothLanguages("茶", "Tea please")}};
    asked.sponsor = acme;
    Letter learned = letter(3, "2026-01-05", "oslo");
    // Ties the letter to the reply it fulfils; the learned text is what its entry will say. The
    // sponsor is the same as on the asking letter, to see whether the tag is repeated.
    learned.fulfilledReplyId = "tea";
    learned.learnedTexts = test::bothLanguages("你爱喝茶", "You like tea");
    learned.sponsor = acme;
    Letter recalls = letter(4, "2026-01-06", "oslo");
    // Refers to the reply memory of letter 2, which makes this letter one that cites it.
    recalls.memoryReference = CareMemory{"reply", "2026-01-02", 2, "tea"};
    Letter snapshot = letter(5, "2026-01-07", "oslo");
    snapshot.interaction = LetterInteraction{
        LetterInteraction::Kind::snapshots, "oslo", std::nullopt, std::nullopt, std::nullopt, true, 1};
    // The same reference as letter 4, but delivered a day after now, so it must not be cited yet.
    Letter laterRecall = letter(6, "2026-01-07", "oslo", false);
    laterRecall.memoryReference = CareMemory{"reply", "2026-01-02", 2, "tea"};
    Letter wish = letter(7, "2026-01-08", "lima");
    wish.wishFulfillment = WishFulfillment{Instant{}, "lima", std::nullopt};
    // Shares "arc1" with the finale. A hook gets no entry of its own; its date and city become the
    // cause of the finale's entry.
    Letter hook = letter(8, "2026-01-03", "lyon");
    hook.replyArc =
        LetterReplyArc{"arc1", LetterReplyArc::Part::hook, "lyon", {}, std::nullopt, std::nullopt};
    Letter finale = letter(9, "2026-01-09", "lyon");
    finale.replyArc = LetterReplyArc{"arc1",       LetterReplyArc::Part::finale,
                                     "lyon",       {},
                                     std::nullopt, test::bothLanguages("终章", "The end of the tale")};
    book.journey.letters = {departure, asked, learned, recalls, snapshot, laterRecall, wish, hook, finale};
    // One reply and two fulfilments of the same id: only one of them can have that reply as its
    // cause.
    book.care.memories = {CareMemory{"reply", "2026-01-02", 2, "tea"},
                          CareMemory{"fulfilled", "2026-01-05", 3, "tea"},
                          CareMemory{"fulfilled", "2026-01-06", 4, "tea"}};
    // Letter 99 is not in the journey, which tests a special day whose letter cannot be found.
    book.care.specialDays = {{CareState::SpecialDay::Kind::hatched, "2026-01-01", 1},
                             {CareState::SpecialDay::Kind::friendMet, "2026-01-04", 99}};

    const MemoryBookDisplay display = book.display();
    // The dates run from 2026-01-09 down to 2026-01-01. Letters 1, 4 and 8 add no entry merely by
    // being delivered: 4 appears through its care memory, and 1 only as the source of the hatching
    // day.
    EXPECT_EQ(
        ids(display.entries()),
        (std::vector<std::string>{"arc:9", "special:wishFulfilled:7", "special:interaction:5", "fulfilled:4",
                                  "fulfilled:3", "special:friendMet:99", "reply:2", "special:hatched"}));
    // A finished arc counts as something learned, beside the fulfilled replies. The reply itself
    // does not.
    EXPECT_EQ(ids(display.entries(MemoryCategory::learned)),
              (std::vector<std::string>{"arc:9", "fulfilled:4", "fulfilled:3"}));

    // An id that is not found gives an empty entry, so the checks that follow fail with a message
    // and do not read past the list.
    const auto entry = [&](const std::string& id) {
        for (const MemoryBookDisplay::Entry& e : display.entries())
            if (e.id == id)
                return e;
        return MemoryBookDisplay::Entry{};
    };
    const MemoryBookDisplay::Entry reply = entry("reply:2");
    EXPECT_EQ(reply.text, "memory.youSaid(Tea please)");
    EXPECT_EQ(reply.location, "Lyon");
    EXPECT_EQ(reply.citedLetterIds, std::vector<std::int64_t>{4});  // letter 6 is not delivered yet
    EXPECT_EQ(reply.sponsorTags, std::vector<std::string>{"sponsor.tag(Acme)"});

    const MemoryBookDisplay::Entry fulfilled = entry("fulfilled:3");
    EXPECT_EQ(fulfilled.text, "You like tea");
    // The cause names the day, city and words of the asking letter 2, not those of letter 3, where
    // the wish came true.
    EXPECT_EQ(fulfilled.cause, "memory.because(label:2026-01-02|Lyon|Tea please)");
    EXPECT_EQ(fulfilled.sourceLetterId, 2);
    EXPECT_EQ(fulfilled.sponsorTags, std::vector<std::string>{"sponsor.tag(Acme)"});  // once for both letters

    // The one reply was consumed by the first fulfilment.
    EXPECT_EQ(entry("fulfilled:4").cause, "memory.causeUnavailable");
    // The entry is kept without a source. Letter 4 has no learned text either, so its text falls
    // back as well.
    EXPECT_EQ(entry("fulfilled:4").sourceLetterId, std::nullopt);
    EXPECT_EQ(entry("fulfilled:4").text, "memory.unavailable");

    const MemoryBookDisplay::Entry picture = entry("special:interaction:5");
    // The last value of the interaction, 1, leads to the night text and to a picture marked as
    // night.
    EXPECT_EQ(picture.text, "memory.interactionNight(Tripp|Oslo)");
    ASSERT_TRUE(picture.picture.has_value());
    EXPECT_TRUE(picture.picture->isNight);
    EXPECT_EQ(picture.picture->city.id, "oslo");

    EXPECT_EQ(entry("arc:9").cause, "memory.arcCause(label:2026-01-03|Lyon)");
    // The source is the hook, letter 8, while the entry itself carries the number of the finale.
    EXPECT_EQ(entry("arc:9").sourceLetterId, 8);
    EXPECT_EQ(entry("special:wishFulfilled:7").text, "wish.memoryFulfilledCity(Lima)");

    const MemoryBookDisplay::Entry friendMet = entry("special:friendMet:99");
    // The day was recorded, so the entry stays even without its letter. Only the link, the place
    // and the friend's name are lost, and the name gets a general word.
    EXPECT_EQ(friendMet.letterId, std::nullopt);
    EXPECT_EQ(friendMet.location, std::nullopt);
    EXPECT_EQ(friendMet.text, "friends.memoryMet(friends.unknown)");
    EXPECT_EQ(entry("special:hatched").text, "memory.hatched(Tripp)");
    // The record itself holds no city. The place comes from letter 1, the departure letter,
    // written from Lyon.
    EXPECT_EQ(entry("special:hatched").location, "Lyon");
    EXPECT_EQ(entry("special:hatched").letterId, 1);
}

// On one day the higher letter number comes first: 7, then 0, then the entry without a letter.
// Inside letter 7 the ids go by the alphabet, so "arc" stands before "fulfilled" and "special".
TEST(MemoryBookDisplay, EntriesOfOneDayOrderByLetterThenId) {
    Book book;
    Letter seven = letter(7, "2026-02-01", "lyon");
    seven.interaction = LetterInteraction{LetterInteraction::Kind::tornMap,      "lyon", std::nullopt, "n1",
                                          test::bothLanguages("纸条", "a note"), true,   std::nullopt};
    seven.replyArc = LetterReplyArc{"arc2",       LetterReplyArc::Part::finale,    "lyon", {},
                                    std::nullopt, test::bothLanguages("终", "fin")};
    // Number 0 is a real letter here and is not the same as a special day that has no letter.
    Letter zero = letter(0, "2026-02-01", "lyon");
    book.journey.letters = {zero, seven};
    book.care.memories = {CareMemory{"fulfilled", "2026-02-01", 7, std::nullopt}};
    book.care.specialDays = {{CareState::SpecialDay::Kind::hundredDays, "2026-02-01", std::nullopt},
                             {CareState::SpecialDay::Kind::firstLetter, "2026-02-01", 0}};
    EXPECT_EQ(ids(book.display().entries()),
              (std::vector<std::string>{"arc:7", "fulfilled:7", "special:interaction:7",
                                        "special:firstLetter", "special:hundredDays"}));
    // Index 2 is the torn map of letter 7; its text ends with the words of the note.
    EXPECT_EQ(book.display().entries()[2].text, "memory.interactionMap(Tripp|Lyon|a note)");
}

TEST(MemoryBookDisplay, SpecialDaysAndInteractionsNameTheirPlacesOnlyWhereTheyShould) {
    Book book;
    Letter met = letter(3, "2026-03-01", "oslo");
    met.friendSettlement = FriendSettlement{6, "fox", "oslo", test::bothLanguages("狐狸", "Fox")};
    Letter metOnTheRoad = letter(4, "2026-03-02", "lima");
    // This settlement has no city, so its entry shows no place, although the letter itself was
    // written in Lima.
    metOnTheRoad.friendSettlement =
        FriendSettlement{27, "owl", std::nullopt, test::bothLanguages("猫头鹰", "Owl")};
    Letter stamp = letter(5, "2026-03-03", "lyon");  // no arrivals: written on the road
    stamp.interaction = LetterInteraction{
        LetterInteraction::Kind::stamp, "lyon", std::nullopt, std::nullopt, std::nullopt, true, std::nullopt};
    Letter porthole = letter(6, "2026-03-04", "lyon");
    // The catalog has no "atlantis". The letter's own city is Lyon, so the result shows that the
    // interaction's city is the one used.
    porthole.interaction = LetterInteraction{LetterInteraction::Kind::porthole,
                                             "atlantis",
                                             LetterInteraction::Scene::hills,
                                             std::nullopt,
                                             std::nullopt,
                                             true,
                                             std::nullopt};
    // Differs from a finished interaction in its sixth value, which is unset here and true in the
    // others. It gives no entry.
    Letter unfinished = letter(7, "2026-03-05", "lyon");
    unfinished.interaction = LetterInteraction{LetterInteraction::Kind::snapshots,
                                               "lyon",
                                               std::nullopt,
                                               std::nullopt,
                                               std::nullopt,
                                               std::nullopt,
                                               1};
    // A special day that points to a letter still on its way is held back. This differs from one
    // whose letter does not exist at all, which is shown.
    Letter later = letter(8, "2026-03-06", "lyon", false);
    book.journey.letters = {met, metOnTheRoad, stamp, porthole, unfinished, later};
    book.care.specialDays = {{CareState::SpecialDay::Kind::friendMet, "2026-03-01", 3},
                             {CareState::SpecialDay::Kind::friendMet, "2026-03-02", 4},
                             {CareState::SpecialDay::Kind::anniversary, "2026-03-06", 8},  // not delivered
                             {CareState::SpecialDay::Kind::mailRouteRepaired, "2026-02-01", std::nullopt}};

    const std::vector<MemoryBookDisplay::Entry> entries = book.display().entries();
    // The repaired mail route has no letter number, so its id ends in the date, which keeps two
    // repairs on different days apart.
    EXPECT_EQ(ids(entries), (std::vector<std::string>{"special:interaction:6", "special:interaction:5",
                                                      "special:friendMet:4", "special:friendMet:3",
                                                      "special:mailRouteRepaired:2026-02-01"}));
    // The first line says where the traveller was heading and the second what was done there. The
    // scene, hills, is the last part of the key.
    EXPECT_EQ(entries[0].text, "home.status.outbound(city.unknown)\nletter.interactionPortholeDone.hills");
    EXPECT_EQ(entries[0].location, "city.unknown");
    EXPECT_EQ(entries[1].text, "home.status.outbound(Lyon)\nletter.interactionStampDone(Lyon)");
    EXPECT_EQ(entries[2].text, "friends.memoryMet(Owl)");
    EXPECT_EQ(entries[2].location, std::nullopt);
    EXPECT_EQ(entries[3].location, "Oslo");
    // The title is itself looked up and then passed in as an argument, so its key appears inside
    // the brackets.
    EXPECT_EQ(entries[4].text, "mailRoute.memoryRepaired(Tripp|mailRoute.title)");
    EXPECT_EQ(entries[4].location, std::nullopt);
}

}  // namespace
}  // namespace roam
