/*
 * Checks the helpers that reshape example journeys, care states and wardrobes for the snapshots.
 * The tests build an example at the fixed time, apply one helper, and compare the result with
 * literal numbers or with values worked out again from the shipped catalog. The edits change the
 * object they are given, so a test that needs the earlier state copies it first or builds the
 * example again. The shipped catalog is shared and only read; everything that is edited is local
 * to its test.
 */
#include <gtest/gtest.h>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "RoamCore/Rules/Rides/TripRoute.hpp"
#include "RoamCore/Rules/Usage/JourneyUsageEvents.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Snapshot/Fixtures/FixtureStates.hpp"
#include "TallyRoam/Snapshot/Fixtures/PetFixtures.hpp"

#include <QString>

namespace roam::app {
namespace {

using namespace Snapshots;
using namespace testsupport;
using Phase = JourneyState::Phase;

// UCS-4 holds one element per code point, so a Chinese character counts as one where UTF-8 would
// use three bytes. Code points outside the 16-bit range also count once rather than as a surrogate
// pair.
std::size_t characters(const std::string& text) {
    return static_cast<std::size_t>(QString::fromStdString(text).toUcs4().size());
}

// Twelve km cost 12'000'000 on the way out and 1'200'000 on the way home. A leg shorter than that
// is stretched to it with no fuel burnt; a longer one keeps its cost and the fuel makes up the
// difference. Staying at 20'000'000 therefore gives 8'000'000 of fuel, and returning at 80'000'000
// gives 78'800'000. The long destination works the same way with 500 km, but its fuel goes back to
// zero.
TEST(PetFixtures, TheNearArrivalLeavesTwelveKmAndTheLongDestinationFiveHundred) {
    struct Case {
        Phase phase;
        std::int64_t legCost;
        std::int64_t nearCost, nearFuel;  // after the near-arrival edit
        std::int64_t longCost;            // after the long-destination edit
    };
    // The way home is priced at a tenth of the way out; a leg already longer keeps its length.
    for (const Case& c : {Case{Phase::returning, 500'000, 1'200'000, 0, 50'000'000},
                          Case{Phase::returning, 80'000'000, 80'000'000, 78'800'000, 80'000'000},
                          Case{Phase::home, 1'000'000, 12'000'000, 0, 500'000'000},
                          Case{Phase::pending, 2'000'000, 12'000'000, 0, 500'000'000},
                          Case{Phase::outbound, 900'000'000, 900'000'000, 888'000'000, 900'000'000},
                          Case{Phase::staying, 20'000'000, 20'000'000, 8'000'000, 500'000'000}}) {
        SCOPED_TRACE(std::string(enumText(c.phase)) + " " + std::to_string(c.legCost));
        JourneyState journey = homeExamples(shippedCatalog(), fixedNow(), "Tripp").journey;
        // With no letters the check below that they are all read would pass without testing
        // anything.
        ASSERT_FALSE(journey.letters.empty());
        journey.phase = c.phase;
        journey.legCost = c.legCost;
        // An odd starting value that no case expects, so an edit that forgets to set the fuel is
        // noticed.
        journey.legFuel = 7;
        // Each edit gets its own copy, so the long destination starts from the case's leg and not
        // from the near arrival.
        JourneyState near = journey;
        nearArrivalEdit(near);
        EXPECT_EQ(near.legCost, c.nearCost);
        EXPECT_EQ(near.legFuel, c.nearFuel);
        EXPECT_DOUBLE_EQ(near.remainingKm(), 12);
        for (const Letter& letter : near.letters)
            EXPECT_TRUE(letter.read) << letter.id;

        JourneyState far = journey;
        longDestinationEdit(far, "hangzhou");
        EXPECT_EQ(far.targetCityId, "hangzhou");
        EXPECT_EQ(far.legCost, c.longCost);
        EXPECT_EQ(far.legFuel, 0);
    }
}

TEST(PetFixtures, TheLongDestinationIsTheFirstActiveCityWithTheLongestNameInTheLanguage) {
    const CityCatalog& catalog = shippedCatalog();
    for (const Language language : {Language::zhHans, Language::en}) {
        SCOPED_TRACE(std::string(rawValue(language)));
        // The helper's answer is compared with a plain scan of the active cities below, done
        // separately for each language because the longest name may belong to a different city.
        const std::optional<std::string> picked = longestNamedCity(catalog, language);
        ASSERT_TRUE(picked);
        const L10n l10n(language);
        std::size_t most = 0;
        std::optional<std::string> first;
        for (const City& city : catalog.active()) {
            const std::size_t length = characters(l10n.cityName(city));
            // Strictly greater, so of several names with equal length the earliest city in catalog
            // order wins. With >= the last one would be picked.
            if (length > most) {
                most = length;
                first = city.id;
            }
        }
        // Counted in characters, not bytes, so that the Chinese names compare as they read.
        EXPECT_EQ(picked, first);
    }
}

TEST(PetFixtures, TheRidingFixtureSetsOffTowardsTheWishedCityAboardARide) {
    const CityCatalog& catalog = shippedCatalog();
    JourneyState journey = homeExamples(catalog, fixedNow(), "Tripp").journey;
    // A seed chosen here shows that the edit keeps the journey's own seed although it restarts the
    // rest.
    journey.seed = 41;
    ridingEdit(journey, catalog, fixedNow());
    EXPECT_EQ(journey.seed, 41u);
    // The example is built again for comparison because the edit has already changed this journey.
    // This relies on equal arguments giving an equal pet.
    EXPECT_EQ(journey.pet, homeExamples(catalog, fixedNow(), "Tripp").journey.pet);
    EXPECT_EQ(journey.phase, Phase::outbound);
    EXPECT_EQ(journey.targetCityId, "vancouver");
    EXPECT_TRUE(TripRoute::aboardSegment(journey).has_value()) << "the pet should be riding";
    // Nothing of the journey before: a fresh start from Shanghai.
    for (const Letter& letter : journey.letters)
        EXPECT_NE(letter.kind, Letter::Kind::identity);
    // A fresh start may have at most two days; more would mean that the example's earlier days
    // were carried over.
    EXPECT_LE(journey.days.size(), 2u);
}

TEST(PetFixtures, SouvenirsAreToppedUpToEightDistinctOnesKeepingThoseHeld) {
    const ItemLibrary& library = shippedCatalog().items();
    std::vector<std::string> souvenirs;
    for (const Item& item : library.all())
        if (item.kind == "souvenir")
            souvenirs.push_back(item.id);
    // Index 5 is used below, and the top-up needs seven further souvenirs besides that one.
    ASSERT_GE(souvenirs.size(), 10u);

    CareState care = homeExamples(shippedCatalog(), fixedNow(), "Tripp").care;
    // Two copies of one souvenir, told apart by their letters. They count once towards the eight
    // but both must stay: one distinct plus seven new makes eight ids in nine entries.
    care.souvenirs = {{.id = souvenirs[5], .letterId = 3, .boxId = std::nullopt, .shelved = true, .sponsor = std::nullopt},
                      {.id = souvenirs[5], .letterId = 4, .boxId = std::nullopt, .shelved = false, .sponsor = std::nullopt}};
    topUpSouvenirs(care, library);
    ASSERT_EQ(care.souvenirs.size(), 9u);  // the two held, seven new
    EXPECT_EQ(care.souvenirs[0].letterId, 3);
    std::set<std::string> ids;
    for (const CareState::Souvenir& souvenir : care.souvenirs)
        ids.insert(souvenir.id);
    EXPECT_EQ(ids.size(), 8u);
    // New ones are taken from the start of the library. The held one is its sixth, so the first
    // added is the library's first.
    EXPECT_EQ(care.souvenirs[2].id, souvenirs[0]);  // in library order, after those held

    // Already eight or more: nothing added.
    const CareState full = care;
    // Nine entries hold eight distinct ids, so a second call must leave the whole care state
    // equal, order included.
    topUpSouvenirs(care, library);
    EXPECT_EQ(care, full);
}

TEST(PetFixtures, TheIdentityMomentCopiesTheFirstLetterAsARecentReadIdentityLetter) {
    const CityCatalog& catalog = shippedCatalog();
    const JourneyState base = homePhaseExample(Phase::home, catalog, fixedNow(), "Tripp").journey;
    ASSERT_FALSE(base.letters.empty());
    // Run once without an earlier identity and once with one, since the settlement has to pass on
    // either unchanged.
    for (const std::optional<std::string>& previous : {std::optional<std::string>(), std::optional<std::string>("sketcher")}) {
        const std::optional<JourneyState> moment = identityMomentJourney(base, catalog, fixedNow(), previous);
        ASSERT_TRUE(moment);
        ASSERT_EQ(moment->letters.size(), base.letters.size() + 1);
        const Letter& letter = moment->letters.back();
        // The new letter takes the id that the base journey would hand out next, so it can't clash
        // with the copied letter.
        EXPECT_EQ(letter.id, base.nextLetterID());
        EXPECT_EQ(letter.kind, Letter::Kind::identity);
        EXPECT_TRUE(letter.read);
        EXPECT_EQ(letter.deliverAt, fixedNow());
        // The date stays that of the copied letter while the delivery time becomes now, which is
        // what makes the letter recent.
        EXPECT_EQ(letter.date, base.letters.front().date);
        ASSERT_TRUE(letter.identitySettlement);
        EXPECT_EQ(letter.identitySettlement->stage, Stage::traveler);
        EXPECT_EQ(letter.identitySettlement->identity, TravellerIdentity::liaison);
        EXPECT_EQ(letter.identitySettlement->previousIdentity, previous);
        EXPECT_FALSE(letter.identitySettlement->names.empty());
    }
    JourneyState empty = base;
    // Without a first letter there is nothing to copy, and the helper returns no journey instead
    // of an empty one.
    empty.letters.clear();
    EXPECT_FALSE(identityMomentJourney(empty, catalog, fixedNow(), std::nullopt));
}

TEST(PetFixtures, TheTeaDayServesTeaAndTheWorkStretchEarnsAGift) {
    JourneyState journey = homeExamples(shippedCatalog(), fixedNow(), "Tripp").journey;
    // Shows that the example serves no tea by itself, so the later true can only come from the
    // edit.
    EXPECT_FALSE(servesTeaSoFar(journey, fixedNow(), Calendar::current()));
    teaEdit(journey, fixedNow());
    EXPECT_TRUE(servesTeaSoFar(journey, fixedNow(), Calendar::current()));

    EXPECT_TRUE(workBreakAfterStretch(fixedNow(), journey.seed).gift().has_value());
    // These are numbered placeholders counted from zero, not calendar days, so three days end at
    // snapshot-2.
    EXPECT_EQ(fixtureDays(3), (std::vector<std::string>{"snapshot-0", "snapshot-1", "snapshot-2"}));
}

TEST(PetFixtures, TheWardrobesWearWhatTheSurfacesShow) {
    // With true both trial pieces are owned and worn; with false only the scarf is worn.
    const WardrobeState trial = trialWardrobe(true);
    EXPECT_EQ(trial.owned, (std::set<std::string>{"trial-hat", "trial-scarf"}));
    EXPECT_EQ(trial.wearing(), (std::map<WardrobeSlot, std::string>{{WardrobeSlot::head, "trial-hat"},
                                                                   {WardrobeSlot::neck, "trial-scarf"}}));
    EXPECT_EQ(trialWardrobe(false).wearing(),
              (std::map<WardrobeSlot, std::string>{{WardrobeSlot::neck, "trial-scarf"}}));
    const WardrobeState full = fullWardrobe(shippedCatalog().pets());
    // Ownership is a set, so the equal size also shows that no two pieces of the player wardrobe
    // share an id.
    EXPECT_EQ(full.owned.size(), shippedCatalog().pets().playerWardrobe().size());
    EXPECT_TRUE(full.owned.contains("pumpkin-hat"));
    EXPECT_TRUE(full.owned.contains("bandana"));

    // The wardrobe's thirty days together end today.
    const std::vector<std::string> days = daysBackFrom(fixedNow(), 30);
    // The list runs backwards with today at the front. The set below has thirty entries only if no
    // day key is repeated.
    ASSERT_EQ(days.size(), 30u);
    EXPECT_EQ(days.front(), DayKey::string(fixedNow(), Calendar::current()));
    EXPECT_EQ(std::set<std::string>(days.begin(), days.end()).size(), 30u);
}

}  // namespace
}  // namespace roam::app
