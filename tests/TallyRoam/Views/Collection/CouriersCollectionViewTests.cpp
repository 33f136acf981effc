// The core's courier collection first: its names ("slots") must come before Qt's keyword macros.
#include "RoamCore/Rules/Encounters/CourierCollection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Collection/CouriersCollectionView.hpp"
#include "tests/TallyRoam/Views/Collection/CourierFixtures.hpp"
#include "tests/TallyRoam/Views/Collection/PageOverSaves.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using Tier = CourierSnapshot::Tier;

// Language of the expected texts in the tests below, unless a case brings its own.
const L10n english(Language::en);

// Takes the letters through the core's collection into the page's display without a model or a
// page. No clock goes in, so these letters need no delivery time: each one passed counts as having
// come.
CouriersDisplay displayOf(const std::vector<Letter>& letters, const L10n& l10n = english) {
    return CouriersDisplay::make(CourierCollection::make(letters), shippedCatalog(), l10n);
}

// The ids keep the order of the sections, so one comparison checks which sections are there and
// how they are sorted.
std::vector<std::string> sectionIds(const std::vector<CouriersDisplay::Section>& sections) {
    std::vector<std::string> ids;
    for (const CouriersDisplay::Section& section : sections)
        ids.push_back(section.id);
    return ids;
}

std::vector<std::string> cardIds(const CouriersDisplay::Section& section) {
    std::vector<std::string> ids;
    for (const CouriersDisplay::Card& card : section.cards)
        ids.push_back(card.id);
    return ids;
}

TEST(CouriersDisplay, WithNoCourierMetTheIntroductionAndTheEmptyLineShowAlone) {
    Letter plain = fixtures::stay(1, fixtures::courier("x"), "kyoto", "2026-03-02");
    plain.encounter->courier.reset();  // another user's pet, no courier
    // Both lists must give the same display: no letters at all, and a letter that has an encounter
    // photo but no courier in it.
    for (const std::vector<Letter>& letters : {std::vector<Letter>{}, std::vector<Letter>{plain}}) {
        const CouriersDisplay display = displayOf(letters);
        EXPECT_TRUE(display.showsIntro);
        EXPECT_TRUE(display.isEmpty);
        EXPECT_TRUE(display.sections.empty());
        EXPECT_FALSE(display.showsRouteHeading);
        EXPECT_TRUE(display.routes.empty());
    }
}

TEST(CouriersDisplay, RouteCouriersAloneShowTheirHeadingAndOnlyTheTerrainsMet) {
    // The gull holds number 2 with totals of 6 at sea and 4 on land. The two totals differ so that
    // the expected "2/6" and "1 of 6" fail if the land total is taken.
    const CouriersDisplay display = displayOf(
        {fixtures::passage(5, {{fixtures::onRoute("gull", TransitTerrain::sea, 2, 6, 4), "2026-03-03"}})});
    EXPECT_FALSE(display.showsIntro);
    EXPECT_FALSE(display.isEmpty);
    EXPECT_TRUE(display.sections.empty());
    EXPECT_TRUE(display.showsRouteHeading);
    // The collection holds a land group with nobody met; the page leaves it out.
    ASSERT_EQ(sectionIds(display.routes), std::vector<std::string>{"sea"});
    EXPECT_EQ(display.routes[0].title, "Sea routes");
    EXPECT_EQ(display.routes[0].progress, "1 of 6 met");
    EXPECT_EQ(display.routes[0].cards[0].number, "2/6");

    // With a stay courier too the introduction comes back.
    EXPECT_TRUE(displayOf({fixtures::passage(
                               5, {{fixtures::onRoute("gull", TransitTerrain::sea, 2, 6, 4), "2026-03-03"}}),
                           fixtures::stay(6, fixtures::courier("cat"), "kyoto", "2026-03-04")})
                    .showsIntro);
}

TEST(CouriersDisplay, ASetShowsItsProgressAndItsMetCouriersInSlotOrder) {
    // Set, tier and size are the same for these members; just the id and the slot number vary.
    const auto member = [](std::string id, std::int64_t number) {
        return fixtures::inSet(std::move(id), Tier::rare, "harbour", number, 8);
    };
    // The letters bring slots 7, 2 and 4, with rising ids and days. The expected order 2, 4, 7 can
    // therefore come from neither the letters' order nor their dates.
    const CouriersDisplay display =
        displayOf({fixtures::stay(1, member("seal", 7), "kyoto", "2026-03-02"),
                   fixtures::stay(2, member("crab", 2), "osaka", "2026-03-05"),
                   fixtures::stay(3, member("tern", 4), "kyoto", "2026-03-07"),
                   fixtures::stay(4, fixtures::courier("mole"), "kyoto", "2026-03-09")});
    // The set comes before the common couriers, although "common" sorts first by name.
    ASSERT_EQ(sectionIds(display.sections), (std::vector<std::string>{"harbour", "common"}));
    const CouriersDisplay::Section& set = display.sections[0];
    EXPECT_EQ(set.title, "Harbour friends");
    // A set knows its size, so the line can say 3 of 8, with the tier in front.
    EXPECT_EQ(set.progress, "Rare · 3 of 8 met");
    EXPECT_EQ(set.theme, "Those who work the docks");
    EXPECT_EQ(cardIds(set), (std::vector<std::string>{"crab", "tern", "seal"}));
    EXPECT_EQ(set.cards[0].number, "2/8");

    const CouriersDisplay::Section& common = display.sections[1];
    EXPECT_EQ(common.title, "Common");
    // Common couriers have no known total, so the line gives a bare count, and the card below has
    // no number either.
    EXPECT_EQ(common.progress, "Couriers met: 1");
    EXPECT_EQ(common.theme, std::nullopt);
    EXPECT_EQ(common.cards[0].number, std::nullopt);
}

TEST(CouriersDisplay, ACardsNumberPlaceAndWordsComeFromItsSlotsAndItsMeeting) {
    // This courier has two slots. The set slot gives 3/5; the route slot, on land with a total of
    // 12, would give 9/12.
    CourierSnapshot both = fixtures::inSet("otter", Tier::epic, "rivers", 3, 5);
    both.route = CourierSnapshot::RouteSlot{TransitTerrain::land, 9, {10, 12}};
    // A common courier that also has a place on a land route: number 4 with totals of 6 at sea and
    // 11 on land. Taking the sea total would show 4/6 instead of 4/11.
    CourierSnapshot commonOnLand = fixtures::courier("hare");
    commonOnLand.route = CourierSnapshot::RouteSlot{TransitTerrain::land, 4, {6, 11}};
    // With names and introduction emptied, the id is the only text left to show as its name.
    CourierSnapshot nameless = fixtures::courier("nameless.one");
    nameless.names = {};
    nameless.intro = {};
    // The fixture's region is already "North Sea" without an article, so it is replaced by one
    // that has something to drop.
    Letter aRegion =
        fixtures::passage(8, {{fixtures::onRoute("gull", TransitTerrain::sea, 1, 3, 2), "2026-03-03"}});
    (*aRegion.transitEncounterCards)[0].region = {{"en", "the North Sea"}, {"zh-Hans", "北海"}};
    Letter noRegion =
        fixtures::passage(9, {{fixtures::onRoute("skua", TransitTerrain::sea, 2, 3, 2), "someday"}});
    (*noRegion.transitEncounterCards)[0].region = {};

    // One letter with the card it should give. A number of nullopt means that the card shows none.
    struct Case {
        const char* what;
        Letter letter;
        Language language;
        std::optional<std::string> number;
        std::string name;
        std::string intro;
        std::string metAt;
    };
    // Each letter here brings exactly one courier, since the loop below expects one section with
    // one card.
    const std::vector<Case> cases = {
        {"a set slot wins over a route slot", fixtures::stay(1, both, "kyoto", "2026-03-02"), Language::en,
         "3/5", "Otter", "Otter carries the mail.", "Met on Mar 2, 2026 in Kyoto"},
        {"a common courier on land counts its own land total",
         fixtures::stay(2, commonOnLand, "kyoto", "2026-03-02"), Language::en, "4/11", "Hare",
         "Hare carries the mail.", "Met on Mar 2, 2026 in Kyoto"},
        {"no name shows the id, no introduction an empty one",
         fixtures::stay(3, nameless, "kyoto", "2026-03-02"), Language::en, std::nullopt, "nameless.one", "",
         "Met on Mar 2, 2026 in Kyoto"},
        {"a region's English name loses its leading \"the \"", aRegion, Language::en, "1/3", "Gull",
         "Gull carries the mail.", "Met on Mar 3, 2026 in North Sea"},
        {"in Chinese the region keeps its name", aRegion, Language::zhHans, "1/3", "海鸥", "海鸥送信。",
         L10n(Language::zhHans)("couriers.metAt", L10n(Language::zhHans).day("2026-03-03", true), "北海")},
        {"a region without names and a day that is no day key", noRegion, Language::en, "2/3", "Skua",
         "Skua carries the mail.", "Met on someday in somewhere new"},
        {"a city the catalog does not know",
         fixtures::stay(4, fixtures::courier("mole"), "atlantis", "2026-03-02"), Language::en, std::nullopt,
         "Mole", "Mole carries the mail.", "Met on Mar 2, 2026 in somewhere new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const L10n l10n(c.language);
        const CouriersDisplay display = displayOf({c.letter}, l10n);
        // A route courier met on a passage fills the routes and leaves the sections empty, so the
        // card is taken from whichever list has it.
        const std::vector<CouriersDisplay::Section>& sections =
            display.sections.empty() ? display.routes : display.sections;
        // These two stop the test on a wrong size, because the next lines index into the section
        // and its cards.
        ASSERT_EQ(sections.size(), 1u);
        ASSERT_EQ(sections[0].cards.size(), 1u);
        const CouriersDisplay::Card& card = sections[0].cards[0];
        EXPECT_EQ(card.number, c.number);
        EXPECT_EQ(card.courier.name, c.name);
        EXPECT_EQ(card.courier.intro, c.intro);
        EXPECT_EQ(card.metAt, c.metAt);
        EXPECT_EQ(card.letterId, c.letter.id);
        // The label takes the name as shown, so a courier without names is called by its id here
        // too.
        EXPECT_EQ(card.openLetterLabel, l10n("couriers.openNamedLetter", c.name));
    }
}

// A journey whose letters brought couriers, the same one twice.
JourneyState metCouriers() {
    JourneyState journey = journeyFrom("kyoto");
    // A copy, not a reference: the letters are cleared on the next line, and each letter added
    // below starts from this one.
    const Letter base = journey.letters.front();
    journey.letters.clear();
    const auto add = [&](std::int64_t id, CourierSnapshot courier, std::string day, double hoursAgo) {
        Letter letter = base;
        letter.id = id;
        letter.kind = Letter::Kind::postcard;
        letter.date = day;
        // Positive hours lie in the past and negative ones in the future: 100 puts the delivery
        // 360000 seconds before now, -24 puts it 86400 seconds after.
        letter.deliverAt = fixedNow().advanced(-hoursAgo * 3600);
        letter.encounter =
            EncounterPhoto::courierMeeting("kyoto", std::move(courier), day, {"pigeon", "teen"});
        journey.letters.push_back(letter);
    };
    add(11, fixtures::courier("fox"), "2026-03-05", 200);
    add(12, fixtures::courier("owl"), "2026-03-07", 150);
    add(13, fixtures::courier("fox"), "2026-03-09", 100);  // fox again, at a later meeting
    add(14, fixtures::courier("bat"), "2026-03-20", -24);  // not delivered yet
    return journey;
}

TEST(CouriersCollectionView, ACourierMetTwiceShowsOnceWithItsLatestLetterAndTheLinkOpensIt) {
    PageOverSaves<CouriersCollectionView> couriers(metCouriers(), petRecord("pigeon"));
    const std::optional<CouriersDisplay>& shown = couriers.page->shown();
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->sections.size(), 1u);
    // The fox counts by its later meeting, on March 9, and so follows the owl of March 7. By its
    // first meeting, on March 5, it would lead.
    EXPECT_EQ(cardIds(shown->sections[0]), (std::vector<std::string>{"owl", "fox"}));  // by meeting day
    EXPECT_EQ(shown->sections[0].cards[1].letterId, 13);
    EXPECT_EQ(shown->sections[0].cards[1].metAt, "Met on Mar 9, 2026 in Kyoto");

    // Two links, for the two cards: the second fox letter adds none, and the bat's has not come.
    // They follow the cards' order, so index 1 is the fox.
    ASSERT_EQ(couriers.page->letterLinks().size(), 2u);
    QAbstractButton* foxLink = couriers.page->letterLinks()[1];
    EXPECT_EQ(foxLink->accessibleName(), "Read the letter Fox came with");
    // The filter starts on something other than all, so that the check below can tell that the
    // link has reset it.
    couriers.model->setMailFilter(MailFilter::postcards);
    couriers.click(foxLink);
    EXPECT_EQ(couriers.model->tab(), MainTab::mail);
    EXPECT_EQ(couriers.model->mailFilter(), MailFilter::all);
    EXPECT_EQ(couriers.model->selectedLetterID(), 13);
}

TEST(CouriersCollectionView, ALetterDeliveredLaterAddsItsCourierOnTheNextUpdate) {
    PageOverSaves<CouriersCollectionView> couriers(metCouriers(), petRecord("pigeon"));
    EXPECT_EQ(couriers.page->letterLinks().size(), 2u);
    // The bat's letter is due 24 hours after the fixed time, so 48 hours later it is well past.
    couriers.model->setNow(fixedNow().advanced(48 * 3600));  // the bat's letter has come
    QCoreApplication::processEvents();
    ASSERT_TRUE(couriers.page->shown());
    // The bat, met on March 20, goes last; the two cards before it keep their places.
    EXPECT_EQ(cardIds(couriers.page->shown()->sections[0]), (std::vector<std::string>{"owl", "fox", "bat"}));
    EXPECT_EQ(couriers.page->letterLinks().size(), 3u);
}

}  // namespace
}  // namespace roam::app
