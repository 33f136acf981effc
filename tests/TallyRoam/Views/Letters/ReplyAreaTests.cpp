/*
 * Follows the answer to a letter from the computed ReplyArea to the buttons on the page and the
 * stored journey. The first two tests call replyArea() directly with a clock, a put-off letter and
 * a follow-up. The view tests press the real buttons on a LetterApp and check the model, the
 * rebuilt page and, after a restart, what was kept. The last draws the open and the answered area
 * in each look.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "TallyRoam/Views/Letters/Reply/ReplyArea.hpp"
#include "TallyRoam/Views/Paper/PaperButton.hpp"

#include <QTest>

#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using namespace letterfixture;

// The second option has no habit and no text, so the tests also meet the fallback wording and an
// empty label.
std::vector<StoryReply> options() {
    return {StoryReply{
                .id = "stay",
                .habit = "talkative",
                .text = both("Stay another night and tell me everything.", "再住一晚，把见闻都讲给我听。")},
            StoryReply{.id = "go", .habit = "", .text = LocalizedText()}};
}

// By default the letter is delivered at fixedNow, the clock the tests use, so it counts as having
// arrived.
Letter askingLetter(std::int64_t id, Instant deliverAt = fixedNow()) {
    Letter letter = fullLetter(journeyFrom("shanghai"), id);
    letter.replyOptions = options();
    letter.deliverAt = deliverAt;
    return letter;
}

TEST(ReplyArea, ItsStateFollowsTheAnswerTheDeliveryAndThePutOff) {
    const L10n english(Language::en);
    const Instant now = fixedNow();
    struct Case {
        const char* name;
        Letter letter;
        std::optional<std::int64_t> deferred;
        std::optional<ReplyArea::State> state;
    };
    Letter unknownAnswer = askingLetter(7);
    // An id that matches no option counts as no answer, so the area stays open.
    unknownAnswer.selectedReplyId = "elsewhere";
    Letter answered = askingLetter(7, now.advanced(5 * 3600));  // an answer shows even before delivery
    answered.selectedReplyId = "stay";
    Letter noOptions = askingLetter(7);
    noOptions.replyOptions.clear();
    // A valid answer comes first: the answered letter is five hours from delivery and also put
    // off, yet its area shows. Without an answer, the letter needs options, must be delivered and
    // must not be the one put off. Putting off letter 8 leaves letter 7 open.
    const std::array cases{
        Case{"delivered, asking", askingLetter(7), std::nullopt, ReplyArea::State::open},
        Case{"not delivered yet", askingLetter(7, now.advanced(1)), std::nullopt, std::nullopt},
        Case{"delivered this very moment", askingLetter(7, now), std::nullopt, ReplyArea::State::open},
        Case{"put off", askingLetter(7), 7, std::nullopt},
        Case{"another letter put off", askingLetter(7), 8, ReplyArea::State::open},
        Case{"an answer that names no option", unknownAnswer, std::nullopt, ReplyArea::State::open},
        Case{"answered", answered, 7, ReplyArea::State::answered},
        Case{"no options", noOptions, std::nullopt, std::nullopt},
    };
    for (const Case& test : cases) {
        const std::optional<ReplyArea> area =
            replyArea(test.letter, {.l10n = english, .now = now, .deferredLetterID = test.deferred});
        // An area that is absent becomes an empty state, so one comparison covers both whether
        // there is an area and which state it has.
        EXPECT_EQ(area ? std::optional(area->state) : std::nullopt, test.state) << test.name;
    }

    // Locking keeps the options in the area and just disables them.
    const ReplyArea open = *replyArea(askingLetter(7), {.l10n = english, .now = now, .isLocked = true});
    ASSERT_EQ(open.options.size(), 2u);
    EXPECT_EQ(open.options[0].habit, english("habit.talkative"));
    EXPECT_EQ(open.options[1].habit, english("habit.observant"));  // anything but talkative
    EXPECT_EQ(open.options[1].text, "");                           // no text in any language
    EXPECT_FALSE(open.optionsEnabled);
}

TEST(ReplyArea, AnAnswerNamesItsFollowUpByNumber) {
    const L10n chinese(Language::zhHans);
    Letter answered = askingLetter(7);
    answered.selectedReplyId = "stay";
    const ReplyArea alone = *replyArea(answered, {.l10n = chinese, .now = fixedNow()});
    // The answer is quoted with the text of the chosen option, looked up by its id in the page's
    // language.
    EXPECT_EQ(alone.yourReply, chinese("letter.yourReply", "再住一晚，把见闻都讲给我听。"));
    EXPECT_FALSE(alone.followUp);

    Letter next = fullLetter(journeyFrom("shanghai"), 9);
    next.kind = Letter::Kind::daily;
    const std::vector<Letter> letters{answered, next};
    const ReplyArea followed =
        *replyArea(answered, {.l10n = chinese, .now = fixedNow(), .followUp = &next, .letters = letters});
    EXPECT_EQ(followed.followUpID, 9);
    EXPECT_EQ(followed.followUp, chinese("letter.followUp", *LetterComposer::number(next, letters)));
}

// Finds an option's button by its object name, such as reply-stay for the option stay, and gives
// nullptr when the page has no such button.
PaperButton* option(const LetterView& view, const std::string& id) {
    return view.findChild<PaperButton*>(QString::fromStdString("reply-" + id));
}

TEST(LetterView, AnAnswerIsKeptInTheJourneyAndThePetAcrossARestartAndCannotBeGivenTwice) {
    ensureApplication();
    LetterApp app({askingLetter(920)});
    // The habit is read before answering, so the check after the restart measures the change and
    // not a fixed total.
    const std::int64_t talkative = app.model->care()->habits.talkative;
    {
        const OnScreen screen(*app.model, 920, {420, 2200});
        ASSERT_TRUE(screen.view->replyArea());
        ASSERT_EQ(screen.view->replyArea()->state, ReplyArea::State::open);
        PaperButton* stay = option(*screen.view, "stay");
        ASSERT_NE(stay, nullptr);
        EXPECT_TRUE(stay->isEnabled());
        stay->setFocus();
        QTest::keyClick(stay, Qt::Key_Space);  // from the keyboard, as a user without a pointer would
        QCoreApplication::processEvents();
        ASSERT_TRUE(screen.view->replyArea());
        EXPECT_EQ(screen.view->replyArea()->state, ReplyArea::State::answered);
        // The buttons are looked up again after the answer, because the page has been rebuilt
        // without its options and the earlier pointer may no longer be valid.
        EXPECT_EQ(option(*screen.view, "go"), nullptr);  // nothing left to answer with
        EXPECT_TRUE(shows(*screen.view, screen.view->replyArea()->yourReply));
    }

    // The first screen went out of scope with its block, so its view is gone before the model it
    // follows is destroyed. The state checked below belongs to the model made by start(), so the
    // answer must have been stored to be found.
    app.model.reset();
    app.start();
    const auto& letters = app.model->state()->letters;
    const auto kept =
        std::find_if(letters.begin(), letters.end(), [](const Letter& l) { return l.id == 920; });
    ASSERT_NE(kept, letters.end());
    EXPECT_EQ(kept->selectedReplyId, "stay");
    // The talkative option adds 10 to the pet's talkative habit, once.
    EXPECT_EQ(app.model->care()->habits.talkative, talkative + 10);

    // A second answer is refused by the flows and the page offers none.
    LetterFlows flows(*app.model, fixedNow);
    // The refusal must come from the flow itself, which is called here without the page and its
    // missing buttons.
    EXPECT_EQ(flows.reply(920, "go"), FlowOutcome::unchanged);
    const OnScreen again(*app.model, 920, {420, 2200});
    EXPECT_EQ(again.view->replyArea()->state, ReplyArea::State::answered);
    EXPECT_EQ(option(*again.view, "go"), nullptr);
}

TEST(LetterView, AnsweringLaterHidesOnlyThatLettersOptions) {
    ensureApplication();
    LetterApp app({askingLetter(921), askingLetter(922)});
    {
        const OnScreen screen(*app.model, 921, {420, 2200});
        PaperButton* later = screen.view->findChild<PaperButton*>(QStringLiteral("reply-later"));
        ASSERT_NE(later, nullptr);
        QTest::mouseClick(later, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(app.model->deferredReplyLetterID(), 921);
        // Putting the answer off removes the whole area at once, while the letter itself stays on
        // the screen.
        EXPECT_FALSE(screen.view->replyArea());
        EXPECT_EQ(option(*screen.view, "stay"), nullptr);
    }
    // The same model still has letter 921 put off, so this shows that the put-off is tied to one
    // letter's id.
    const OnScreen other(*app.model, 922, {420, 2200});
    ASSERT_TRUE(other.view->replyArea());
    EXPECT_NE(option(*other.view, "stay"), nullptr);
    // Nothing was answered: the put-off lives in memory only.
    for (const Letter& letter : app.model->state()->letters)
        EXPECT_FALSE(letter.selectedReplyId) << letter.id;
}

TEST(LetterView, ALetterArrivingOnTheModelsClockShowsItsOptions) {
    ensureApplication();
    LetterApp app({askingLetter(923, fixedNow().advanced(30 * 60))});
    const OnScreen screen(*app.model, 923, {420, 2200});
    EXPECT_FALSE(screen.view->replyArea());
    // Delivery is at 30 minutes and the clock moves to 31. The selection does not change, so the
    // clock alone must bring the options onto the page.
    app.model->setNow(fixedNow().advanced(31 * 60));
    ASSERT_TRUE(screen.view->replyArea());
    EXPECT_NE(option(*screen.view, "stay"), nullptr);
}

TEST(LetterView, TheReplyAreaFitsInBothLanguagesThemesAndSizes) {
    ensureApplication();
    Letter answered = askingLetter(925);
    answered.selectedReplyId = "stay";
    LetterApp app({askingLetter(924), answered});
    for (const std::int64_t id : {924, 925})
        inEveryLook({{"small", {340, 2400}}, {"large", {720, 1700}}}, [&](Language language,
                                                                          ThemeScheme scheme,
                                                                          const GallerySize& size,
                                                                          const std::string& look) {
            // The selection is set before the view is made, because a LetterView built from the
            // model takes the letter to show from there.
            app.model->setSelectedLetterID(id);
            auto* view = new LetterView(app.model.get());
            InLook shown(view, scheme, language, size.size);
            const std::string name = std::string("reply-") + (id == 924 ? "open-" : "answered-") + look;
            ASSERT_TRUE(view->replyArea()) << name;
            // The two states share no common line to look for: the open area is recognised by its
            // heading, the answered one by its remembered text.
            EXPECT_TRUE(shows(*view, id == 924 ? view->replyArea()->heading : view->replyArea()->remembered))
                << name;
            expectEveryPieceWhole(*view, name);
            shown.keep(name);
        });
}

}  // namespace
}  // namespace roam::app
