// One composed letter of every kind in both languages, compared exactly with the text files under
// golden/. After a deliberate change of wording, TALLYROAM_UPDATE_GOLDEN=1 rewrites the files; read
// the diff before committing it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LetterComposerFixture.hpp"
#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "tools/support/Letters/BundledLocalization.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;
using Kind = Letter::Kind;

// A letter and the stem of its two expected files. The test appends the language's raw value and
// ".txt" to the name, so renaming an entry also means renaming its files or writing them anew.
struct Golden {
    const char* name;
    Letter letter;
};

// Fills both languages at once, so neither composed version of a golden letter has to do without
// the story's words.
LocalizedText texts(std::string en, std::string zh) {
    return LocalizedText{{"en", std::move(en)}, {"zh-Hans", std::move(zh)}};
}

// Builds one letter for each kind under test, thirteen in all; the test's final count relies on
// that number. The ids are part of the expected text, because a daily letter's title shows a
// number worked out from its id and from the other letters in this list. Adding a companion letter
// with an id below 4 would therefore change the daily golden.
std::vector<Golden> goldens() {
    std::vector<Golden> all;

    Letter logbook = test::composerLetter(0, Kind::logbook, "q456");
    // Twelve percent falls on the quiet side of the weekend sentence, which changes over above 25,
    // and two clients select the sentence that names a pair. The busy weekend and the single
    // client are left to the unit tests.
    logbook.logbook =
        Logbook{.workdayStartHour = 9, .weekendActivePercent = 12, .topClients = {"claude", "codex"}};
    all.push_back({"logbook", logbook});

    all.push_back({"departure", test::composerLetter(1, Kind::departure, "q456")});

    Letter daily = test::composerLetter(4, Kind::daily, "q495");
    // The last arrival is the letter's own city, so Geneva is told as an earlier trip and Turin as
    // the place reached. The letter also shares its date and trip number with the fixture's
    // journey, which gives it the train's ride line.
    daily.arrivals = {"q71", "q495"};
    daily.newCountries = {"IT"};
    daily.compareToMedianPercent = -12;
    // The shares are whole percents and are printed as they stand, in this order.
    daily.vehicles = {{"claude", 70}, {"codex", 30}};
    daily.carriedItem = "bag-wool-scarf";
    // Geneva, home and Turin: the day's road is longer than its ride and than its tokens.
    daily.travelledKm = 486.2;
    // This letter has no texts of its own, so its voice is built from the arrival sentences with
    // this quirk after them. Setting texts here would replace those sentences and the golden would
    // no longer show them.
    daily.arrivalTemplateQuirk = texts("I counted every tunnel on the way.", "一路上我数了每一条隧道。");
    daily.itemEcho =
        texts("The wool scarf kept the mountain wind off my neck.", "羊毛围巾替我挡住了山口的风。");
    all.push_back({"daily", daily});

    Letter postcard = test::composerLetter(3, Kind::postcard, "q71");
    // A postcard's voice is its stored text, while the title comes from the tables. The id 3
    // matters as well: it lies below the daily letter's 4 and is left out of the numbering, so the
    // daily letter is number 3.
    postcard.texts = texts("Quiet day by the lake. The fountain was switched off for the wind.",
                           "在湖边安静地待了一天。风太大，喷泉关了。");
    all.push_back({"postcard", postcard});

    Letter reunion = test::composerLetter(5, Kind::reunion, "q456");
    reunion.texts = texts("You came back! I kept your seat warm.", "你回来啦！我一直替你占着座位。");
    // The lead is a separate text that stands before the voice; where a letter has none, the
    // golden file shows "(none)" in its place.
    reunion.leadTexts = texts("Three days without a single token…", "整整三天没有一个 token……");
    all.push_back({"reunion", reunion});

    Letter weekly = test::composerLetter(6, Kind::weekly, "q495");
    weekly.texts = texts("This week took us over the Alps.", "这一周，我们翻过了阿尔卑斯山。");
    all.push_back({"weekly", weekly});

    Letter identity = test::composerLetter(7, Kind::identity, "q495");
    identity.texts = texts("I think I am a gourmet at heart.", "我想，我骨子里是个美食家。");
    all.push_back({"identity", identity});

    Letter preview = test::composerLetter(8, Kind::identityPreview, "q495");
    preview.texts = texts("Lately every letter I write ends at a market stall.",
                          "最近我写的每封信，最后都停在集市的小摊前。");
    all.push_back({"identityPreview", preview});

    Letter adventure = test::composerLetter(9, Kind::adventure, "q495");
    adventure.texts = texts("Pip showed me where the river bends under the old bridge.",
                            "皮普带我去看了老桥下河水拐弯的地方。");
    adventure.friendGift = FriendGiftSettlement{.friendId = "friend-pip", .giftId = "gift-river-pebble"};
    all.push_back({"adventure", adventure});

    Letter serial = test::composerLetter(10, Kind::serial, "q495");
    serial.texts = texts("The sorting room smelled of rain and string.", "分拣室里有雨水和麻绳的味道。");
    // The title is made from the chapter number and the chapter's own title, here 2 and "The
    // broken scale". The settlement carries its texts itself, so the fixture's catalog needs no
    // mail route.
    serial.mailRouteSettlement = MailRouteSettlement{.routeId = "alpine-post",
                                                     .chapter = 2,
                                                     .chapterCount = 5,
                                                     .companionDays = 30,
                                                     .routeTitle = texts("The Alpine post", "阿尔卑斯邮路"),
                                                     .chapterTitle = texts("The broken scale", "坏掉的秤")};
    all.push_back({"serial", serial});

    Letter festival = test::composerLetter(11, Kind::festival, "q456");
    festival.texts =
        texts("Every window in the old town had a candle in it.", "老城的每一扇窗里都点着一支蜡烛。");
    // The festival's name reaches the title from these stored names. Without a settlement the
    // title would still compose, but with an empty name in it.
    festival.festivalSettlement = FestivalSettlement{.festivalId = "festival-of-lights",
                                                     .year = 2026,
                                                     .names = texts("Festival of Lights", "里昂灯光节"),
                                                     .souvenirId = "festival-candle-jar",
                                                     .first = true};
    all.push_back({"festival", festival});

    Letter memory = test::composerLetter(12, Kind::memory, "q456");
    memory.texts = texts("A year ago today you chose my egg.", "一年前的今天，你选中了我的蛋。");
    // The argument is the number of years, which the title shows; the date is set one year before
    // the letter's own day to agree with it.
    memory.memorySettlement =
        MemorySettlement{.kind = MemorySettlement::Kind::anniversary(1), .date = "2025-05-04"};
    all.push_back({"memory", memory});

    Letter stray = test::composerLetter(13, Kind::stray, "q71");
    stray.texts = texts("Your letter reached me in a cold harbour. Thank you for the drawing of the lake.",
                        "你的信在一个寒冷的港口找到了我。谢谢你画的那片湖。");
    // The first text is the writer of the stray letter and the second the one it was meant for.
    // The reply turns them round: it is titled and signed with the lighthouse keeper, and its lead
    // addresses Mochi.
    stray.strayReply =
        StrayLetter::make("stray-harbour", "2026-05-01", texts("Mochi", "麻糬"),
                          texts("Ola the lighthouse keeper", "灯塔看守人奥拉"),
                          texts("To whoever finds this", "致捡到这封信的人"), texts("Thank you", "谢谢你"));
    all.push_back({"stray", stray});
    return all;
}

// Copies the letters out in the same order, so that the journey can own a list of them. The
// composer numbers a letter against this whole list and not on its own.
std::vector<Letter> lettersOf(const std::vector<Golden>& all) {
    std::vector<Letter> letters;
    for (const Golden& golden : all)
        letters.push_back(golden.letter);
    return letters;
}

// Every key the composer asks for; each must have a text in both shipped tables (the application's
// table test holds both languages to the same placeholders).
TEST(LetterComposerGolden, EveryKeyTheComposerAsksForIsInBothTables) {
    // This list is kept by hand: a new key in the composer has to be added here as well. The
    // golden letters take one path through each kind, so keys of other branches, such as
    // letter.logbookBusyWeekend or the lake openings, would not be missed by the comparison of
    // files.
    const std::vector<std::string> keys{"city.unknown",
                                        "collection.companionOrigin",
                                        "collection.origin",
                                        "country.unknown",
                                        "couriers.postcardCityTitle",
                                        "couriers.route.postcard",
                                        "encounter.postcardCityTitle",
                                        "encounter.postcardTitle",
                                        "festival.letterTitle",
                                        "friends.giftSignature",
                                        "friends.letterTitle",
                                        "identity.letterTitle",
                                        "identity.previewLetterTitle",
                                        "letter.arrived",
                                        "letter.broughtItems",
                                        "letter.carriedItem",
                                        "letter.citySeparator",
                                        "letter.dailyTitle",
                                        "letter.deepVisit",
                                        "letter.departureBody",
                                        "letter.departureTitle",
                                        "letter.directRide",
                                        "letter.earlierStops",
                                        "letter.earlierTrips",
                                        "letter.foundOnRoad",
                                        "letter.fuel",
                                        "letter.less",
                                        "letter.logbookBusyWeekend",
                                        "letter.logbookClosing",
                                        "letter.logbookOneClient",
                                        "letter.logbookOpening",
                                        "letter.logbookQuietWeekend",
                                        "letter.logbookSource",
                                        "letter.logbookTitle",
                                        "letter.logbookTwoClients",
                                        "letter.logbookWorkday",
                                        "letter.mileageRule",
                                        "letter.more",
                                        "letter.newStamp",
                                        "letter.postcardTitle",
                                        "letter.reunionTitle",
                                        "letter.ride",
                                        "letter.rideDistance",
                                        "letter.signature",
                                        "letter.transitBody",
                                        "letter.transitBodyBound",
                                        "letter.transitBodyCloser",
                                        "letter.transitBodyGoesOn",
                                        "letter.transitBodyGoesOnAir",
                                        "letter.transitBodyGoesOnLake",
                                        "letter.transitBodyGoesOnSea",
                                        "letter.transitBodyHeading",
                                        "letter.transitBodyLines",
                                        "letter.transitBodyLinesAir",
                                        "letter.transitBodyLinesLake",
                                        "letter.transitBodyLinesSea",
                                        "letter.transitBodyNearer",
                                        "letter.transitBodyWritten",
                                        "letter.transitBodyWrittenAir",
                                        "letter.transitBodyWrittenLake",
                                        "letter.transitBodyWrittenSea",
                                        "letter.transitStamp",
                                        "letter.transitTitle",
                                        "letter.usual",
                                        "letter.weeklyTitle",
                                        "letter.welcomeBody",
                                        "letter.welcomeTitle",
                                        "mail.memory",
                                        "mailRoute.letterTitle",
                                        "mailRoute.title",
                                        "memory.citedCompanion",
                                        "memory.citedLetter",
                                        "memory.letterAnniversary",
                                        "memory.letterHundredDays",
                                        "penPal.postcard",
                                        "sameRide.postcard",
                                        "sponsor.tag",
                                        "stray.anonymousReplyTitle",
                                        "stray.receiptTitle",
                                        "stray.replyLead",
                                        "stray.replySignature",
                                        "stray.replyTitle",
                                        "tokens.one",
                                        "tokens.other",
                                        "transitEncounter.postcard",
                                        "vehicle.name",
                                        "vehicle.share"};
    for (const Language language : allLanguages) {
        // Looks into the table itself and not through the localization object, because a lookup
        // there answers a lacking key with the key, which would hide the gap.
        const auto& table = test::BundledLocalization::tableFor(language);
        for (const std::string& key : keys) {
            // An entry with an empty text counts as missing too. The check is not fatal, so one
            // run reports each lacking key in both languages.
            const auto found = table.find(key);
            EXPECT_TRUE(found != table.end() && !found->second.empty())
                << key << " in " << rawValue(language);
        }
    }
}

// Composes each golden letter in each language and either compares it with its file or, in update
// mode, writes the file. All letters belong to one journey, so numbering and ride lines are worked
// out as they would be for a real list.
TEST(LetterComposerGolden, EveryKindInBothLanguagesReadsAsTheFixture) {
    const std::vector<Golden> all = goldens();
    const CityCatalog catalog = test::composerCatalog();
    const JourneyState journey = test::composerJourney(lettersOf(all));
    // Only the presence of the variable is tested. Setting it to 0 or to nothing still switches
    // updating on; it has to be unset to compare again.
    const bool update = std::getenv("TALLYROAM_UPDATE_GOLDEN") != nullptr;
    // The path starts at the source folder given to the build, so the test finds and updates the
    // files in the source tree whatever directory it runs from.
    const fs::path folder = fs::path(TALLYROAM_SOURCE_DIR) / "tests/RoamCore/Display/Letters/golden";
    // Counts compared files, that is, pairs of a kind and a language, not kinds alone.
    std::size_t kinds = 0;
    for (const Language language : allLanguages) {
        const test::BundledLocalization l10n(language);
        for (const Golden& golden : all) {
            const std::string petName = language == Language::en ? "Mochi" : "麻糬";
            // The list and the journey passed here must belong together, since both can be used to
            // number a letter. For the daily letter with id 4, the postcard with id 3 is taken out
            // and the title reads as number 3.
            const LetterText text = LetterComposer::text(golden.letter, {.l10n = l10n,
                                                                         .petName = petName,
                                                                         .catalog = catalog,
                                                                         .letters = journey.letters,
                                                                         .journey = &journey});
            const std::string composed = test::render(text);
            const fs::path file =
                folder / (std::string(golden.name) + "." + std::string(rawValue(language)) + ".txt");
            if (update) {
                // Opening the file this way empties it first, so no tail of a longer old text
                // remains. Binary mode keeps the line ends as render wrote them on every platform.
                std::ofstream(file, std::ios::binary) << composed;
                continue;
            }
            // Read in binary like the writing side; a translation of line ends on one side only
            // would make equal texts differ.
            std::ifstream in(file, std::ios::binary);
            // A missing file ends the whole test here, because comparing with an empty expected
            // text would only add a misleading second failure.
            ASSERT_TRUE(in) << file << " is missing";
            std::stringstream expected;
            expected << in.rdbuf();
            EXPECT_EQ(composed, expected.str()) << file;
            // A key the tables lack would show as itself.
            EXPECT_EQ(composed.find("letter."), std::string::npos) << file;
            // Reached only when a file was really compared, since update mode continues before
            // this point. That is why the final count is skipped while updating.
            ++kinds;
        }
    }
    if (!update) {
        // Two languages times thirteen letters make 26 comparisons. The count fails if a letter
        // drops out of the list, and the 13 must be raised when a new kind is added.
        EXPECT_EQ(kinds, 2u * 13u);
    }
}

}  // namespace
}  // namespace roam
