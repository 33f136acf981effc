#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Rules/Letters/LetterInteractionRules.hpp"
#include "RoamCore/Rules/Letters/MishapRules.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

namespace fs = std::filesystem;

// Ninety daily letters of one journey through the shipped mishaps and torn-map notes, each letter
// asked as the letter pipeline asks: a mishap first, an interaction only without one. Every third
// letter is written on the way, the others on arrival in Lisbon.
std::vector<std::string> enclosures(std::uint32_t seed) {
    const fs::path content = fs::path(TALLYROAM_SOURCE_DIR) / "Resources/Content";
    const std::optional<MishapContent> mishaps = MishapContent::load(content);
    const std::optional<LetterInteractionContent> notes = LetterInteractionContent::load(content);
    City lisbon = City::placeholder("lisbon");
    lisbon.status = "active";
    lisbon.names = {{"en", "Lisbon"}, {"zh-Hans", "里斯本"}};
    CityContent cities;
    cities.cities = {lisbon};
    const CityCatalog catalog = CityCatalog::build(std::move(cities), {});
    const Calendar calendar = Calendar::gregorian("Europe/Lisbon");

    JourneyState journey;
    journey.seed = seed;
    journey.startDate = "2026-01-01";
    std::vector<std::string> told;
    std::string date = journey.startDate;
    for (std::int64_t id = 1; id <= 90; ++id) {
        Letter letter;
        letter.id = id;
        letter.kind = Letter::Kind::daily;
        letter.date = date;
        if (id % 3 == 0) {
            letter.transitTargetId = "lisbon";
            letter.terrain = TransitTerrain::sea;
        } else {
            letter.arrivals = {"lisbon"};
        }
        letter.mishap = MishapRules::choose(letter, journey, mishaps, calendar);
        if (!letter.mishap)
            letter.interaction = LetterInteractionRules::choose(letter, journey, notes, catalog, calendar);
        if (letter.mishap)
            told.push_back(date + " mishap " + letter.mishap->id);
        if (letter.interaction)
            told.push_back(
                date + " " + std::string(enumText(letter.interaction->kind)) + " " +
                letter.interaction->noteId.value_or("") +
                std::string(letter.interaction->scene ? enumText(*letter.interaction->scene) : ""));
        journey.letters.push_back(std::move(letter));
        date = *DayKey::next(date, calendar);
    }
    return told;
}

TEST(EnclosureSequence, TheSameSeedGivesTheSameEnclosuresAndTheirSpacingHolds) {
    const std::vector<std::string> first = enclosures(7);
    EXPECT_EQ(first, enclosures(7));
    EXPECT_NE(first, enclosures(8));

    // Mishaps: none before 8 January, at least two weeks apart, no repeat while fresh ones remain.
    std::vector<std::string> mishapDays;
    std::set<std::string> mishapIds;
    std::size_t interactions = 0;
    for (const std::string& line : first) {
        const std::string day = line.substr(0, 10);
        if (line.find(" mishap ") != std::string::npos) {
            EXPECT_GE(day, "2026-01-08") << line;
            EXPECT_TRUE(mishapIds.insert(line.substr(18)).second) << line;
            mishapDays.push_back(day);
        } else {
            EXPECT_GE(day, "2026-01-04") << line;
            ++interactions;
        }
    }
    EXPECT_GE(mishapDays.size(), 2u);
    const Calendar calendar = Calendar::gregorian("Europe/Lisbon");
    for (std::size_t i = 1; i < mishapDays.size(); ++i)
        EXPECT_GE(*DayKey::ordinal(mishapDays[i], calendar) - *DayKey::ordinal(mishapDays[i - 1], calendar),
                  14);
    // About half of the eligible letters get an enclosure, at most one every three days.
    EXPECT_GE(interactions, 10u);
    EXPECT_LE(interactions, 30u);
}

}  // namespace
}  // namespace roam
