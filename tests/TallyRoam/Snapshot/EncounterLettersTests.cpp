/*
 * Builds sample encounter and courier postcards from a catalog at one fixed instant and compares
 * them with what that catalog holds. The builders answer in two ways: the letters with an empty
 * `missing`, or no letters and a text that names the absent content, and the tests cover both.
 * Failing cases start from the shipped content and change one thing, through a rebuilt catalog or
 * an edited copy of the pet folder. Most expected texts, names and sprites are read from the
 * catalog under test, while letter ids, tiers, slots and messages are written out here.
 */
#include <gtest/gtest.h>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include <functional>
#include <limits>

#include "RoamCore/Records/Encounters/EncounterFallbackStage.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Snapshot/Fixtures/EncounterLetters.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using namespace Snapshots;
using namespace testsupport;

// Sample letters count their ids down from the top of the range: the encounter postcard takes
// largest - 1, and the four courier postcards take largest - 1 to largest - 4.
constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

using Edit = std::function<void(CityContent&, CityCatalog::Modules&)>;

// The shipped content with one edit.
CityCatalog shippedWith(const Edit& edit) {
    // The edit works on local objects that are then moved into a new catalog, so an edit can clear
    // or resize a list without the other tests seeing it.
    CityContent cities;
    cities.cities = shippedCatalog().all();
    CityCatalog::Modules modules = shippedCatalog().storage().modules;
    edit(cities, modules);
    return CityCatalog::build(std::move(cities), std::move(modules));
}

// The shipped pets with one species file changed (`json` null: removed), read unchecked.
PetCatalog shippedPetsWith(const TemporaryFolder& folder, const std::string& species,
                           const std::function<void(Json&)>& change) {
    // The copy has no overwrite option, so a file that is already there makes it throw. Two
    // changed catalogs therefore need two folders.
    for (const char* part : {"pets", "sprites"})
        std::filesystem::copy(shippedContent() / part, folder.path() / part,
                              std::filesystem::copy_options::recursive);
    const std::filesystem::path file = folder.path() / "pets" / (species + ".json");
    Json json = parseJson(fileBytes(file));
    // The callback changes the parsed JSON in place. Setting it to null deletes the species file,
    // and any other value is written back over it.
    change(json);
    if (json.is_null())
        std::filesystem::remove(file);
    else
        writeBytes(file, json.dump());
    return PetCatalog(folder.path());
}

// Returns a reference into `cities`, so erasing or clearing facts through it changes the content
// about to be built. The lookup uses EXPECT because ASSERT needs a function that returns void.
City& cityIn(CityContent& cities, std::string_view id) {
    const auto found = std::ranges::find(cities.cities, id, &City::id);
    EXPECT_NE(found, cities.cities.end()) << id;
    return *found;
}

// The day key comes from the fixed instant, not the clock, so it matches the dates the builders
// derive from the same instant and calendar.
std::string today() {
    return DayKey::string(fixedNow(), Calendar::current());
}

// The three rows vary one input at a time: the flag for an unknown partner swaps snail for
// future-messenger, and the second city shows that the scene follows the city asked for. The
// partner stays "juvenile" in all three.
TEST(EncounterLetters, TheEncounterPostcardMeetsASnailOrAStrangerAtTheCitysFirstLandmark) {
    const CityCatalog& catalog = shippedCatalog();
    const auto& lines = catalog.encounterPostcards().lines;
    struct Case {
        const char* city;
        bool unknownPartner;
        const char* partner;
    };
    for (const Case& row : {Case{"quanzhou", false, "snail"}, Case{"quanzhou", true, "future-messenger"},
                            Case{"prague", false, "snail"}}) {
        SCOPED_TRACE(std::string(row.city) + (row.unknownPartner ? " unknown" : " known"));
        const BuiltLetter built = encounterExample(catalog, fixedNow(), row.unknownPartner, row.city);
        // Stops before the optional is dereferenced, and prints the builder's own reason when
        // there is no letter.
        ASSERT_TRUE(built.letter) << built.missing;
        EXPECT_EQ(built.missing, "");
        const Letter& letter = *built.letter;
        EXPECT_EQ(letter.id, largest - 1);
        EXPECT_EQ(letter.kind, Letter::Kind::postcard);
        EXPECT_EQ(letter.cityId, row.city);
        EXPECT_EQ(letter.date, today());
        EXPECT_EQ(letter.deliverAt, fixedNow());
        EXPECT_TRUE(letter.enrichmentDone);
        EXPECT_TRUE(letter.leadTexts.empty());
        ASSERT_TRUE(letter.texts);
        EXPECT_EQ(*letter.texts, lines[0].texts);

        ASSERT_TRUE(letter.encounter);
        const EncounterPhoto& photo = *letter.encounter;
        EXPECT_EQ(photo.cityId, row.city);
        EXPECT_EQ(photo.partner, (EncounterAppearance{row.partner, "juvenile"}));
        // The user's side is the catalog's default pet as a "teen", a different stage from the
        // partner's "juvenile".
        EXPECT_EQ(photo.own, (EncounterAppearance{catalog.pets().defaultID()->rawValue, "teen"}))
            << "the user's own pet";
        EXPECT_EQ(photo.localDate, today());
        // The index must be present and zero. Courier postcards leave it empty, so an absent index
        // would fail here.
        EXPECT_EQ(photo.spotIndex, 0);
        EXPECT_FALSE(photo.courier);

        const City city = catalog.city(row.city);
        // Finds the first fact of type "landmark" in content order, so a city with several
        // landmarks must show the first one.
        const auto landmark = std::ranges::find(city.facts, "landmark", &City::Fact::type);
        ASSERT_NE(landmark, city.facts.end());
        ASSERT_TRUE(photo.scene);
        EXPECT_EQ(photo.scene->id, std::string(row.city) + "-landmark");
        EXPECT_EQ(photo.scene->kind, EncounterSceneSnapshot::Kind::landmark);
        EXPECT_EQ(photo.scene->names, landmark->names);
        EXPECT_EQ(photo.scene->lines, (std::vector<LocalizedText>{lines[0].texts, lines[2].texts}));
        // The scene has no image, so its rows must equal the fallback stage drawn for the same
        // city.
        EXPECT_EQ(photo.scene->rows, EncounterFallbackStage::rows(city, false));
        EXPECT_FALSE(photo.scene->image);
        EXPECT_TRUE(EncounterSceneSnapshot::isValid(photo.scene->id, photo.scene->names, photo.scene->lines,
                                                    photo.scene->rows));
    }
    // The same inputs, the same letter.
    EXPECT_EQ(encounterExample(catalog, fixedNow(), false, "prague").letter,
              encounterExample(catalog, fixedNow(), false, "prague").letter);
}

// Every row must give no letter and the exact text of what was lacking, so a change of wording in
// the builder has to be repeated here.
TEST(EncounterLetters, AnEncounterPostcardWithoutALandmarkOrThreeLinesNamesWhatIsMissing) {
    const CityCatalog noLandmark = shippedWith([](CityContent& cities, CityCatalog::Modules&) {
        std::erase_if(cityIn(cities, "prague").facts,
                      [](const City::Fact& fact) { return fact.type == "landmark"; });
    });
    // Cutting the list to two entries removes index 2, the line that the scene takes as its second
    // text.
    const CityCatalog twoLines = shippedWith(
        [](CityContent&, CityCatalog::Modules& modules) { modules.encounterPostcards.lines.resize(2); });
    const CityCatalog noPets =
        shippedWith([](CityContent&, CityCatalog::Modules& modules) { modules.pets = PetCatalog(); });
    struct Case {
        const CityCatalog* catalog;
        const char* city;
        const char* missing;
    };
    // An unknown city and a known city without landmarks get the same wording, with the requested
    // id filled in. The row without pets expects a whole sentence about starting a journey instead
    // of a short noun phrase.
    for (const Case& row :
         {Case{&noLandmark, "prague", "a \"landmark\" fact of the city \"prague\""},
          Case{&shippedCatalog(), "atlantis", "a \"landmark\" fact of the city \"atlantis\""},
          Case{&twoLines, "prague", "three encounter postcard lines"},
          Case{&noPets, "prague", "A new journey needs a pet: none was given and the catalog holds none"}}) {
        const BuiltLetter built = encounterExample(*row.catalog, fixedNow(), false, row.city);
        EXPECT_FALSE(built.letter) << row.missing;
        EXPECT_EQ(built.missing, row.missing);
    }
    // Another city of the edited content keeps its landmark.
    EXPECT_TRUE(encounterExample(noLandmark, fixedNow(), false, "quanzhou").letter);
}

// The table fixes the order of the four postcards, and the loop compares each with its row. The
// last step then compares the whole letter with the plain encounter postcard, so a field that
// should not vary cannot drift unnoticed.
TEST(EncounterLetters, FourCourierPostcardsInTheirOrderWithTheirPetsTiersAndSlots) {
    const CityCatalog& catalog = shippedCatalog();
    const BuiltLetters built = courierExamples(catalog, fixedNow());
    ASSERT_EQ(built.letters.size(), 4u) << built.missing;
    EXPECT_EQ(built.missing, "");
    const auto& courierLines = catalog.encounterPostcards().courierLines;
    ASSERT_TRUE(courierLines);
    // The encounter postcard with a known partner is the yardstick for all fields that a courier
    // postcard does not set for itself.
    const std::optional<Letter> base = encounterExample(catalog, fixedNow(), false, "quanzhou").letter;
    ASSERT_TRUE(base);
    const std::set<std::string> palette = catalog.pets().palette().spriteSymbols();

    using Tier = CourierSnapshot::Tier;
    struct Row {
        std::int64_t id;
        const char* city;
        const char* pet;  // nullptr: the second friend by id
        Tier tier;
        const char* tierText;
        const char* set;  // "" for none
        std::int64_t number;
    };
    // Index 1 is the second friend in id order. The temporary vector holds pointers, so the
    // reference is to the friend's entry itself and outlives the vector.
    const FriendContent::Entry& courierFriend = *friendsByID(catalog.friends())[1];
    // The tier text serves twice, as the stage in the photo's partner and as the middle of the
    // courier id. The second row, for example, expects "fixture-epic-letter" with the stage
    // "epic".
    const std::array<Row, 4> rows{{
        {largest - 1, "quanzhou", "pigeon", Tier::common, "common", "", 0},
        {largest - 2, "tokyo", "letter", Tier::epic, "epic", "fixture-epic", 2},
        {largest - 3, "london", "snail", Tier::epic, "epic", "fixture-epic", 7},
        {largest - 4, "quanzhou", nullptr, Tier::rare, "rare", "fixture-rare", 1},
    }};
    const std::string own = catalog.pets().defaultID()->rawValue;
    std::set<std::string> ids;
    std::set<std::string> names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // A row without a pet takes the friend's id as its last part, so the fourth courier is
        // "fixture-rare-" followed by that id.
        const std::string courierID =
            std::string("fixture-") + row.tierText + "-" + (row.pet ? row.pet : courierFriend.id.c_str());
        SCOPED_TRACE(courierID);
        const Letter& letter = built.letters[i];
        EXPECT_EQ(letter.id, row.id);
        EXPECT_EQ(letter.cityId, row.city);
        ASSERT_TRUE(letter.texts);
        // Postcard i takes courier line i, which is why four postcards need four lines.
        EXPECT_EQ(*letter.texts, (*courierLines)[i].texts);

        ASSERT_TRUE(letter.encounter);
        const EncounterPhoto& photo = *letter.encounter;
        EXPECT_EQ(photo.cityId, row.city);
        EXPECT_EQ(photo.partner, (EncounterAppearance{courierID, row.tierText}));
        EXPECT_EQ(photo.own, (EncounterAppearance{own, "teen"}));
        EXPECT_EQ(photo.localDate, today());
        // A courier postcard has neither spot nor scene. The courier snapshot takes their place in
        // the photo.
        EXPECT_FALSE(photo.spotIndex);
        EXPECT_FALSE(photo.scene);
        ASSERT_TRUE(photo.courier);
        const CourierSnapshot& courier = *photo.courier;
        EXPECT_EQ(courier.id, courierID);
        EXPECT_EQ(courier.tier, row.tier);
        // Pets and friends fill the same snapshot from different sources. A pet gives its first
        // quirk as the intro and its juvenile sprite; a friend gives the first note and must have
        // a sprite of size 20 by 20.
        if (row.pet != nullptr) {
            const PetDefinition* pet = catalog.pets().find(PetID{row.pet});
            ASSERT_NE(pet, nullptr);
            EXPECT_NE(row.pet, own) << "no courier is the user's own kind of pet";
            EXPECT_EQ(courier.names, pet->names);
            EXPECT_EQ(courier.intro, pet->quirks.front());
            EXPECT_EQ(courier.sprite, pet->juvenile);
        } else {
            EXPECT_EQ(courier.names, courierFriend.name);
            EXPECT_EQ(courier.intro, courierFriend.notes.front());
            EXPECT_EQ(courier.sprite.size, (std::vector<std::int64_t>{20, 20}));
        }
        // Met once each, and none named as the user's pet is.
        EXPECT_TRUE(ids.insert(courier.id).second);
        // insert reports false for a value already in the set, so two couriers with one English
        // name fail even when their ids differ.
        EXPECT_TRUE(names.insert(courier.names.at("en")).second);
        EXPECT_NE(courier.names, catalog.pets().find(PetID{own})->names);
        EXPECT_FALSE(courier.route);
        // An empty string in the row means that no set is expected, and the row's number 0 is then
        // not compared.
        EXPECT_EQ(courier.set.has_value(), *row.set != '\0');
        if (courier.set) {
            EXPECT_EQ(courier.set->id, row.set);
            EXPECT_EQ(courier.set->number, row.number);
            // Both sets have 12 places, and the numbers 2, 7 and 1 in the table fall inside that
            // range.
            EXPECT_EQ(courier.set->size, 12);
        }
        // A courier the collection would keep, had the hub sent it.
        EXPECT_TRUE(courier.isValid(palette));

        // Everything else is the encounter postcard's.
        Letter rest = letter;
        // Overwrites the four fields that may differ and compares the rest in one go, so kind,
        // date, delivery moment and the like must equal the encounter postcard's.
        rest.id = base->id;
        rest.cityId = base->cityId;
        rest.texts = base->texts;
        rest.encounter = base->encounter;
        EXPECT_EQ(rest, *base);
    }
    EXPECT_EQ(courierExamples(catalog, fixedNow()).letters, built.letters);
}

// Each set is named after the first mail route or its first chapter and has a line of its own, which
// is no friend's biography; the friend who carries mail for the rare set is the second by id, whatever
// order the content lists the friends in.
TEST(EncounterLetters, TheCourierSetsTakeTheirNamesFromTheFirstRouteAndLinesOfTheirOwn) {
    const CityCatalog& shipped = shippedCatalog();
    const MailRouteContent::Route& route = shipped.mailRoutes().routes.front();
    const std::vector<const FriendContent::Entry*> friends = friendsByID(shipped.friends());
    // friends[1] is read further down, so a shorter list has to stop the test here.
    ASSERT_GE(friends.size(), 2u);
    // The content lists its friends in another order than their ids.
    ASSERT_NE(shipped.friends().friends.front().id, friends.front()->id);
    // Reversing the list changes the content order but not the ids, so both catalogs must pick the
    // same friend.
    const CityCatalog reversed = shippedWith(
        [](CityContent&, CityCatalog::Modules& modules) { std::ranges::reverse(modules.friends.friends); });
    // Builds the expected theme from the app's text table in both languages, so the comparison
    // covers the language keys as well as the words.
    const auto tableText = [](std::string_view key) {
        return LocalizedText{{"en", L10n(Language::en)(key)}, {"zh-Hans", L10n(Language::zhHans)(key)}};
    };
    for (const CityCatalog* catalog : {&shipped, &reversed}) {
        const BuiltLetters built = courierExamples(*catalog, fixedNow());
        ASSERT_EQ(built.letters.size(), 4u) << built.missing;
        // Postcards 1 and 2 belong to the same epic set and must agree on its name and theme.
        for (std::size_t i : {1u, 2u}) {
            const auto& set = built.letters[i].encounter->courier->set;
            ASSERT_TRUE(set);
            EXPECT_EQ(set->names, route.title);
            EXPECT_EQ(set->theme, tableText("couriers.fixtureEpicTheme"));
        }
        const auto& rare = built.letters[3].encounter->courier->set;
        ASSERT_TRUE(rare);
        EXPECT_EQ(rare->names, route.chapters.front().title);
        EXPECT_EQ(rare->theme, tableText("couriers.fixtureRareTheme"));
        // `friends` was sorted from the shipped catalog, so on the second pass this shows that the
        // reversed content still yields the same courier.
        EXPECT_EQ(built.letters[3].encounter->courier->id, "fixture-rare-" + friends[1]->id);
        // One postcard from each set is enough here, because postcard 2 was shown above to have
        // the theme of postcard 1.
        for (const FriendContent::Entry* entry : friends)
            for (const std::size_t i : {1u, 3u})
                EXPECT_NE(built.letters[i].encounter->courier->set->theme, entry->intro);
    }
}

// The entries are b0, a1, b2 and a3, the digit being the position at which each was added. Sorting
// by id alone must keep 1 before 3 and 0 before 2, which a sort that is not stable could break.
TEST(EncounterLetters, FriendsByIDKeepsTheContentOrderOfEqualIDs) {
    FriendContent content;
    for (const char* id : {"b", "a", "b", "a"}) {
        FriendContent::Entry& entry = content.friends.emplace_back();
        entry.id = id;
        // The new entry is already counted in size(), so subtracting one gives its index, starting
        // at 0.
        entry.intro = LocalizedText{{"en", std::to_string(content.friends.size() - 1)}};
    }
    std::vector<std::string> order;
    for (const FriendContent::Entry* entry : friendsByID(content))
        order.push_back(entry->id + entry->intro.at("en"));
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "a3", "b0", "b2"}));
}

// Courier lines that are absent altogether are allowed and give four letters without texts. A list
// that is present but too short is an error, as the test after this one shows.
TEST(EncounterLetters, WithoutCourierLinesTheCourierPostcardsSayNothing) {
    const CityCatalog catalog = shippedWith(
        [](CityContent&, CityCatalog::Modules& modules) { modules.encounterPostcards.courierLines.reset(); });
    const BuiltLetters built = courierExamples(catalog, fixedNow());
    ASSERT_EQ(built.letters.size(), 4u) << built.missing;
    for (const Letter& letter : built.letters)
        EXPECT_FALSE(letter.texts) << letter.id;
}

// Each case takes away one thing that courierExamples needs and expects its name in return.
TEST(EncounterLetters, CourierPostcardsWithoutTheirContentNameWhatIsMissing) {
    using Modules = CityCatalog::Modules;
    TemporaryFolder noSnailFolder;
    TemporaryFolder quietSnailFolder;
    // Assigning nullptr turns the JSON into null, which makes the helper delete the snail's file.
    // The quiet snail keeps its file but has an empty list of quirks, so the two cases reach
    // different messages.
    const PetCatalog noSnail = shippedPetsWith(noSnailFolder, "snail", [](Json& json) { json = nullptr; });
    const PetCatalog quietSnail =
        shippedPetsWith(quietSnailFolder, "snail", [](Json& json) { json["quirks"] = Json::array(); });
    // Shows that the reduced catalog still loaded its other pets, so a failure can be put down to
    // the snail alone.
    ASSERT_NE(noSnail.find(PetID{"letter"}), nullptr);
    struct Case {
        const char* missing;
        Edit edit;
    };
    // The two pet edits capture the catalogs above by reference and run later in the loop, so
    // those catalogs must stay alive until the loop ends.
    const std::vector<Case> cases{
        {"a mail route", [](CityContent&, Modules& m) { m.mailRoutes.routes.clear(); }},
        {"a chapter of the first mail route",
         [](CityContent&, Modules& m) { m.mailRoutes.routes.front().chapters.clear(); }},
        {"two friends", [](CityContent&, Modules& m) { m.friends.friends.resize(1); }},
        {"the pet \"snail\"", [&](CityContent&, Modules& m) { m.pets = noSnail; }},
        {"a quirk of the pet \"snail\"", [&](CityContent&, Modules& m) { m.pets = quietSnail; }},
        {"4 courier postcard lines",
         [](CityContent&, Modules& m) { m.encounterPostcards.courierLines->resize(3); }},
        {"a \"landmark\" fact of the city \"quanzhou\"",
         [](CityContent& cities, Modules&) { cityIn(cities, "quanzhou").facts.clear(); }},
    };
    for (const Case& row : cases) {
        const BuiltLetters built = courierExamples(shippedWith(row.edit), fixedNow());
        // The result is all or nothing: the snail carries only the third postcard, yet without it
        // the other three are not returned either.
        EXPECT_TRUE(built.letters.empty()) << row.missing;
        EXPECT_EQ(built.missing, row.missing);
    }
}

}  // namespace
}  // namespace roam::app
