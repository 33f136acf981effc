#include "RoamCore/Engines/Care/DailyMailPipeline.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Engines/Care/FirstOpen.hpp"
#include "RoamCore/Rules/Care/DailyLetterContext.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tests/RoamCore/Records/Rides/VehicleFixtures.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

City city(std::string id) {
    City c = City::placeholder(id);
    c.status = "active";
    c.countryCode = "JP";
    c.level = "full";
    c.names = {{"en", id}, {"zh-Hans", id}};
    return c;
}

Story story(std::string id, std::optional<std::string> cityId = std::nullopt, std::string kind = "arrival") {
    Story s;
    s.id = std::move(id);
    s.kind = std::move(kind);
    s.cityId = std::move(cityId);
    s.text = {{"en", "In {city}: " + s.id + "."}, {"zh-Hans", "{city}：" + s.id + "。"}};
    return s;
}

CityCatalog makeCatalog() {
    CityContent cities;
    cities.cities = {city("kyoto"), city("osaka"), city("nara")};
    return CityCatalog::build(std::move(cities), CityCatalog::Modules{});
}

// Kyoto and Osaka, with these vehicles on the roster.
CityCatalog twoCitiesWith(const std::vector<RideVehicle>& vehicles) {
    CityContent cities;
    cities.cities = {city("kyoto"), city("osaka")};
    CityCatalog::Modules modules;
    modules.vehicles = test::rosterOf(vehicles);
    return CityCatalog::build(std::move(cities), std::move(modules));
}

struct Fixture {
    CityCatalog catalog = makeCatalog();
    StoryLibrary stories;
    Calendar calendar = Calendar::gregorian("Asia/Shanghai");
    JourneyState journey;
    CareState care;

    Fixture() {
        stories = StoryLibrary({story("road-a"), story("road-b"), story("road-c"), story("kyoto-a", "kyoto"),
                                story("osaka-a", "osaka"), story("nara-a", "nara"),
                                story("on-the-road-a", std::nullopt, "transit"),
                                story("on-the-road-b", std::nullopt, "transit")},
                               {});
        journey.seed = 20250101;
        journey.startDate = journey.openDate = "2026-05-01";
        care.petName = "Mochi";
    }

    Letter& add(Letter::Kind kind, std::int64_t id, std::string date = "2026-05-04") {
        Letter letter;
        letter.id = id;
        letter.kind = kind;
        letter.date = std::move(date);
        letter.cityId = "kyoto";
        letter.deliverAt = *DayKey::date("2026-05-05", calendar);
        journey.letters.push_back(letter);
        return journey.letters.back();
    }

    void process() {
        CareEngine::process(journey, care,
                            CareEngine::ProcessInput{.stories = stories,
                                                     .catalog = catalog,
                                                     .sponsorContentEnabled = false,
                                                     .calendar = calendar,
                                                     .identityDate = std::string("2026-05-06"),
                                                     .deliveryTime = DeliveryTime::standard,
                                                     .eventTime = std::nullopt});
    }
};

TEST(DailyMailPipeline, FinishesLettersInIdOrderOnceAndPassesOverWhatIsCompleteWhenWritten) {
    Fixture f;
    f.add(Letter::Kind::daily, 3);
    f.add(Letter::Kind::weekly, 4);
    f.add(Letter::Kind::daily, 1);
    f.add(Letter::Kind::postcard, 2).storyId = "postcard-told";
    f.add(Letter::Kind::daily, 5).encounter = EncounterPhoto{};
    f.add(Letter::Kind::daily, 1);  // a second letter 1: the first in stored order is the one finished
    f.process();
    EXPECT_EQ(f.care.processedLetterIds, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_TRUE(f.journey.letters[2].storyId.has_value());
    EXPECT_FALSE(f.journey.letters[5].storyId.has_value());
    f.journey.letters.pop_back();
    // The daily letters that asked for a story have one, in both languages.
    for (const Letter& letter : f.journey.letters) {
        if (letter.kind != Letter::Kind::daily || !letter.texts || letter.encounter)
            continue;
        ASSERT_TRUE(letter.storyId.has_value()) << letter.id;
        EXPECT_FALSE(letter.texts->at("en").empty());
        EXPECT_FALSE(letter.texts->at("zh-Hans").empty());
    }
    // The postcard that had its story keeps it.
    EXPECT_EQ(f.journey.letters[3].storyId, "postcard-told");

    const JourneyState journey = f.journey;
    const CareState care = f.care;
    f.process();
    EXPECT_EQ(f.journey, journey);
    EXPECT_EQ(f.care, care);
}

TEST(DailyMailPipeline, FindsTheUnfinishedLettersWhereverTheStoredIdsRiseJumpOrFall) {
    // Stored ids rise one by one, jump ahead and fall back; the record lists what it took in, unordered,
    // with gaps longer and shorter than a few steps.
    Fixture f;
    std::vector<std::int64_t> stored{1, 2, 3, 1000, 4};
    for (std::int64_t id = 5; id <= 26; ++id)
        stored.push_back(id);
    for (const std::int64_t id : stored)
        f.add(Letter::Kind::postcard, id).storyId = "postcard-told";
    f.care.processedLetterIds = {1000, 20, 2, 3, 4, 5, 6, 8, 9};
    f.process();
    std::vector<std::int64_t> expected = {1000, 20, 2, 3, 4, 5, 6, 8, 9, 1, 7};
    for (std::int64_t id = 10; id <= 26; ++id)
        if (id != 20)
            expected.push_back(id);
    EXPECT_EQ(f.care.processedLetterIds, expected);
}

TEST(DailyMailPipeline, LeavesTheEnrichmentMarkAsTheDayStepWroteIt) {
    // The application fetches the weather and a photo for a daily letter while the mark is unset;
    // finishing the story must not take that away. Postcards are written already marked.
    struct Case {
        const char* name;
        Letter::Kind kind;
        std::vector<std::string> arrivals;
        bool written;
    };
    const std::array cases{
        Case{"a daily letter on the road", Letter::Kind::daily, {}, false},
        Case{"a daily letter with arrivals", Letter::Kind::daily, {"osaka", "nara"}, false},
        Case{"a postcard", Letter::Kind::postcard, {}, true}};
    for (const Case& c : cases) {
        Fixture f;
        Letter& letter = f.add(c.kind, 4);
        letter.texts = LocalizedText{};
        letter.arrivals = c.arrivals;
        letter.enrichmentDone = c.written;
        f.process();
        const Letter& done = f.journey.letters[0];
        ASSERT_EQ(f.care.processedLetterIds, std::vector<std::int64_t>{4}) << c.name;
        if (c.kind == Letter::Kind::daily) {
            EXPECT_TRUE(done.storyId.has_value()) << c.name;
        }
        EXPECT_EQ(done.enrichmentDone, c.written) << c.name;
    }
}

TEST(DailyMailPipeline, APromiseIsCountedOnlyByLaterLettersThatAskForSomething) {
    struct Case {
        const char* name;
        std::int64_t promiseLetter;
        bool asksForNothing;
        std::int64_t attempts;
    };
    constexpr std::array cases{Case{"made earlier", 1, false, 1}, Case{"made in this letter", 2, false, 0},
                               Case{"made later", 3, false, 0}, Case{"a letter asking nothing", 1, true, 0}};
    for (const Case& c : cases) {
        Fixture f;
        Letter& letter = f.add(Letter::Kind::daily, 2);
        if (c.asksForNothing) {
            letter.texts.reset();
            letter.storyId.reset();
        }
        // Never kept at once: the first promise waits at least one letter.
        f.care.pendingPromises = {CareState::Promise{"reply-x", c.promiseLetter, -5}};
        f.process();
        ASSERT_EQ(f.care.pendingPromises.size(), 1u) << c.name;
        EXPECT_EQ(f.care.pendingPromises[0].attempts, -5 + c.attempts) << c.name;
        EXPECT_EQ(f.care.processedLetterIds, std::vector<std::int64_t>{2}) << c.name;
    }
}

TEST(DailyMailPipeline, ThreeArrivalsTellThreeStoriesAndTheLastLeadsTheLetter) {
    Fixture f;
    Letter& letter = f.add(Letter::Kind::daily, 7);
    letter.arrivals = {"kyoto", "osaka", "nara"};
    f.process();
    const Letter& done = f.journey.letters[0];
    ASSERT_EQ(done.arrivalStories.size(), 3u);
    EXPECT_EQ(done.arrivalStories[0].cityId, "kyoto");
    EXPECT_EQ(done.arrivalStories[2].cityId, "nara");
    EXPECT_EQ(done.cityId, "nara");
    EXPECT_EQ(done.storyId, done.arrivalStories[2].storyId);
    std::string joined;
    for (const Letter::ArrivalStory& arrival : done.arrivalStories)
        joined += (joined.empty() ? "" : "\n\n") + arrival.texts.at("en");
    EXPECT_EQ(done.texts->at("en"), joined);
    EXPECT_EQ(done.texts->at("en").find('{'), std::string::npos);
    EXPECT_FALSE(done.arrivalTemplateQuirk.has_value()) << "a quirk only when no arrival got a story";
}

TEST(DailyMailPipeline, OnlyTheLettersOwnCityGetsACityDetail) {
    // Manila earlier in the day, Ningbo now: a detail such as "This letter comes from …" speaks
    // from where the letter is written, so Manila gets none.
    Fixture f;
    f.catalog = CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    f.stories = StoryLibrary();
    Letter& letter = f.add(Letter::Kind::daily, 7);
    letter.arrivals = {"q1461", "q42780"};
    letter.cityId = "q42780";
    f.process();
    const Letter& done = f.journey.letters[0];
    ASSERT_TRUE(done.texts);
    const std::string& text = done.texts->at("en");
    const auto filled = [](std::string detail, const std::string& key, const std::string& value) {
        for (auto at = detail.find(key); at != std::string::npos; at = detail.find(key, at + value.size()))
            detail.replace(at, key.size(), value);
        return detail;
    };
    int details = 0;
    for (const TravelWritingContent::Entry& entry : f.catalog.travelWriting()->basic.details) {
        for (const auto& [place, country] : {std::pair{"Manila", "PH"}, std::pair{"Ningbo", "CN"}}) {
            const std::string told = filled(filled(entry.texts.at("en"), "{city}", place), "{country}",
                                            f.catalog.countryNames(country)->at("en"));
            if (text.find(told) != std::string::npos) {
                EXPECT_EQ(std::string(place), "Ningbo") << text;
                ++details;
            }
        }
    }
    EXPECT_EQ(details, 1) << text;
}

// A phrasebook is for abroad: a pet from Tokyo keeps it shut in Osaka and opens it in Seoul, or on the road
// that leads there.
TEST(DailyMailPipeline, AThingForAbroadSaysNothingInTheHomesOwnCountry) {
    struct Case {
        const char* city;
        std::optional<std::string> target;
        bool echoed;
    };
    const Case cases[] = {
        {"Q35765", std::nullopt, false},        // Osaka, at home in Japan
        {"q8684", std::nullopt, true},          // Seoul, abroad
        {"q1490", std::string("q8684"), true},  // on the road from Tokyo to Seoul
        {"q1490", std::string("Q35765"), false},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.catalog = CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
        f.stories = StoryLibrary();
        f.journey.homeCityId = "q1490";
        f.care.bag.owned = {"phrasebook"};
        f.care.bag.todayItem = "phrasebook";
        Letter& letter = f.add(Letter::Kind::daily, 7);
        letter.cityId = c.city;
        if (c.target)
            letter.transitTargetId = c.target;
        else
            letter.arrivals = {c.city};
        f.process();
        const Letter& done = f.journey.letters[0];
        ASSERT_EQ(done.carriedItem, std::optional<std::string>("phrasebook")) << c.city;
        EXPECT_EQ(done.itemEcho.has_value(), c.echoed) << c.city << (c.target ? " to " + *c.target : "");
    }
}

TEST(DailyMailPipeline, AVisitWhoseSlotGoesToTheRoadStillJotsDownTheCitysNotesInTurn) {
    // Kyoto has two notebook notes and no facts; a January visit told the moss. A note never opens a
    // letter alone, so in May a road story is told, and the river, the note not told there yet, comes as
    // a line beside it. The next day both were told in Kyoto, and a note is told in its city once.
    Fixture f;
    Story moss = story("kyoto-note-moss", "kyoto");
    moss.text = {{"en", "From my notebook in {city}: Moss gardens."},
                 {"zh-Hans", "我在{city}的笔记本上记下：苔庭。"}};
    Story river = story("kyoto-note-river", "kyoto");
    river.text = {{"en", "From my notebook in {city}: The Kamo River."},
                  {"zh-Hans", "我在{city}的笔记本上记下：鸭川。"}};
    f.stories = StoryLibrary({story("road-a"), story("road-b"), story("road-c"), moss, river}, {});
    const std::array<std::pair<const char*, const Story*>, 3> visits{
        {{"2026-01-01", &moss}, {"2026-05-04", nullptr}, {"2026-05-05", nullptr}}};
    for (std::size_t at = 0; at < visits.size(); ++at) {
        Letter& letter = f.add(Letter::Kind::daily, static_cast<std::int64_t>(at) + 1, visits[at].first);
        letter.arrivals = {"kyoto"};
        if (const Story* told = visits[at].second) {
            const LocalizedText texts{{"en", "From my notebook in kyoto: " + told->text.at("en").substr(28)},
                                      {"zh-Hans", "told"}};
            letter.storyId = told->id;
            letter.texts = texts;
            letter.arrivalStories = {Letter::ArrivalStory{"kyoto", told->id, 1, false, texts, std::nullopt}};
            f.care.processedLetterIds.push_back(letter.id);
        }
    }
    f.process();
    const auto notes = [](const Letter& letter) {
        std::vector<std::string> found;
        for (const std::string note : {"Moss gardens", "The Kamo River"})
            if (letter.texts->at("en").find("From my notebook in kyoto: " + note + ".") != std::string::npos)
                found.push_back(note);
        return found;
    };
    const std::vector<Letter>& letters = f.journey.letters;
    for (std::size_t at = 1; at < 3; ++at)
        EXPECT_EQ(letters[at].storyId->rfind("road-", 0), 0u) << *letters[at].storyId;
    EXPECT_NE(letters[1].texts->at("zh-Hans").find("我在kyoto的笔记本上记下："), std::string::npos);
    EXPECT_EQ(notes(letters[1]), std::vector<std::string>{"The Kamo River"}) << letters[1].texts->at("en");
    EXPECT_EQ(letters[1].cityNote, (Letter::CityNote{"kyoto", "kyoto-note-river"}));
    EXPECT_EQ(notes(letters[2]), std::vector<std::string>{}) << letters[2].texts->at("en");
}

// What a writer wrote of a city is noted there before the atlas's lines, and once a city's facts are all
// noted its writers' notes still come: the first visits tell what only that city has.
TEST(DailyMailPipeline, AWritersNoteComesBeforeTheAtlasAndAfterTheCitysFacts) {
    Fixture f;
    CityContent cities;
    City kyoto = city("kyoto");
    kyoto.facts = {City::Fact{
        .id = "gion",
        .type = "sight",
        .names = {{"en", "Gion"}, {"zh-Hans", "祇园"}},
        .sources = {},
        .summary = LocalizedText{{"en", "The old geisha quarter."}, {"zh-Hans", "古老的艺伎街区。"}}}};
    cities.cities = {kyoto, city("osaka")};
    const auto note = [](std::string id, std::string cityId, const std::string& en) {
        Story s = story(std::move(id), std::move(cityId));
        s.text = {{"en", "From my notebook in {city}: " + en},
                  {"zh-Hans", "在{city}，我在本子上记下：" + en}};
        return s;
    };
    // The atlas's note comes first in each city's list, so a plain turn would take it first.
    const std::vector<Story> all{story("road-a"),
                                 story("road-b"),
                                 story("road-c"),
                                 story("road-d"),
                                 note("osaka-note-atlas-people", "osaka", "Many people live here."),
                                 note("osaka-note-castle", "osaka", "The castle keep."),
                                 note("kyoto-note-atlas-people", "kyoto", "Many people live here too."),
                                 note("kyoto-note-river", "kyoto", "The Kamo River.")};
    f.stories = StoryLibrary(all, {});
    f.catalog = CityCatalog::build(std::move(cities), CityCatalog::Modules{}).addingRemoteContent(all, {});
    const std::array<std::pair<const char*, const char*>, 3> visits{
        {{"2026-05-04", "osaka"}, {"2026-05-05", "kyoto"}, {"2026-05-06", "kyoto"}}};
    for (std::size_t at = 0; at < visits.size(); ++at) {
        Letter& letter = f.add(Letter::Kind::daily, static_cast<std::int64_t>(at) + 1, visits[at].first);
        letter.cityId = visits[at].second;
        letter.arrivals = {visits[at].second};
    }
    f.process();
    const std::vector<Letter>& letters = f.journey.letters;
    for (const Letter& letter : letters)
        ASSERT_TRUE(letter.storyId && letter.storyId->rfind("road-", 0) == 0) << letter.date;
    EXPECT_EQ(letters[0].cityNote, (Letter::CityNote{"osaka", "osaka-note-castle"}));
    EXPECT_EQ(letters[1].cityNote, (Letter::CityNote{"kyoto", "gion"}));
    EXPECT_EQ(letters[2].cityNote, (Letter::CityNote{"kyoto", "kyoto-note-river"}));
    EXPECT_NE(letters[2].texts->at("en").find("From my notebook in kyoto: The Kamo River."),
              std::string::npos)
        << letters[2].texts->at("en");
}

TEST(DailyMailPipeline, ACitysStoryIsNotToldAgainWithinAYear) {
    // Kyoto's two stories were told in January and March. In May the last visit had told one of them,
    // so the road's story comes; in June the January story is five months old, and still not told
    // again; in the next January it is more than a year old and comes back.
    Fixture f;
    f.stories = StoryLibrary({story("road-a"), story("road-b"), story("road-c"), story("kyoto-a", "kyoto"),
                              story("kyoto-b", "kyoto")},
                             {});
    const std::array<std::pair<const char*, const char*>, 5> visits{{{"2026-01-01", "kyoto-a"},
                                                                     {"2026-03-01", "kyoto-b"},
                                                                     {"2026-05-04", nullptr},
                                                                     {"2026-06-01", nullptr},
                                                                     {"2027-01-02", nullptr}}};
    for (std::size_t at = 0; at < visits.size(); ++at) {
        Letter& letter = f.add(Letter::Kind::daily, static_cast<std::int64_t>(at) + 1, visits[at].first);
        letter.arrivals = {"kyoto"};
        if (const char* told = visits[at].second) {
            const LocalizedText texts{{"en", told}, {"zh-Hans", told}};
            letter.storyId = told;
            letter.texts = texts;
            letter.arrivalStories = {Letter::ArrivalStory{"kyoto", told, 1, false, texts, std::nullopt}};
            f.care.processedLetterIds.push_back(letter.id);
        }
    }
    f.process();
    const std::vector<Letter>& letters = f.journey.letters;
    for (std::size_t at = 2; at < 4; ++at) {
        ASSERT_TRUE(letters[at].storyId) << letters[at].date;
        EXPECT_EQ(letters[at].storyId->rfind("road-", 0), 0u)
            << letters[at].date << ": " << *letters[at].storyId;
    }
    EXPECT_EQ(letters[4].storyId, "kyoto-a");
}

// Two notes back to back read as a card index, not a day: a letter that reaches two cities with notes of
// their own notes one of them, and the other stop tells something else.
TEST(DailyMailPipeline, ALetterOfTwoStopsNotesOneThingAtMost) {
    Fixture f;
    Story moss = story("kyoto-note-moss", "kyoto");
    moss.text = {{"en", "From my notebook in {city}: Moss gardens."},
                 {"zh-Hans", "在{city}，我在本子上记下：苔庭。"}};
    Story castle = story("osaka-note-castle", "osaka");
    castle.text = {{"en", "A note I made in {city}: The castle."},
                   {"zh-Hans", "在{city}记下的一条笔记：城堡。"}};
    // A road story's id may hold "-note-" ("note slips"); it is no note of a city.
    f.stories = StoryLibrary({story("road-note-slip-a"), story("road-note-slip-b"), moss, castle}, {});
    Letter& letter = f.add(Letter::Kind::daily, 1, "2026-05-04");
    letter.arrivals = {"kyoto", "osaka"};
    letter.cityId = "osaka";
    f.process();
    const Letter& done = f.journey.letters[0];
    for (const char* language : {"en", "zh-Hans"}) {
        const std::string& text = done.texts->at(language);
        int notes = 0;
        for (const char* note : {"Moss gardens", "The castle", "苔庭", "城堡"})
            notes += text.find(note) != std::string::npos ? 1 : 0;
        EXPECT_EQ(notes, 1) << text;
    }
    // The moss, which would open the letter, comes as a line beside the first stop's road story.
    ASSERT_EQ(done.arrivalStories.size(), 2u);
    EXPECT_EQ(done.arrivalStories[0].storyId.rfind("road-", 0), 0u) << done.arrivalStories[0].storyId;
    EXPECT_EQ(done.arrivalStories[1].storyId.rfind("road-", 0), 0u) << done.arrivalStories[1].storyId;
    EXPECT_EQ(done.cityNote, (Letter::CityNote{"kyoto", "kyoto-note-moss"}));

    // A road story told first does not stand in for a note: the city reached next still notes one.
    Fixture g;
    g.stories = StoryLibrary({story("road-note-slip-a"), story("road-note-slip-b"), moss}, {});
    Letter& road = g.add(Letter::Kind::daily, 1, "2026-05-04");
    road.arrivals = {"osaka", "kyoto"};
    road.cityId = "kyoto";
    g.process();
    EXPECT_NE(g.journey.letters[0].texts->at("en").find("Moss gardens"), std::string::npos)
        << g.journey.letters[0].texts->at("en");
}

// A city's note is news once: told in its city once, a kind of note once a month, and never what the
// reader's home already shows them (their own country's clock, a feast their home keeps, the days of
// their own latitude). Kyoto holds one note and the road its stories; the reader lives in `home`.
TEST(DailyMailPipeline, ACityNoteIsToldOnceThereOneKindAMonthAndOnlyAsNews) {
    const auto place = [](std::string id, std::string country, double lat) {
        City c = city(std::move(id));
        c.countryCode = std::move(country);
        c.lat = lat;
        return c;
    };
    CityContent cities;
    cities.cities = {place("kyoto", "JP", 35.0), place("osaka", "JP", 34.7), place("lyon", "FR", 45.8),
                     place("quito", "EC", -0.2)};
    CityCatalog::Modules modules;
    FestivalContent::Festival easter;
    easter.id = "easter";
    easter.scope = FestivalContent::Festival::Scope::home;
    easter.names = {{"en", "Easter"}, {"zh-Hans", "复活节"}};
    easter.countries = std::vector<std::string>{"FR"};
    modules.festivals.festivals = {easter};
    const CityCatalog catalog = CityCatalog::build(std::move(cities), std::move(modules));

    struct Case {
        const char* name;
        const char* home;
        const char* note;  // Kyoto's one note
        std::optional<Letter::CityNote> earlier;
        const char* earlierDate;  // of the letter that recorded `earlier`
        bool told;
    };
    const Letter::CityNote moss{"kyoto", "kyoto-note-moss"};
    const Letter::CityNote osakaClock{"osaka", "arrival-osaka-note-atlas-clock"};
    const std::array<Case, 10> cases{{
        {"a note not told before", "lyon", "kyoto-note-moss", std::nullopt, "", true},
        {"told in the city a year before", "lyon", "kyoto-note-moss", moss, "2025-05-04", false},
        {"its kind told elsewhere 20 days before", "lyon", "arrival-kyoto-note-atlas-clock", osakaClock,
         "2026-04-14", false},
        {"its kind told elsewhere 31 days before", "lyon", "arrival-kyoto-note-atlas-clock", osakaClock,
         "2026-04-03", true},
        {"the clock of the home's own country", "osaka", "arrival-kyoto-note-atlas-clock", std::nullopt, "",
         false},
        {"a clock abroad", "quito", "arrival-kyoto-note-atlas-clock", std::nullopt, "", true},
        {"the daylight of the home's latitude", "osaka", "arrival-kyoto-note-atlas-daylight", std::nullopt,
         "", false},
        {"daylight far from home", "quito", "arrival-kyoto-note-atlas-daylight", std::nullopt, "", true},
        {"a feast the home keeps", "lyon", "arrival-kyoto-note-atlas-feast", std::nullopt, "", false},
        {"a feast news at home", "quito", "arrival-kyoto-note-atlas-feast", std::nullopt, "", true},
    }};
    for (const Case& c : cases) {
        Fixture f;
        f.catalog = catalog;
        f.journey.homeCityId = c.home;
        Story note = story(c.note, "kyoto");
        note.text = {{"en", "From my notebook in {city}: Easter and the clock."},
                     {"zh-Hans", "在{city}，我在本子上记下：复活节和钟表。"}};
        f.stories = StoryLibrary({story("road-a"), story("road-b"), story("road-c"), note}, {});
        if (c.earlier) {
            Letter& earlier = f.add(Letter::Kind::daily, 1, c.earlierDate);
            earlier.cityId = c.earlier->cityId;
            earlier.arrivals = {c.earlier->cityId};
            earlier.storyId = "road-a";
            earlier.texts = LocalizedText{{"en", "Earlier."}, {"zh-Hans", "早些时候。"}};
            earlier.arrivalStories = {
                Letter::ArrivalStory{c.earlier->cityId, "road-a", 1, false, *earlier.texts, std::nullopt}};
            earlier.cityNote = c.earlier;
            f.care.processedLetterIds.push_back(1);
        }
        f.add(Letter::Kind::daily, 2, "2026-05-04").arrivals = {"kyoto"};
        f.process();
        const Letter& done = f.journey.letters.back();
        const std::string& english = done.texts->at("en");
        EXPECT_EQ(english.find("Easter and the clock") != std::string::npos, c.told)
            << c.name << ": " << english;
        EXPECT_EQ(done.cityNote.has_value(), c.told) << c.name;
        // Told, the note stands beside the stop's story of the road, never as the whole letter.
        ASSERT_EQ(done.arrivalStories.size(), 1u) << c.name;
        EXPECT_EQ(done.arrivalStories[0].storyId.rfind("road-", 0), 0u) << c.name;
        if (c.told) {
            EXPECT_EQ(done.cityNote, (Letter::CityNote{"kyoto", c.note})) << c.name;
            EXPECT_NE(english.find("\n\n"), std::string::npos) << c.name << ": " << english;
        }
    }
}

// A clock note is news by the clock, not the country: a city on the reader's own offset that day is not
// told it (Irkutsk to a reader on China's clock), a city whose offset parts from the reader's only in
// summer is told it then, and a city of no known zone falls back to its country.
TEST(DailyMailPipeline, AClockNoteIsNotToldWhereTheClockIsTheReadersOwnThatDay) {
    const auto place = [](std::string id, std::string country) {
        City c = city(std::move(id));
        c.countryCode = std::move(country);
        return c;
    };
    CityContent cities;
    cities.cities = {place("irkutsk", "RU"), place("tokyo", "JP"), place("reykjavik", "IS"),
                     place("london", "GB"),  place("lhasa", "CN"), place("osaka", "JP")};
    CityCatalog::Modules modules;
    modules.zones.zoneByCity = {{"irkutsk", "Asia/Irkutsk"},
                                {"tokyo", "Asia/Tokyo"},
                                {"reykjavik", "Atlantic/Reykjavik"},
                                {"london", "Europe/London"},
                                {"lhasa", "Asia/Shanghai"}};
    const CityCatalog catalog = CityCatalog::build(std::move(cities), std::move(modules));
    struct Case {
        const char* home;
        const char* zone;  // the reader's clock
        const char* city;  // the note's
        const char* date;
        bool told;
    };
    const std::array cases{
        Case{"lhasa", "Asia/Shanghai", "irkutsk", "2026-05-04", false},     // both eight hours ahead
        Case{"lhasa", "Asia/Shanghai", "tokyo", "2026-05-04", true},        // nine
        Case{"london", "Europe/London", "reykjavik", "2026-01-14", false},  // Greenwich time in winter
        Case{"london", "Europe/London", "reykjavik", "2026-07-14", true},   // an hour apart in summer
        Case{"tokyo", "Asia/Tokyo", "osaka", "2026-05-04", false},          // no zone: the home's country
        Case{"lhasa", "Asia/Shanghai", "osaka", "2026-05-04", true},        // no zone: another country
    };
    for (const Case& c : cases) {
        Fixture f;
        f.catalog = catalog;
        f.calendar = Calendar::gregorian(c.zone);
        f.journey.homeCityId = c.home;
        const std::string id = std::string("arrival-") + c.city + "-note-atlas-clock";
        Story note = story(id, c.city);
        note.text = {{"en", "From my notebook in {city}: the clocks."},
                     {"zh-Hans", "在{city}，我在本子上记下：钟表。"}};
        f.stories = StoryLibrary({story("road-a"), story("road-b"), story("road-c"), note}, {});
        Letter& letter = f.add(Letter::Kind::daily, 1, c.date);
        letter.cityId = c.city;
        letter.arrivals = {c.city};
        letter.deliverAt = *DayKey::date(c.date, f.calendar);
        f.process();
        const Letter& done = f.journey.letters.back();
        EXPECT_EQ(done.texts->at("en").find("the clocks") != std::string::npos, c.told)
            << c.city << " to " << c.zone << " on " << c.date << ": " << done.texts->at("en");
    }
}

// A road story of a carriage rides the train: the letter of a day a mail van or a bus carried the pet,
// whose line it tells, has no such story, nor one of a station; a train's day, with or without the van
// that took the pet to it, or a day on foot may tell it.
TEST(DailyMailPipeline, AStoryOfTheTrainIsNotToldOfADayAMailVanCarriedThePet) {
    RideVehicle van = test::validVehicle("van");
    RideVehicle train = test::validVehicle("train", RideVehicle::Tier::scheduled);
    train.mode = JourneySegment::Mode::train;
    struct Case {
        const char* name;
        std::optional<std::string> road;
        std::optional<std::string> scheduled;
        bool told;
    };
    const std::array cases{
        Case{"a mail van", "van", std::nullopt, false},
        Case{"a train", std::nullopt, "train", true},
        Case{"a van beside a train", "van", "train", false},
        Case{"on foot", std::nullopt, std::nullopt, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.catalog = twoCitiesWith({van, train});
        Story carriage = story("transit-carriage", std::nullopt, "transit");
        carriage.requirements.terrain = TransitTerrain::land;
        carriage.requirements.railway = true;
        f.stories = StoryLibrary({story("road-a"), carriage}, {});
        Letter& letter = f.add(Letter::Kind::daily, 1);
        letter.transitTargetId = "osaka";
        letter.terrain = TransitTerrain::land;
        letter.tripNumber = 1;
        DayRecord& day = f.journey.days["2026-05-04"];
        day.rideTripNumber = 1;
        day.rideVehicleId = c.road;
        day.scheduledRideVehicleId = c.scheduled;
        f.process();
        EXPECT_EQ(f.journey.letters.back().storyId == std::optional<std::string>("transit-carriage"), c.told)
            << c.name;
    }
}

// An arrival story of the station the pet stepped out of follows the ride that brought it: after a
// flight (served by an airline or not) or a ferry the letter tells none; after a train, a bus or a
// walk it may.
TEST(DailyMailPipeline, AnArrivalByAirOrSeaStepsOutOfNoStation) {
    RideVehicle bus = test::validVehicle("bus");
    const auto scheduled = [](const char* id, JourneySegment::Mode mode) {
        RideVehicle v = test::validVehicle(id, RideVehicle::Tier::scheduled);
        v.mode = mode;
        return v;
    };
    const RideVehicle train = scheduled("train", JourneySegment::Mode::train);
    const RideVehicle flight = scheduled("flight", JourneySegment::Mode::flight);
    const RideVehicle ferry = scheduled("ferry", JourneySegment::Mode::ferry);
    struct Case {
        const char* name;
        std::optional<std::string> road;
        std::optional<std::string> scheduled;
        bool told;
        bool flew = false;
    };
    const std::array cases{
        Case{"a flight", std::nullopt, "flight", false},
        Case{"a flight no airline served", std::nullopt, std::nullopt, false, true},
        Case{"a bus from the airport", "bus", "flight", false},
        Case{"a ferry", std::nullopt, "ferry", false},
        Case{"a train", std::nullopt, "train", true},
        Case{"a bus", "bus", std::nullopt, true},
        Case{"on foot", std::nullopt, std::nullopt, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.catalog = twoCitiesWith({bus, train, flight, ferry});
        Story station = story("road-arrival-station", std::nullopt, "arrival");
        station.requirements.railway = true;
        f.stories = StoryLibrary({story("road-a"), station}, {});
        Letter& letter = f.add(Letter::Kind::daily, 1);
        letter.cityId = "osaka";
        letter.arrivals = {"osaka"};
        letter.tripNumber = 1;
        DayRecord& day = f.journey.days["2026-05-04"];
        day.rideTripNumber = 1;
        day.rideVehicleId = c.road;
        day.scheduledRideVehicleId = c.scheduled;
        if (c.flew)
            day.hadFlight = true;
        f.process();
        EXPECT_EQ(f.journey.letters.back().storyId == std::optional<std::string>("road-arrival-station"),
                  c.told)
            << c.name;
    }
}

TEST(DailyMailPipeline, ALetterWithItsTextsKeepsThemYetLandsItsBookkeeping) {
    Fixture f;
    Letter& letter = f.add(Letter::Kind::daily, 4);
    letter.texts = LocalizedText{{"en", "Written already."}, {"zh-Hans", "已经写好。"}};
    letter.barter = BarterSettlement{};
    letter.barter->giftId = "gift-ribbon";
    letter.barter->rewardId = "traded-shell";
    f.care.bag.gifts = std::vector<std::string>{"gift-ribbon", "gift-tin", "gift-ribbon"};
    f.care.bag.todayItem = "gift-tin";
    f.process();
    const Letter& done = f.journey.letters[0];
    EXPECT_EQ(done.texts->at("en"), "Written already.");
    EXPECT_FALSE(done.storyId.has_value());
    EXPECT_EQ(*f.care.bag.gifts, std::vector<std::string>{"gift-tin"});
    EXPECT_FALSE(f.care.bag.todayItem.has_value());
    ASSERT_EQ(f.care.souvenirs.size(), 1u);
    EXPECT_EQ(f.care.souvenirs[0].id, "traded-shell");
    EXPECT_EQ(f.care.souvenirs[0].letterId, 4);
}

TEST(DailyMailPipeline, AKeptPromiseLeadsTheLetterAndLeavesTheRecordAsAMemory) {
    Fixture f;
    Story kept = story("kept-walk");
    kept.fulfills = {"walk"};
    std::vector<Story> all = f.stories.all();
    all.push_back(kept);
    f.stories = StoryLibrary(all, {});
    Letter& promised = f.add(Letter::Kind::daily, 1, "2026-05-02");
    promised.storyId = "road-a";
    promised.texts = LocalizedText{{"en", "Shall we walk?"}, {"zh-Hans", "去散步吗？"}};
    StoryReply walk;
    walk.id = "walk";
    walk.habit = "observant";
    promised.replyOptions = {walk};
    f.care.processedLetterIds = {1};
    f.care.pendingPromises = {CareState::Promise{"walk", 1, 5}};  // waited long enough
    Letter& letter = f.add(Letter::Kind::daily, 2);
    letter.arrivals = {"osaka"};
    f.process();

    const Letter& done = f.journey.letters[1];
    EXPECT_EQ(done.storyId, "kept-walk") << "the kept promise leads, the arrival follows";
    EXPECT_EQ(done.fulfilledReplyId, "walk");
    EXPECT_EQ(done.itemTriggered, false);
    EXPECT_FALSE(done.mishap.has_value());
    EXPECT_FALSE(done.interaction.has_value());
    ASSERT_EQ(done.arrivalStories.size(), 1u);
    EXPECT_EQ(done.texts->at("en").rfind(done.arrivalStories[0].texts.at("en")),
              done.texts->at("en").size() - done.arrivalStories[0].texts.at("en").size());
    EXPECT_TRUE(f.care.pendingPromises.empty());
    ASSERT_EQ(f.care.memories.size(), 1u);
    EXPECT_EQ(f.care.memories[0].kind, "fulfilled");
    EXPECT_EQ(f.care.memories[0].letterId, 2);
    EXPECT_EQ(f.care.memories[0].replyId, "walk");
}

TEST(DailyMailPipeline, ASettlementDayThatDoesNotParseWritesNothingButTheRecordsStillCatchUp) {
    // The stored reply day is compared with the settlement day as key text, whether or not it parses.
    struct Case {
        const char* day;
        bool replySettled;
    };
    constexpr std::array cases{Case{"2026-02-30", true}, Case{"not a day", true}, Case{"", false},
                               Case{"1999-99-99", false}};
    for (const Case& item : cases) {
        Fixture f;
        f.add(Letter::Kind::adventure, 1).friendSettlement = FriendSettlement{6, "fox", std::nullopt, {}};
        StrayLetter stray = StrayLetter::make("stray.kite", "2026-02-20", {}, {}, {}, {});
        stray.forwardedDate = "2026-02-21";
        stray.replyDate = "2026-02-28";
        f.journey.strayLetters = std::vector<StrayLetter>{stray};
        CareEngine::process(f.journey, f.care,
                            CareEngine::ProcessInput{.stories = f.stories,
                                                     .catalog = f.catalog,
                                                     .sponsorContentEnabled = false,
                                                     .calendar = f.calendar,
                                                     .identityDate = std::string(item.day),
                                                     .deliveryTime = DeliveryTime::standard,
                                                     .eventTime = std::nullopt});
        EXPECT_EQ(f.journey.letters.size(), 1u) << item.day;
        EXPECT_EQ(f.care.metFriends,
                  (std::vector<CareState::MetFriend>{{"fox", "2026-05-04", std::nullopt, 1}}))
            << item.day;
        EXPECT_EQ(f.journey.strayLetters->back().delivery.has_value(), item.replySettled) << item.day;
    }
}

TEST(DailyLetterContext, APriorStayIsAnEarlierDayOrAnEarlierDailyLetterThere) {
    Fixture f;
    Letter& earlier = f.add(Letter::Kind::daily, 2, "2026-05-02");
    earlier.arrivals = {"osaka"};
    f.add(Letter::Kind::postcard, 3, "2026-05-03").arrivals = {"nara"};
    f.journey.days["2026-05-01"].arrivals = {"kyoto"};
    f.journey.days["2026-05-09"].arrivals = {"nara"};
    Letter letter;
    letter.id = 5;
    letter.date = "2026-05-04";
    EXPECT_TRUE(hasPriorStay("kyoto", letter, f.journey));
    EXPECT_TRUE(hasPriorStay("osaka", letter, f.journey));
    EXPECT_FALSE(hasPriorStay("nara", letter, f.journey)) << "a later day and a postcard do not count";
    // Kept in the letter's context, each city keeps its own answer, asked first or again.
    DailyLetterContext context;
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(hasPriorStay("kyoto", letter, f.journey, context)) << round;
        EXPECT_FALSE(hasPriorStay("nara", letter, f.journey, context)) << round;
        EXPECT_TRUE(hasPriorStay("osaka", letter, f.journey, context)) << round;
    }
}

TEST(FirstOpen, RunsOncePerDayAndWritesAReunionAfterMoreThanTwoDaysAway) {
    Fixture f;
    const auto at = [&](const char* day) {
        return *f.calendar.atTime(*DayKey::date(day, f.calendar), 9, 0, 0);
    };
    const auto open = [&](const char* day) {
        CareEngine::open(f.journey, f.care,
                         CareEngine::OpenInput{.at = at(day),
                                               .catalog = f.catalog,
                                               .calendar = f.calendar,
                                               .sponsorContentEnabled = false,
                                               .deliveryTime = DeliveryTime::standard,
                                               .strayClaimAppearance = std::nullopt,
                                               .findsStrayLetters = false});
    };
    const auto reunions = [&] {
        return std::count_if(f.journey.letters.begin(), f.journey.letters.end(),
                             [](const Letter& l) { return l.kind == Letter::Kind::reunion; });
    };

    open("2026-04-30");  // before the journey's start
    EXPECT_FALSE(f.journey.lastOpenedDate.has_value());
    open("2026-05-02");
    EXPECT_EQ(f.journey.lastOpenedDate, "2026-05-02");
    EXPECT_TRUE(f.journey.days.at("2026-05-02").mainWindowOpened);
    EXPECT_EQ(reunions(), 0) << "no reunion on the first opening";

    const JourneyState journey = f.journey;
    const CareState care = f.care;
    open("2026-05-02");
    open("2026-05-01");
    EXPECT_EQ(f.journey, journey);
    EXPECT_EQ(f.care, care);

    open("2026-05-04");  // two days on
    EXPECT_EQ(reunions(), 0);
    open("2026-05-07");  // three days on
    ASSERT_EQ(reunions(), 1);
    const Letter& reunion = f.journey.letters.back();
    EXPECT_EQ(reunion.date, "2026-05-07");
    EXPECT_EQ(reunion.deliverAt, at("2026-05-07"));
    EXPECT_EQ(f.care.processedLetterIds.back(), reunion.id)
        << "the pipeline ran after the reunion was written";
}

// A scan with the clock days ahead closes those days; when the clock is set back, an opening on
// a closed day must not mark it, for its postcard was decided when it closed.
TEST(FirstOpen, CountsOnlyForADayThatIsStillOpen) {
    struct Case {
        const char* openDate;  // the first day the day step has not closed
        bool counts;
    };
    constexpr std::array cases{Case{"2026-05-05", false}, Case{"2026-05-03", false}, Case{"2026-05-02", true},
                               Case{"2026-05-01", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openDate);
        Fixture f;
        f.journey.openDate = c.openDate;
        f.journey.lastOpenedDate = "2026-04-28";
        const JourneyState before = f.journey;
        CareEngine::open(
            f.journey, f.care,
            CareEngine::OpenInput{.at = *f.calendar.atTime(*DayKey::date("2026-05-02", f.calendar), 9, 0, 0),
                                  .catalog = f.catalog,
                                  .calendar = f.calendar,
                                  .deliveryTime = DeliveryTime::standard,
                                  .strayClaimAppearance = std::nullopt,
                                  .findsStrayLetters = false});
        EXPECT_EQ(f.journey.days.contains("2026-05-02") && f.journey.days.at("2026-05-02").mainWindowOpened,
                  c.counts);
        EXPECT_EQ(f.journey.lastOpenedDate, c.counts ? "2026-05-02" : "2026-04-28");
        if (!c.counts) {
            EXPECT_EQ(f.journey, before) << "no reunion letter and no mail run either";
        }
    }
}

}  // namespace
}  // namespace roam
