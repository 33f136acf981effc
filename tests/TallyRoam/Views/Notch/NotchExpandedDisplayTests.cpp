/*
 * Checks how NotchExpandedDisplay::make turns one set of inputs into the open panel's header,
 * summary, loadout and road clue. The phase decides which parts exist: a waiting departure brings
 * the loadout and the trip's preview, the other phases show today's distance. Panel holds the
 * inputs as plain fields, and each display() call builds a new result from their current values,
 * so a test edits a field and calls it again. Texts are looked up through L10n in the same
 * language as the display.
 */
#include <gtest/gtest.h>

#include "tests/TallyRoam/Flows/FlowFixture.hpp"

#include <array>

#include "RoamCore/Records/Usage/Format.hpp"
#include "TallyRoam/Flows/Bond/BondFlows.hpp"
#include "TallyRoam/Views/Notch/NotchExpandedDisplay.hpp"

namespace roam::app {
namespace {

using namespace testsupport;

// The open panel over a real model's journey and pet, in one phase.
struct Panel {
    // Journey and care record are copies, so a test can change either without touching the model.
    // Every phase is given a start 600 s back, which for a pending departure means the wait is
    // still running.
    explicit Panel(JourneyPhase phase) {
        journey = *world.model->state();
        journey.phase = phase;
        journey.phaseSince = world.time.advanced(-600);
        care = world.model->care();
    }
    NotchExpandedDisplay display(Language language = Language::en) const {
        const L10n l10n(language);
        // Everything the display depends on goes in through this one struct. Only the pet's name
        // is a constant here, which the header test relies on.
        return NotchExpandedDisplay::make({.journey = journey,
                                           .care = care,
                                           .now = world.time,
                                           .catalog = *world.model->catalog(),
                                           .l10n = l10n,
                                           .calendar = utc,
                                           .petName = "Mochi",
                                           .unread = unread,
                                           .locked = locked,
                                           .departure = departure,
                                           .roadClue = roadClue});
    }
    std::string city(const std::string& id, Language language = Language::en) const {
        return L10n(language).cityName(world.model->catalog()->city(id));
    }
    // Only the id is filled in. The tests compare options by id and take the displayed name from
    // the option itself.
    static Item item(const std::string& id) {
        Item made;
        made.id = id;
        return made;
    }
    FlowWorld world{6};
    // A fixed calendar keeps the machine's time zone from entering through this input.
    Calendar utc = Calendar::gregorian("UTC");
    JourneyState journey;
    std::optional<CareState> care;
    // From here down the fields start out neutral: no letters, not locked, no answer about a
    // departure and no clue. A test sets just the ones it is about.
    std::int64_t unread = 0;
    bool locked = false;
    std::optional<NotchExpandedInputs::Departure> departure;
    std::optional<std::string> roadClue;
};

TEST(NotchExpandedDisplay, TheSummaryNamesWhereThePetIsOrGoesInEveryPhase) {
    // Which of the journey's three city ids the summary's place is expected to come from.
    enum class Place { home, target, current };
    struct Case {
        JourneyPhase phase;
        const char* titleKey;
        Place place;
        bool blocks;   // under way: the progress blocks
        bool pending;  // a departure waits: the trip's preview instead of today's distance
    };
    // Going back names the home city just as being at home does, and only the two travelling
    // phases have progress blocks. The pending row is the only one with a preview.
    const std::array<Case, 5> cases{{
        {JourneyPhase::home, "home.status.home", Place::home, false, false},
        {JourneyPhase::pending, "notch.nextStop", Place::target, false, true},
        {JourneyPhase::outbound, "notch.headingTo", Place::target, true, false},
        {JourneyPhase::staying, "notch.stayingTitle", Place::current, false, false},
        {JourneyPhase::returning, "notch.returningTitle", Place::home, true, false},
    }};
    for (const Case& c : cases)
        for (const Language language : {Language::en, Language::zhHans}) {
            SCOPED_TRACE(::testing::Message() << enumText(c.phase) << " " << rawValue(language));
            Panel panel(c.phase);
            const L10n l10n(language);
            const NotchExpandedDisplay display = panel.display(language);
            const NotchExpandedDisplay::Summary& summary = display.summary;
            EXPECT_EQ(summary.title, l10n(c.titleKey));
            // Each arm is a member of panel.journey, so the reference binds to that member and
            // stays valid as long as the panel does.
            const std::string& id = c.place == Place::home     ? panel.journey.homeCityId
                                    : c.place == Place::target ? panel.journey.targetCityId
                                                               : panel.journey.currentCityId;
            EXPECT_EQ(summary.place, panel.city(id, language));
            EXPECT_EQ(summary.progress.has_value(), c.blocks);
            if (c.blocks) {
                // Compared with compactProgress over the same journey, so the panel has to agree
                // with that function and not with fixed numbers.
                EXPECT_EQ(*summary.progress, compactProgress(panel.journey));
            }
            EXPECT_EQ(summary.pending.has_value(), c.pending);
            EXPECT_EQ(display.loadout.has_value(), c.pending) << "the loadout exactly while a departure waits";
            // The exact opposite of the loadout above: the preview takes the place of today's
            // distance, and the two are not shown together.
            EXPECT_EQ(summary.todayDistance.has_value(), !c.pending);
            if (c.pending) {
                // The countdown belongs to the preview while a departure waits, so the summary has
                // no detail line of its own.
                EXPECT_FALSE(summary.detail);
            }
            // The pet is turned to the left on the way back and in no other phase listed.
            EXPECT_EQ(display.header.facingLeft, c.phase == JourneyPhase::returning);
            // The rule runs one way only. A riding line without a vehicle is allowed, as on a
            // train for which no vehicle is known.
            EXPECT_FALSE(summary.vehicleID && !summary.ridingLine) << "no vehicle without its line";
            EXPECT_EQ(display.openPostOffice, l10n("menu.openPostOffice"));
        }
}

TEST(NotchExpandedDisplay, TodaysDistanceIsTheOpenDaysTokensAsKilometres) {
    struct Case {
        std::optional<std::int64_t> tokens;  // none: no record for the open day
        double km;
    };
    // A million tokens make one kilometre, so 2,500,000 give 2.5. A missing record and a record of
    // 0 tokens must read the same, as 0 km.
    for (const Case& c : std::array<Case, 3>{{{std::nullopt, 0}, {2'500'000, 2.5}, {0, 0}}}) {
        Panel panel(JourneyPhase::staying);
        // Clears whatever the fixture recorded for the open day, so that the first case really has
        // no record. In the others the subscript below creates a new one.
        panel.journey.days.erase(panel.journey.openDate);
        if (c.tokens)
            panel.journey.days[panel.journey.openDate].tokens = *c.tokens;
        EXPECT_EQ(panel.display().summary.todayDistance,
                  L10n(Language::en)("notch.todayDistance", Format::km(c.km)))
            << c.km;
    }
}

TEST(NotchExpandedDisplay, ThePostOfficeButtonCountsTheUnreadLettersAndTheBondItsHearts) {
    const L10n en(Language::en);
    // The number of letters, the button's text and its separate description, which is absent when
    // there is nothing to count.
    struct Case {
        std::int64_t unread;
        std::string text;
        std::optional<std::string> description;
    };
    // Without letters the button shows its plain name. From one letter on, the text and the
    // description are the same count, with the thousands grouped: 1234 is formatted by
    // Format::grouped before it goes into the sentence.
    const std::array<Case, 3> cases{{
        {0, en("nav.postOffice"), std::nullopt},
        {1, en("compact.mail", Format::grouped(1)), en("compact.mail", Format::grouped(1))},
        {1234, en("compact.mail", Format::grouped(1234)), en("compact.mail", Format::grouped(1234))},
    }};
    for (const Case& c : cases) {
        Panel panel(JourneyPhase::home);
        panel.unread = c.unread;
        const NotchExpandedDisplay::Header header = panel.display().header;
        EXPECT_EQ(header.officeText, c.text) << c.unread;
        EXPECT_EQ(header.officeDescription, c.description) << c.unread;
        EXPECT_EQ(header.name, "Mochi");
        EXPECT_EQ(header.pet, panel.journey.pet);
        ASSERT_TRUE(header.bond);
        // Worked out from the same care record the display was given, so the expected count
        // follows the fixture.
        const int hearts = bondHearts(*panel.care);
        EXPECT_EQ(header.bond->hearts, Format::grouped(hearts));
        // The description takes the number itself, while the short text above takes the grouped
        // string.
        EXPECT_EQ(header.bond->description, en("profile.bondHearts", hearts));
    }
    // No pet's record, no bond.
    Panel bare(JourneyPhase::home);
    // Clearing the panel's copy is enough, because display() passes that copy and not the model's
    // record.
    bare.care.reset();
    EXPECT_FALSE(bare.display().header.bond);
}

TEST(NotchExpandedDisplay, TheLoadoutOffersTheCarriedItemFirstThenTheSuitingGiftThreeAtMost) {
    const L10n en(Language::en);
    struct Case {
        std::vector<std::string> bag;            // what may be carried, in order
        std::optional<std::string> today;        // the item chosen for today
        std::optional<std::string> giftID;       // a held gift that suits the trip
        std::vector<std::string> offered;        // the options, in order
        std::optional<std::string> ticked;       // the carried one
    };
    // In the second row scarf is carried and kite is the gift, so they lead, pebble fills the
    // third place and note-slip is left out. In the third row kite is both and is listed once. In
    // the fourth, e moves up from the end of five, followed by a and b.
    const std::array<Case, 5> cases{{
        {{"pebble", "note-slip"}, "note-slip", std::nullopt, {"note-slip", "pebble"}, "note-slip"},
        {{"pebble", "note-slip", "scarf", "kite"}, "scarf", "kite", {"scarf", "kite", "pebble"}, "scarf"},
        {{"pebble", "kite"}, "kite", "kite", {"kite", "pebble"}, "kite"},
        {{"a", "b", "c", "d", "e"}, "e", std::nullopt, {"e", "a", "b"}, "e"},
        {{}, std::nullopt, std::nullopt, {}, std::nullopt},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered.size());
        Panel panel(JourneyPhase::pending);
        // The carried item comes from the care record and the choices from the departure below, so
        // both are filled from the same bag.
        panel.care->bag.owned = c.bag;
        panel.care->bag.todayItem = c.today;
        std::vector<Item> carryable;
        for (const std::string& id : c.bag)
            carryable.push_back(Panel::item(id));
        // The gift is a pair of the item's id and the reason it suits the trip. Without an id the
        // whole pair is absent, not just empty.
        panel.departure = NotchExpandedInputs::Departure{
            .hint = {.hint = "Pack light",
                     .gift = c.giftID ? std::optional(std::pair(*c.giftID, std::string("It suits the sea")))
                                      : std::nullopt},
            .carryable = carryable,
            .canDepart = true};
        const NotchExpandedDisplay display = panel.display();
        ASSERT_TRUE(display.loadout);
        const NotchExpandedDisplay::Loadout& loadout = *display.loadout;
        std::vector<std::string> offered;
        for (const NotchExpandedDisplay::Option& option : loadout.options) {
            offered.push_back(option.itemID);
            EXPECT_EQ(option.selected, option.itemID == c.ticked) << option.itemID;
            // The tick is part of the text: a check mark and a space before the name, and only on
            // the carried item.
            EXPECT_EQ(option.text, option.selected ? "\u2713 " + option.name : option.name);
        }
        EXPECT_EQ(offered, c.offered);
        // The words for an empty bag appear exactly when there is nothing to choose from.
        EXPECT_EQ(loadout.emptyBag.has_value(), c.offered.empty());
        EXPECT_EQ(loadout.hint, "Pack light");
        // The gift keeps its line even when it is the item already carried, as in the third row.
        EXPECT_EQ(loadout.giftLine.has_value(), c.giftID.has_value());
        EXPECT_TRUE(loadout.canDepart);
        // Holds for the empty bag too: whether choosing is enabled does not depend on there being
        // options.
        EXPECT_TRUE(loadout.optionsEnabled);
        EXPECT_EQ(loadout.depart, en("notch.departNow"));
    }
}

TEST(NotchExpandedDisplay, LockedSavesOrNoAnswerFromTheActionsOfferNothingToStart) {
    Panel panel(JourneyPhase::pending);
    panel.locked = true;
    panel.departure = NotchExpandedInputs::Departure{
        .hint = {}, .carryable = {Panel::item("pebble")}, .canDepart = false};
    const NotchExpandedDisplay locked = panel.display();
    // A locked panel still has its loadout. The pending phase decides that it exists, and what may
    // be done in it is decided separately.
    ASSERT_TRUE(locked.loadout);
    EXPECT_FALSE(locked.loadout->optionsEnabled);
    EXPECT_FALSE(locked.loadout->canDepart);
    // The hint handed in is empty, so both lines are absent and not present with empty text.
    EXPECT_FALSE(locked.loadout->hint);
    EXPECT_FALSE(locked.loadout->giftLine);
    // Nothing handed in: an empty bag and no departure.
    panel.locked = false;
    // The phase is still pending, so the loadout must come even without an answer to fill it.
    panel.departure.reset();
    const NotchExpandedDisplay bare = panel.display();
    ASSERT_TRUE(bare.loadout);
    EXPECT_TRUE(bare.loadout->options.empty());
    EXPECT_EQ(bare.loadout->emptyBag, L10n(Language::en)("home.status.emptyBag"));
    EXPECT_FALSE(bare.loadout->canDepart);
}

TEST(NotchExpandedDisplay, TheRoadClueShowsOnlyWhenThereIsOne) {
    for (const Language language : {Language::en, Language::zhHans}) {
        Panel panel(JourneyPhase::outbound);
        EXPECT_FALSE(panel.display(language).clue);
        // The clue is read anew by the next display() call; the result compared above is not
        // affected.
        panel.roadClue = "Look up at the bridge";
        const std::optional<NotchExpandedDisplay::Clue> clue = panel.display(language).clue;
        ASSERT_TRUE(clue);
        EXPECT_EQ(clue->title, "\u201C " + L10n(language)("journey.roadClue"));
        // The clue's text is passed through unchanged in both languages. Only the title is
        // translated, behind an opening quotation mark.
        EXPECT_EQ(clue->text, "Look up at the bridge");
    }
}

}  // namespace
}  // namespace roam::app
