/*
 * Puts the wish editor through its whole round on a model: a saved wish and a draft are set, a
 * confirmation is asked for, a choice is recorded, and finishConfirmation carries it out. The
 * order matters, since dismissConfirmation takes the choice and the tests look at the outcome
 * after finish has waited for it. Draft, pending close callback and focus count live in the editor
 * belonging to the model, so the steps of one test build on each other. The last test stands apart
 * and pins how a reply line is picked from seed and time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Flows/Wishes/WishEditor.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "tests/TallyRoam/Flows/FlowFixture.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using namespace std::chrono_literals;
using Action = WishEditor::ConfirmationAction;

struct EditorWorld : FlowWorld {
    EditorWorld() { model->setNow(time); }
    // Looks the editor up on each call instead of holding a reference, so it follows the model the
    // world has at that moment.
    WishEditor& editor() { return WishEditor::of(*model); }
    void saveWish(std::optional<std::string> wish) {
        // Works on a copy of the whole record and hands it back, so everything but the wish stays
        // as it was. The pet's record must exist, because care() is dereferenced unchecked.
        CareState care = *model->care();
        care.wish = std::move(wish);
        model->setCare(care);
    }
    // Carries the recorded choice out and waits for it to end.
    void finish() {
        bool finished = false;
        editor().finishConfirmation([&] { finished = true; });
        ASSERT_TRUE(waitUntil([&] { return finished; }, 60s));
    }
};

TEST(WishEditor, OneEditorPerModelKeepsTheDraft) {
    EditorWorld world;
    world.editor().setDraft("the sea");
    EXPECT_EQ(&world.editor(), &WishEditor::of(*world.model));
    EXPECT_EQ(WishEditor::of(*world.model).draft(), "the sea");
}

TEST(WishEditor, UnsavedChangesCompareTheTrimmedDraftWithTheSavedWish) {
    struct Case {
        const char* name;
        std::optional<std::string> saved;
        std::optional<std::string> draft;
        bool unsaved;
    };
    // The last accent case spells the same letter as one code point (C3 A9) and as a plain e with
    // a combining accent (65 CC 81). The bytes differ, yet this must not count as a change.
    const std::vector<Case> cases = {
        {"no draft", "the sea", std::nullopt, false},
        {"the same but for spaces and breaks", "the sea", "  the sea \n", false},
        {"another text", "the sea", "the seas", true},
        {"empty against a saved wish", "the sea", "", true},
        {"case counts", "the sea", "The sea", true},
        {"composed and decomposed alike", "caf\xC3\xA9", "cafe\xCC\x81", false},
        {"blank without a saved wish", std::nullopt, "   \n", false},
        {"text without a saved wish", std::nullopt, "x", true},
    };
    // One world serves all cases: each sets both the saved wish and the draft, so nothing carries
    // over from the case before.
    EditorWorld world;
    for (const Case& c : cases) {
        world.saveWish(c.saved);
        world.editor().setDraft(c.draft);
        EXPECT_EQ(world.editor().hasUnsavedChanges(), c.unsaved) << c.name;
    }
}

TEST(WishEditor, TheFieldTurnsBreaksIntoSpacesAndCutsAtTheWishLength) {
    // A carriage return with its line feed is one break and gives one space, so "a\r\nb" becomes
    // "a b" with a single space between.
    EXPECT_EQ(WishEditor::fieldText("a\r\nb\nc\rd"), "a b c d");
    EXPECT_EQ(WishEditor::fieldText(std::string(50, 'x')), std::string(40, 'x'));
    // Forty characters a person sees, not forty bytes: each of these is three bytes.
    std::string han;
    for (int i = 0; i < 45; ++i)
        han += "\xE6\xB5\xB7";
    // 45 characters are 135 bytes; the cut leaves 40 whole ones, 120 bytes.
    EXPECT_EQ(WishEditor::fieldText(han).size(), 40u * 3);
}

TEST(WishEditor, ConfirmationIsAskedOnlyWhenSomethingWouldBeLost) {
    EditorWorld world;
    world.saveWish("the sea");
    world.editor().setDraft(" the sea ");
    EXPECT_FALSE(world.editor().confirmIfChanged());
    EXPECT_FALSE(world.editor().confirming());

    // An empty draft over a saved wish would delete it, so it is asked about as well, and
    // clearing() tells this case from a changed text.
    world.editor().setDraft("");
    EXPECT_TRUE(world.editor().confirmIfChanged());
    EXPECT_TRUE(world.editor().confirming());
    EXPECT_TRUE(world.editor().clearing());
}

TEST(WishEditor, KeepEditingDropsTheCloseAndFocusesTheFieldOnTheHomeTab) {
    EditorWorld world;
    // Starts away from home, so that the tab check below proves a move.
    world.model->navigate(MainTab::mail);
    int closed = 0;
    world.editor().setDraft("mountains");
    ASSERT_TRUE(world.editor().confirmIfChanged([&] { ++closed; }));
    // A second ask without a callback keeps the first one's.
    ASSERT_TRUE(world.editor().confirmIfChanged());
    // The question is gone as soon as the choice is recorded; the callback, the tab and the focus
    // are checked once finish has carried the choice out.
    world.editor().dismissConfirmation(Action::keepEditing);
    EXPECT_FALSE(world.editor().confirming());
    world.finish();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(world.model->tab(), MainTab::home);
    // A count and not a flag: it stays 0 while nobody asks for the field and goes up by one here.
    EXPECT_EQ(world.editor().focusRequest(), 1);
    EXPECT_EQ(world.editor().draft(), "mountains");

    // The dropped callback is gone for good: a discard now closes nothing.
    world.editor().dismissConfirmation(Action::discard);
    world.finish();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(world.editor().draft(), std::nullopt);
}

TEST(WishEditor, NothingHappensWithoutAChoice) {
    EditorWorld world;
    int closed = 0;
    world.editor().setDraft("mountains");
    ASSERT_TRUE(world.editor().confirmIfChanged([&] { ++closed; }));
    // No dismissConfirmation came before, so there is no choice to carry out. The completion
    // callback must still run, or finish would time out.
    world.finish();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(world.editor().focusRequest(), 0);
    EXPECT_EQ(world.editor().draft(), "mountains");
}

TEST(WishEditor, DiscardDropsTheDraftAndCloses) {
    EditorWorld world;
    world.saveWish("the sea");
    int closed = 0;
    world.editor().setDraft("mountains");
    ASSERT_TRUE(world.editor().confirmIfChanged([&] { ++closed; }));
    world.editor().dismissConfirmation(Action::discard);
    world.finish();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(world.editor().draft(), std::nullopt);
    // Discarding lets go of the draft alone; the wish saved earlier is untouched.
    EXPECT_EQ(world.model->care()->wish, "the sea");
}

TEST(WishEditor, SavingFromTheConfirmationClosesAndSurvivesARestart) {
    EditorWorld world;
    int closed = 0;
    world.editor().setDraft("  somewhere by the sea ");
    ASSERT_TRUE(world.editor().confirmIfChanged([&] { ++closed; }));
    world.editor().dismissConfirmation(Action::save);
    world.finish();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(world.editor().draft(), std::nullopt);
    ASSERT_TRUE(world.model->wishReply().has_value());

    // The text comes back trimmed, and with its resolution, so both were stored by the save.
    world.restart();
    EXPECT_EQ(world.model->care()->wish, "somewhere by the sea");
    EXPECT_TRUE(world.model->care()->wishResolution.has_value());
    EXPECT_EQ(WishEditor::of(*world.model).draft(), std::nullopt);
}

TEST(WishEditor, ARefusedSaveKeepsTheDraftAndBringsTheFieldBack) {
    EditorWorld world;
    world.model->navigate(MainTab::journey);
    int closed = 0;
    // Longer than a wish may be: the model refuses it.
    const std::string tooLong(41, 'y');
    // setDraft keeps the text as given; cutting to 40 is the work of fieldText. That is how 41
    // characters can reach the save at all.
    world.editor().setDraft(tooLong);
    ASSERT_TRUE(world.editor().confirmIfChanged([&] { ++closed; }));
    world.editor().dismissConfirmation(Action::save);
    world.finish();
    // A refused save ends like keepEditing: no close, the home tab and one focus request, with the
    // text still there to be shortened.
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(world.editor().draft(), tooLong);
    EXPECT_EQ(world.model->tab(), MainTab::home);
    EXPECT_EQ(world.editor().focusRequest(), 1);
    EXPECT_EQ(world.model->care()->wish, std::nullopt);
}

TEST(WishEditor, SubmitWithoutADraftSavesNothing) {
    EditorWorld world;
    world.saveWish("the sea");
    std::optional<bool> result;
    world.editor().submit([&](bool saved) { result = saved; });
    // Checked without waiting, so the answer must come before submit returns. Had the callback not
    // run, result would be empty, which does not equal false.
    EXPECT_EQ(result, false);
    EXPECT_EQ(world.model->care()->wish, "the sea");
}

TEST(WishReplyLine, TheSameSaveAlwaysPicksTheSameLine) {
    // 2026-01-01 00:00:00 UTC with the seed 12345.
    const Instant parsedAt{788918400};
    struct Case {
        WishReply reply;
        std::size_t index;
        const char* key;
    };
    const L10n l10n(Language::en);
    for (const Case& c : {Case{WishReply::matched, 5, "wish.reply.matched.6"},
                          Case{WishReply::unmatched, 3, "wish.reply.unmatched.4"},
                          Case{WishReply::directionChanged, 1, "wish.reply.directionChanged.2"}}) {
        // The index counts from 0 and the keys from 1, so index 5 belongs to the key ending in 6.
        // Another way of picking would change the line shown for a wish already saved.
        EXPECT_EQ(wishReplyIndex(c.reply, 12345, parsedAt), c.index) << c.key;
        EXPECT_EQ(wishReplyLine(c.reply, 12345, parsedAt, l10n), l10n(c.key)) << c.key;
    }
    EXPECT_EQ(wishReplyLines(WishReply::matched, l10n).size(), 8u);
    // Before the epoch the moment counts negative and still picks a line of the list.
    EXPECT_LT(wishReplyIndex(WishReply::unmatched, 7, Instant{-1.5}), 5u);
}

}  // namespace
}  // namespace roam::app
