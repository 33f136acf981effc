#include <gtest/gtest.h>

// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include <set>
#include <string>

#include "RoamCore/Records/Pets/StageRules.hpp"
#include "TallyRoam/Snapshot/Fixtures/GalleryJourneys.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// Each journey comes with a pet of the catalog's kinds that is as old as its journey, letters and all,
// and the collection pages add their finds to that pet's record without counting one twice.
TEST(GalleryJourneys, EachJourneysPetIsACatalogKindAsOldAsItsJourneyWithEveryFindOnce) {
    const CityCatalog& catalog = shippedCatalog();
    for (std::string_view name : {"fresh", "road", "home"}) {
        SCOPED_TRACE(std::string(name));
        const std::optional<Snapshots::FixturePair> fixture = GalleryJourneys::make(name, catalog);
        ASSERT_TRUE(fixture);
        const JourneyState& journey = fixture->journey;
        ASSERT_NE(catalog.pets().find(journey.pet), nullptr) << journey.pet.rawValue;
        EXPECT_EQ(fixture->care.species, journey.pet);
        for (const Letter& letter : journey.letters)
            EXPECT_EQ(letter.pet, journey.pet) << letter.id;
        EXPECT_FALSE(journey.letters.empty());
        EXPECT_NE(StageRules::current(static_cast<std::int64_t>(fixture->care.companionDays.size())),
                  Stage::egg)
            << "a pet that writes has hatched";

        const CareState care = GalleryJourneys::collected(fixture->care, journey, catalog);
        std::set<std::string> souvenirs;
        for (const CareState::Souvenir& souvenir : care.souvenirs)
            EXPECT_TRUE(souvenirs.insert(souvenir.id).second) << souvenir.id;
        std::set<std::string> menus;
        for (const CareState::Menu& menu : care.menus)
            EXPECT_TRUE(menus.insert(menu.id).second) << menu.id;
        std::set<std::string> owned(care.bag.owned.begin(), care.bag.owned.end());
        EXPECT_EQ(owned.size(), care.bag.owned.size());
        // Collected twice, the record gains nothing more.
        EXPECT_EQ(GalleryJourneys::collected(care, journey, catalog).souvenirs, care.souvenirs);
    }
}

}  // namespace
}  // namespace roam::app
