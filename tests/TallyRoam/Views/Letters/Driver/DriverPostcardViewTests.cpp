/*
 * Checks the part of a letter page that shows a postcard from a vehicle's crew: its title, its
 * offer to wish for a city and its answer. The helpers build a card, wrap it in a letter and start
 * an app whose ride book already knows the crew. The first test calls the display function
 * directly over a table of cases, while the others work through a real page. Actions on the page
 * go through the model to the save folder, so the restart test can drop the model, start again and
 * compare what was kept.
 */
#include <gtest/gtest.h>

#include <array>

#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include "TallyRoam/Views/Letters/Driver/DriverPostcardView.hpp"
#include "TallyRoam/Views/Paper/PaperButton.hpp"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace letterfixture;
using Reply = DriverPostcardDisplay::Reply;

// Takes the first vehicle of the shipped catalog, which therefore must not be empty. The card, the
// ride ticket and the expected crew name go through this function, so they agree whichever vehicle
// comes first.
const RideVehicle& someVehicle() {
    return shippedCatalog().vehicles().all().front();
}

// Builds an unanswered card: reply and replyTexts stay unset, and tests that need an answer fill
// them in afterwards. The city is the one the card can offer as a wish, and the default differs
// from the home city used here, shanghai.
DriverPostcard postcard(std::optional<std::string> city = "tokyo") {
    DriverPostcard card;
    card.vehicleId = someVehicle().id;
    card.texts = both("We passed your favourite bridge again today and waved at it for you.",
                      "今天又经过了你最喜欢的那座桥，我们替你朝它挥了挥手。");
    card.cityId = std::move(city);
    return card;
}

// The letter's own city is shanghai while the card carries its own, so a test can tell the two
// apart. The delivery time equals the fixture's now, which makes the letter already delivered, and
// the read flag is left to the caller because the wish and the answer menu depend on it.
Letter postcardLetter(std::int64_t id, DriverPostcard card, bool read) {
    Letter letter;
    letter.id = id;
    letter.kind = Letter::Kind::postcard;
    letter.date = "2026-03-13";
    letter.pet = journeyFrom("shanghai").letters.front().pet;
    letter.cityId = "shanghai";
    letter.deliverAt = fixedNow();
    letter.read = read;
    letter.texts = both("A card came with the crew's regards.", "乘务员托我带来一张明信片。");
    letter.driverPostcard = std::move(card);
    return letter;
}

// The letter view's model over a journey that befriended the postcard's crew.
struct CrewApp : LetterApp {
    // The base class first starts an app over the letters, and its state is then copied and given
    // a ticket with the crew. The copy must be taken before the model is reset, and the saves must
    // be written before start(), so that the new model loads the ticket from disk.
    explicit CrewApp(const std::vector<Letter>& letters) : LetterApp(letters) {
        JourneyState journey = *model->state();
        RideTicket ticket;
        ticket.vehicle = someVehicle();
        ticket.firstDate = "2026-03-01";
        ticket.rideCount = 3;
        ticket.friendSince = "2026-03-05";
        // The key is the ticket's own id, and the restart test reads the entry back under the
        // vehicle's id, so the two have to be equal.
        journey.rideBook[ticket.id()] = ticket;
        model.reset();
        writeSaves(folder.path(), journey, petRecord("pigeon"));
        start();
    }
};

// Runs each card through the display function and compares the wish label and the reply state.
// Without a model an answered card still shows its words but offers no wish, and an unread letter
// offers neither wish nor menu.
TEST(DriverPostcardView, OffersTheWishAndTheAnswerOnlyOnAReadLetterWithTheModel) {
    ensureApplication();
    const L10n english(Language::en);
    DriverPostcard answered = postcard();
    answered.reply = PenPalCategory::road;
    answered.replyTexts = both("Thank you! The road was long but sunny.", "谢谢！路很长，但一路都是晴天。");
    // A category without words counts as answered: the expected reply is none, not the menu, so
    // the user isn't asked a second time.
    DriverPostcard silentAnswer = postcard();
    silentAnswer.reply = PenPalCategory::greeting;
    // The card names the same city as the home of the journey, which must suppress the wish while
    // leaving the answer menu in place.
    DriverPostcard home = postcard("shanghai");
    DriverPostcard stranger = postcard();
    stranger.vehicleId = "no-such-vehicle";
    LetterApp app;
    const CityCatalog& catalog = shippedCatalog();
    const std::string writer = *LetterComposer::localized(someVehicle().crew.names, english);
    const std::string tokyo = english.cityName(catalog.city("tokyo"));

    struct Case {
        const char* name;
        DriverPostcard card;
        bool read;
        bool withModel;
        std::optional<std::string> wish;
        Reply reply;
    };
    const std::array cases{
        Case{"alone", answered, true, false, std::nullopt, Reply::text},
        Case{"unread", postcard(), false, true, std::nullopt, Reply::none},
        Case{"read, not answered", postcard(), true, true, english("rides.wish", tokyo), Reply::menu},
        Case{"answered", answered, true, true, english("rides.wish", tokyo), Reply::text},
        Case{"answered without words", silentAnswer, true, true, english("rides.wish", tokyo), Reply::none},
        Case{"the home city is no wish", home, true, true, std::nullopt, Reply::menu},
    };
    for (const Case& test : cases) {
        const Letter letter = postcardLetter(1, test.card, test.read);
        const DriverPostcardDisplay display =
            driverPostcardDisplay({.card = test.card,
                                   .letter = letter,
                                   .catalog = catalog,
                                   .l10n = english,
                                   .model = test.withModel ? app.model.get() : nullptr});
        EXPECT_EQ(display.title, english("rides.postcardFrom", writer)) << test.name;
        EXPECT_TRUE(display.message) << test.name;
        // Both sides are optionals, so one comparison covers a missing wish as well as a wrong
        // label.
        EXPECT_EQ(display.wish ? std::optional(display.wish->label) : std::nullopt, test.wish) << test.name;
        EXPECT_EQ(display.reply, test.reply) << test.name;
    }
    // A vehicle id the catalog lacks must still give a card: the title falls back to the text
    // without a writer, and there is no sprite.
    const Letter letter = postcardLetter(1, stranger, true);
    const DriverPostcardDisplay unknown = driverPostcardDisplay(
        {.card = stranger, .letter = letter, .catalog = catalog, .l10n = english, .model = app.model.get()});
    EXPECT_EQ(unknown.title, english("rides.postcard"));
    EXPECT_FALSE(unknown.sprite);
}

// Makes the wish and answers the card on one page, then restarts from the saves and expects both
// to be kept and neither control to be offered again.
TEST(DriverPostcardView, TheWishAndTheAnswerAreKeptAcrossARestartAndOfferedOnce) {
    ensureApplication();
    CrewApp app({postcardLetter(990, postcard(), true)});
    {
        // The screen lives in its own block so that it is gone before the model it shows is reset
        // further down.
        const OnScreen screen(*app.model, 990, {420, 1800});
        auto* view = screen.view->findChild<DriverPostcardView*>();
        ASSERT_NE(view, nullptr);
        auto* wish = view->findChild<PaperButton*>(QStringLiteral("driver-postcard-wish"));
        ASSERT_NE(wish, nullptr);
        EXPECT_TRUE(wish->isEnabled());
        wish->setFocus();
        QTest::keyClick(wish, Qt::Key_Space);
        QCoreApplication::processEvents();
        ASSERT_TRUE(app.model->care()->wish);
        // The view is looked up afresh after events have run, because a change in the model can
        // rebuild the page and leave the earlier pointer dangling.
        view = screen.view->findChild<DriverPostcardView*>();
        ASSERT_TRUE(view->display().wish);
        EXPECT_TRUE(view->display().wish->saved);

        ASSERT_NE(view->replyMenu(), nullptr);
        const QList<QAction*> categories = view->replyMenu()->actions();
        ASSERT_EQ(categories.size(), 3);
        // The second of the three actions stands for PenPalCategory::road, which the check after
        // the restart relies on. Reordering the menu would break this index.
        categories[1]->trigger();  // news from the road
        QCoreApplication::processEvents();
        view = screen.view->findChild<DriverPostcardView*>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->display().reply, Reply::text);
    }

    // Dropping the model and starting again forces the state to come from the save folder, so the
    // checks below can't pass on what was merely in memory.
    app.model.reset();
    app.start();
    const Letter* kept = nullptr;
    for (const Letter& letter : app.model->state()->letters)
        if (letter.id == 990)
            kept = &letter;
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->driverPostcard->reply, PenPalCategory::road);
    EXPECT_TRUE(kept->driverPostcard->replyTexts);
    EXPECT_EQ(app.model->state()->rideBook.at(someVehicle().id).replyCount, 1);
    ASSERT_TRUE(app.model->care()->wish);
    // The wish is kept as the city's name in the model's language, not as the city's id, so the
    // expected value has to be built with that language.
    EXPECT_EQ(*app.model->care()->wish, L10n(app.model->language()).cityName(shippedCatalog().city("tokyo")));
    const OnScreen again(*app.model, 990, {420, 1800});
    const auto* view = again.view->findChild<DriverPostcardView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->replyMenu(), nullptr) << "answered once";
    EXPECT_EQ(view->findChild<PaperButton*>(QStringLiteral("driver-postcard-wish")), nullptr);
}

// Lays out an open and an answered card at a narrow and a wide size and checks that the text isn't
// cut off. The answer is longer than in the other tests, to make it wrap.
TEST(DriverPostcardView, FitsInBothLanguagesThemesAndSizes) {
    ensureApplication();
    DriverPostcard answered = postcard();
    answered.reply = PenPalCategory::road;
    answered.replyTexts =
        both("Thank you! The road was long but sunny, and I saved you a seat by the window.",
             "谢谢！路很长，但一路都是晴天，我给你留了靠窗的座位。");
    LetterApp app({postcardLetter(991, postcard(), true), postcardLetter(992, answered, true)});
    for (const std::int64_t id : {991, 992})
        inEveryLook(
            {{"small", {340, 1400}}, {"large", {720, 1000}}},
            [&](Language language, ThemeScheme scheme, const GallerySize& size, const std::string& look) {
                // The letter is selected before the page is built, so that the new LetterView
                // opens on it.
                app.model->setSelectedLetterID(id);
                auto* page = new LetterView(app.model.get());
                InLook shown(page, scheme, language, size.size);
                const std::string name =
                    std::string("driver-postcard-") + (id == 991 ? "open-" : "answered-") + look;
                const auto* view = page->findChild<DriverPostcardView*>();
                // A failed ASSERT returns from this lambda alone, so the remaining looks still
                // run.
                ASSERT_NE(view, nullptr) << name;
                EXPECT_GE(view->height(), view->heightForWidth(view->width())) << name;
                expectEveryPieceWhole(*page, name);
                // Pictures are saved just when the environment variable names a folder. The cut
                // starts 40 pixels above the card and is 80 taller than it, which leaves 40 pixels
                // on either side.
                if (const char* gallery = std::getenv("TALLYROAM_LETTER_GALLERY")) {
                    const QPoint top = view->mapTo(&shown.root, QPoint(0, 0));
                    shown.root.grab(QRect(0, top.y() - 40, shown.root.width(), view->height() + 80))
                        .save(QString::fromStdString(
                            (std::filesystem::path(gallery) / (name + ".png")).string()));
                }
            });
}

}  // namespace
}  // namespace roam::app
