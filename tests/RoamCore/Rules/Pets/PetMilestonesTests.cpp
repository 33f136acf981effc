/*
 * Checks which growth stages follow from a number of companion days and how they are recorded as
 * seen, both directly and through the save rules built from the pet catalog. Both tests build
 * their care state with one helper and clear its seen list first, since a baseline is written only
 * where no list exists.
 */
#include <gtest/gtest.h>

#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Rules/Pets/PetMilestones.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

// Day texts count up from 2025-03-10, so 5 days end at 2025-03-14; more than 22 would run past
// 2025-03-31.
CareState careWithDays(std::size_t days) {
    CareState care("Tripp", PetID{"suitcase"}, "2025-03-01", Calendar::current());
    for (std::size_t i = 0; i < days; ++i)
        care.companionDays.push_back("2025-03-" + std::to_string(10 + i));
    return care;
}

TEST(PetMilestones, TheBaselineCountsTheStagesReachedOnlyOnce) {
    CareState fresh = careWithDays(0);
    EXPECT_EQ(PetMilestones::reached(fresh), std::vector<Stage>{});
    CareState juvenile = careWithDays(5);
    EXPECT_EQ(PetMilestones::reached(juvenile), (std::vector<Stage>{Stage::juvenile}));

    juvenile.seenPetStages.reset();
    EXPECT_TRUE(PetMilestones::establishBaseline(juvenile));
    EXPECT_EQ(juvenile.seenPetStages, (std::vector<std::string>{"juvenile"}));
    // An existing list blocks the baseline, even one that lacks the juvenile stage already
    // reached.
    juvenile.seenPetStages = std::vector<std::string>{"egg"};
    EXPECT_FALSE(PetMilestones::establishBaseline(juvenile));
    EXPECT_EQ(juvenile.seenPetStages, (std::vector<std::string>{"egg"}));
}

TEST(SavePetRules, TakeTheSpeciesNamesFromThePetCatalog) {
    const SavePetRules rules = SavePetRules::from(
        PetCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content"));
    // Both members are called below, so an empty one must end the test here.
    ASSERT_TRUE(rules.speciesNames && rules.establishPetBaseline);
    const auto names = rules.speciesNames(PetID{"pigeon"});
    ASSERT_TRUE(names);
    EXPECT_EQ(names->at("zh-Hans"), "咕咕");
    EXPECT_EQ(rules.speciesNames(PetID{"cat"}), std::nullopt);
    CareState care = careWithDays(5);
    care.seenPetStages.reset();
    rules.establishPetBaseline(care);
    EXPECT_EQ(care.seenPetStages, (std::vector<std::string>{"juvenile"}));
}

}  // namespace
}  // namespace roam
