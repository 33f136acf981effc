/*
 * Pins down how letters are composed: numbers, titles, voice, lead, signature, itinerary, sponsor
 * tags and reward items. Most tests build a letter through the fixture, change the few fields that
 * matter and pass it to compose, which uses a localization that writes keys and arguments in place
 * of sentences. Expected values therefore show which key was chosen and what was put into it.
 * Tests about real wording or placeholders use the bundled tables instead. Several tests sweep
 * over many letter ids, because a road letter's opening depends on the id.
 */
#include "RoamCore/Display/Letters/LetterComposer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "LetterComposerFixture.hpp"
#include "tools/support/Letters/BundledLocalization.hpp"
#include "tools/support/Letters/MailFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

using Kind = Letter::Kind;

// Writes a key with its arguments, "letter.dailyTitle(3|Turin)", so a test reads which key was
// asked with what. "city.unknown" and the separators read as words, as tables give them.
class KeyLocalization : public LetterLocalization {
  public:
    // The language changes nothing in how keys are written out. It matters only to the composer,
    // which picks stored texts and joins sentences by it.
    explicit KeyLocalization(Language language = Language::en) : language_(language) {}
    Language language() const override { return language_; }
    // Writes the bare key when there are no arguments, and otherwise the key with the arguments in
    // brackets, parted by bars. One empty argument still gives brackets: "festival.letterTitle()"
    // means that a name was passed and was empty, while "festival.letterTitle" would mean that
    // none was passed.
    std::string callAsFunction(std::string_view key, std::span<const FormatArg> arguments) const override {
        // The separator is returned as real text because the composer puts it inside another
        // argument; the list then reads "Lyon, Geneva" and not as a key between two names.
        if (key == "letter.citySeparator")
            return ", ";
        std::string out(key);
        if (arguments.empty())
            return out;
        out += "(";
        for (std::size_t index = 0; index < arguments.size(); ++index) {
            if (index > 0)
                out += "|";
            // An argument holds one of several types. Strings are added as they are and the other
            // types go through std::to_string, so a new argument type must either be a number or
            // get a branch of its own.
            std::visit(
                [&out](const auto& value) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
                        out += value;
                    else
                        out += std::to_string(value);
                },
                arguments[index].value);
        }
        return out + ")";
    }
    // Marks the hour with a letter, so that an expected "h9" shows the hour went through this
    // method and was not passed as a plain number.
    std::string hour(int hourOfDay) const override { return "h" + std::to_string(hourOfDay); }

  private:
    Language language_;
};

// Shared by the tests as the default localization. It is constant and holds nothing but its
// language, so no test can affect another through it.
const KeyLocalization keys;

// Leaves the Chinese entry out when it is empty, so a text can exist in English alone. An empty
// English text is still stored: texts("") means a text that is present but blank, which several
// tests use.
LocalizedText texts(std::string en, std::string zh = "") {
    LocalizedText out{{"en", std::move(en)}};
    if (!zh.empty())
        out["zh-Hans"] = std::move(zh);
    return out;
}

// A letter that holds such a photo is titled by the photo's city, not by the letter's own cityId.
EncounterPhoto photoIn(std::string cityId) {
    EncounterPhoto photo;
    photo.cityId = std::move(cityId);
    return photo;
}

// Passes the writer first and the one the letter was meant for second. The last two texts stay
// empty because the title, lead and signature tested here do not need them.
StrayLetter strayFrom(LocalizedText sender, LocalizedText addressee = {}) {
    return StrayLetter::make("stray-harbour", "2026-05-01", std::move(sender), std::move(addressee), {}, {});
}

// The fixture's default city applies, so letters made here are in Turin, on 2026-05-04 and on trip
// 1 unless a test changes that.
Letter letter(std::int64_t id, Kind kind) {
    return test::composerLetter(id, kind);
}

// Composes with the three-city catalog and the pet name Mochi. With the default empty list nothing
// is taken out of the numbering, so a letter's number equals its id. Without a journey there is no
// day or ticket to look up, and the itinerary has no ride line.
LetterText compose(const Letter& subject, const std::vector<Letter>& letters = {},
                   const JourneyState* journey = nullptr, const LetterLocalization& l10n = keys) {
    // Built at the first call and shared by the later ones; it is constant, so the tests stay
    // independent of each other.
    static const CityCatalog catalog = test::composerCatalog();
    return LetterComposer::text(
        subject,
        {.l10n = l10n, .petName = "Mochi", .catalog = catalog, .letters = letters, .journey = journey});
}

// A number is the letter's id less the distinct ids of companion letters below it. Companion
// letters themselves have none.
TEST(LetterComposerNumber, CompanionLettersAreTakenOutButStraysMemoriesAndPhotosAreNot) {
    Letter photo = letter(5, Kind::postcard);
    photo.encounter = photoIn("q71");
    const std::vector<Letter> letters{letter(1, Kind::departure),
                                      letter(2, Kind::daily),
                                      letter(3, Kind::postcard),
                                      letter(4, Kind::daily),
                                      photo,
                                      letter(6, Kind::stray),
                                      letter(7, Kind::memory),
                                      letter(8, Kind::daily),
                                      letter(3, Kind::postcard)};
    // Id 4 has one companion below it, the postcard with id 3, so its number is 4 - 1 = 3. Ids 2
    // and 1 have none below them and keep their own value.
    EXPECT_EQ(LetterComposer::number(letters[3], letters), 3);
    EXPECT_EQ(LetterComposer::number(letters[1], letters), 2);
    EXPECT_EQ(LetterComposer::number(letters[0], letters), 1);
    // Only the postcard without a photo counts, once for its id however often it is listed.
    EXPECT_EQ(LetterComposer::number(letters[7], letters), 7);
    // The absent number decides the wording further down: origin and citation then name the letter
    // by its title instead of by a number.
    EXPECT_EQ(LetterComposer::number(letters[2], letters), std::nullopt);
    const CityCatalog catalog = test::composerCatalog();
    EXPECT_EQ(LetterComposer::origin(letters[2], letters, keys, catalog),
              "collection.companionOrigin(letter.postcardTitle)");
    EXPECT_EQ(LetterComposer::origin(letters[3], letters, keys, catalog), "collection.origin(3|Turin)");
    // A citation has the number without the city, whereas the origin line above adds Turin, for
    // which it needs the catalog.
    EXPECT_EQ(LetterComposer::citation(letters[3], letters, keys), "memory.citedLetter(3)");
    EXPECT_EQ(LetterComposer::citation(letters[2], letters, keys),
              "memory.citedCompanion(letter.postcardTitle)");
}

// The journey's index numbers as the walk over its letters does, also as the list grows, a letter is
// rewritten with an encounter photo and a step is undone.
TEST(LetterComposerNumber, TheJourneysIndexNumbersAsTheWalkOverItsLetters) {
    // The photo makes this postcard count like an ordinary letter, so the list holds both sorts of
    // postcard.
    Letter photo = letter(5, Kind::postcard);
    photo.encounter = photoIn("q71");
    JourneyState journey;
    journey.letters = {letter(1, Kind::departure),
                       letter(2, Kind::daily),
                       letter(3, Kind::postcard),
                       letter(4, Kind::daily),
                       photo,
                       letter(6, Kind::stray),
                       letter(7, Kind::memory),
                       letter(8, Kind::weekly),
                       letter(3, Kind::postcard)};
    // Asks for each number twice, once through the journey's index and once by walking the list.
    // The walk serves as the reference, so any way of changing the list can be checked without
    // working out expected numbers by hand.
    const auto agree = [&journey](const char* when) {
        for (const Letter& each : journey.letters)
            EXPECT_EQ(LetterComposer::number(each, journey), LetterComposer::number(each, journey.letters))
                << when << ", letter " << each.id;
        // A letter outside the list must be numbered too. Id 100 lies above each id used here, so
        // the index has to take all companion letters into account for it.
        Letter later = letter(100, Kind::daily);
        EXPECT_EQ(LetterComposer::number(later, journey), LetterComposer::number(later, journey.letters))
            << when << ", a letter not in the list";
    };
    agree("as read");
    // Appending needs no call to the index: the next request has to take in the new letters. The
    // agree call before this one has already made the index number the shorter list.
    journey.letters.push_back(letter(9, Kind::daily));
    journey.letters.push_back(letter(2, Kind::serial));  // an id below the ones already counted
    journey.letters.push_back(letter(10, Kind::daily));
    agree("grown");
    // Id 10 has the companion ids 2, 3 and 8 below it, from the serial, the postcard listed twice
    // and the weekly letter: 10 - 3 = 7.
    EXPECT_EQ(LetterComposer::number(journey.letters.back(), journey), 7);
    journey.letters[7].encounter = photoIn("q71");  // the weekly letter: no longer left out
    // The change above leaves the length of the list as it was, so the index is told which
    // position was rewritten. The argument is the position in the list, not the letter's id, which
    // is 8.
    journey.letterIndex().rewrote(journey, 7);
    agree("rewritten with a photo");
    // Shortening the list comes without a notice. The four letters left hold one companion, the
    // postcard with id 3, and counts from the removed ones must not linger in the index.
    journey.letters.resize(4);
    agree("cut back");
}

// A letter with the title it should get and a name for failure messages. Tests that compare two
// results with each other leave the title empty.
struct TitleCase {
    const char* name;
    Letter letter;
    std::string title;
};

// Covers the titles that carry no daily number, and above all which enclosure wins when a letter
// could be titled in several ways. Three tests share the list, so a case added here is also
// checked for the title on its own and for sameTitle.
std::vector<TitleCase> companionTitleCases() {
    using Case = TitleCase;
    // The kind is stray, which alone would give the receipt title. The photo is looked at first,
    // so its city names the letter.
    Letter encounter = letter(1, Kind::stray);
    encounter.encounter = photoIn("q71");
    Letter serialNoTitle = letter(1, Kind::serial);
    serialNoTitle.mailRouteSettlement = MailRouteSettlement{};
    serialNoTitle.mailRouteSettlement->chapter = 3;
    // Only a French title is given, which neither language of the composer can use. The chapter
    // number stays and the title part is empty, hence "mailRoute.letterTitle(3|)".
    serialNoTitle.mailRouteSettlement->chapterTitle = {{"fr", "x"}};
    Letter festivalBare = letter(1, Kind::festival);
    Letter routeCard = letter(1, Kind::stray);
    routeCard.transitEncounterCards = std::vector<TransitEncounterCard>(1);
    routeCard.transitEncounterCards->front().routePhoto = RouteCourierPhoto{};
    // Both a card and a reply are present on this letter, to fix their order: the route courier's
    // card decides the title.
    routeCard.strayReply = StrayLetter{};
    Letter sameRide = letter(1, Kind::stray);
    sameRide.transitEncounterCards = std::vector<TransitEncounterCard>(1);
    sameRide.transitEncounterCards->front().sameRidePhoto = SameRidePhoto{};
    Letter emptyCards = letter(1, Kind::stray);
    // The list is present but has no card in it. Its presence is enough for the card title; a
    // letter without the list falls through to the receipt title. The composer must therefore not
    // read a first card without checking that there is one.
    emptyCards.transitEncounterCards = std::vector<TransitEncounterCard>{};
    Letter anonymous = letter(1, Kind::stray);
    anonymous.strayReply = strayFrom(texts("Ola"));
    // A writer known by appearance makes the reply anonymous, and the title then names nobody,
    // although the sender's text is filled in.
    anonymous.strayReply->senderAppearance = EncounterAppearance{"snail", "teen"};
    Letter named = letter(1, Kind::stray);
    named.strayReply = strayFrom(texts("Ola"), texts("Her sister over the mountains"));
    Letter penPal = letter(1, Kind::stray);
    // As with the encounter cards, a list that is present but empty already selects the pen pal
    // title.
    penPal.penPalCards = std::vector<PenPalCard>{};
    Letter hundred = letter(1, Kind::memory);
    hundred.memorySettlement =
        MemorySettlement{.kind = MemorySettlement::Kind::hundredDays(), .date = "2026-02-01"};
    Letter years = letter(1, Kind::memory);
    // The 2 in the expected title comes from the kind's year count. The date is the same as in the
    // hundred-days case and does not show in either title.
    years.memorySettlement =
        MemorySettlement{.kind = MemorySettlement::Kind::anniversary(2), .date = "2026-02-01"};
    return {
        Case{"encounter photo on any kind", encounter, "encounter.postcardCityTitle(Geneva)"},
        Case{"postcard", letter(1, Kind::postcard), "letter.postcardTitle"},
        Case{"weekly", letter(1, Kind::weekly), "letter.weeklyTitle"},
        Case{"identity", letter(1, Kind::identity), "identity.letterTitle"},
        Case{"identity preview", letter(1, Kind::identityPreview), "identity.previewLetterTitle"},
        Case{"adventure", letter(1, Kind::adventure), "friends.letterTitle"},
        Case{"serial without a settlement", letter(1, Kind::serial), "mailRoute.title"},
        Case{"serial whose chapter title has no text", serialNoTitle, "mailRoute.letterTitle(3|)"},
        Case{"festival without a settlement", festivalBare, "festival.letterTitle()"},
        Case{"route courier card before a reply", routeCard, "couriers.route.postcard"},
        Case{"same-ride card", sameRide, "sameRide.postcard"},
        Case{"empty card list", emptyCards, "transitEncounter.postcard"},
        Case{"anonymous reply", anonymous, "stray.anonymousReplyTitle"},
        Case{"named reply", named, "stray.replyTitle(her sister over the mountains)"},
        Case{"pen pal cards", penPal, "penPal.postcard"},
        Case{"receipt", letter(1, Kind::stray), "stray.receiptTitle"},
        Case{"hundred days", hundred, "memory.letterHundredDays"},
        Case{"anniversary", years, "memory.letterAnniversary(2)"},
        Case{"memory without a settlement", letter(1, Kind::memory), "mail.memory"},
        Case{"reunion", letter(1, Kind::reunion), "letter.reunionTitle"},
    };
}

TEST(LetterComposerTitle, CompanionTitlesByKindAndEnclosure) {
    for (const TitleCase& c : companionTitleCases())
        EXPECT_EQ(compose(c.letter).title, c.title) << c.name;
}

// The title alone is the composed letter's title, for every kind of title.
TEST(LetterComposerTitle, TheTitleAloneIsTheComposedLettersTitle) {
    // To the companion titles come the numbered and the remaining ones. Their expected title is
    // left empty because this test compares title with text and does not read it.
    std::vector<TitleCase> cases = companionTitleCases();
    Letter onRoad = letter(4, Kind::daily);
    onRoad.transitTargetId = "q495";
    Letter gift = letter(4, Kind::daily);
    gift.friendGift = FriendGiftSettlement{};
    Letter encounterDaily = letter(4, Kind::daily);
    encounterDaily.encounter = photoIn("q71");
    cases.push_back({"daily", letter(4, Kind::daily), ""});
    cases.push_back({"daily on the road", onRoad, ""});
    cases.push_back({"daily with a friend's gift", gift, ""});
    cases.push_back({"daily with an encounter photo", encounterDaily, ""});
    cases.push_back({"departure", letter(1, Kind::departure), ""});
    cases.push_back({"logbook", letter(0, Kind::logbook), ""});
    static const CityCatalog catalog = test::composerCatalog();
    JourneyState journey;
    journey.letters = {letter(1, Kind::departure), letter(2, Kind::postcard), letter(3, Kind::weekly)};
    // Runs each case without and with the journey, because the number can come from the list or
    // from the journey's index. The postcard with id 2 and the weekly letter with id 3 are taken
    // out, so the daily letter with id 4 is number 2 both ways.
    for (const TitleCase& c : cases)
        for (const JourneyState* given : std::array<const JourneyState*, 2>{nullptr, &journey}) {
            const LetterComposer::TextInput input{.l10n = keys,
                                                  .petName = "Mochi",
                                                  .catalog = catalog,
                                                  .letters = journey.letters,
                                                  .journey = given};
            // The two calls get the same input, so a rule changed in the full composition but not
            // in the short way to the title fails here.
            EXPECT_EQ(LetterComposer::title(c.letter, input), LetterComposer::text(c.letter, input).title)
                << c.name << (given ? ", with the journey" : "");
        }
}

// The check a list of titles makes instead of comparing letters whole: letters whose titles differ are
// never taken for the same, and what a letter gains after it was written leaves it the same.
TEST(LetterComposerTitle, SameTitleHoldsExactlyWhereWhatTheTitleReadsAgrees) {
    std::vector<TitleCase> cases = companionTitleCases();
    // These three letters share id and kind and differ only in what a daily title reads: the city,
    // or the city ahead on the road. A check that stopped at id and kind would take them for the
    // same.
    Letter daily = letter(1, Kind::daily);
    Letter onRoad = daily;
    onRoad.transitTargetId = "q495";
    Letter otherCity = daily;
    otherCity.cityId = "q71";
    cases.push_back({"daily", daily, ""});
    cases.push_back({"daily on the road", onRoad, ""});
    cases.push_back({"daily elsewhere", otherCity, ""});
    // Goes through the pairs in both orders, so the check must not depend on which letter comes
    // first.
    for (const TitleCase& a : cases)
        for (const TitleCase& b : cases)
            if (compose(a.letter).title != compose(b.letter).title) {
                // Only one direction is required. Different titles must be told apart, while two
                // letters with equal titles may still count as different; that costs a needless
                // refresh but shows no stale title.
                EXPECT_FALSE(LetterComposer::sameTitle(a.letter, b.letter)) << a.name << " / " << b.name;
            }
    for (const TitleCase& c : cases) {
        // The copy gains what can be added after writing: the read mark, a place, facts and a
        // chosen reply. None of these may enter the comparison, or a list would rebuild its titles
        // whenever one of them changed.
        Letter later = c.letter;
        later.read = !later.read;
        later.enrichmentDone = true;
        later.place["en"] = Letter::Place{.title = "A square", .summary = "Old.", .url = std::nullopt};
        later.facts.push_back({.id = "f", .names = texts("A fact"), .sources = {}, .summary = std::nullopt});
        later.selectedReplyId = std::string("yes");
        EXPECT_TRUE(LetterComposer::sameTitle(c.letter, later)) << c.name;
        // Confirms that the title really stayed the same, so the expectation above does not hide a
        // title that moved.
        EXPECT_EQ(compose(later).title, compose(c.letter).title) << c.name;
    }
}

// A stray letter's reply comes from the one it was for, to the one who wrote it, in the forms English
// gives those descriptions: running on in the title, called without an article, signed as the writer
// knew them. Chinese keeps them as they stand.
TEST(LetterComposerText, AStrayReplyComesFromTheOneTheLetterWasForToItsWriter) {
    // One stray letter told in one language: the two stored descriptions go in, and the title,
    // lead and signature of the reply come out.
    struct Case {
        LocalizedText sender;
        LocalizedText addressee;
        Language language;
        const char* title;
        const char* lead;
        const char* signature;
    };
    // The English rows cover the forms of a description. "Her sister" becomes "her sister" in the
    // title and "Your sister" in the signature; "A pupil" also signs as "Your pupil". "A
    // lighthouse keeper" loses its article in the lead. "Grandma" keeps its capital in the title,
    // while "The umbrella’s owner" and "Someone" lose theirs in running text.
    const Case cases[] = {
        {texts("A lighthouse keeper", "灯塔看守人"),
         texts("Her sister over the mountains", "住在山那边的妹妹"), Language::en,
         "stray.replyTitle(her sister over the mountains)", "stray.replyLead(lighthouse keeper)",
         "stray.replySignature(Your sister over the mountains)"},
        {texts("Someone who found an umbrella at a bus stop"), texts("The umbrella’s owner"), Language::en,
         "stray.replyTitle(the umbrella’s owner)",
         "stray.replyLead(someone who found an umbrella at a bus stop)",
         "stray.replySignature(The umbrella’s owner)"},
        {texts("A retired geography teacher"), texts("A pupil from twenty years ago"), Language::en,
         "stray.replyTitle(a pupil from twenty years ago)", "stray.replyLead(retired geography teacher)",
         "stray.replySignature(Your pupil from twenty years ago)"},
        {texts("A child who has just learned to write"), texts("Grandma by the sea"), Language::en,
         "stray.replyTitle(Grandma by the sea)", "stray.replyLead(child who has just learned to write)",
         "stray.replySignature(Grandma by the sea)"},
        {texts("A lighthouse keeper", "灯塔看守人"),
         texts("Her sister over the mountains", "住在山那边的妹妹"), Language::zhHans,
         "stray.replyTitle(住在山那边的妹妹)", "stray.replyLead(灯塔看守人)",
         "stray.replySignature(住在山那边的妹妹)"},
    };
    for (const Case& c : cases) {
        Letter reply = letter(1, Kind::stray);
        reply.texts = texts("Thank you.", "谢谢。");
        reply.strayReply = strayFrom(c.sender, c.addressee);
        // The language given here selects both the stored text and the rules for reshaping it. The
        // last row uses the same letter as the first, so the two differ in the language alone.
        const KeyLocalization l10n(c.language);
        const LetterText told = compose(reply, {}, nullptr, l10n);
        EXPECT_EQ(told.title, c.title);
        // The lead is optional, so the expected value is wrapped to compare presence as well as
        // text.
        EXPECT_EQ(told.lead, std::optional<std::string>(c.lead));
        EXPECT_EQ(told.signature, c.signature);
    }
}

TEST(LetterComposerText, StrayLettersSignWithTheAddresseeOrNotAtAll) {
    Letter reply = letter(1, Kind::stray);
    reply.texts = texts("Thank you.");
    // Ola wrote the stray letter and Mochi is the one it was for, so the reply greets Ola and is
    // signed by Mochi. Names without an article or a pronoun in front pass through unchanged.
    reply.strayReply = strayFrom(texts("Ola"), texts("Mochi"));
    const LetterText named = compose(reply);
    EXPECT_EQ(named.lead, "stray.replyLead(Ola)");
    EXPECT_EQ(named.signature, "stray.replySignature(Mochi)");
    EXPECT_EQ(named.voice, "Thank you.");

    // Adds the appearance to the same reply, sender text and all. The lead is then absent
    // altogether, while the signature is an empty string, since that field is not optional.
    reply.strayReply->senderAppearance = EncounterAppearance{"pigeon", "juvenile"};
    const LetterText anonymous = compose(reply);
    EXPECT_EQ(anonymous.title, "stray.anonymousReplyTitle");
    EXPECT_EQ(anonymous.lead, std::nullopt);
    EXPECT_EQ(anonymous.signature, "");
    EXPECT_TRUE(anonymous.itinerary.empty());
}

TEST(LetterComposerText, AFriendsLetterIsSignedByTheFriendNeverByThePet) {
    struct Case {
        const char* name;
        LocalizedText names;
        std::string friendId;
        std::string signature;
    };
    const std::array cases{
        Case{"named in the letter", texts("Ola"), "friend-pip", "letter.signature(Ola)"},
        Case{"named by the catalog", {}, "friend-pip", "letter.signature(Pip the heron)"},
        Case{"named nowhere", {}, "friend-gone", ""},
    };
    for (const Case& c : cases) {
        Letter met = letter(3, Kind::adventure);
        met.texts = texts("Dear Mochi, I am Ola.");
        met.friendSettlement = FriendSettlement{
            .threshold = 6, .friendId = c.friendId, .cityId = std::nullopt, .names = c.names};
        EXPECT_EQ(compose(met).signature, c.signature) << c.name;
    }
    // The control case: a letter with no friend in it is signed by the pet.
    EXPECT_EQ(compose(letter(3, Kind::postcard)).signature, "letter.signature(Mochi)");
}

TEST(LetterComposerText, FriendGiftSignsWithTheFriendWhenTheCatalogNamesIt) {
    Letter gift = letter(4, Kind::daily);
    gift.texts = texts("A pebble!");
    // A gift changes a daily letter beyond its signature: the title becomes the reunion title and
    // the itinerary is left out.
    gift.friendGift = FriendGiftSettlement{.friendId = "friend-pip", .giftId = "pebble"};
    const LetterText known = compose(gift);
    EXPECT_EQ(known.title, "letter.reunionTitle");
    EXPECT_EQ(known.signature, "friends.giftSignature(Pip the heron)");
    EXPECT_TRUE(known.itinerary.empty());
    // Here an unknown friend falls back to the pet's signature, unlike the letter a friend writes,
    // which is then left unsigned.
    gift.friendGift->friendId = "friend-gone";
    EXPECT_EQ(compose(gift).signature, "letter.signature(Mochi)");
}

TEST(LetterComposerText, LogbookDepartureAndEncounterPhotos) {
    // A logbook letter without a logbook turns into the welcome letter, with its own title and
    // body and no itinerary.
    Letter welcome = letter(0, Kind::logbook);
    EXPECT_EQ(compose(welcome),
              (LetterText{
                  "letter.welcomeTitle", "letter.welcomeBody", std::nullopt, "letter.signature(Mochi)", {}}));
    // 25 percent is the highest share that still reads as a quiet weekend. Of the three clients
    // only the first two are named, under their display names and not their ids.
    welcome.logbook = Logbook{
        .workdayStartHour = 9, .weekendActivePercent = 25, .topClients = {"claude", "codex", "aider"}};
    const LetterText logbook = compose(welcome);
    EXPECT_EQ(logbook.title, "letter.logbookTitle");
    EXPECT_EQ(logbook.voice,
              "letter.logbookOpening letter.logbookWorkday(h9) letter.logbookQuietWeekend "
              "letter.logbookTwoClients(Claude|Codex) letter.logbookClosing");
    EXPECT_EQ(logbook.itinerary, std::vector<std::string>{"letter.logbookSource"});
    // One point more, 26, crosses over to the busy weekend. The single client selects another
    // sentence, and the missing start hour drops the workday sentence instead of filling it with a
    // made-up hour.
    welcome.logbook->weekendActivePercent = 26;
    welcome.logbook->topClients = {"claude"};
    welcome.logbook->workdayStartHour.reset();
    // The same sentences are joined without spaces in Chinese, where the English voice above has a
    // space between them.
    EXPECT_EQ(
        LetterComposer::logbookVoice(welcome.logbook, KeyLocalization(Language::zhHans)),
        "letter.logbookOpeningletter.logbookBusyWeekendletter.logbookOneClient(Claude)letter.logbookClosing");

    // A departure names its city in title and body, and its itinerary is the mileage rule alone,
    // without a fuel line.
    const LetterText departure = compose(letter(1, Kind::departure));
    EXPECT_EQ(departure.title, "letter.departureTitle(Turin)");
    EXPECT_EQ(departure.voice, "letter.departureBody(Turin)");
    EXPECT_EQ(departure.itinerary, std::vector<std::string>{"letter.mileageRule"});

    Letter photo = letter(5, Kind::postcard);
    // The catalog does not hold this id, so the title shows the placeholder for an unknown city.
    // The courier snapshot set next moves the title from the encounter key to the courier key.
    photo.encounter = photoIn("q404");
    photo.encounter->courier = CourierSnapshot{};
    photo.texts = texts("We met.");
    const LetterText courier = compose(photo);
    EXPECT_EQ(courier.title, "couriers.postcardCityTitle(city.unknown)");
    EXPECT_EQ(courier.voice, "We met.");
    EXPECT_EQ(courier.lead, std::nullopt);
}

TEST(LetterComposerDaily, ArrivalTemplateSentencesAndItinerary) {
    // The fields that vary between the cases: the day's arrivals in order, the deep-visit mark,
    // and the opening sentences expected from them.
    struct Case {
        const char* name;
        std::vector<std::string> arrivals;
        bool deep;
        std::string voice;
    };
    // The last arrival is told as reached and the earlier ones as trips. When the letter's own
    // city also stands among the earlier ones it is left out there, so Turin, Geneva, Turin gives
    // only Geneva. The last two rows show that an arrival outranks the deep-visit mark.
    const std::array cases{
        Case{"one arrival", {"q495"}, false, "letter.arrived(Turin) letter.newStamp(Italy) A tunnel."},
        // Every arrival ends a trip that began at home: earlier ones are never "passed through".
        Case{"two earlier trips the same day",
             {"q456", "q71", "q495"},
             false,
             "letter.earlierTrips(Lyon, Geneva|Turin) letter.newStamp(Italy) A tunnel."},
        Case{"the letter's city reached twice",
             {"q495", "q71", "q495"},
             false,
             "letter.earlierTrips(Geneva|Turin) letter.newStamp(Italy) A tunnel."},
        Case{"a quiet day in a city reached before",
             {},
             true,
             "letter.deepVisit(Turin) letter.newStamp(Italy) A tunnel."},
        Case{"a quiet day of arrival",
             {"q495"},
             true,
             "letter.arrived(Turin) letter.newStamp(Italy) A tunnel."},
    };
    for (const Case& c : cases) {
        Letter daily = letter(2, Kind::daily);
        daily.arrivals = c.arrivals;
        daily.isDeepVisit = c.deep;
        // Two countries are new but the voice tells of one stamp, Italy's. The itinerary check
        // further down covers how a stamp is listed.
        daily.newCountries = {"CH", "IT"};
        daily.arrivalTemplateQuirk = texts("A tunnel.");
        daily.lastYearNote = texts("A year ago: Lyon.");
        // The year-old note is a paragraph of its own, after a blank line, while the quirk runs on
        // in the same paragraph as the arrival.
        EXPECT_EQ(compose(daily).voice, c.voice + "\n\nA year ago: Lyon.") << c.name;
    }

    Letter daily = letter(4, Kind::daily);
    daily.arrivals = {"q456", "q71", "q495"};
    daily.newCountries = {"XX"};
    daily.compareToMedianPercent = -12;
    daily.vehicles = {{"claude", 70}, {"codex", 30}};
    daily.carriedItem = "bag-wool-scarf";
    // The postcard with id 2 is taken out of the numbering, so the daily letter with id 4 is
    // titled as number 3.
    const std::vector<Letter> letters{letter(1, Kind::departure), letter(2, Kind::postcard), daily};
    const LetterText text = compose(daily, letters);
    EXPECT_EQ(text.title, "letter.dailyTitle(3|Turin)");
    EXPECT_EQ(text.voice, "letter.earlierTrips(Lyon, Geneva|Turin) letter.newStamp(country.unknown)");
    // "Fuel" counts the day's fuel (24,800), not its 2.5M tokens with their cache reads.
    EXPECT_EQ(text.itinerary,
              (std::vector<std::string>{
                  "letter.fuel(tokens.other(25K)|2 km)", "letter.less(12)",
                  "vehicle.share(vehicle.name(Claude)|70) · vehicle.share(vehicle.name(Codex)|30)",
                  "letter.newStamp(country.unknown)", "letter.carriedItem(wool scarf)",
                  "letter.earlierStops(Lyon, Geneva)"}));

    // Brings each part to its quiet form. Zero percent still has a line, "usual"; an item the
    // library lacks, an empty vehicle list and a lone arrival each leave their line out. Removing
    // the tokens changes nothing in the fuel line.
    daily.compareToMedianPercent = 0;
    daily.tokens.reset();
    daily.arrivals = {"q495"};
    daily.newCountries.clear();
    daily.carriedItem = "bag-unknown";
    daily.vehicles.clear();
    EXPECT_EQ(compose(daily).itinerary,
              (std::vector<std::string>{"letter.fuel(tokens.other(25K)|2 km)", "letter.usual"}));

    // The distance is the road covered, which rides, trains and flights stretch far past the tokens.
    daily.travelledKm = 1666.4;
    // Once a travelled distance is set, it replaces the 2 km shown before. It is rounded to whole
    // kilometres and grouped by thousands: 1666.4 becomes "1,666 km".
    EXPECT_EQ(compose(daily).itinerary.front(), "letter.fuel(tokens.other(25K)|1,666 km)");
}

TEST(LetterComposerDaily, TheComparisonWithAUsualDayReadsAsAFigureAMultipleOrWords) {
    struct Case {
        std::int64_t percent;
        std::string en;
        std::string zh;
    };
    // The percent is the distance from a usual day, so the multiple is one more than its
    // hundredth: 249 gives 3.49 and reads as 3, 250 gives 3.5 and reads as 4. With 850 the
    // multiple is 9.5, which rounds to ten and goes over to words. The largest integer is included
    // because adding 100 to it would overflow.
    const std::array cases{
        // Next to nothing of a usual day, and ten times one or more, are said in words.
        Case{-100, "Only a sliver of a usual day", "只有平常的一丁点"},
        Case{-95, "Only a sliver of a usual day", "只有平常的一丁点"},
        Case{-94, "94% less than a usual day", "比平常少 94%"},
        Case{-12, "12% less than a usual day", "比平常少 12%"},
        Case{0, "About a usual day", "和平常差不多"},
        Case{9, "9% more than a usual day", "比平常多 9%"},
        Case{199, "199% more than a usual day", "比平常多 199%"},
        // Three times a usual day and beyond: a multiple, rounded to the nearest whole one.
        Case{200, "3 times a usual day", "是平常的 3 倍"},
        Case{249, "3 times a usual day", "是平常的 3 倍"},
        Case{250, "4 times a usual day", "是平常的 4 倍"},
        Case{849, "9 times a usual day", "是平常的 9 倍"},
        Case{850, "Far more than a usual day", "比平常多出一大截"},  // it would round to ten
        Case{899, "Far more than a usual day", "比平常多出一大截"},
        Case{900, "Far more than a usual day", "比平常多出一大截"},
        Case{2337, "Far more than a usual day", "比平常多出一大截"},
        Case{std::numeric_limits<std::int64_t>::max(), "Far more than a usual day", "比平常多出一大截"},
    };
    // The bundled tables are used because the finished wording is under test, which the
    // key-writing localization cannot show.
    const test::BundledLocalization english(Language::en);
    const test::BundledLocalization chinese(Language::zhHans);
    for (const Case& c : cases) {
        Letter daily = letter(4, Kind::daily);
        daily.compareToMedianPercent = c.percent;
        // The comparison follows the fuel line, hence position 1. Using at makes a missing line
        // fail the test instead of reading past the end.
        EXPECT_EQ(compose(daily, {}, nullptr, english).itinerary.at(1), c.en) << c.percent;
        EXPECT_EQ(compose(daily, {}, nullptr, chinese).itinerary.at(1), c.zh) << c.percent;
    }
}

// Taiwan, Hong Kong and Macao are regions of China, and so is the mainland seen from any of them: the
// crossing takes a region's stamp and names the mainland by the home's word; a country abroad keeps its own.
TEST(LetterComposerDaily, ACrossingBetweenTheMainlandAndARegionIsStampedAsARegionsCrossing) {
    // A journey's home, the city reached and its country code, with the stamp sentence expected in
    // each language.
    struct Case {
        const char* home;
        const char* city;
        const char* country;
        const char* en;
        const char* zh;
    };
    // The rows cover both directions of a regional crossing, two homes that call the mainland by
    // different words in Chinese, and two crossings that take the ordinary stamp. The same country
    // code CN gives three different Chinese sentences, so the code alone does not settle the
    // wording.
    const Case cases[] = {
        {"q8646", "q15174", "CN", "A new regional stamp in the passport: the Chinese mainland.",
         "护照上多了一枚地区邮戳：中国内地。"},
        // In Taiwan the mainland is 大陆; 中国内地 is Hong Kong's and Macao's word.
        {"q1867", "q8686", "CN", "A new regional stamp in the passport: the Chinese mainland.",
         "护照上多了一枚地区邮戳：大陆。"},
        {"q8686", "q8646", "HK", "A new regional stamp in the passport: Hong Kong, China.",
         "护照上多了一枚地区邮戳：中国香港。"},
        {"q1490", "q8686", "CN", "A new stamp in the passport: China.", "护照上多了一枚新邮戳：中国。"},
        {"q8646", "q1490", "JP", "A new stamp in the passport: Japan.", "护照上多了一枚新邮戳：日本。"},
    };
    // The full bundled catalog is needed here, since the fixture's holds neither these homes nor
    // these cities.
    const CityCatalog& catalog = test::bundledCatalog();
    const test::BundledLocalization english(Language::en);
    const test::BundledLocalization chinese(Language::zhHans);
    for (const Case& c : cases) {
        JourneyState journey;
        // The home is read from the journey. This is why the letter is composed with a journey and
        // not through the short form without one.
        journey.homeCityId = c.home;
        Letter daily = letter(4, Kind::daily);
        daily.cityId = c.city;
        daily.arrivals = {c.city};
        daily.newCountries = {c.country};
        journey.letters = {daily};
        for (const auto& [l10n, expected] :
             {std::pair<const LetterLocalization*, const char*>{&english, c.en}, {&chinese, c.zh}}) {
            const LetterText told = LetterComposer::text(daily, {.l10n = *l10n,
                                                                 .petName = "Mochi",
                                                                 .catalog = catalog,
                                                                 .letters = journey.letters,
                                                                 .journey = &journey});
            // The voice holds other sentences around the stamp, so it is searched for the
            // sentence. The itinerary has the stamp as a line of its own, which must match whole.
            EXPECT_NE(told.voice.find(expected), std::string::npos)
                << c.home << " to " << c.city << ": " << told.voice;
            EXPECT_NE(std::find(told.itinerary.begin(), told.itinerary.end(), expected), told.itinerary.end())
                << c.home << " to " << c.city;
        }
    }
}

TEST(LetterComposerDaily, SharesThatRoundToNothingAreLeftOffTheShareLine) {
    Letter daily = letter(4, Kind::daily);
    // One percent is the smallest share that is shown; zero is dropped and leaves no separator
    // behind.
    daily.vehicles = {{"claude", 99}, {"codex", 1}, {"opencode", 0}};
    EXPECT_EQ(compose(daily).itinerary.at(1),
              "vehicle.share(vehicle.name(Claude)|99) · vehicle.share(vehicle.name(Codex)|1)");
    // A letter saved with nothing but empty shares has no share line at all.
    daily.vehicles = {{"opencode", 0}};
    // The single line left is the fuel line: dropping each share takes the whole line away and
    // does not leave an empty one.
    EXPECT_EQ(compose(daily).itinerary.size(), 1u);
}

TEST(LetterComposerDaily, WithoutItsOwnQuirkTheLetterBorrowsOneOfItsSpecies) {
    // Reads the real pet content from the source folder, because the fixture's catalog has no pets
    // unless they are passed in.
    const PetCatalog pets(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    const PetDefinition* snail = pets.find(PetID{"snail"});
    // Fatal, as the lines below follow the pointer and take a remainder by the number of quirks,
    // which must not be zero.
    ASSERT_TRUE(snail != nullptr && !snail->quirks.empty());
    const CityCatalog catalog = test::composerCatalog(pets);
    Letter daily = letter(7, Kind::daily);
    daily.pet = PetID{"snail"};
    daily.arrivals = {"q495"};
    // The letter's id picks the quirk: id 7 modulo the number of quirks is the position. The
    // choice thus stays the same each time the letter is composed, and the test works it out anew
    // when the content gains a quirk.
    const std::string quirk(*textPick(snail->quirks[7 % snail->quirks.size()], Language::en));
    const LetterText text =
        LetterComposer::text(daily, {.l10n = keys, .petName = "Mochi", .catalog = catalog, .letters = {}});
    EXPECT_EQ(text.voice, "letter.arrived(Turin) " + quirk);
    // A species the catalog lacks has no quirks to borrow, so the voice ends after the arrival
    // sentence, without a trailing space.
    daily.pet = PetID{"no-such-pet"};
    EXPECT_EQ(
        LetterComposer::text(daily, {.l10n = keys, .petName = "Mochi", .catalog = catalog, .letters = {}})
            .voice,
        "letter.arrived(Turin)");
}

// A road letter opens with one of its opening keys ("letter.transitBody…"); the rest is the same for all.
std::string withoutOpeningKey(const std::string& voice) {
    // Cuts out whatever follows the common prefix up to the bracket, so
    // "letter.transitBodyGoesOn(Geneva|Rain.)" becomes "letter.transitBody(Geneva|Rain.)". Tests
    // can then check the arguments without depending on the opening that the id picked.
    const std::string prefix = "letter.transitBody";
    const std::size_t open = voice.find('(');
    // Searching backwards from position 0 matches only at the very start. On a mismatch the voice
    // itself is returned with a remark, so the failed comparison shows what was composed.
    if (voice.rfind(prefix, 0) != 0 || open == std::string::npos)
        return "not a road opening: " + voice;
    return "letter.transitBody" + voice.substr(open);
}

TEST(LetterComposerDaily, TransitTargetShortNotesAndTransitNotes) {
    Letter road = letter(2, Kind::daily);
    // The target alone turns a daily letter into a road letter: title and body name Geneva, the
    // city ahead, and not Turin, the letter's own city.
    road.transitTargetId = "q71";
    road.arrivalTemplateQuirk = texts("Rain.");
    const LetterText bare = compose(road);
    EXPECT_EQ(bare.title, "letter.transitTitle(2|Geneva)");
    EXPECT_EQ(withoutOpeningKey(bare.voice), "letter.transitBody(Geneva|Rain.)");
    // The opening is the letter's own: the same each time it is composed, and not the same for every
    // letter of the road.
    EXPECT_EQ(compose(road).voice, bare.voice);
    std::set<std::string> openings;
    // Only the id changes between these letters, so any difference in the opening comes from it.
    // At least six different openings must appear among forty ids.
    for (std::int64_t id = 1; id <= 40; ++id) {
        Letter other = road;
        other.id = id;
        const std::string voice = compose(other).voice;
        openings.insert(voice.substr(0, voice.find('(')));
    }
    EXPECT_GE(openings.size(), 6u);

    // The notes take precedence over what the letter had before. Their quirk "Fog." replaces
    // "Rain.", and their names replace the catalog's even when they hold no usable language: with
    // French alone the title reads city.unknown and not Geneva.
    road.transitNotes = TransitLetterNotes{.targetNames = {{"fr", "Genève"}},
                                           .quirk = texts("Fog."),
                                           .scenery = texts("Vines."),
                                           .incident = texts("A goat."),
                                           .station = texts("Bellegarde")};
    road.texts = texts("Texts.");
    road.itemEcho = texts("Echo.");
    const LetterText noted = compose(road);
    EXPECT_EQ(noted.title, "letter.transitTitle(2|city.unknown)");
    // Fixes the order of the parts: the scenery runs on after the opening, then incident, texts
    // and item echo follow as paragraphs of their own. The station goes to the end of the
    // itinerary instead.
    EXPECT_EQ(withoutOpeningKey(noted.voice),
              "letter.transitBody(city.unknown|Fog.) Vines.\n\nA goat.\n\nTexts.\n\nEcho.");
    EXPECT_EQ(noted.itinerary.back(), "letter.transitStamp(Bellegarde)");

    // With a short note the letter's texts are the entire voice; opening, scenery, incident and
    // echo are left out although their fields are still filled.
    road.shortNote = TransitShortNote::cat;
    EXPECT_EQ(compose(road).voice, "Texts.");
    // A short note with blank text would leave an empty letter, so the composer returns to the
    // full road body.
    road.texts = texts("");
    // Nineteen characters are the length of "letter.transitBody(", which is enough to see that an
    // opening came back.
    EXPECT_EQ(withoutOpeningKey(compose(road).voice).substr(0, 19), "letter.transitBody(");
}

TEST(LetterComposerDaily, AnOpeningOfTheRoadOnlyOnALandLeg) {
    // The same letter told on each terrain: only an opening that speaks of the road changes, to the sea's
    // or the air's own words; every other opening is the one the letter had on land.
    const auto opening = [](std::int64_t id, std::optional<TransitTerrain> terrain) {
        // Only id and terrain vary. The result is cut at the bracket, which leaves the opening's
        // key.
        Letter road = letter(id, Kind::daily);
        road.transitTargetId = "q71";
        road.arrivalTemplateQuirk = texts("Rain.");
        road.terrain = terrain;
        const std::string voice = compose(road).voice;
        return voice.substr(0, voice.find('('));
    };
    // Maps each opening that speaks of the road to its words at sea and in the air, in that order.
    // An opening that is not listed must stay the same on each terrain.
    const std::map<std::string, std::pair<std::string, std::string>> offTheRoad{
        {"letter.transitBodyLines", {"letter.transitBodyLinesSea", "letter.transitBodyLinesAir"}},
        {"letter.transitBodyGoesOn", {"letter.transitBodyGoesOnSea", "letter.transitBodyGoesOnAir"}},
        {"letter.transitBodyWritten", {"letter.transitBodyWrittenSea", "letter.transitBodyWrittenAir"}},
    };
    std::map<std::string, int> told;
    // The id decides the opening on land, and the terrain may only swap the words of that same
    // opening. Choosing anew for each terrain would break the comparison for some of these ids.
    for (std::int64_t id = 1; id <= 120; ++id) {
        const std::string land = opening(id, TransitTerrain::land);
        // A letter without a terrain, as the field is optional, reads like one on land.
        EXPECT_EQ(opening(id, std::nullopt), land) << id;
        const auto road = offTheRoad.find(land);
        const std::string sea = opening(id, TransitTerrain::sea);
        const std::string air = opening(id, TransitTerrain::air);
        EXPECT_EQ(sea, road == offTheRoad.end() ? land : road->second.first) << id;
        EXPECT_EQ(air, road == offTheRoad.end() ? land : road->second.second) << id;
        for (const std::string& key : {land, sea, air})
            ++told[key];
    }
    // Makes sure that the 120 ids really reached the three road openings and their variants.
    // Without this, the comparisons above could pass with no listed opening ever picked.
    for (const auto& [road, own] : offTheRoad)
        for (const std::string& key : {road, own.first, own.second})
            EXPECT_GT(told[key], 0) << key;
}

// A boat across a big lake says it is on the boat where a boat at sea says the sea; a plane over the
// lake keeps the air's words.
TEST(LetterComposerDaily, ABoatOnABigLakeOpensOnTheBoatNotTheSea) {
    const auto opening = [](std::int64_t id, TransitTerrain terrain, std::optional<LandModel::Below> below) {
        // The same letter as in the terrain test, with what lies below as a further input; the key
        // is again what stands before the bracket.
        Letter road = letter(id, Kind::daily);
        road.transitTargetId = "q71";
        road.arrivalTemplateQuirk = texts("Rain.");
        road.terrain = terrain;
        road.below = below;
        const std::string voice = compose(road).voice;
        return voice.substr(0, voice.find('('));
    };
    // Starts from the sea's keys and not the land's, because the lake's words replace those that a
    // boat at sea would use.
    const std::map<std::string, std::string> lakeWords{
        {"letter.transitBodyLinesSea", "letter.transitBodyLinesLake"},
        {"letter.transitBodyGoesOnSea", "letter.transitBodyGoesOnLake"},
        {"letter.transitBodyWrittenSea", "letter.transitBodyWrittenLake"},
    };
    std::set<std::string> told;
    for (std::int64_t id = 1; id <= 120; ++id) {
        const std::string sea = opening(id, TransitTerrain::sea, LandModel::Below::both);
        // An unknown value for what lies below reads as the sea, just as Below::both does. Only
        // Below::lake changes the words.
        EXPECT_EQ(opening(id, TransitTerrain::sea, std::nullopt), sea) << id;
        const auto words = lakeWords.find(sea);
        const std::string lake = opening(id, TransitTerrain::sea, LandModel::Below::lake);
        EXPECT_EQ(lake, words == lakeWords.end() ? sea : words->second) << id;
        // In the air what lies below plays no part, so the lake must not turn a plane's opening
        // into a boat's.
        EXPECT_EQ(opening(id, TransitTerrain::air, LandModel::Below::lake),
                  opening(id, TransitTerrain::air, LandModel::Below::both))
            << id;
        // Collects what was composed, so that the end of the test can show that each of the three
        // lake openings occurred.
        told.insert(lake);
    }
    for (const auto& [sea, lake] : lakeWords)
        EXPECT_TRUE(told.contains(lake)) << lake;
}

// Where a letter was written, as a notification names it: the same place its title names.
TEST(LetterComposerWrittenAt, OnTheRoadTheCityAheadElseTheLettersOwnPlace) {
    static const CityCatalog catalog = test::composerCatalog();
    Letter daily = letter(2, Kind::daily);
    Letter kept = daily;
    // Names kept in the letter win over the catalog's, so the place reads "Torino" although the
    // catalog calls the same city "Turin".
    kept.basicArrivalCityNames = texts("Torino");
    Letter road = daily;  // left Turin, heading for Geneva
    road.transitTargetId = "q71";
    Letter noted = road;
    // The notes' names win in the same way for the city ahead: "Genf" where the catalog would give
    // "Geneva".
    noted.transitNotes = TransitLetterNotes{.targetNames = texts("Genf"),
                                            .quirk = std::nullopt,
                                            .scenery = texts("Vines."),
                                            .incident = texts(""),
                                            .station = texts("")};
    Letter photo = letter(3, Kind::postcard);
    // The photo's city wins over the letter's own Turin, and the letter still does not count as
    // being on the road.
    photo.encounter = photoIn("q71");
    struct Case {
        const char* name;
        // Holds a reference and no copy, so the letters above must live as long as the list of
        // cases does.
        const Letter& subject;
        LetterComposer::WrittenAt expected;
    };
    const std::array cases{
        Case{"in its city", daily, {.name = "Turin", .onRoad = false}},
        Case{"in its city, under the names it kept", kept, {.name = "Torino", .onRoad = false}},
        Case{"on the road", road, {.name = "Geneva", .onRoad = true}},
        Case{"on the road, under its notes' names", noted, {.name = "Genf", .onRoad = true}},
        Case{"an encounter photo", photo, {.name = "Geneva", .onRoad = false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LetterComposer::writtenAt(c.subject, keys, catalog), c.expected);
    }
    // Ties the result back to the titles: on the road and under kept names, the title names the
    // same place as writtenAt.
    EXPECT_EQ(compose(road).title, "letter.transitTitle(2|Geneva)");
    EXPECT_EQ(compose(kept).title, "letter.dailyTitle(2|Torino)");
}

TEST(LetterComposerDaily, PlainTextsWithEchoesAndTheBasicArrivalsOwnName) {
    Letter daily = letter(2, Kind::daily);
    // A letter with texts of its own does not use the arrival sentences; it appends its echoes to
    // those texts.
    daily.texts = texts("The river was green.");
    // A blank echo must not leave an empty paragraph: the expected voice has one blank line
    // between its two parts, not two.
    daily.itemEcho = texts("");
    daily.lastYearNote = texts("Last year: Lyon.");
    daily.isDeepVisit = true;
    daily.basicArrivalCityNames = texts("Torino");
    daily.leadTexts = texts("Good morning!");
    const LetterText text = compose(daily);
    EXPECT_EQ(text.title, "letter.dailyTitle(2|Torino)");
    EXPECT_EQ(text.voice, "The river was green.\n\nLast year: Lyon.");
    EXPECT_EQ(text.lead, "Good morning!");
    // With stored texts the deep visit is no longer told in the voice, so it shows as the last
    // line of the itinerary, under the kept name.
    EXPECT_EQ(text.itinerary.back(), "letter.deepVisit(Torino)");

    // On the day it arrives the pet is not "still" there.
    daily.arrivals = {daily.cityId};
    const std::vector<std::string> arrival = compose(daily).itinerary;
    EXPECT_EQ(std::count(arrival.begin(), arrival.end(), "letter.deepVisit(Torino)"), 0);
}

TEST(LetterComposerDaily, TheRideLineNeedsTheDaysTripAndATicket) {
    // What varies in the day, the ticket and the letter, with the ride line expected from it. An
    // empty line means that the itinerary must not have one.
    struct Case {
        const char* name;
        std::optional<double> km;
        std::optional<bool> direct;
        std::string number;
        std::optional<std::int64_t> tripNumber;
        std::optional<std::string> line;
        bool flewToo = false;  // the day also had the flight "Alpine Line"
    };
    const std::string name = "Mont Cenis night train";
    // 212.6 km rounds to 213, 0.4 reads as "< 1 km" and 0.0 drops the distance. The number "Cenis"
    // is left out because the name "Mont Cenis night train" already contains it. Trip 2 gets no
    // line, since the day's ride belongs to trip 1. A flight shows no distance and is not called
    // direct.
    const std::array cases{
        Case{"a long ride", 212.6, std::nullopt, "9241", 1,
             "letter.ride · " + name + " · 9241 · conductor Margot · letter.rideDistance(213 km)"},
        Case{"a short direct ride", 0.4, true, "9241", 1,
             "letter.directRide · " + name + " · 9241 · conductor Margot · letter.rideDistance(< 1 km)"},
        Case{"no distance", 0.0, std::nullopt, "Cenis", 1, "letter.ride · " + name + " · conductor Margot"},
        Case{"another trip's ride", 10.0, std::nullopt, "9241", 2, std::nullopt},
        // Footer and body tell of the same vehicle: the flight's lines win over a ride beside it, even
        // one that went all the way to the airport, and the road ride's distance is not the flight's.
        Case{"a flight beside a ride", 212.6, false, "9241", 1,
             "letter.ride · Alpine Line · AL 12 · Captain Rossi", true},
        Case{"a direct ride beside a flight", 212.6, true, "9241", 1,
             "letter.ride · Alpine Line · AL 12 · Captain Rossi", true},
    };
    for (const Case& c : cases) {
        Letter daily = letter(2, Kind::daily);
        daily.tripNumber = c.tripNumber;
        // Each case gets a journey of its own, because the lines below change its day and its
        // ticket.
        JourneyState journey = test::composerJourney({daily});
        journey.days["2026-05-04"].rideKm = c.km;
        journey.days["2026-05-04"].rideDirect = c.direct;
        // The book holds only the train at this point, so begin is the train's ticket. This has to
        // run before a flight is added, after which the first entry could be another one.
        journey.rideBook.begin()->second.vehicle.number = c.number;
        if (c.flewToo) {
            RideTicket flight;
            flight.vehicle.id = "alpine-line";
            flight.vehicle.number = "AL 12";
            flight.vehicle.names = {{"en", "Alpine Line"}, {"zh-Hans", "阿尔卑斯航线"}};
            flight.vehicle.crew.names = {{"en", "Captain Rossi"}, {"zh-Hans", "罗西机长"}};
            journey.rideBook.emplace(flight.id(), flight);
            // The flight is named in a field of its own beside the ride's, so the day holds both
            // and the composer has to choose between them.
            journey.days["2026-05-04"].scheduledRideVehicleId = "alpine-line";
        }
        const std::vector<std::string> itinerary = compose(daily, {}, &journey).itinerary;
        if (c.line) {
            // Two lines are the fuel line and the ride line. The size check is fatal because the
            // next line reads the second entry.
            ASSERT_EQ(itinerary.size(), 2u) << c.name;
            EXPECT_EQ(itinerary[1], *c.line) << c.name;
        } else {
            EXPECT_EQ(itinerary.size(), 1u) << c.name;
        }
    }
}

// A flight boarding after an arrival takes the day's ride fields; the arrival's letter still names the
// train that brought the pet, with its distance, from the rides kept at the arrival.
TEST(LetterComposerDaily, AnArrivalsRideLineNamesTheRideThatBroughtThePet) {
    Letter arrival = letter(2, Kind::daily);
    arrival.tripNumber = 1;
    arrival.arrivals = {arrival.cityId};
    // The fixture's day belongs to trip 1 and names the train, which agrees with the letter set up
    // above.
    JourneyState journey = test::composerJourney({arrival});
    RideTicket flight;
    flight.vehicle.id = "alpine-line";
    flight.vehicle.number = "AL 12";
    flight.vehicle.names = {{"en", "Alpine Line"}, {"zh-Hans", "阿尔卑斯航线"}};
    journey.rideBook.emplace(flight.id(), flight);
    // Keeps only the lines that tell of a ride, so that other itinerary lines do not matter here.
    // It reads the journey by reference and thus sees the changes made to the day between the
    // calls.
    const auto rideLines = [&](const Letter& subject) {
        std::vector<std::string> lines;
        for (const std::string& line : compose(subject, {}, &journey).itinerary)
            if (line.starts_with("letter.ride") || line.starts_with("letter.directRide"))
                lines.push_back(line);
        return lines;
    };
    const std::vector<std::string> train{
        "letter.ride · Mont Cenis night train · 9241 · conductor Margot · letter.rideDistance(213 km)"};
    // No rides have been kept for the arrival yet, so the line comes from the day's own ride
    // fields.
    EXPECT_EQ(rideLines(arrival), train) << "a day saved before arrivals kept their rides";

    DayRecord& day = journey.days.at("2026-05-04");
    // Keeps the train's ride before the lines below overwrite the day's fields. In the other order
    // the arrival would keep the flight, and the train would be lost.
    day.arrivalRides = day.rides();
    // The day now belongs to trip 2, as it does once a flight has boarded. The arrival letter is
    // still of trip 1 and has to find its ride among the kept ones.
    day.rideTripNumber = 2;
    day.rideVehicleId.reset();
    day.rideKm.reset();
    day.scheduledRideVehicleId = "alpine-line";
    EXPECT_EQ(rideLines(arrival), train);

    // A letter of the new trip on the same date, without an arrival, reads the day's current
    // fields and gets the flight. The flight's ticket has no crew names here and its line no
    // distance, so both parts are missing.
    Letter nextTrip = arrival;
    nextTrip.arrivals.clear();
    nextTrip.tripNumber = 2;
    EXPECT_EQ(rideLines(nextTrip), std::vector<std::string>{"letter.ride · Alpine Line · AL 12"});
}

TEST(LetterComposerText, ContentIsInsertedAsTextNeverReadAsPlaceholders) {
    // A city name or a story slot that looks like a placeholder stays as written in the finished letter.
    const test::BundledLocalization english(Language::en);
    Letter daily = letter(2, Kind::daily);
    // Holds placeholder forms of several styles together with markup. The name is inserted through
    // a real table, so a second pass over the filled-in sentence would change it.
    daily.basicArrivalCityNames = texts("%@ %1$d {pet} <b>");
    daily.texts = texts("{city} %2$@ <i>x</i>");
    daily.arrivals = {"q495"};
    const LetterText text = compose(daily, {}, nullptr, english);
    EXPECT_NE(text.title.find("%@ %1$d {pet} <b>"), std::string::npos) << text.title;
    // Stored texts must come out exactly as they went in, which is why the whole voice is compared
    // and not just a part of it.
    EXPECT_EQ(text.voice, "{city} %2$@ <i>x</i>");
}

TEST(LetterComposerText, UnknownCitiesCountriesAndItemsComposeWithThePlaceholders) {
    const test::BundledLocalization chinese(Language::zhHans);
    Letter daily = letter(2, Kind::daily);
    daily.cityId = "q999999";
    // Neither id is in the catalog. The letter's own city shows as the placeholder in the title,
    // and the other one still gets its line as an earlier stop.
    daily.arrivals = {"q888888", "q999999"};
    daily.newCountries = {"ZZ"};
    daily.carriedItem = "no-such-item";
    const LetterText text = compose(daily, {}, nullptr, chinese);
    // The expected word is taken from the table itself, so a change of wording there does not
    // break this test.
    const std::string unknownCity = chinese("city.unknown");
    EXPECT_NE(text.title.find(unknownCity), std::string::npos);
    EXPECT_NE(text.voice.find(chinese("country.unknown")), std::string::npos);
    EXPECT_EQ(text.itinerary.size(), 3u);  // fuel, the new stamp and the passed city
}

TEST(LetterComposerSponsors, OwnStoriesAndThePromisedLetterEachOnce) {
    const Sponsor cafe{.id = "cafe", .label = texts("Café Lumière")};
    const Sponsor museum{.id = "museum", .label = texts("Museum")};
    const Sponsor unlabelled{.id = "quiet", .label = {}};
    // This letter offers the reply that the later one fulfils. The link between them is the
    // reply's id, and it brings the museum's tag into the later letter.
    Letter earlier = letter(2, Kind::daily);
    earlier.replyOptions = {StoryReply{.id = "promise", .habit = "talkative", .text = texts("Yes")}};
    earlier.sponsor = museum;
    Letter later = letter(5, Kind::daily);
    later.sponsor = cafe;
    // The first story has the same sponsor as the letter, which must give one tag and not two. The
    // second has a sponsor without a label and therefore gives none.
    later.arrivalStories.resize(2);
    later.arrivalStories[0].sponsor = cafe;
    later.arrivalStories[1].sponsor = unlabelled;
    later.fulfilledReplyId = "promise";
    Letter afterwards = earlier;
    afterwards.id = 9;  // written after the later letter: not the one whose promise it keeps
    afterwards.sponsor = Sponsor{.id = "late", .label = texts("Late")};
    // The list is not in order of id, and the letter written afterwards comes first although it
    // offers the same reply. Taking the first match would give the tag "Late"; only a letter with
    // an id below 5 may be the one that promised.
    const std::vector<Letter> letters{afterwards, earlier, later};
    EXPECT_EQ(LetterComposer::sponsorTags(later, keys, letters),
              (std::vector<std::string>{"sponsor.tag(Café Lumière)", "sponsor.tag(Museum)"}));
    EXPECT_EQ(LetterComposer::souvenirHeadingKey(later), "letter.broughtItems");
    // The heading depends on whether the letter is on the road: things are brought from a city but
    // found on the way.
    later.transitTargetId = "q71";
    EXPECT_EQ(LetterComposer::souvenirHeadingKey(later), "letter.foundOnRoad");
}

TEST(LetterComposerReward, StoredItemKeepsItsArtUnlessTheHubRedrewIt) {
    // The two sprites differ in size alone, 1 by 1 against 2 by 2, which is enough to tell which
    // of them was returned.
    PixelSprite libraryArt;
    libraryArt.size = {1, 1};
    PixelSprite storedArt;
    storedArt.size = {2, 2};
    Item known;
    known.id = "shell";
    known.names = texts("Shell");
    known.sprite = libraryArt;
    Item stored = known;
    stored.names = texts("Old shell");
    stored.sprite = storedArt;
    // The variable hides the helper function of the same name in this test, hence the direct call
    // to the fixture.
    Letter letter = test::composerLetter(3, Kind::daily);
    letter.rewardItems = {stored};

    // The two libraries hold the same item. They differ in the last argument, where the second
    // lists "shell" as redrawn.
    const ItemLibrary local = ItemLibrary::build({known}, {}, {});
    const ItemLibrary remote = ItemLibrary::build({known}, {}, {"shell"});
    EXPECT_EQ(LetterComposer::rewardItem("shell", nullptr, local), known);
    // The copy stored in the letter wins as a whole, old name and old art, over what the library
    // holds now.
    EXPECT_EQ(LetterComposer::rewardItem("shell", &letter, local), stored);
    // For a redrawn item only the art is taken from the library; the name stays as the letter
    // stored it.
    EXPECT_EQ(LetterComposer::rewardItem("shell", &letter, remote)->sprite, libraryArt);
    EXPECT_EQ(LetterComposer::rewardItem("shell", &letter, remote)->names, stored.names);
    // Without stored art the library's is used, redrawn or not. If the library is empty as well,
    // the item is still returned, just without a sprite.
    letter.rewardItems.front().sprite.reset();
    EXPECT_EQ(LetterComposer::rewardItem("shell", &letter, local)->sprite, libraryArt);
    EXPECT_EQ(LetterComposer::rewardItem("shell", &letter, ItemLibrary())->sprite, std::nullopt);
    // An id found in neither the letter nor the library gives no item at all, which callers must
    // be ready for.
    EXPECT_EQ(LetterComposer::rewardItem("gone", &letter, local), std::nullopt);
}

}  // namespace
}  // namespace roam
