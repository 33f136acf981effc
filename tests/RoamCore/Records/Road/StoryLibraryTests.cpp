/*
 * Covers the story library with its indexes and derived copies, then the rules that read care
 * state: stages by day count, habit bands and the unlocking of revisit stories. Most tests build
 * small libraries from a helper and compare lists of ids. Derived libraries are also compared by
 * address, because their lists refer to stories in storage and must not point into another
 * library's. The last test loads the content in the source tree and checks that its stories cover
 * what cities need.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Pets/StageRules.hpp"
#include "RoamCore/Records/Road/Habit.hpp"
#include "RoamCore/Records/Road/StoryLibrary.hpp"
#include "RoamCore/Rules/Road/RevisitStories.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

// By default a cityless arrival story, so a test spells out just the city or kind it depends on.
Story story(std::string id, std::optional<std::string> city = std::nullopt, std::string kind = "arrival") {
    Story s;
    s.id = std::move(id);
    s.cityId = std::move(city);
    s.kind = std::move(kind);
    s.text = {{"en", "x"}, {"zh-Hans", "x"}};
    return s;
}

// The ids of the library's full list or of one of its indexed lists.
template <class Stories>
std::vector<std::string> ids(const Stories& stories) {
    std::vector<std::string> out;
    // Binding to const Story& lets one loop serve both the plain stories of all() and the
    // reference wrappers of the indexed lists.
    for (const Story& s : stories)
        out.push_back(s.id);
    return out;
}

TEST(StoryLibrary, IndexesByIdCityAndRevisit) {
    // Given out of order, since the library sorts by id. A revisit story is listed under its city
    // and again in the revisit index; the cityless "d" stays with the cityless ones.
    const StoryLibrary library({story("b", "kyoto"), story("a"), story("c", "kyoto", "revisit"),
                                story("d", std::nullopt, "revisit")},
                               {});
    EXPECT_EQ(ids(library.all()), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(ids(library.cityless()), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(ids(library.forCity("kyoto")), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(ids(library.revisitByCity().at("kyoto")), std::vector<std::string>{"c"});
    // A city without stories gives an empty list, not an error.
    EXPECT_TRUE(library.forCity("oslo").empty());
}

TEST(StoryLibrary, RemoteStoriesJoinWithoutReplacingAndLeavePerTrip) {
    const StoryLibrary local({story("a"), story("b")}, {});
    // With no remote stories to drop, the same storage is handed on; equal addresses show that
    // nothing was copied.
    EXPECT_EQ(&local.availableForTrip({}).storage(), &local.storage());

    // The remote "b" has a city and the local one has none, which shows below which of them was
    // kept. The refused one is not counted among the remote ids either.
    const StoryLibrary withRemote = local.addingRemote({story("r1"), story("b", "kyoto"), story("r2")});
    EXPECT_EQ(withRemote.remoteIDs(), (std::set<std::string>{"r1", "r2"}));
    EXPECT_EQ(ids(withRemote.all()), (std::vector<std::string>{"a", "b", "r1", "r2"}));
    EXPECT_FALSE(withRemote.all()[1].cityId);  // the local "b" stays

    const StoryLibrary trip = withRemote.availableForTrip({"r2"});
    EXPECT_EQ(ids(trip.all()), (std::vector<std::string>{"a", "b", "r2"}));
    // A remote story chosen for the trip becomes an ordinary one. Asking again with an empty set
    // therefore keeps "r2" and shares the storage.
    EXPECT_TRUE(trip.remoteIDs().empty());
    EXPECT_EQ(&trip.availableForTrip({}).storage(), &trip.storage());
}

// The city lists refer to the stories of their own library's storage, never to the library a new one
// was made from: a trip's library outlives the catalog's copy it came from.
TEST(StoryLibrary, ListsOfADerivedLibraryOutliveItsSource) {
    // Held in an optional so that the source can be destroyed before the lists are read.
    std::optional<StoryLibrary> source(
        StoryLibrary({story("a", "kyoto"), story("c", "kyoto", "revisit"), story("d")}, {}));
    const StoryLibrary merged = source->addingRemote({story("b", "kyoto"), story("e")});
    const StoryLibrary trip = merged.availableForTrip({"b"});
    // From here on, a list entry still pointing into the source would dangle.
    source.reset();
    for (const StoryLibrary* library : {&merged, &trip}) {
        EXPECT_EQ(ids(library->forCity("kyoto")), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(ids(library->revisitByCity().at("kyoto")), std::vector<std::string>{"c"});
        // Index 1 is "b" in both the Kyoto list and the full list. Comparing addresses proves they
        // are one object, which equal ids would not.
        EXPECT_EQ(&library->forCity("kyoto")[1].get(), &library->all()[1]);
    }
    EXPECT_EQ(ids(merged.cityless()), (std::vector<std::string>{"d", "e"}));
    // "e" was not named for the trip, so it is gone here while merged still has it.
    EXPECT_EQ(ids(trip.cityless()), std::vector<std::string>{"d"});
}

TEST(StageRules, StagesAndTheDaysToTheNext) {
    struct Case {
        std::int64_t days;
        Stage stage;
        std::optional<Stage> next;
        std::optional<std::int64_t> toGo;
    };
    // Cases sit on both sides of a boundary: 19 days is still juvenile with 20 - 19 = 1 to go, and
    // 20 is teen with 60 - 20 = 40. Negative days count as egg without being clamped, so -3 leaves
    // 1 - (-3) = 4. At legend, from day 340, both optionals are empty.
    constexpr std::array cases{
        Case{0, Stage::egg, Stage::hatchling, 1},
        Case{1, Stage::hatchling, Stage::juvenile, 4},
        Case{4, Stage::hatchling, Stage::juvenile, 1},
        Case{5, Stage::juvenile, Stage::teen, 15},
        Case{19, Stage::juvenile, Stage::teen, 1},
        Case{20, Stage::teen, Stage::traveler, 40},
        Case{339, Stage::veteran, Stage::legend, 1},
        Case{340, Stage::legend, std::nullopt, std::nullopt},
        Case{1000, Stage::legend, std::nullopt, std::nullopt},
        Case{-3, Stage::egg, Stage::hatchling, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StageRules::current(c.days), c.stage) << c.days;
        EXPECT_EQ(StageRules::next(c.days), c.next) << c.days;
        EXPECT_EQ(StageRules::daysUntilNext(c.days), c.toGo) << c.days;
    }
    // Stage texts are case-sensitive.
    EXPECT_THROW(decodeJson<Stage>(Json("Traveler"), JsonPath{}), DecodingError);
}

TEST(Habits, ScoresFallIntoBands) {
    // Bands begin at 1, 30 and 60; zero and negative scores fall into none.
    constexpr std::array<std::pair<std::int64_t, HabitBand>, 8> cases{{{0, HabitBand::none},
                                                                       {-3, HabitBand::none},
                                                                       {1, HabitBand::emerging},
                                                                       {29, HabitBand::emerging},
                                                                       {30, HabitBand::growing},
                                                                       {59, HabitBand::growing},
                                                                       {60, HabitBand::established},
                                                                       {100, HabitBand::established}}};
    for (const auto& [score, expected] : cases)
        EXPECT_EQ(habitBand(score), expected) << score;
    // The observant score is the second value: 31 gives growing, where 5 would give emerging.
    EXPECT_EQ(band(Habit::observant, CareState::Habits{5, 31}), HabitBand::growing);
}

TEST(RevisitStories, UnlockThreeCluesAtATime) {
    const StoryLibrary library({story("r1", "lisbon", "revisit"), story("r2", "lisbon", "revisit"),
                                story("r3", "lisbon", "revisit"), story("plain", "lisbon")},
                               {});
    using Kind = RevisitStories::Progress::Kind;
    struct Case {
        std::optional<std::int64_t> clues;
        std::vector<std::string> told;
        const char* next;
        RevisitStories::Progress progress;
    };
    // The clues needed follow a story's place in the city's list: r1 at 3, r2 at 6, r3 at 9. With
    // r2 told, r1 still unlocks at 3; with both told, r3 waits for 9. The number in progress is
    // the total to reach, not what is left, so 2 clues still report 3.
    const std::array cases{
        Case{std::nullopt, {}, nullptr, {Kind::collecting, 3}},
        Case{2, {}, nullptr, {Kind::collecting, 3}},
        Case{3, {}, "r1", {Kind::unlocked, 0}},
        Case{5, {"r1"}, nullptr, {Kind::collecting, 6}},
        Case{6, {"r1"}, "r2", {Kind::unlocked, 0}},
        Case{9, {}, "r1", {Kind::unlocked, 0}},
        Case{3, {"r2"}, "r1", {Kind::unlocked, 0}},
        Case{3, {"r2", "r1"}, nullptr, {Kind::collecting, 9}},
        Case{99, {"r1", "r2", "r3"}, nullptr, {Kind::told, 0}},
        Case{-6, {}, nullptr, {Kind::collecting, 3}},
    };
    for (const Case& c : cases) {
        CareState care;
        // Without a count the city stays out of the map, which must give the same result as too
        // few clues.
        if (c.clues)
            care.trailClues["lisbon"] = *c.clues;
        care.toldRevisitStoryIds = c.told;
        const Story* next = RevisitStories::next("lisbon", care, library);
        // next is null when nothing is unlocked, so both sides fall back to "none" before they are
        // compared.
        EXPECT_EQ(next ? next->id : std::string("none"), c.next ? c.next : "none");
        EXPECT_EQ(RevisitStories::progress("lisbon", care, library), c.progress);
        // The list of unlocked cities has to agree with next in each case.
        EXPECT_EQ(RevisitStories::unlockedCities(care, library).contains("lisbon"), c.next != nullptr);
    }
    // Oslo has plenty of clues but no revisit story in this library, which is unavailable and not
    // told.
    CareState care;
    care.trailClues["oslo"] = 30;
    EXPECT_EQ(RevisitStories::progress("oslo", care, library).kind, Kind::unavailable);
}

TEST(ShippedStories, LoadIntoTheCatalogWithAStoryForEveryKind) {
    const CityCatalog catalog =
        CityCatalog::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    const StoryLibrary& library = catalog.stories();
    std::set<std::string> kinds;
    for (const Story& s : library.all())
        kinds.insert(s.kind);
    // Sets are compared whole, so a kind that disappears fails and so does a new or misspelled
    // one.
    EXPECT_EQ(kinds,
              (std::set<std::string>{"arrival", "transit", "fulfill", "postcard", "reunion", "revisit"}));
    // Every authored active city has an arrival story of its own; every other city can fall back to a
    // requirement-free road story.
    for (const City& city : catalog.active()) {
        // Cities without facts are passed over here and rely on the cityless check after the loop.
        if (!city.facts.empty()) {
            EXPECT_FALSE(library.forCity(city.id).empty()) << city.id;
        }
    }
    const bool plainRoadArrival =
        std::any_of(library.cityless().begin(), library.cityless().end(),
                    [](const Story& s) { return s.kind == "arrival" && s.requirements.isEmpty(); });
    EXPECT_TRUE(plainRoadArrival);
}

}  // namespace
}  // namespace roam
