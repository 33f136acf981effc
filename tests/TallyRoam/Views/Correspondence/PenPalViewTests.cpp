/*
 * Checks the pen-pal controls from their rules up to the screen. The first tests feed plain inputs
 * to the functions that decide what a control shows, then to the one that lists correspondences
 * and their cards. The PenPalViews tests place the real widgets over a running flow with a
 * scripted hub: they choose a category, hold or release the hub's answer, settle the flow and
 * compare the control with the stored state. Several of them then restart and expect the same
 * state back. The widgets point into the model, so their root is dropped before a restart.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

// The flow's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Flows/Hub/PenPalFixture.hpp"

#include "RoamCore/Rules/Correspondence/Mailbox.hpp"
#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Hub/PenPalActions.hpp"
#include "TallyRoam/Views/Correspondence/PenPalView.hpp"
#include "TallyRoam/Views/Correspondence/StrayLetterView.hpp"
#include "TallyRoam/Views/Encounters/EncounterPostcardViews.hpp"
#include "TallyRoam/Views/Letters/LetterView.hpp"
#include "TallyRoam/Views/Paper/PaperText.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

#include <cstdlib>
#include <filesystem>

namespace roam::app {
namespace {

using namespace testsupport;
using Target = PenPalPendingCard::Target;

}  // namespace

// GoogleTest finds this printer by argument-dependent lookup, which does not look into an unnamed
// namespace. That is why the unnamed namespace is closed before it and opened again after it. A
// missing part prints as "-".
void PrintTo(const PenPalControlDisplay& display, std::ostream* out) {
    *out << "{line " << display.line.value_or("-") << ", menu " << display.menuTitle.value_or("-") << "}";
}

namespace {

// Parsing gives an optional, which is dereferenced unchecked here because the literals are well
// formed. Relationships A and B differ so that a state belonging to one can be tested against the
// other.
const Uuid otherLetter = *Uuid::parse("11111111-2222-4333-8444-555555555555");
const Uuid relationshipA = *Uuid::parse("AAAAAAAA-0000-4000-8000-000000000001");
const Uuid relationshipB = *Uuid::parse("BBBBBBBB-0000-4000-8000-000000000002");

TEST(PenPalControls, AnInvitationShowsTheFirstCaseThatApplies) {
    // The kind of target picks the menu title: a letter gives "penPal.write", a passage
    // "sameRide.invite". The displays hold these keys, not translated text.
    const Target letter = Target::letter(hubLetterID);
    const Target ride = Target::passage(ridePassageID);
    struct Case {
        const char* name;
        PenPalInvitationInput input;
        PenPalControlDisplay shown;
    };
    // Together the cases fix the order of the checks: unavailable first, then a card waiting for
    // this very target, then nothing if no start is allowed, and last the menu, with the waiting
    // line beside it when the hub was busy for this target. Two targets match when both kind and
    // id agree, so a relationship with the letter's id does not count.
    const std::array cases{
        Case{"unavailable outranks a card waiting for the same target",
             {.target = letter, .unavailable = true, .canStart = true, .pending = letter, .busy = letter},
             {.line = "penPal.unavailable"}},
        Case{"a card waiting for it",
             {.target = letter, .canStart = true, .pending = letter},
             {.line = "penPal.queued"}},
        Case{"a card waiting for it, even when no start is allowed any more",
             {.target = letter, .canStart = false, .pending = letter},
             {.line = "penPal.queued"}},
        Case{"a card waiting for another target does not count",
             {.target = letter, .canStart = true, .pending = Target::letter(otherLetter)},
             {.menuTitle = "penPal.write"}},
        Case{"the same id as another kind of target does not count",
             {.target = letter, .canStart = true, .pending = Target::relationship(hubLetterID)},
             {.menuTitle = "penPal.write"}},
        Case{"nothing allowed, nothing waiting: nothing", {.target = letter, .canStart = false}, {}},
        Case{"busy for this target: the line and the menu again",
             {.target = letter, .canStart = true, .busy = letter},
             {.line = "penPal.waiting", .menuTitle = "penPal.write"}},
        Case{
            "busy, but no start allowed: nothing", {.target = letter, .canStart = false, .busy = letter}, {}},
        Case{"busy for another target",
             {.target = ride, .canStart = true, .busy = letter},
             {.menuTitle = "sameRide.invite"}},
        Case{"a shared ride's menu title",
             {.target = ride, .canStart = true},
             {.menuTitle = "sameRide.invite"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(penPalInvitationDisplay(c.input), c.shown) << c.name;
}

TEST(PenPalControls, AReplyShowsItsCardWaitingTheRefusalAndTheMenuWhileItIsThePetsTurn) {
    struct Case {
        const char* name;
        PenPalReplyInput input;
        PenPalControlDisplay shown;
    };
    // Unlike an invitation, a reply decides its line and its menu separately once no card of its
    // own is waiting: the refusal brings the line, canReply brings the menu. So a refusal keeps
    // its line even when the turn has passed, where an invitation would show nothing.
    const std::array cases{
        Case{"its reply waiting",
             {.relationshipId = relationshipA,
              .pending = Target::relationship(relationshipA),
              .replyFailedFor = relationshipA,
              .canReply = true},
             {.line = "penPal.queued"}},
        Case{"another relationship's reply waiting",
             {.relationshipId = relationshipA,
              .pending = Target::relationship(relationshipB),
              .canReply = true},
             {.menuTitle = "penPal.write"}},
        Case{"an invitation waiting under the same id",
             {.relationshipId = relationshipA, .pending = Target::letter(relationshipA), .canReply = false},
             {}},
        Case{"refused, still its turn",
             {.relationshipId = relationshipA, .replyFailedFor = relationshipA, .canReply = true},
             {.line = "penPal.waiting", .menuTitle = "penPal.write"}},
        Case{"refused, not its turn any more",
             {.relationshipId = relationshipA, .replyFailedFor = relationshipA, .canReply = false},
             {.line = "penPal.waiting"}},
        Case{"another relationship refused",
             {.relationshipId = relationshipA, .replyFailedFor = relationshipB},
             {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(penPalReplyDisplay(c.input), c.shown) << c.name;
}

TEST(PenPalControls, AStrayLetterInvitesOnlyWithItsHubIdAndTheJourneysOwnCopy) {
    JourneyState journey = journeyFrom("shanghai");
    StrayLetter stored = forwardedLetter();
    stored.forwardedDate = "2026-03-13";  // only the stored copy has been forwarded
    journey.strayLetters = std::vector<StrayLetter>{stored};
    const StrayLetter given = forwardedLetter();
    std::optional<StrayLetter> asked;
    // Notes which letter it was asked about and agrees each time, so a refusal below cannot come
    // from here.
    const auto canStart = [&](const StrayLetter& letter) {
        asked = letter;
        return true;
    };

    // Four ways to have no invitation: the letter has no hub id, there is no journey, the journey
    // does not hold a letter of that id, or it has no list of stray letters. None of them gets as
    // far as canStart, which is what the empty asked shows afterwards.
    StrayLetter withoutId = given;
    withoutId.letterId.reset();
    EXPECT_FALSE(penPalStartInvitation(withoutId, &journey, canStart));
    EXPECT_FALSE(penPalStartInvitation(given, nullptr, canStart));
    StrayLetter unknown = given;
    unknown.letterId = otherLetter;
    EXPECT_FALSE(penPalStartInvitation(unknown, &journey, canStart));
    JourneyState noLetters = journey;
    noLetters.strayLetters.reset();
    EXPECT_FALSE(penPalStartInvitation(given, &noLetters, canStart));
    EXPECT_FALSE(asked.has_value());

    const auto invitation = penPalStartInvitation(given, &journey, canStart);
    ASSERT_TRUE(invitation);
    EXPECT_EQ(invitation->target, Target::letter(hubLetterID));
    EXPECT_FALSE(invitation->unavailable);
    EXPECT_TRUE(invitation->canStart);
    EXPECT_EQ(asked, stored);  // the journey's copy, not the letter the view was given

    journey.penPals = PenPalState{};
    // The letter's id stands second, so the whole list has to be searched. An unavailable letter
    // still yields an invitation, with the flag set, and the control can then say so.
    journey.penPals->unavailableLetterIds = {otherLetter, hubLetterID};
    EXPECT_TRUE(penPalStartInvitation(given, &journey, canStart)->unavailable);
}

// A card of relationship A sent at `sentAt` (hours after the fixed moment); received from `city` when
// given, with its delivery read or not.
PenPalCard card(int number, double hours, std::optional<std::string> city, bool read = true,
                Uuid relationship = relationshipA) {
    PenPalCard card;
    // The last group of the id is ten zeros and two digits, so 7 ends in "07". A number above 99
    // would make the group too long, and the unchecked dereference would then have no id to read.
    card.id = *Uuid::parse("CCCCCCCC-0000-4000-8000-0000000000" + std::string(number < 10 ? "0" : "") +
                           std::to_string(number));
    card.relationshipId = relationship;
    card.sentAt = fixedNow().advanced(hours * 3600);
    card.texts = {{"en", "Card " + std::to_string(number)}};
    // The city decides whose card it is: with one, the card was received and gets a delivery;
    // without one, it is the pet's own, sent from Shanghai.
    if (city) {
        card.cityId = *city;
        // Another city, such as "nowhere", gets no names, which makes a received card that cannot
        // be named on a postmark.
        const std::string english = *city == "lisbon" ? "Lisbon" : *city == "oslo" ? "Oslo" : "";
        const std::string chinese = *city == "lisbon" ? "里斯本" : *city == "oslo" ? "奥斯陆" : "";
        if (!english.empty())
            card.cityNames = {{"en", english}, {"zh-Hans", chinese}};
        card.receivedDate = "2026-03-14";
        card.delivery = *StrayLetter::Delivery::received(card.sentAt, DeliveryTime{}, Calendar::current());
        card.delivery->read = read;
    } else {
        card.cityId = "shanghai";
    }
    return card;
}

PenPalRelationship relation(const Uuid& id) {
    PenPalRelationship relationship;
    relationship.id = id;
    return relationship;
}

// The English text serves as the card's name in the comparisons. Each card therefore needs an "en"
// text, as at() throws without it.
std::vector<std::string> cardNumbers(const PenPalRelationshipDisplay& shown) {
    std::vector<std::string> numbers;
    for (const auto& row : shown.rows)
        numbers.push_back(row.card.texts.at("en"));
    return numbers;
}

TEST(PenPalCollection, ListsWhatHasArrivedNewestFirstWithOnePostmarkPerCity) {
    PenPalState pals;
    pals.relations = {relation(relationshipA)};
    // Each card is sent as many hours after the fixed moment as its number, so newest first means
    // falling numbers. Card 2 is the pet's own, card 5 is unread, and card 6 comes from a city
    // without names.
    pals.cards = {card(1, 1, "lisbon"), card(2, 2, std::nullopt),  card(3, 3, "oslo"),
                  card(4, 4, "lisbon"), card(5, 5, "oslo", false), card(6, 6, "nowhere")};
    const L10n english(Language::en);
    const L10n chinese(Language::zhHans);

    const auto shown = penPalRelationships(pals, {}, english);
    ASSERT_EQ(shown.size(), 1u);
    // The unread card 5 no letter has brought is left out, postmark and all.
    EXPECT_EQ(cardNumbers(shown[0]),
              (std::vector<std::string>{"Card 6", "Card 4", "Card 3", "Card 2", "Card 1"}));
    // The cities follow the newest card of each: Lisbon through card 4, then Oslo through card 3.
    // Card 1 adds no second Lisbon, card 2 is the pet's own, and card 6 has no name to give.
    EXPECT_EQ(shown[0].postmarks, english("penPal.postmarks", "Lisbon, Oslo"));
    EXPECT_EQ(penPalRelationships(pals, {}, chinese)[0].postmarks,
              chinese("penPal.postmarks", "里斯本、奥斯陆"));
    const std::string day = english.day(DayKey::string(fixedNow(), Calendar::current()), true);
    // Row 3 is card 2, which the pet sent; row 4 is card 1, which it received. The wording of the
    // label follows from that.
    EXPECT_EQ(shown[0].rows[3].label, english("penPal.sentOn", day));
    EXPECT_EQ(shown[0].rows[4].label, english("penPal.receivedOn", day));

    // Brought by a letter: listed, and marked unread.
    Letter letter;
    // Index 4 is card 5. Once a letter carries it, it takes its place behind card 6 and puts Oslo
    // ahead of Lisbon, since it is newer than card 4.
    letter.penPalCards = std::vector<PenPalCard>{pals.cards[4]};
    const auto carried = penPalRelationships(pals, {letter}, english);
    EXPECT_EQ(cardNumbers(carried[0])[1], "Card 5");
    EXPECT_FALSE(carried[0].rows[0].unread);
    EXPECT_TRUE(carried[0].rows[1].unread);
    EXPECT_EQ(carried[0].postmarks, english("penPal.postmarks", "Oslo, Lisbon"));
}

TEST(PenPalCollection, TheLastStartedComesFirstAndEqualTimesKeepTheirOrder) {
    PenPalState pals;
    pals.relations = {relation(relationshipA), relation(relationshipB)};
    pals.relations[0].endedAt = fixedNow();
    // A's three cards share one moment, so their order can come just from the order in the list.
    // B's card was sent eight hours later, and B comes first although it stands second in the
    // relations and has no row to show.
    pals.cards = {card(1, 1, std::nullopt), card(2, 1, std::nullopt), card(3, 1, std::nullopt),
                  card(4, 9, "lisbon", false, relationshipB)};
    const auto shown = penPalRelationships(pals, {}, L10n(Language::en));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].id, relationshipB);
    EXPECT_TRUE(shown[0].rows.empty()) << "its only card has not arrived";
    EXPECT_FALSE(shown[0].postmarks);
    EXPECT_FALSE(shown[0].ended);
    EXPECT_EQ(shown[1].id, relationshipA);
    EXPECT_TRUE(shown[1].ended);
    EXPECT_EQ(cardNumbers(shown[1]), (std::vector<std::string>{"Card 1", "Card 2", "Card 3"}));
    EXPECT_FALSE(shown[1].postmarks) << "the pet's own cards give no postmark";
}

// ---- on screen, over the running flow ------------------------------------------------------------------

// `view` inside the model's root, laid out.
struct Shown {
    // Held by pointer so that a test can drop the widgets while the Shown itself lives on, which
    // the restarts below rely on.
    std::unique_ptr<LocalizedRoot> root;
    Shown(AppModel& model, QWidget* view, QSize size = {460, 900})
        : root(std::make_unique<LocalizedRoot>(&model, view)) {
        // Lets the widgets be laid out and count as visible without a window appearing.
        root->setAttribute(Qt::WA_DontShowOnScreen);
        root->resize(size);
        root->show();
        QCoreApplication::processEvents();
    }
};

// The lines that a control shows, by object name, which the tests compare with the text keys. A
// text counts if it is visible and its grandparent is a pen-pal control; texts at another depth,
// or under something else, are passed over.
std::vector<std::string> linesOf(const QWidget& view) {
    std::vector<std::string> lines;
    for (const PaperText* text : view.findChildren<PaperText*>())
        if (text->isVisibleTo(&view) && text->parentWidget() != nullptr &&
            qobject_cast<const PenPalControl*>(text->parentWidget()->parentWidget()) != nullptr)
            lines.push_back(text->objectName().toStdString());
    return lines;
}

// Opens the control's menu as the user does and picks the category.
void choose(PenPalControl& control, const char* categoryKey) {
    PenPalCategoryMenu* menu = control.categoryMenu();
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(menu->button(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The actions carry the category key as their object name, so the choice does not depend on
    // the language.
    QAction* action = menu->menu()->findChild<QAction*>(QString::fromUtf8(categoryKey));
    ASSERT_NE(action, nullptr);
    action->trigger();
    // Triggering an action from code does not close the popup, so it is closed by hand. The menu
    // is used here after the choice, so the control must not delete it at once while handling the
    // trigger.
    menu->menu()->close();
    QCoreApplication::processEvents();
}

TEST(PenPalViews, TheForwardedStrayLetterStartsACorrespondenceWithItsWriterAndARestartKeepsIt) {
    ensureApplication();
    PenPalFixture f;
    f.sync();  // the first inbox: now a start may be offered
    // A copy is changed and presented. The view below is given nothing but the model, so the
    // letter has to be set there first.
    StrayLetter presented = f.model->state()->strayLetters->front();
    presented.forwardedDate = "2026-03-12";
    f.model->setPresentedStrayLetter(presented);
    auto* page = new StrayLetterView(f.model.get());
    Shown shown(*f.model, page);

    ASSERT_NE(page->penPalStart(), nullptr);
    PenPalStartAction& start = *page->penPalStart();
    EXPECT_EQ(start.display(), (PenPalControlDisplay{.menuTitle = "penPal.write"}));
    EXPECT_TRUE(start.isVisibleTo(page));

    f.hub.hold("POST /v1/pen-pals/start");  // the card waits at the door of the hub
    choose(start, "penPal.category.road");
    ASSERT_TRUE(f.state().pendingCard.has_value());
    EXPECT_EQ(f.state().pendingCard->target, Target::letter(hubLetterID));
    EXPECT_EQ(f.state().pendingCard->category, PenPalCategory::road);
    // The card goes out with the look of the journey's own pet, not that of the letter's writer.
    EXPECT_EQ(f.state().pendingCard->appearance.species, f.model->state()->pet.rawValue);
    EXPECT_EQ(start.display(), (PenPalControlDisplay{.line = "penPal.queued"}));
    EXPECT_EQ(linesOf(start), std::vector<std::string>{"penPal.queued"});
    EXPECT_EQ(start.categoryMenu(), nullptr);

    // With the answer let go, the flow's task is settled before the state is read; until then the
    // card would still count as waiting.
    f.hub.release("POST /v1/pen-pals/start");
    f.settle(PenPalFlow::taskKey);
    ASSERT_EQ(f.state().relations.size(), 1u);
    EXPECT_EQ(f.state().relations.front().sourceLetterId, hubLetterID);
    EXPECT_TRUE(start.display().empty()) << "one correspondence per letter";
    EXPECT_FALSE(start.isVisibleTo(page));

    // Taken before the restart, to compare with what is loaded afterwards. Dropping the root also
    // ends the page and the start control that belongs to it, so start must not be used from here
    // on.
    const PenPalState kept = f.state();
    shown.root.reset();
    f.restart();
    f.start();
    EXPECT_EQ(f.state(), kept);
    // Built from the same letter as before. That it shows nothing now comes from the relation kept
    // in the save, not from anything the old control remembered.
    auto* again = new PenPalStartAction(presented, f.model.get());
    Shown after(*f.model, again);
    EXPECT_TRUE(again->display().empty());
}

TEST(PenPalViews, ABusyHubLeavesTheWaitingLineAndTheMenuToTryAgain) {
    ensureApplication();
    PenPalFixture f;
    f.sync();
    auto* start = new PenPalStartAction(f.model->state()->strayLetters->front(), f.model.get());
    Shown shown(*f.model, start);
    // One refusal and no more, so the second attempt below gets through without changing the
    // script.
    f.hub.script("POST /v1/pen-pals/start", {.status = 400, .times = 1});
    choose(*start, "penPal.category.greeting");
    f.settle(PenPalFlow::taskKey);
    // The busy answer is kept with its target, which is how a control for another letter can tell
    // that it is not meant.
    EXPECT_EQ(f.model->hubBook().penPalBusyInvitation, Target::letter(hubLetterID));
    EXPECT_EQ(start->display(),
              (PenPalControlDisplay{.line = "penPal.waiting", .menuTitle = "penPal.write"}));
    EXPECT_EQ(linesOf(*start), std::vector<std::string>{"penPal.waiting"});
    ASSERT_NE(start->categoryMenu(), nullptr);

    // Tried again: the hub takes it this time, and the busy answer is forgotten.
    choose(*start, "penPal.category.greeting");
    f.settle(PenPalFlow::taskKey);
    EXPECT_FALSE(f.model->hubBook().penPalBusyInvitation.has_value());
    EXPECT_EQ(f.state().relations.size(), 1u);
    EXPECT_TRUE(start->display().empty());
}

TEST(PenPalViews, ASharedRidesPostcardInvitesTheOtherPetAndARestartKeepsTheCorrespondence) {
    ensureApplication();
    SharedRideFixture f;
    f.model->updateHubBook([&](HubBook& book) {
        book.hubSameRideEnabled = true;
    });  // as the hub services pass the hub's switch on
    // A copy, so the card and the photo taken from it stay good while the flow changes the model's
    // state.
    const TransitEncounterCard card = f.model->state()->transitEncounterCards->front();
    auto* postcard = new SameRidePostcardView(card, *card.sameRidePhoto, f.model.get());
    Shown shown(*f.model, postcard);
    ASSERT_NE(postcard->invitation(), nullptr);
    PenPalInvitation& invitation = *postcard->invitation();
    EXPECT_EQ(invitation.title(), "sameRide.invite");
    EXPECT_EQ(invitation.display(), (PenPalControlDisplay{.menuTitle = "sameRide.invite"}));
    // Below the picture postcard, never over it.
    EXPECT_GE(invitation.mapTo(postcard, QPoint(0, 0)).y(), postcard->height() - invitation.height());

    f.hub.hold("POST /v1/pen-pals/start");
    choose(invitation, "penPal.category.recommend");
    // The target is the passage of the ride, so the relation later names that passage as its
    // source, where a stray letter's relation names the letter.
    EXPECT_EQ(f.state().pendingCard->target, Target::passage(ridePassageID));
    EXPECT_EQ(invitation.display(), (PenPalControlDisplay{.line = "penPal.queued"}));
    f.hub.release("POST /v1/pen-pals/start");
    f.settle(PenPalFlow::taskKey);
    ASSERT_EQ(f.state().relations.size(), 1u);
    EXPECT_EQ(f.state().relations.front().sourcePassageId, ridePassageID);
    EXPECT_TRUE(invitation.display().empty());

    // Shared rides turned off: the postcard offers no invitation at all.
    f.model->setSameRideEnabled(false);
    EXPECT_TRUE(invitation.display().empty());

    const PenPalState kept = f.state();
    shown.root.reset();
    f.restart();
    f.start();
    EXPECT_EQ(f.state(), kept);
}

TEST(PenPalViews, WithoutAHubNothingIsOfferedAndThePostcardAloneHasNoInvitation) {
    ensureApplication();
    PenPalFixture f;
    f.sync();
    // The model and its journey stay; just the flow goes. The control can still be built, but it
    // is empty and hidden, and queueing a card directly is refused without leaving one pending.
    f.penPals.reset();  // no hub configured: no flow
    auto* start = new PenPalStartAction(f.model->state()->strayLetters->front(), f.model.get());
    Shown shown(*f.model, start);
    EXPECT_TRUE(start->display().empty());
    EXPECT_FALSE(start->isVisibleTo(shown.root.get()));
    EXPECT_FALSE(queuePenPalCard(*f.model, PenPalCategory::road, Target::letter(hubLetterID)));
    EXPECT_FALSE(f.model->state()->penPals && f.model->state()->penPals->pendingCard);

    // A journey made for this card alone, which keeps the second half apart from the fixture
    // above.
    const TransitEncounterCard card = [] {
        JourneyState journey;
        addSharedRide(journey);
        return journey.transitEncounterCards->front();
    }();
    // Given no model, the postcard shows the picture and makes no invitation, so callers must
    // expect a null there.
    auto* alone = new SameRidePostcardView(card, *card.sameRidePhoto);
    Shown other(*f.model, alone);
    EXPECT_EQ(alone->invitation(), nullptr);
}

TEST(PenPalViews, TheLetterThatBringsAPenPalsCardShowsItAndItsReplyGoesOutOnceTheCardIsRead) {
    ensureApplication();
    PenPalCorrespondence f;
    ASSERT_TRUE(f.incoming().isIncoming());
    // The letter that carries the card is selected before the page is built, since the page is
    // given just the model.
    f.model->setSelectedLetterID(f.carrier());
    auto* page = new LetterView(f.model.get());
    Shown shown(*f.model, page, {460, 1600});

    const auto* body = page->findChild<PenPalCardBody*>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->card().id, f.incoming().id);
    const auto* text = body->findChild<PaperText*>(QStringLiteral("pen-pal-card-text"));
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->text().isEmpty());
    auto* reply = page->findChild<PenPalReplyAction*>();
    ASSERT_NE(reply, nullptr);
    EXPECT_TRUE(reply->display().empty()) << "the pen pal's card is not read yet";

    markPenPalCardRead(*f.model, f.incoming().id);
    EXPECT_TRUE(f.incoming().isRead());
    // Looked up again after each change instead of kept, so the test holds even if the page builds
    // its parts anew.
    reply = page->findChild<PenPalReplyAction*>();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->display(), (PenPalControlDisplay{.menuTitle = "penPal.write"}));

    f.hub.hold("POST /v1/pen-pals/send");
    choose(*reply, "penPal.category.recommend");
    ASSERT_TRUE(f.state().pendingCard.has_value());
    EXPECT_EQ(f.state().pendingCard->target, Target::relationship(f.relationship));
    reply = page->findChild<PenPalReplyAction*>();
    EXPECT_EQ(reply->display(), (PenPalControlDisplay{.line = "penPal.queued"}));
    EXPECT_EQ(linesOf(*reply), std::vector<std::string>{"penPal.queued"});
    f.hub.release("POST /v1/pen-pals/send");
    f.settle(PenPalFlow::taskKey);
    // The two cards there before and the reply just sent. The pen pal's card stays at index 1,
    // where it is looked for after the restart.
    EXPECT_EQ(f.state().cards.size(), 3u);
    EXPECT_TRUE(page->findChild<PenPalReplyAction*>()->display().empty()) << "the pen pal's turn now";

    const PenPalState kept = f.state();
    shown.root.reset();
    f.restart();
    f.start();
    EXPECT_EQ(f.state(), kept);
    EXPECT_TRUE(f.state().cards[1].isRead()) << "the pen pal's card, read before the answer";
}

// Every pen-pal control where it is placed, in each language, scheme and size; the pictures stay in
// the folder TALLYROAM_VIEW_PICTURES names, for a person to look at.
TEST(PenPalViews, FitInBothLanguagesThemesAndSizes) {
    ensureApplication();
    // A pen pal's card in this morning's letter, read, with the reply offered.
    PenPalCorrespondence f;
    markPenPalCardRead(*f.model, f.incoming().id);
    f.model->setSelectedLetterID(f.carrier());
    // The forwarded stray letter at the door, its writer not written to yet.
    PenPalFixture door;
    door.sync();
    StrayLetter presented = door.model->state()->strayLetters->front();
    presented.forwardedDate = "2026-03-12";
    door.model->setPresentedStrayLetter(presented);
    // The shared ride's postcard, after a busy answer of the hub.
    SharedRideFixture ride;
    ride.model->updateHubBook([&](HubBook& book) {
        book.hubSameRideEnabled = true;
        book.penPalBusyInvitation = Target::passage(ridePassageID);
    });
    // Looks for the letter that brings the ride's card and selects it, as the page shows the
    // selected letter. If several carried one, the last would win.
    for (const Letter& letter : Mailbox::letters(*ride.model->state()))
        if (letter.transitEncounterCards)
            ride.model->setSelectedLetterID(letter.id);
    // Null when the variable is not set; the layout is then checked all the same and no picture is
    // written.
    const char* folder = std::getenv("TALLYROAM_VIEW_PICTURES");

    // make builds a new page for each combination. part finds the control that the page is there
    // to show, or gives null when it or its menu is missing, so a page that fits just because the
    // control is absent does not pass.
    struct Place {
        const char* name;
        std::function<QWidget*()> make;
        std::function<const QWidget*(QWidget*)> part;
    };
    const std::array places{
        Place{"letter", [&]() -> QWidget* { return new LetterView(f.model.get()); },
              [](QWidget* page) -> const QWidget* {
                  auto* reply = page->findChild<PenPalReplyAction*>();
                  return page->findChild<PenPalCardBody*>() != nullptr && reply != nullptr &&
                                 reply->categoryMenu() != nullptr
                             ? reply
                             : nullptr;
              }},
        Place{"stray", [&]() -> QWidget* { return new StrayLetterView(door.model.get()); },
              [](QWidget* page) -> const QWidget* {
                  auto* start = static_cast<StrayLetterView*>(page)->penPalStart();
                  return start != nullptr && start->categoryMenu() != nullptr ? start : nullptr;
              }},
        Place{"ride", [&]() -> QWidget* { return new LetterView(ride.model.get()); },
              [](QWidget* page) -> const QWidget* {
                  auto* postcard = page->findChild<SameRidePostcardView*>();
                  return postcard != nullptr && postcard->invitation() != nullptr &&
                                 postcard->invitation()->categoryMenu() != nullptr
                             ? postcard
                             : nullptr;
              }},
    };
    for (const Place& place : places)
        for (const Language language : {Language::en, Language::zhHans})
            for (const ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark})
                for (const auto& [sizeName, size] :
                     {std::pair{"small", QSize(340, 1500)}, std::pair{"large", QSize(720, 1300)}}) {
                    // The name tells the combinations apart, both in failure messages and as file
                    // names: the letter page in light and small begins with "pen-pal-letter-" and
                    // ends with "-light-small".
                    const std::string name =
                        std::string("pen-pal-") + place.name + "-" + std::string(rawValue(language)) + "-" +
                        (scheme == ThemeScheme::light ? "light" : "dark") + "-" + sizeName;
                    QWidget* view = place.make();
                    // The environment is given here rather than taken from the model, so language
                    // and scheme can vary while the fixtures stay as they are. The root lives for
                    // one round and is gone before the next page is made.
                    LocalizedRoot root(environment(scheme, language), view);
                    root.setAttribute(Qt::WA_DontShowOnScreen);
                    root.resize(size);
                    root.show();
                    QCoreApplication::processEvents();
                    const QWidget* part = place.part(view);
                    ASSERT_NE(part, nullptr) << name;
                    for (const QWidget* piece : view->findChildren<QWidget*>()) {
                        // Pieces whose height does not depend on their width have no such need to
                        // compare, and hidden ones may never have been laid out.
                        if (!piece->isVisibleTo(view) || !piece->hasHeightForWidth())
                            continue;
                        // Text that wraps must get the height it needs at the width it was given,
                        // or its last lines would be cut off. The second check keeps its right
                        // edge inside the page.
                        EXPECT_GE(piece->height(), piece->heightForWidth(piece->width())) << name;
                        EXPECT_LE(piece->mapTo(view, QPoint(piece->width(), 0)).x(), view->width()) << name;
                    }
                    if (folder != nullptr)
                        root.grab().save(QString::fromStdString(
                            (std::filesystem::path(folder) / (name + ".png")).string()));
                }
}

}  // namespace
}  // namespace roam::app
