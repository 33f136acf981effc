#include "RoamCore/Display/Share/ShareCardComposer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <variant>
#include <vector>

#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Content/Catalog/MemoryLetterTestCatalog.hpp"

namespace roam {
namespace {

using Kind = Letter::Kind;

// Writes a key with its arguments, "share.mileage(1,235 km)", so a test reads what was asked.
class KeyLocalization : public LetterLocalization {
  public:
    explicit KeyLocalization(Language language = Language::en) : language_(language) {}
    Language language() const override { return language_; }
    std::string callAsFunction(std::string_view key, std::span<const FormatArg> arguments) const override {
        std::string out(key);
        if (arguments.empty())
            return out;
        out += "(";
        for (std::size_t index = 0; index < arguments.size(); ++index) {
            if (index > 0)
                out += "|";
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
    std::string hour(int hourOfDay) const override { return std::to_string(hourOfDay); }

  private:
    Language language_;
};

const Calendar calendar = Calendar::gregorian("Asia/Shanghai");
const Instant now = *DayKey::date("2025-06-20", calendar);

Item item(std::string id, std::string kind) {
    Item made;
    made.id = std::move(id);
    made.kind = std::move(kind);
    made.icon = "shell";
    made.names = test::bothLanguages("物", "thing");
    return made;
}

CityCatalog catalog() {
    CityContent cities;
    City lyon = test::memoryCity("lyon", "Lyon", "里昂");
    lyon.countryCode = "FR";
    lyon.lat = 45.76;
    lyon.lon = 4.84;
    cities.cities = {lyon, test::memoryCity("oslo", "Oslo", "奥斯陆"), test::memoryCity("lima", "Lima", "利马"),
                     test::memoryCity("kyoto", "a/b:c", "京都")};
    return CityCatalog::build(std::move(cities), {})
        .withItems(ItemLibrary::build({item("shell", "souvenir"), item("crepe", "menu")}, {}, {}));
}

struct World {
    CityCatalog catalog = roam::catalog();
    KeyLocalization l10n{Language::en};
    ShareCardComposer::Context context{.l10n = l10n,
                                       .catalog = catalog,
                                       .calendar = calendar,
                                       .day = [](std::string_view key) { return "day(" + std::string(key) + ")"; },
                                       .month = [](std::string_view key) { return "month(" + std::string(key) + ")"; }};
    explicit World(Language language = Language::en) : l10n(language) {}
};

Letter letter(std::int64_t id, Kind kind = Kind::postcard, std::string date = "2025-06-01") {
    Letter made;
    made.id = id;
    made.kind = kind;
    made.date = std::move(date);
    made.cityId = "lyon";
    made.deliverAt = now.advanced(-3600);
    return made;
}

std::optional<ShareCardContent> card(const World& world, const Letter& shown, bool mileage = false,
                                     std::optional<std::filesystem::path> photo = std::nullopt) {
    const std::vector<Letter> letters{shown};
    return ShareCardComposer::letter(
        {.letter = shown, .now = now, .petName = "Mochi", .letters = letters, .photo = photo, .showMileage = mileage},
        world.context);
}

TEST(ShareCardComposer, ALetterIsSharedFromTheMomentItIsDelivered) {
    const World world;
    Letter shown = letter(1);
    shown.deliverAt = now;
    ASSERT_TRUE(card(world, shown));
    shown.deliverAt = now.advanced(1);
    EXPECT_FALSE(card(world, shown));
}

TEST(ShareCardComposer, FileNamesNeverHoldAPathSeparatorNorADirectionControl) {
    struct Case {
        const char* city;
        bool passport;
        const char* name;
    };
    const std::array cases{
        Case{"Kyoto", false, "Pikkapak-letter-2025-06-01-Kyoto.png"},
        Case{"a/b:c", false, "Pikkapak-letter-2025-06-01-a-b-c.png"},
        Case{"//a\\\\b::", false, "Pikkapak-letter-2025-06-01-a-b.png"},
        Case{"New York", true, "Pikkapak-passport-2025-06-01-New York.png"},
        Case{"", false, "Pikkapak-letter-2025-06-01.png"},
        Case{"/:\\", true, "Pikkapak-passport-2025-06-01.png"},
        Case{"a\nb\tc\x7f" "d", false, "Pikkapak-letter-2025-06-01-a-b-c-d.png"},
        Case{"a\xc2\x85" "b", false, "Pikkapak-letter-2025-06-01-a-b.png"},  // U+0085, a control character
        Case{"京都", false, "Pikkapak-letter-2025-06-01-京都.png"},
        // Direction controls, from a name another user sent or from our isolation of it: a file name
        // never shows its letters in another order than they are stored.
        Case{"\u2068evil\u202Eedoc\u2069", false, "Pikkapak-letter-2025-06-01-evil-edoc.png"},
        Case{"a\u200Eb\u200Fc\u061Cd\u2066e\u202Af", false, "Pikkapak-letter-2025-06-01-a-b-c-d-e-f.png"},
        Case{"\u2067\u202B", true, "Pikkapak-passport-2025-06-01.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShareCardComposer::filename("2025-06-01", c.city, c.passport), c.name) << c.city;
}

TEST(ShareCardComposer, APhotoIsCreditedOnlyToASafeEncyclopaediaPage) {
    const KeyLocalization l10n;
    const std::filesystem::path file = "/data/photos/letter-1.png";
    struct Case {
        const char* title;
        const char* url;  // nullptr: none
        bool credited;
    };
    const std::array cases{
        Case{"Lyon", "https://en.wikipedia.org/wiki/Lyon", true},
        Case{"Lyon", "https://WIKIPEDIA.ORG/wiki/Lyon", true},
        Case{"Lyon", "HTTPS://zh.Wikipedia.org/wiki/Lyon", true},
        Case{"Lyon", "http://en.wikipedia.org/wiki/Lyon", false},
        Case{"Lyon", "https://wikipedia.org.evil.com/wiki/Lyon", false},
        Case{"Lyon", "https://evilwikipedia.org/wiki/Lyon", false},
        Case{"Lyon", "https://en.wikipedia.org@evil.com/wiki/Lyon", false},
        // A name and password never reach a card, nor does a port that reaches no server.
        Case{"Lyon", "https://user:pass@en.wikipedia.org/wiki/Lyon", false},
        Case{"Lyon", "https://en.wikipedia.org:0/wiki/Lyon", false},
        // The host written with its final dot is the encyclopaedia's own.
        Case{"Lyon", "https://en.wikipedia.org./wiki/Lyon", true},
        Case{"Lyon", "javascript:alert(1)", false},
        Case{"Lyon", "file:///etc/passwd", false},
        Case{"Lyon", nullptr, false},
        Case{"   ", "https://en.wikipedia.org/wiki/Lyon", false},
        Case{"\n\t", "https://en.wikipedia.org/wiki/Lyon", false},
    };
    for (const Case& c : cases) {
        Letter::Place place{.title = c.title, .summary = "", .url = std::nullopt};
        if (c.url != nullptr)
            place.url = c.url;
        const auto photo = ShareCardComposer::creditedPhoto(file, &place, l10n);
        EXPECT_EQ(photo.has_value(), c.credited) << c.url;
        if (photo) {
            EXPECT_EQ(photo->credit, std::string("letter.source(") + c.title + ")");
            EXPECT_EQ(photo->file, file);
        }
    }
    const Letter::Place place{.title = "Lyon", .summary = "", .url = "https://en.wikipedia.org/wiki/Lyon"};
    EXPECT_FALSE(ShareCardComposer::creditedPhoto(std::nullopt, &place, l10n));
    EXPECT_FALSE(ShareCardComposer::creditedPhoto(file, nullptr, l10n));
    // The link as checked, written the one way, is what the card prints.
    const Letter::Place odd{.title = "Lyon", .summary = "", .url = "HTTPS://EN.Wikipedia.org/wiki/%4cyon"};
    EXPECT_EQ(ShareCardComposer::creditedPhoto(file, &odd, l10n)->source, "https://en.wikipedia.org/wiki/Lyon");
    const Letter::Place dotted{.title = "Lyon", .summary = "", .url = "https://en.wikipedia.org./wiki/Lyon"};
    EXPECT_EQ(ShareCardComposer::creditedPhoto(file, &dotted, l10n)->source,
              "https://en.wikipedia.org/wiki/Lyon");
}

TEST(ShareCardComposer, UsageNotesLeaveTheStoryInEitherLanguage) {
    for (const Language language : {Language::en, Language::zhHans}) {
        const World world(language);
        Letter shown = letter(1, Kind::postcard);
        shown.texts = LocalizedText{{"en", "Dear friend.\n\nThe tool worked late."},
                                    {"zh-Hans", "亲爱的朋友。\n\nThe tool worked late."}};
        shown.usageEventNotes = std::vector<UsageEventNote>{
            {.id = "late", .texts = LocalizedText{{"en", "The tool worked late."}, {"zh-Hans", "工具熬夜了。"}}}};
        const auto shared = card(world, shown);
        ASSERT_TRUE(shared);
        EXPECT_EQ(shared->story.find("The tool worked late."), std::string::npos) << shared->story;
        EXPECT_NE(shared->story.find(language == Language::en ? "Dear friend." : "亲爱的朋友。"), std::string::npos);
    }
}

TEST(ShareCardComposer, AWeeklyLetterTellsItsFirstHighlightAndLastParagraphs) {
    const World world;
    const auto weekly = [](int paragraphs, std::optional<std::int64_t> previous,
                           std::optional<std::string> highlight) {
        Letter shown = letter(1, Kind::weekly);
        std::string text;
        for (int i = 1; i <= paragraphs; ++i)
            text += (i > 1 ? "\n\n" : "") + std::string("P") + std::to_string(i);
        shown.texts = LocalizedText{{"en", text}};
        WeeklyMailSummary summary;
        summary.previousFuel = previous;
        if (highlight) {
            WeeklyMailSummary::Highlight shown;
            shown.kind = *highlight;
            summary.highlight = shown;
        }
        shown.weeklySummary = summary;
        return shown;
    };
    struct Case {
        const char* name;
        Letter shown;
        const char* story;
        const char* mileage;  // nullptr: the distance line
    };
    const std::array cases{
        Case{"six paragraphs without a week before", weekly(6, std::nullopt, std::nullopt), "share.weeklyStory",
             nullptr},
        Case{"five, a plain highlight", weekly(5, std::nullopt, "longest"), "P1\n\nP5", "P2"},
        Case{"five, no highlight", weekly(5, std::nullopt, std::nullopt), "P1\n\nP4\n\nP5", "P2"},
        Case{"five, a rare find", weekly(5, std::nullopt, "rare"), "P1\n\nP4\n\nP5", "P2"},
        Case{"six with the week before", weekly(6, 100, "country"), "P1\n\nP5\n\nP6", "P2"},
    };
    for (const Case& c : cases) {
        const auto shared = card(world, c.shown, true);
        ASSERT_TRUE(shared) << c.name;
        EXPECT_EQ(shared->story, c.story) << c.name;
        EXPECT_EQ(shared->mileage, c.mileage ? std::string(c.mileage) : ShareCardComposer::mileage(c.shown.km(), world.l10n))
            << c.name;
    }
}

TEST(ShareCardComposer, MileageShowsOnlyWhenAskedAndNeverOnAMemory) {
    const World world;
    Letter daily = letter(1, Kind::daily);
    EXPECT_FALSE(card(world, daily)->mileage);
    EXPECT_TRUE(card(world, daily, true)->mileage);
    const Letter memory = letter(2, Kind::memory);
    const auto shared = card(world, memory, true);
    EXPECT_FALSE(shared->mileage);
    EXPECT_EQ(shared->city, "");
    EXPECT_EQ(shared->filename, "Pikkapak-letter-2025-06-01.png");
    EXPECT_EQ(card(world, daily)->filename, "Pikkapak-letter-2025-06-01-Lyon.png");
    EXPECT_EQ(card(world, daily)->date, "day(2025-06-01)");
}

TEST(ShareCardComposer, KeepsakesComeInTheLettersOrderAndUnknownIdsAreSkipped) {
    const World world;
    Letter shown = letter(1, Kind::postcard);
    shown.rewards.itemIds = {"missing", "shell"};
    shown.rewards.menuIds = {"crepe", "nothing"};
    const auto shared = card(world, shown);
    ASSERT_EQ(shared->souvenirs.size(), 1u);
    EXPECT_EQ(shared->souvenirs[0].id, "shell");
    EXPECT_EQ(shared->souvenirs[0].name, "thing");
    ASSERT_EQ(shared->menus.size(), 1u);
    EXPECT_EQ(shared->souvenirHeading, "letter.broughtItems");
    shown.transitTargetId = "oslo";
    EXPECT_EQ(card(world, shown)->souvenirHeading, "letter.foundOnRoad");
    EXPECT_EQ(card(world, shown)->city, "Oslo");
}

TEST(ShareCardComposer, AStrayLetterSharesItsFirstReceiptBeforeItsReply) {
    const World world;
    Letter stray = letter(1, Kind::stray);
    StrayLetter reply;
    reply.reply = LocalizedText{{"en", "Thanks!"}};
    reply.replyDate = "2025-06-10";
    reply.originCityNames = LocalizedText{{"en", "Oslo"}};
    reply.senderAppearance = EncounterAppearance{};
    stray.strayReply = reply;
    StrayLetterReceipt first;
    first.date = "2025-06-11";
    first.texts = LocalizedText{{"en", "It reached Lima."}};
    first.originCityNames = LocalizedText{{"en", "Lima"}};
    StrayLetterReceipt second = first;
    second.date = "2025-06-12";
    stray.strayReceipts = std::vector{first, second};

    const auto receipt = card(world, stray, true);
    ASSERT_TRUE(receipt && receipt->strayPostmark);
    EXPECT_EQ(receipt->title, "stray.receiptTitle");
    EXPECT_EQ(receipt->date, "day(2025-06-11)");
    EXPECT_EQ(receipt->city, "Lima");
    EXPECT_EQ(receipt->story, "It reached Lima.");
    EXPECT_EQ(receipt->petName, "");
    EXPECT_FALSE(receipt->mileage);
    EXPECT_EQ(receipt->filename, "Pikkapak-letter-2025-06-11-Lima.png");

    stray.strayReceipts = std::nullopt;
    const auto replied = card(world, stray);
    ASSERT_TRUE(replied && replied->strayPostmark);
    EXPECT_EQ(replied->story, "Thanks!");
    EXPECT_EQ(replied->city, "Oslo");
    // A reply without its sender's look has no postmark: an ordinary letter card instead.
    stray.strayReply->senderAppearance = std::nullopt;
    EXPECT_FALSE(ShareCardComposer::strayReply(*stray.strayReply, world.context));
    EXPECT_FALSE(card(world, stray)->strayPostmark);
}

TEST(ShareCardComposer, ThePassportKeepsTheJourneysStampOrder) {
    const World world;
    JourneyState journey;
    journey.currentCityId = "lyon";
    journey.route = {"oslo", "lima", "oslo", "lyon"};
    journey.stamps = {{.countryCode = "NO", .cityId = "oslo", .date = "2025-06-02"},
                      {.countryCode = "ZZ", .cityId = "nowhere", .date = "not a day"}};
    journey.totalKm = 1234.5;
    const auto passport =
        ShareCardComposer::passport({.journey = journey, .now = now, .petName = "Mochi"}, world.context);
    EXPECT_TRUE(passport.isPassport);
    EXPECT_EQ(passport.title, "nav.passport");
    ASSERT_EQ(passport.stamps.size(), 2u);
    EXPECT_EQ(passport.stamps[0].city, "Oslo");
    EXPECT_EQ(passport.stamps[1].country, "country.unknown");
    ASSERT_EQ(passport.stays.size(), 3u);
    EXPECT_EQ(passport.stays[0].city, "Lyon");
    EXPECT_EQ(passport.stays[1].city, "Oslo");
    EXPECT_FALSE(passport.mileage);
    EXPECT_EQ(passport.filename, "Pikkapak-passport-2025-06-20-Lyon.png");
    const auto withMileage = ShareCardComposer::passport(
        {.journey = journey, .now = now, .petName = "Mochi", .showMileage = true}, world.context);
    EXPECT_EQ(withMileage.mileage, ShareCardComposer::mileage(1234.5, world.l10n));
}

TEST(ShareCardComposer, AJournalMonthSumsItsOwnDaysAndNamesEveryCity) {
    const World world;
    JourneyState journey;
    journey.startDate = "2025-05-20";
    journey.homeCoordinate = {.lat = 1, .lon = 2};
    for (const auto& [day, fuel] : std::vector<std::pair<std::string, std::int64_t>>{
             {"2025-05-31", 990'000}, {"2025-06-01", 10'000}, {"2025-06-30", 20'000}, {"2025-07-01", 990'000}}) {
        DayRecord record;
        record.fuel = fuel;
        journey.days[day] = record;
    }
    const auto month = ShareCardComposer::journal(
        {.month = "2025-06", .journey = journey, .now = now, .petName = "Mochi", .showMileage = true},
        world.context);
    double june = journey.days["2025-06-01"].km() + journey.days["2025-06-30"].km();
    EXPECT_EQ(month.mileage, ShareCardComposer::mileage(june, world.l10n));
    EXPECT_EQ(month.filename, "Pikkapak-journal-2025-06.png");
    EXPECT_EQ(month.date, "month(2025-06)");
    EXPECT_EQ(month.title, "journal.title");
    EXPECT_EQ(month.signature, "letter.signature(Mochi)");
    ASSERT_TRUE(month.journal);
    EXPECT_FALSE(month.journal->learned);
    EXPECT_FALSE(month.journal->moment);
    EXPECT_EQ(month.journal->home, (Coordinate{.lat = 1, .lon = 2}));
    EXPECT_EQ(month.city, "journal.cityCount(0)");
}

TEST(ShareCardComposer, AJournalMonthCountsEveryCityButMapsOnlyKnownOnesAndTellsWhatWasLearned) {
    const World world;
    JourneyState journey;
    journey.startDate = "2025-05-20";
    DayRecord day;
    day.arrivals = {"oslo", "nowhere"};
    journey.days["2025-06-03"] = day;
    Letter taught = letter(7, Kind::postcard, "2025-06-05");
    taught.learnedTexts = LocalizedText{{"en", "How to bake rye bread."}};
    journey.letters = {taught};
    CareState care;
    care.memories = {{.kind = "fulfilled", .date = "2025-06-05", .letterId = 7, .replyId = std::nullopt}};
    const auto month = ShareCardComposer::journal(
        {.month = "2025-06", .journey = journey, .care = &care, .now = now, .petName = "Mochi"}, world.context);
    ASSERT_TRUE(month.journal);
    EXPECT_EQ(month.city, "journal.cityCount(2)");
    EXPECT_EQ(month.journal->cityNames, (std::vector<std::string>{"Oslo", "city.unknown"}));
    EXPECT_EQ(month.journal->cities.size(), 1u);  // the unknown city gets no point on the map
    ASSERT_TRUE(month.journal->learned);
    EXPECT_EQ(month.journal->learned->text, "How to bake rye bread.");
    EXPECT_EQ(month.journal->learned->place, "day(2025-06-05) · Lyon");
    EXPECT_FALSE(month.mileage);
    // Without the pet's record nothing was learned; the month is still a card.
    const auto bare = ShareCardComposer::journal(
        {.month = "2025-06", .journey = journey, .now = now, .petName = "Mochi"}, world.context);
    EXPECT_FALSE(bare.journal->learned);
}

TEST(ShareCardComposer, LongEmptyAndOtherLanguageTextsLoseNothingAndBreakNothing) {
    std::string longText;
    for (int i = 0; i < 400; ++i)
        longText += "A long day on the road, told at length. ";
    struct Case {
        const char* name;
        LocalizedText texts;
        Language language;
        std::string story;
    };
    const std::array cases{
        Case{"very long", LocalizedText{{"en", longText}}, Language::en, longText},
        Case{"empty in both", LocalizedText{{"en", ""}, {"zh-Hans", ""}}, Language::en, ""},
        Case{"Chinese only, read in English", LocalizedText{{"zh-Hans", "只有中文。"}}, Language::en, "只有中文。"},
        Case{"English only, read in Chinese", LocalizedText{{"en", "English only."}}, Language::zhHans,
             "English only."},
    };
    for (const Case& c : cases) {
        const World world(c.language);
        Letter shown = letter(1, Kind::postcard);
        shown.texts = c.texts;
        const auto shared = card(world, shown);
        ASSERT_TRUE(shared) << c.name;
        EXPECT_EQ(shared->story, c.story) << c.name;
        EXPECT_EQ(shared->filename,
                  "Pikkapak-letter-2025-06-01-" + world.l10n.cityName(world.catalog.city("lyon")) + ".png")
            << c.name;
    }
}

}  // namespace
}  // namespace roam
