/*
 * Exercises the one-time moments a pet can show, for growth stages and for identity settlements,
 * along with the card texts loaded for them. Growth moments follow from the count of companion
 * days, identity moments from the letters of a journey compared with the care state. Both follow
 * the same order: a baseline marks what was already reached, pending names what is due, and
 * acknowledge records it in a seen list on the care state. The content tests write JSON into a
 * temporary directory or load the shipped resources.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "RoamCore/Records/Pets/PetMomentContent.hpp"
#include "RoamCore/Records/Pets/StageRules.hpp"
#include "RoamCore/Rules/Pets/IdentityMoments.hpp"
#include "RoamCore/Rules/Pets/PetMilestones.hpp"
#include "RoamCore/Rules/Pets/PetMoment.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "RoamCore/Support/ContentIssue.hpp"
#include "tests/RoamCore/Support/ContentFixture.hpp"
#include "tools/support/SourceDir.hpp"

namespace roam {
namespace {

// The entries are plain labels such as day-0 and day-1, so the growth tests depend on how many
// there are and not on calendar dates.
CareState careWithDays(std::int64_t days) {
    CareState care("Tripp", PetID{"suitcase"}, "2025-03-01", Calendar::gregorian("UTC"));
    for (std::int64_t i = 0; i < days; ++i)
        care.companionDays.push_back("day-" + std::to_string(i));
    return care;
}

// Reads the day count from the care rules, so the tests follow a changed threshold. A stage
// without an entry gives -1, which careWithDays turns into no days at all because its signed loop
// never runs.
std::int64_t threshold(Stage stage) {
    for (const auto& [s, days] : CareRules::stageThresholds)
        if (s == stage)
            return days;
    return -1;
}

TEST(PetMilestones, GrowthMomentsComeOnceInOrderAfterTheBaseline) {
    CareState teen = careWithDays(threshold(Stage::teen));
    EXPECT_EQ(PetMilestones::reached(teen), (std::vector<Stage>{Stage::juvenile, Stage::teen}));
    // An unset list and an empty one mean different things: unset has no baseline and holds every
    // moment back, while empty has a baseline with nothing seen yet.
    teen.seenPetStages.reset();
    EXPECT_EQ(PetMilestones::pending(teen), std::nullopt);  // no baseline yet
    EXPECT_TRUE(PetMilestones::establishBaseline(teen));
    EXPECT_EQ(PetMilestones::pending(teen), std::nullopt);

    // With an empty list both juvenile and teen are unseen, and the earlier stage has to come
    // first; teen becomes due only once juvenile is acknowledged.
    teen.seenPetStages = std::vector<std::string>{};
    EXPECT_EQ(PetMilestones::pending(teen), Stage::juvenile);
    PetMilestones::acknowledge(Stage::juvenile, teen);
    // The repeated call must not add a second juvenile entry.
    PetMilestones::acknowledge(Stage::juvenile, teen);
    EXPECT_EQ(teen.seenPetStages, (std::vector<std::string>{"juvenile"}));
    EXPECT_EQ(PetMilestones::pending(teen), Stage::teen);
    PetMilestones::acknowledge(Stage::teen, teen);
    EXPECT_EQ(PetMilestones::pending(teen), std::nullopt);

    // The day before the threshold nothing is due; acknowledging ahead of time changes nothing.
    CareState young = careWithDays(threshold(Stage::juvenile) - 1);
    EXPECT_EQ(PetMilestones::pending(young), std::nullopt);
    PetMilestones::acknowledge(Stage::juvenile, young);
    EXPECT_EQ(young.seenPetStages, std::vector<std::string>{});
    young.companionDays.push_back("one-more");
    EXPECT_EQ(PetMilestones::pending(young), Stage::juvenile);
    // Juvenile is the stage due here and teen is not yet reached, so acknowledging teen must leave
    // the list empty.
    PetMilestones::acknowledge(Stage::teen, young);
    EXPECT_EQ(young.seenPetStages, std::vector<std::string>{});
}

// Builds a letter that carries a settlement. A previous identity of nullopt stands for a first
// settlement, and the scores keep their default because these cases do not depend on them.
Letter identityLetter(std::int64_t id, bool read, Stage stage, TravellerIdentity identity,
                      std::optional<std::string> previous) {
    Letter letter;
    letter.id = id;
    letter.kind = Letter::Kind::identity;
    letter.read = read;
    IdentitySettlement settlement;
    settlement.stage = stage;
    settlement.identity = identity;
    settlement.previousIdentity = std::move(previous);
    letter.identitySettlement = settlement;
    return letter;
}

TEST(IdentityMoments, OnlyTheNewestReadLetterThatChangesTheIdentityIsDue) {
    using I = TravellerIdentity;
    // An empty due means that no moment may be pending; careIdentity is the identity the care
    // state holds when the letters are examined.
    struct Case {
        const char* name;
        std::vector<Letter> letters;
        std::optional<std::string> careIdentity;
        std::optional<Stage> due;
    };
    // A moment needs a read letter, a stage that counts, an identity differing from the previous
    // one, and a match with the care state. In "an older read letter", letter 5 repeats gourmet
    // and so is not due; letter 3 would be due alone, as the first case shows, but must not
    // surface behind it. In "out of date", the letter settles on sketcher while the care state
    // already holds collector.
    const std::vector<Case> cases{
        {"first settlement",
         {identityLetter(3, true, Stage::traveler, I::gourmet, std::nullopt)},
         "gourmet",
         Stage::traveler},
        {"unread",
         {identityLetter(3, false, Stage::traveler, I::gourmet, std::nullopt)},
         "gourmet",
         std::nullopt},
        {"an older read letter",
         {identityLetter(5, true, Stage::veteran, I::gourmet, "gourmet"),
          identityLetter(3, true, Stage::traveler, I::gourmet, std::nullopt)},
         "gourmet",
         std::nullopt},
        {"a changed identity",
         {identityLetter(5, true, Stage::veteran, I::sketcher, "gourmet")},
         "sketcher",
         Stage::veteran},
        {"the same identity",
         {identityLetter(5, true, Stage::veteran, I::gourmet, "gourmet")},
         "gourmet",
         std::nullopt},
        {"a teen settlement",
         {identityLetter(5, true, Stage::teen, I::gourmet, std::nullopt)},
         "gourmet",
         std::nullopt},
        {"out of date",
         {identityLetter(5, true, Stage::legend, I::sketcher, "gourmet")},
         "collector",
         std::nullopt},
    };
    for (const Case& c : cases) {
        JourneyState journey;
        journey.letters = c.letters;
        CareState care = careWithDays(0);
        care.identity = c.careIdentity;
        const std::optional<IdentitySettlement> due = IdentityMoments::pending(journey, care);
        EXPECT_EQ(due ? std::optional<Stage>(due->stage) : std::nullopt, c.due) << c.name;
        if (due) {
            // Acknowledging twice must leave one entry, and that entry then keeps the same letter
            // from becoming due again.
            IdentityMoments::acknowledge(due->stage, care);
            IdentityMoments::acknowledge(due->stage, care);
            EXPECT_EQ(care.seenIdentityMoments, std::vector<Stage>{due->stage}) << c.name;
            EXPECT_EQ(IdentityMoments::pending(journey, care), std::nullopt) << c.name;
        }
    }

    // The baseline takes every read settlement's stage, also one outside the identity stages.
    JourneyState journey;
    // Letters 3 and 5 are read, so teen and veteran enter the baseline; letter 4 is unread, so
    // traveler stays out.
    journey.letters = {identityLetter(3, true, Stage::teen, I::gourmet, std::nullopt),
                       identityLetter(4, false, Stage::traveler, I::gourmet, std::nullopt),
                       identityLetter(5, true, Stage::veteran, I::sketcher, "gourmet")};
    CareState care = careWithDays(0);
    care.identity = "sketcher";
    care.seenIdentityMoments.reset();
    // Letter 5 changes gourmet to sketcher and matches the care state, yet nothing is due while
    // the seen list is unset.
    EXPECT_EQ(IdentityMoments::pending(journey, care), std::nullopt);
    EXPECT_TRUE(IdentityMoments::establishBaseline(journey, care));
    EXPECT_FALSE(IdentityMoments::establishBaseline(journey, care));
    EXPECT_EQ(care.seenIdentityMoments, (std::vector<Stage>{Stage::teen, Stage::veteran}));
    EXPECT_EQ(IdentityMoments::pending(journey, care), std::nullopt);
    // Teen is already in the list from the baseline, so the size stays at 2.
    IdentityMoments::acknowledge(Stage::teen, care);
    EXPECT_EQ(care.seenIdentityMoments->size(), 2u);
}

// The French title contains braces on purpose: the valid case still has to load, so the check for
// literal text must not reject it, although the same form in an English body is rejected.
Json card(const std::string& stage) {
    return Json{{"stage", stage},
                {"title", {{"zh-Hans", "标题"}, {"en", "Title"}, {"fr", "{Titre}"}}},
                {"body", {{"zh-Hans", "正文"}, {"en", "Body"}}}};
}

// Lists six different identities once each, the full set that the valid case with identities
// needs.
Json identityCards() {
    Json cards = Json::array();
    for (const char* id : {"liaison", "sketcher", "gourmet", "collector", "pathfinder", "neighbour"})
        cards.push_back(Json{{"identity", id},
                             {"title", {{"zh-Hans", "标题"}, {"en", "Title"}}},
                             {"body", {{"zh-Hans", "正文"}, {"en", "Body"}}}});
    return cards;
}

TEST(PetMoment, MomentsAreEqualOnlyWithTheSameKindAndPayload) {
    IdentitySettlement first;
    first.stage = Stage::traveler;
    first.identity = TravellerIdentity::liaison;
    // Each copy differs from the first settlement in a single field, the previous identity or the
    // scores, so equality and hash must both take these fields into account.
    IdentitySettlement changed = first;
    changed.previousIdentity = "collector";
    IdentitySettlement rescored = first;
    rescored.scores["liaison"] = 3;

    const std::vector<PetMoment> distinct{PetMoment::growth(Stage::juvenile), PetMoment::growth(Stage::teen),
                                          PetMoment::identity(first), PetMoment::identity(changed),
                                          PetMoment::identity(rescored)};
    const std::hash<PetMoment> hash;
    // Compares all 25 ordered pairs; only the 5 on the diagonal may be equal. Unequal values may
    // share a hash in general, so the hash check holds for these particular values and is not a
    // rule for every moment.
    for (std::size_t a = 0; a < distinct.size(); ++a)
        for (std::size_t b = 0; b < distinct.size(); ++b) {
            EXPECT_EQ(distinct[a] == distinct[b], a == b) << a << " against " << b;
            if (a != b) {
                EXPECT_NE(hash(distinct[a]), hash(distinct[b])) << a << " against " << b;
            }
        }
    EXPECT_EQ(hash(PetMoment::identity(first)), hash(PetMoment::identity(first)));
    EXPECT_EQ(PetMoment::growth(Stage::teen).caseIndex(), 0u);
    EXPECT_EQ(PetMoment::identity(first).caseIndex(), 1u);
    EXPECT_EQ(*PetMoment::growth(Stage::teen).growthStage(), Stage::teen);
    EXPECT_EQ(PetMoment::growth(Stage::teen).identitySettlement(), nullptr);
}

TEST(PetMomentContent, CardsMustBeCompleteLiteralAndCoverEveryMilestone) {
    const std::string growth =
        "Juvenile and teen each require one complete, literal bilingual title and body";
    const std::string identity =
        "Identity cards, when present, require one complete, literal bilingual title and body for every "
        "identity";
    // The smallest file that loads: both growth cards and no identities key. The variants below
    // are copies of it, so each failure comes from the part that was altered.
    const Json valid{{"version", 1}, {"cards", {card("juvenile"), card("teen")}}};
    struct Case {
        const char* name;
        Json file;
        std::string message;  // empty: loads
    };
    Json blankTitle = valid;
    blankTitle["cards"][0]["title"]["en"] = "  ";
    Json slot = valid;
    slot["cards"][1]["body"]["en"] = "Off to {city}";
    Json markup = valid;
    markup["cards"][1]["body"]["zh-Hans"] = "<b>正文</b>";
    Json noChinese = valid;
    noChinese["cards"][0]["body"].erase("zh-Hans");
    Json withIdentities = valid;
    withIdentities["identities"] = identityCards();
    // An empty identities array differs from a missing key: the key may be left out, but once
    // present it has to cover every identity.
    Json emptyIdentities = valid;
    emptyIdentities["identities"] = Json::array();
    Json twiceGourmet = withIdentities;
    // Overwrites liaison with gourmet, so the count stays at six while one identity is missing and
    // another appears twice. Counting the cards alone would not catch this.
    twiceGourmet["identities"][0]["identity"] = "gourmet";
    // Breaks the growth cards and the identities together, to show that just one issue is reported
    // and that the growth message wins.
    Json brokenBoth = blankTitle;
    brokenBoth["identities"] = Json::array();
    const std::vector<Case> cases{
        {"valid", valid, ""},
        {"version 0", Json{{"version", 0}, {"cards", {card("juvenile"), card("teen")}}}, growth},
        {"three cards", Json{{"version", 1}, {"cards", {card("juvenile"), card("teen"), card("teen")}}},
         growth},
        {"juvenile twice", Json{{"version", 1}, {"cards", {card("juvenile"), card("juvenile")}}}, growth},
        {"blank title", blankTitle, growth},
        {"a slot", slot, growth},
        {"markup", markup, growth},
        {"no Chinese", noChinese, growth},
        {"identities", withIdentities, ""},
        {"no identities", emptyIdentities, identity},
        {"an identity twice", twiceGourmet, identity},
        {"growth first", brokenBoth, growth},
    };
    for (const Case& c : cases) {
        // A new directory for each case keeps one case's file from reaching the next.
        test::ContentDirectory dir;
        dir.write("pet-moments.json", c.file.dump());
        try {
            const PetMomentContent content = PetMomentContent::load(dir.path());
            // Getting this far means the load succeeded, which is right only for cases with an
            // empty message; the failing cases are checked in the handler.
            EXPECT_TRUE(c.message.empty()) << c.name;
            ASSERT_NE(content.card(Stage::teen), nullptr);
            EXPECT_EQ(content.card(Stage::teen)->title.at("en"), "Title");
            // A gourmet card must be found exactly when the file has identities, so a file without
            // them gives null.
            EXPECT_EQ(content.card(TravellerIdentity::gourmet) != nullptr, content.identities.has_value())
                << c.name;
        } catch (const ContentValidationError& error) {
            // Stops before the first issue is indexed if the list does not hold exactly one.
            ASSERT_EQ(error.issues.size(), 1u) << c.name;
            EXPECT_EQ(error.issues[0].message, c.message) << c.name;
            EXPECT_EQ(error.issues[0].rule, "petMoments");
            EXPECT_EQ(error.issues[0].file, "pet-moments.json");
        }
    }

    // A stage that is not a case fails in decoding, a missing file in reading.
    test::ContentDirectory dir;
    EXPECT_THROW(PetMomentContent::load(dir.path()), std::filesystem::filesystem_error);
    dir.write("pet-moments.json", Json{{"version", 1}, {"cards", {card("juvenile"), card("grown")}}}.dump());
    EXPECT_THROW(PetMomentContent::load(dir.path()), DecodingError);
}

TEST(PetMomentContent, TheShippedCardsLoad) {
    const PetMomentContent content =
        PetMomentContent::load(std::filesystem::path(TALLYROAM_SOURCE_DIR) / "Resources/Content");
    // Walks the stages that growth moments are drawn from, so a stage added there without a
    // shipped card fails here.
    for (const Stage stage : PetMilestones::stages)
        EXPECT_NE(content.card(stage), nullptr);
    // Identities are optional for loading, but the shipped file must have them.
    ASSERT_TRUE(content.identities);
    EXPECT_NE(content.card(TravellerIdentity::neighbour), nullptr);
}

}  // namespace
}  // namespace roam
