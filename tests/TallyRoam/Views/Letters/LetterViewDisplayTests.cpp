/*
 * Checks the value that LetterViewDisplay::make computes for a letter's page, without building a
 * widget. Page owns the journey, letter and theme that the inputs point to; a test changes those,
 * or the Model made from them, then calls display() and looks at the result. Displays are also
 * compared whole, which shows what counts as a change to the page. The model's part is optional,
 * and the tests pin down which fields stay empty without it, without its journey, or before
 * delivery.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "TallyRoam/Views/Letters/LetterViewDisplay.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using namespace letterfixture;

// One letter's page over a journey and the shipped catalog, with or without the model's part.
struct Page {
    // The members are initialised before this body runs, so fullLetter can already read the
    // journey.
    Page() {
        letter = fullLetter(journey, 900);
        letter.replyOptions = {StoryReply{.id = "stay", .habit = "talkative", .text = both("Stay", "留下")}};
        // The journey gets a copy. A test that later changes page.letter leaves the journey's own
        // entry as it was.
        journey.letters.push_back(letter);
    }
    // The result points into this Page, so the Page must outlive it, and later changes to
    // page.journey show through it. Revision 41 is nonzero so that a display carrying it can be
    // told from one that leaves it at 0.
    LetterViewInput::Model model() const { return {.journey = &journey, .now = fixedNow(), .revision = 41}; }
    // Hands over the address of the letter, so each call sees its current fields. Passing
    // std::nullopt gives the page without the model; passing a changed model() lets a test move
    // the clock or drop the journey.
    LetterViewDisplay display(std::optional<LetterViewInput::Model> withModel,
                              Language language = Language::en) const {
        const L10n l10n(language);
        return LetterViewDisplay::make({.letter = &letter,
                                        .catalog = &shippedCatalog(),
                                        .l10n = l10n,
                                        .language = language,
                                        .theme = theme,
                                        .petName = "Mochi",
                                        .showsItinerary = showsItinerary,
                                        .model = std::move(withModel)});
    }
    JourneyState journey = journeyFrom("shanghai");
    Letter letter;
    AppTheme theme = environment(ThemeScheme::light).theme;
    bool showsItinerary = false;
};

TEST(LetterViewDisplay, WithoutALetterOrACatalogThePageHoldsOnlyWhatItWasMadeIn) {
    ensureApplication();
    const Page page;
    const L10n l10n(Language::zhHans);
    for (const bool hasLetter : {false, true})
        for (const bool hasCatalog : {false, true}) {
            // Skipping the complete pair leaves three combinations: neither, the letter alone, and
            // the catalog alone.
            if (hasLetter && hasCatalog)
                continue;
            const LetterViewDisplay display =
                LetterViewDisplay::make({.letter = hasLetter ? &page.letter : nullptr,
                                         .catalog = hasCatalog ? &shippedCatalog() : nullptr,
                                         .l10n = l10n,
                                         .language = Language::zhHans,
                                         .theme = page.theme,
                                         .petName = "Mochi",
                                         .showsItinerary = true,
                                         .model = page.model()});
            // The model handed in has a journey, a clock and revision 41, yet nothing of it may
            // appear: apart from the language and the toggle, the display must equal a default
            // one.
            EXPECT_EQ(display, (LetterViewDisplay{.language = Language::zhHans, .showsItinerary = true}))
                << hasLetter << hasCatalog;
        }
}

TEST(LetterViewDisplay, APageWithoutTheModelShowsTheLetterAndLeavesOutWhatNeedsTheModel) {
    ensureApplication();
    const Page page;
    const LetterViewDisplay alone = page.display(std::nullopt);
    ASSERT_TRUE(alone.page);
    // The title comes from the letter itself, so it must be the same with and without the model.
    EXPECT_EQ(alone.page->title, page.display(page.model()).page->title);
    EXPECT_FALSE(alone.reply) << "no answer without the model, though the letter asks for one";
    EXPECT_FALSE(alone.delivered);
    EXPECT_TRUE(alone.recaps.empty());
    EXPECT_FALSE(alone.mishap);
    EXPECT_FALSE(alone.memory);
    EXPECT_FALSE(alone.pinned);
    // The fixture's letter encloses a stray reply, which would bring in revision 41 if a model
    // were given.
    EXPECT_EQ(alone.revision, 0u) << "the stray reply's card reads no model here";

    const LetterViewDisplay shown = page.display(page.model());
    ASSERT_TRUE(shown.reply);
    EXPECT_EQ(shown.reply->options.size(), 1u);
    EXPECT_TRUE(shown.delivered);
}

TEST(LetterViewDisplay, ReadingTheLetterChangesNothingOnItsPage) {
    ensureApplication();
    Page page;
    for (const bool withModel : {false, true}) {
        page.letter.read = false;
        const LetterViewDisplay unread = page.display(withModel ? std::optional(page.model()) : std::nullopt);
        page.letter.read = true;
        // The two inputs differ in the read flag alone, so equality means that flag makes no
        // difference to the compared display. Opening a letter, which marks it read, then gives no
        // reason to build the page again.
        EXPECT_EQ(page.display(withModel ? std::optional(page.model()) : std::nullopt), unread) << withModel;
        ASSERT_TRUE(unread.letter);
        // By now page.letter.read is true. A display that merely pointed at the source letter
        // would show true here, so it has to hold a letter of its own.
        EXPECT_FALSE(unread.letter->read);
    }
}

TEST(LetterViewDisplay, ItIsDeliveredFromTheMomentOfItsDeliveryAndOnlyThenOffersAnAnswer) {
    ensureApplication();
    const Page page;
    struct Case {
        double secondsFromDelivery;
        bool delivered;
    };
    // The moment of delivery counts as delivered: at -1 second there is neither delivery nor
    // reply, at 0 and 30 there are both.
    for (const Case& c : std::array<Case, 3>{{{-1, false}, {0, true}, {30, true}}}) {
        LetterViewInput::Model model = page.model();
        // The clock is set relative to the letter's own delivery time, so the cases do not depend
        // on when the fixture delivers it.
        model.now = page.letter.deliverAt.advanced(c.secondsFromDelivery);
        const LetterViewDisplay display = page.display(model);
        EXPECT_EQ(display.delivered, c.delivered) << c.secondsFromDelivery;
        EXPECT_EQ(display.reply.has_value(), c.delivered) << c.secondsFromDelivery;
    }
}

TEST(LetterViewDisplay, OnlyALetterWhoseEnclosuresReadTheModelCarriesItsRevision) {
    ensureApplication();
    struct Case {
        const char* name;
        std::function<void(Letter&)> enclose;
        bool readsModel;
    };
    // The enclosures are default-made values and empty lists, so what counts is that the optional
    // is set, not what it holds. An empty penPalCards list, for instance, still makes the page
    // carry revision 41.
    const std::array<Case, 8> cases{{
        {"plain", [](Letter&) {}, false},
        {"stray reply", [](Letter& l) { l.strayReply = StrayLetter{}; }, true},
        {"pen pal cards", [](Letter& l) { l.penPalCards = std::vector<PenPalCard>{}; }, true},
        {"transit cards", [](Letter& l) { l.transitEncounterCards = std::vector<TransitEncounterCard>{}; },
         true},
        {"driver postcard", [](Letter& l) { l.driverPostcard = DriverPostcard{}; }, true},
        {"interaction", [](Letter& l) { l.interaction = LetterInteraction{}; }, true},
        {"mail-route scene", [](Letter& l) { l.mailRouteSettlement = MailRouteSettlement{}; }, true},
        {"encounter", [](Letter& l) { l.encounter = EncounterPhoto{}; }, true},
    }};
    for (const Case& c : cases) {
        Page page;
        // The fixture's stray reply would make the plain case read the model too, so it is removed
        // before the case adds its own enclosure.
        page.letter.strayReply = std::nullopt;
        c.enclose(page.letter);
        EXPECT_EQ(page.display(page.model()).revision, c.readsModel ? 41u : 0u) << c.name;
        // Without a model there is no revision to carry, whatever the letter encloses.
        EXPECT_EQ(page.display(std::nullopt).revision, 0u) << c.name;
    }
}

TEST(LetterViewDisplay, ThePinAndTheJourneysPartsFollowTheJourneyHandedIn) {
    ensureApplication();
    struct Case {
        bool journey;
        std::optional<std::int64_t> pinnedID;
        bool pinned;
    };
    // The page's letter has id 900, so a pinned id of 900 matches and 901 does not. The last case
    // takes the journey away, which must read as not pinned.
    for (const Case& c : std::array<Case, 4>{{{true, 900, true},
                                              {true, 901, false},
                                              {true, std::nullopt, false},
                                              {false, std::nullopt, false}}}) {
        Page page;
        // This is set on the Page's journey, which the model below reaches through its pointer.
        page.journey.pinnedPostcardLetterID = c.pinnedID;
        LetterViewInput::Model model = page.model();
        model.pinnable = true;
        model.wardrobe = "A scarf for the road";
        // Just the journey pointer is cleared. The pinnable flag and the wardrobe line sit in the
        // model beside it, and the checks below expect them to survive.
        if (!c.journey)
            model.journey = nullptr;
        const LetterViewDisplay display = page.display(model);
        EXPECT_EQ(display.pinned, c.pinned);
        EXPECT_TRUE(display.pinnable);
        EXPECT_EQ(display.wardrobe, "A scarf for the road");
        EXPECT_TRUE(display.reply) << "the answer needs no journey";
        if (!c.journey) {
            EXPECT_TRUE(display.recaps.empty());
            EXPECT_FALSE(display.mishap);
            EXPECT_FALSE(display.memory);
        }
    }
}

TEST(LetterViewDisplay, TheJourneysLettersFindTheRememberedLetterAndNumberTheFollowUp) {
    ensureApplication();
    const L10n english(Language::en);
    struct Case {
        std::int64_t remembered;
        bool journey;
        bool links;     // the memory's own link
        bool toLetter;  // and the one to the remembered letter, while it is still there
    };
    // Letter 900 is the page's own letter and is in the journey, so it can be linked to. No letter
    // has id 555, so the memory keeps its own link but loses the one to the letter. Without a
    // journey there are no links, even for 900.
    for (const Case& c : std::array<Case, 3>{
             {{900, true, true, true}, {555, true, true, false}, {900, false, false, false}}}) {
        Page page;
        page.letter.memoryReference = CareMemory{
            .kind = "reply", .date = "2026-03-01", .letterId = c.remembered, .replyId = std::nullopt};
        LetterViewInput::Model model = page.model();
        if (!c.journey)
            model.journey = nullptr;
        const std::optional<MemoryLinks> memory = page.display(model).memory;
        SCOPED_TRACE(::testing::Message() << c.remembered << " " << c.journey);
        // This has to be fatal: the lines below dereference the optional when links are expected.
        ASSERT_EQ(memory.has_value(), c.links);
        if (c.links) {
            EXPECT_EQ(memory->openMemory, english("letter.openMemory"));
            EXPECT_EQ(memory->rememberedLetter, c.toLetter ? std::optional<std::int64_t>(900) : std::nullopt);
        }
        EXPECT_FALSE(page.display(std::nullopt).memory) << "no journey's letters without the model";
    }

    Page page;
    page.letter.selectedReplyId = "stay";
    Letter next = fullLetter(page.journey, 901);
    next.kind = Letter::Kind::daily;
    // The follow-up goes into the journey as well as into the model, because its number is worked
    // out from the journey's list of letters.
    page.journey.letters.push_back(next);
    LetterViewInput::Model model = page.model();
    model.followUp = next;
    const std::optional<ReplyArea> reply = page.display(model).reply;
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->state, ReplyArea::State::answered);
    // The area carries both the id of the follow-up and its worded number, here 901 and the text
    // compared below.
    EXPECT_EQ(reply->followUpID, 901);
    EXPECT_EQ(reply->followUp,
              english("letter.followUp", *LetterComposer::number(next, page.journey.letters)));
}

TEST(LetterViewDisplay, ThePageIsInTheLanguageItIsMadeInAndKeepsTheItinerarysToggle) {
    ensureApplication();
    Page page;
    const LetterViewDisplay english = page.display(page.model(), Language::en);
    const LetterViewDisplay chinese = page.display(page.model(), Language::zhHans);
    EXPECT_EQ(english.language, Language::en);
    EXPECT_EQ(chinese.language, Language::zhHans);
    ASSERT_TRUE(english.page && chinese.page);
    // The lead is picked from the letter's own texts by language, so the two pages must differ
    // beyond their language field.
    EXPECT_NE(english.page->lead, chinese.page->lead);
    EXPECT_EQ(chinese.page->lead, "一张来自海边的明信片");
    page.showsItinerary = true;
    const LetterViewDisplay toggled = page.display(page.model(), Language::en);
    EXPECT_TRUE(toggled.showsItinerary);
    // The toggle is part of the comparison, unlike the read flag: the same letter, model and
    // language with the toggle moved gives an unequal display.
    EXPECT_NE(toggled, english) << "a page whose toggle moved is made again";
}

}  // namespace
}  // namespace roam::app
