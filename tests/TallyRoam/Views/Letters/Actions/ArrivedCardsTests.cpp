/*
 * Checks what happens to pen pal and transit cards that reach a letter, above all which of them
 * become read. One test compares two states of a letter directly. The others deliver cards through
 * the model while letter 900 is open or closed, let the event loop run, and often start the app
 * again to see what was saved. With locked saves the cards must be shown but neither marked nor
 * written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include "TallyRoam/Flows/Letters/ArrivedCards.hpp"

#include <QCoreApplication>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace letterfixture;

// The day the fixture's letter 900 is delivered on, from midnight.
StrayLetter::Delivery deliveryDay() {
    // Ten hours before the fixed now plus 86400 seconds makes a day that contains the delivery
    // time. Cards start unread, so a read card in a test has been marked since.
    return {.day = {.start = fixedNow().advanced(-10 * 3600.0), .duration = 86400}, .deliverAt = fixedNow(), .read = false};
}

// The id is random, so two calls give two different cards with the same text, and tests must tell
// them apart by id.
PenPalCard penPalCard() {
    PenPalCard card;
    card.id = Uuid::random();
    card.relationshipId = Uuid::random();
    card.cityId = "kyoto";
    card.appearance = {.species = "pigeon", .stage = "juvenile"};
    card.texts = both("The maples are turning here.", "这边的枫叶开始红了。");
    card.sentAt = fixedNow().advanced(-3600);
    card.receivedDate = "2026-03-14";
    card.delivery = deliveryDay();
    return card;
}

TransitEncounterCard transitCard() {
    TransitEncounterCard card;
    card.id = Uuid::random();
    card.passageDay = "2026-03-13";  // the fixture letter's own day
    card.partner = {.species = "pigeon", .stage = "teen"};
    card.region = both("East China Sea", "东海");
    card.texts = both("We shared a bench on the night ferry.", "我们在夜班渡轮上挤了同一张长椅。");
    card.delivery = deliveryDay();
    return card;
}

// The journey's opening letter delivered the day before, so the day's cards ride in letter 900.
struct CardsApp : LetterApp {
    // A base class is constructed before the body runs, so the application is created inside the
    // argument itself: the comma operator evaluates ensureApplication() first and then yields the
    // empty list of letters.
    CardsApp() : LetterApp((ensureApplication(), std::vector<Letter>{})) {
        JourneyState journey = *model->state();
        journey.letters.front().deliverAt = fixedNow().advanced(-86400.0);
        // Position 0 is the front letter changed just above. The index has to be told before the
        // journey is handed to the model.
        journey.letterIndex().rewrote(journey, 0);  // a delivery moved in place, as the journey never does
        model->setState(std::move(journey));
        model->persist();
    }
};

// The hub's sync hands the journey new cards, as it does while the user reads.
void deliver(AppModel& model, const std::vector<PenPalCard>& penPal, const std::vector<TransitEncounterCard>& transit) {
    // Works on a copy and hands it back once, so that the cards of one call reach the model as a
    // single change. The lists are created only if absent, which keeps cards from earlier
    // deliveries.
    JourneyState journey = *model.state();
    if (!journey.penPals)
        journey.penPals = PenPalState{};
    for (const PenPalCard& card : penPal)
        journey.penPals->cards.push_back(card);
    if (!journey.transitEncounterCards)
        journey.transitEncounterCards = std::vector<TransitEncounterCard>{};
    for (const TransitEncounterCard& card : transit)
        journey.transitEncounterCards->push_back(card);
    model.setState(std::move(journey));
    model.persist();
}

// Needs a journey that already has pen pal state. An unknown id throws instead of returning false,
// so a lost card cannot pass for an unread one.
bool penPalRead(const AppModel& model, const Uuid& id) {
    for (const PenPalCard& card : model.state()->penPals->cards)
        if (card.id == id)
            return card.delivery->read;
    throw std::out_of_range("no such card");
}

bool transitRead(const AppModel& model, const Uuid& id) {
    for (const TransitEncounterCard& card : *model.state()->transitEncounterCards)
        if (card.id == id)
            return card.delivery.read;
    throw std::out_of_range("no such card");
}

TEST(ArrivedCards, OnlyCardsNewToTheSameLetterCount) {
    const JourneyState journey = journeyFrom("shanghai");
    Letter before = fullLetter(journey, 900);
    const PenPalCard kept = penPalCard();
    // The later letter is a copy of the earlier one with one card more of each kind, so the shared
    // card must be absent from the result.
    before.penPalCards = std::vector{kept};
    Letter after = before;
    const PenPalCard added = penPalCard();
    const TransitEncounterCard road = transitCard();
    after.penPalCards->push_back(added);
    after.transitEncounterCards = std::vector{road};
    EXPECT_EQ(arrivedCards(before, after), (ArrivedCards{.penPal = {added.id}, .transitEncounter = {road.id}}));
    EXPECT_TRUE(arrivedCards(after, after).empty());
    // The cards are the same as before and only the letter's id changes, so the empty result is
    // due to the id alone.
    Letter other = after;
    other.id = 901;
    EXPECT_TRUE(arrivedCards(before, other).empty()) << "another letter marks nothing";
}

TEST(LetterView, CardsThatArriveWhileTheLetterIsOpenAreReadAfterARestartAndOthersAreNot) {
    CardsApp app;
    const PenPalCard waiting = penPalCard();
    // Delivered before the letter is opened, so this card belongs to what the view finds at the
    // start and must stay unread throughout.
    deliver(*app.model, {waiting}, {});
    const PenPalCard arriving = penPalCard();
    const TransitEncounterCard road = transitCard();
    {
        OnScreen screen(*app.model, 900);
        deliver(*app.model, {arriving}, {road});
        // Marking follows the delivery through the event loop and not within the call, so the test
        // waits for both cards, at most 20 seconds.
        ASSERT_TRUE(waitUntil([&] { return penPalRead(*app.model, arriving.id) && transitRead(*app.model, road.id); }, std::chrono::seconds(20)));
        ASSERT_TRUE(screen.view->letterID());
        EXPECT_FALSE(app.model->onboarding());
        EXPECT_TRUE(penPalRead(*app.model, arriving.id));
        EXPECT_TRUE(transitRead(*app.model, road.id));
        EXPECT_FALSE(penPalRead(*app.model, waiting.id)) << "it was there when the letter opened";
    }
    // Starting again makes the model read the folder afresh, so the checks below are about what
    // was saved and not about what was in memory.
    app.start();
    EXPECT_TRUE(penPalRead(*app.model, arriving.id));
    EXPECT_TRUE(transitRead(*app.model, road.id));
    EXPECT_FALSE(penPalRead(*app.model, waiting.id));

    // Opening a letter that already holds unread cards marks none of them.
    const TransitEncounterCard early = transitCard();
    // No letter is on screen at this moment, so the card is already in place when the view opens
    // next.
    deliver(*app.model, {}, {early});
    app.start();
    {
        OnScreen screen(*app.model, 900);
        QCoreApplication::processEvents();
    }
    app.start();
    EXPECT_FALSE(transitRead(*app.model, early.id));
}

// Every file of the data folder and its bytes.
std::map<std::string, std::string> folderBytes(const std::filesystem::path& root) {
    // Paths are relative to the root and only regular files are read. Comparing two such maps
    // therefore reveals a file that was added, removed or changed.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), root).string()] = fileBytes(entry.path());
    return files;
}

// With the saves locked (the pet's record no longer reads) the cards that reach the open letter are
// shown but stay unread: nothing is written, and the model keeps the journey as it was delivered.
TEST(LetterView, CardsThatArriveWhileTheSavesAreLockedStayUnreadAndNothingIsWritten) {
    CardsApp app;
    // Only the pet's record is damaged, and the app must start again to notice it. The journey
    // stays readable, so there is still a letter to open.
    writeBytes(app.folder.path() / "care.json", "{ not a pet record");
    app.start();
    ASSERT_TRUE(app.model->isLocked());
    ASSERT_TRUE(app.model->state()) << "the journey itself still reads";
    OnScreen screen(*app.model, 900);
    ASSERT_TRUE(screen.view->letterID());
    // Taken after the start and the opening of the letter, so the final comparison covers just the
    // delivery and what follows it.
    const std::map<std::string, std::string> stored = folderBytes(app.folder.path());

    const PenPalCard arriving = penPalCard();
    const TransitEncounterCard road = transitCard();
    deliver(*app.model, {arriving}, {road});
    // Copied straight after the delivery. Comparing the whole journey later would also reveal a
    // change other than the read marks.
    const JourneyState delivered = *app.model->state();
    // Seeing the new text proves that the change has reached the view. Without this wait the cards
    // could be unread merely because the view had not yet heard of them.
    ASSERT_TRUE(waitUntil([&] { return shows(*screen.view, road.texts.at("en")); }, std::chrono::seconds(20)))
        << "the page was built again with the card that arrived";
    // The marking waits for the change to reach every listener; let it have its turn.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();

    ASSERT_TRUE(*app.model->state() == delivered) << "the model keeps the journey with the cards delivered";
    EXPECT_FALSE(penPalRead(*app.model, arriving.id));
    EXPECT_FALSE(transitRead(*app.model, road.id));
    EXPECT_TRUE(app.model->isLocked());
    EXPECT_FALSE(app.model->lastError()) << "nothing was tried, so nothing failed";
    EXPECT_EQ(folderBytes(app.folder.path()), stored);
}

TEST(LetterView, ACardFromTheRoadShowsWhoWasMetAndWhatTheySaidInEveryLook) {
    CardsApp app;
    const TransitEncounterCard road = transitCard();
    deliver(*app.model, {}, {road});
    inEveryLook({{"340", {340, 3600}}, {"720", {720, 2200}}},
                [&](Language language, ThemeScheme scheme, GallerySize size, const std::string& name) {
                    // The letter is selected before the view is built, and this is repeated for
                    // every look because a new view is made each time.
                    app.model->setSelectedLetterID(900);
                    auto* view = new LetterView(app.model.get());
                    InLook look(view, scheme, language, size.size);
                    EXPECT_TRUE(shows(*view, L10n(language)("transitEncounter.postcard"))) << name;
                    // The text is looked up by the language of the look, so a card left in the
                    // other language would fail here.
                    EXPECT_TRUE(shows(*view, road.texts.at(std::string(rawValue(language))))) << name;
                    expectEveryPieceWhole(*view, name);
                    look.keep("road-card-" + name);
                });
}

}  // namespace
}  // namespace roam::app
