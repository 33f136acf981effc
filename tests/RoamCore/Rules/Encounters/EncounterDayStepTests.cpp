// A meeting from the hub's answer to its postcard, photo and later echo, through the day step. The hub
// is stood in for by fixture snapshots.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "RoamCore/Records/Encounters/EncounterFallbackStage.hpp"
#include "RoamCore/Records/Encounters/EncounterScenePack.hpp"
#include "RoamCore/Records/Pets/PetPalette.hpp"
#include "RoamCore/Rules/Encounters/CourierCollection.hpp"
#include "RoamCore/Rules/Encounters/EncounterEchoes.hpp"
#include "RoamCore/Rules/Encounters/EncounterSettlement.hpp"
#include "tests/RoamCore/Engines/Journey/DayStepFixture.hpp"
#include "tests/RoamCore/JsonFixture.hpp"

namespace roam {
namespace {

using test::at;
using test::usage;

// Swaps a single module of the fixture catalog: the postcard lines come from the bundled content,
// while the cities and the other modules stay those of equatorCatalog(). A later check on the
// story version reads this same content.
CityCatalog encounterWorld() {
    const CityCatalog base = test::equatorCatalog();
    CityCatalog::Modules modules = base.storage().modules;
    modules.encounterPostcards = EncounterPostcardContent::load(test::bundledContent());
    CityContent cities;
    cities.cities = base.all();
    return CityCatalog::build(std::move(cities), std::move(modules));
}

// What the hub client keeps of a stay's courier: one that decodes and is valid, else nothing.
std::optional<CourierSnapshot> courierFromHub(std::string_view fixture) {
    const std::set<std::string> palette = PetPalette::read(test::bundledContent()).spriteSymbols();
    try {
        CourierSnapshot courier = decodeJsonText<CourierSnapshot>(
            test::readFixture("tests/RoamCore/Records/Encounters/fixtures/" + std::string(fixture)));
        // A courier is lost in two ways that look alike to the caller: its JSON throws while
        // decoding, or it decodes but fails here. Route tier is refused even when the courier is
        // otherwise valid.
        if (courier.tier != CourierSnapshot::Tier::route && courier.isValid(palette))
            return courier;
    } catch (const DecodingError&) {
    }
    return std::nullopt;
}

// Goes through the pack decoder, so the test gets the snapshot decoding yields, not one filled in
// by hand. The image is described by hash and size alone, with no rows. The pack lists one spot
// but index 3 is asked for, and the test expects harbour-steps back, so an index past the end of
// the list must still resolve.
EncounterSceneSnapshot sceneSpot(const CityCatalog& catalog) {
    Json spot{
        {"id", "harbour-steps"},
        {"kind", "popular"},
        {"names", {{"zh-Hans", "港口台阶"}, {"en", "Harbour steps"}}},
        {"lines",
         Json::array({Json{{"zh-Hans", "我们在台阶上看船。"}, {"en", "We watched boats from the steps."}}})},
        {"image", {{"sha256", std::string(64, 'c')}, {"width", 240}, {"height", 136}, {"bytes", 4096}}}};
    const Json pack{
        {"schemaVersion", 2}, {"cityId", "near"}, {"size", {240, 136}}, {"spots", Json::array({spot})}};
    return EncounterScenePack::decode(dumpJson(pack), catalog.find("near")).spot(3);
}

TEST(EncounterDayStep, AMeetingBecomesAPostcardWithItsPhotoAndIsRecalledOnTheNextVisit) {
    const CityCatalog catalog = encounterWorld();
    JourneyState journey = test::homeJourney(catalog, "near", "2025-03-05");
    test::SyncCall sync{catalog, {}};
    sync(journey, usage("2025-03-05", 10'000'000), at(2025, 3, 5, 23, 50));

    // The stay's answers arrive on the 6th: a courier, two hostile couriers and a pet at a scene spot.
    const EncounterAppearance own{journey.pet.rawValue,
                                  std::string(EncounterAppearance::formName(Stage::juvenile))};
    // Only the gull is meant to get through. Together with the pet recorded below it makes the two
    // photos counted later; a hostile courier slipping past would raise that count.
    for (const char* fixture :
         {"courier-gull.json", "courier-hostile-bidi.json", "courier-hostile-palette.json"}) {
        if (std::optional<CourierSnapshot> courier = courierFromHub(fixture)) {
            EncounterPhoto photo =
                EncounterPhoto::courierMeeting("near", std::move(*courier), "2025-03-06", own);
            // The slot is read before the photo is moved away, so this check has to stay ahead of
            // the recording.
            if (!hasEncounter(journey, photo.slot()))
                recordEncounter(journey, std::move(photo));
        }
    }
    const EncounterSceneSnapshot spot = sceneSpot(catalog);
    EXPECT_EQ(spot.rows, EncounterFallbackStage::rows(*catalog.find("near"), false))
        << "the pack left its rows out";
    const EncounterAppearance partner{"shiba", "teen"};
    ASSERT_TRUE(partner.isAcceptable());
    recordEncounter(journey, EncounterPhoto::meeting("near", partner, "2025-03-06", own, 3, spot));
    ASSERT_TRUE(journey.encounterPhotos);
    ASSERT_EQ(journey.encounterPhotos->size(), 2u) << "the hostile couriers are dropped, never shown";
    // The courier was met in the same city but adds no spot, so the pet's spot 3 stands alone.
    EXPECT_EQ(visitedEncounterSpots(journey, "near"), (std::set<std::int64_t>{3}));

    // Nothing was synced between the 5th and the 9th, so this one call has to settle the 6th as
    // well. The postcards must carry the day of the meeting, not the day of the call, and be due
    // at 09:00 on the 7th.
    sync(journey, usage("2025-03-09", 0), at(2025, 3, 9, 8, 0), {usage("2025-03-05", 10'000'000)});

    std::vector<const Letter*> postcards;
    for (const Letter& letter : journey.letters)
        if (letter.encounter)
            postcards.push_back(&letter);
    ASSERT_EQ(postcards.size(), 2u);
    // The pet's card comes first although the courier was recorded first, so letter order does not
    // follow recording order.
    const Letter& petCard = *postcards[0];
    const Letter& courierCard = *postcards[1];
    EXPECT_EQ(petCard.id, std::numeric_limits<std::int64_t>::max() - 1);
    EXPECT_EQ(courierCard.id, std::numeric_limits<std::int64_t>::max() - 2);
    EXPECT_EQ(petCard.date, "2025-03-06");
    EXPECT_EQ(petCard.deliverAt, at(2025, 3, 7, 9, 0));
    EXPECT_EQ(petCard.storyId, std::optional<std::string>("scene.harbour-steps"));
    EXPECT_EQ(petCard.texts, spot.lines[0]);
    EXPECT_EQ(petCard.encounter->scene, spot);
    ASSERT_TRUE(courierCard.encounter->courier);
    EXPECT_EQ(courierCard.storyId->rfind("courier-", 0), 0u);
    EXPECT_EQ(courierCard.storyVersion, std::optional<std::int64_t>(catalog.encounterPostcards().version));
    // Works out the expected id from ordinary letters alone, starting at -1 so that an empty list
    // would give 0. Were the encounter letters counted, the largest id would be max - 1, the next
    // one max, and the one after that would overflow.
    EXPECT_EQ(journey.nextLetterID(), [&] {
        std::int64_t largest = -1;
        for (const Letter& letter : journey.letters)
            if (!letter.encounter)
                largest = std::max(largest, letter.id);
        return largest + 1;
    }()) << "encounter letters stay out of the running count";

    // The photo survives the save file whole.
    const JourneyState reloaded = decodeJsonText<JourneyState>(encodeJsonText(journey));
    EXPECT_EQ(reloaded.letters, journey.letters);

    const CourierCollection album = CourierCollection::make(journey.letters);
    ASSERT_EQ(album.sets.size(), 1u);
    EXPECT_EQ(album.sets[0].id, "harbour-post");
    // One courier has been met, yet the set shows six slots, so the album lays a set out in full
    // and the gull keeps its own position in it.
    EXPECT_EQ(album.sets[0].slots.size(), 6u);
    EXPECT_EQ(album.sets[0].slots[1].id(), "gull-post");

    // The next trip goes back to the city of the meeting; its daily letter recalls it.
    ASSERT_EQ(journey.phase, JourneyState::Phase::home);
    journey.setTarget("near", journey.homeCoordinate, 300, catalog);
    sync(journey, usage("2025-03-10", 10'000'000), at(2025, 3, 10, 23, 50));
    sync(journey, usage("2025-03-11", 4'000), at(2025, 3, 11, 12, 0), {usage("2025-03-10", 10'000'000)});
    sync(journey, usage("2025-03-13", 0), at(2025, 3, 13, 8, 0),
         {usage("2025-03-10", 10'000'000), usage("2025-03-11", 4'000)});
    // The loop has no break, so the last matching letter wins. Day keys are zero-padded year
    // first, so comparing them as text orders them by date, and the bound leaves out the letter of
    // the first arrival.
    const Letter* revisit = nullptr;
    for (const Letter& letter : journey.letters)
        if (letter.kind == Letter::Kind::daily && letter.date > "2025-03-06" &&
            std::find(letter.arrivals.begin(), letter.arrivals.end(), "near") != letter.arrivals.end())
            revisit = &letter;
    ASSERT_NE(revisit, nullptr);
    const std::optional<LocalizedText> note = EncounterEchoes::revisitNote(*revisit, journey, catalog);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->size(), 2u);
    // A brace left in the text would mean a placeholder was never filled in.
    EXPECT_EQ(note->at("en").find("{"), std::string::npos);
    EXPECT_NE(note->at("en").find("near"), std::string::npos) << note->at("en");

    // A memory is offered only on some days, so thirty noons in a row are tried and one hit is
    // enough. The first is 8 March, the day after delivery; the check after the loop uses 08:00 on
    // the 7th, an hour before it.
    int memories = 0;
    for (int day = 0; day < 30; ++day)
        memories += EncounterEchoes::memoryTexts(journey, catalog, at(2025, 3, 8, 12).advanced(86400.0 * day),
                                                 test::utc())
                        .has_value();
    EXPECT_GT(memories, 0);
    EXPECT_FALSE(EncounterEchoes::memoryTexts(journey, catalog, at(2025, 3, 7, 8, 0), test::utc()))
        << "nothing is recalled before its postcard arrives";
}

}  // namespace
}  // namespace roam
