/*
 * Checks when a souvenir gets the message that the shelf is full: with four of five shelved, the
 * fifth gets it and a shelved one does not.
 */
#include <gtest/gtest.h>

#include <string>

#include "RoamCore/Aggregates/Care/CareState.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Collection/SouvenirsCollectionView.hpp"

namespace roam::app {
namespace {

const L10n en(Language::en);

TEST(SouvenirsCollectionView, ASouvenirAlreadyShelvedNeverHearsTheShelfIsFull) {
    CareState care;
    for (int i = 0; i < 5; ++i) {
        CareState::Souvenir souvenir;
        souvenir.id = "s" + std::to_string(i);
        souvenir.shelved = i < 4;
        care.souvenirs.push_back(souvenir);
    }
    EXPECT_FALSE(shelfFullMessage(care.souvenirs[0], care, en));
    EXPECT_EQ(shelfFullMessage(care.souvenirs[4], care, en), en("collection.shelfFull"));
    // With three shelved there is room again, so the fifth gets no message.
    care.souvenirs[3].shelved = false;
    EXPECT_FALSE(shelfFullMessage(care.souvenirs[4], care, en));
}

}  // namespace
}  // namespace roam::app
