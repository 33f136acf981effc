/*
 * Exercises what a letter adds below its text: links back to a remembered letter, source links of
 * a quoted fact, and the map of a mishap. One prepared letter feeds both halves of the tests. The
 * first half passes it to free functions and compares the values they return; the second puts it
 * into a model, shows it in a LetterView and clicks the buttons found by object name. Those clicks
 * are judged by the text on screen or by the tab and selected letter left in the model.
 */
#include <gtest/gtest.h>

#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include "TallyRoam/Views/Letters/Actions/LetterActions.hpp"

#include <QAbstractButton>
#include <QTest>

namespace roam::app {
namespace {

using namespace testsupport;
using namespace letterfixture;

// A daily letter that tells of a mishap on the road, recalls the letter before it and quotes a fact.
Letter mishapLetter(const JourneyState& journey) {
    Letter letter = fullLetter(journey, 901);
    letter.kind = Letter::Kind::daily;
    letter.strayReply.reset();
    letter.strayReceipts.reset();
    // Arrivals are the stops already reached, the transit target is the one still ahead. With
    // Shanghai as the start, the legend reads Shanghai, Suzhou, Hangzhou and then a heading
    // towards Kyoto.
    letter.arrivals = {"suzhou", "hangzhou"};
    letter.transitTargetId = "kyoto";
    letter.mishap =
        LetterMishap{.id = "lost-umbrella", .texts = both("I lost my umbrella.", "我把伞弄丢了。")};
    // The id 900 has to match the letter the memory tests pass in or expect to be selected; a
    // different id would make the second link vanish.
    letter.memoryReference =
        CareMemory{.kind = "reply", .date = "2026-03-01", .letterId = 900, .replyId = std::nullopt};
    Letter::FactSnapshot fact;
    fact.id = "bund";
    fact.names = both("The Bund", "外滩");
    fact.summary = both("A riverside walk of old banks.", "江边一排老银行。");
    // Only the first source has the https scheme, so one link is expected from these three.
    fact.sources = {"https://en.wikipedia.org/wiki/The_Bund", "javascript:alert(1)",
                    "http://example.com/plain"};
    letter.facts = {fact};
    return letter;
}

TEST(LetterActions, MemoryLinksOpenTheRememberedLetterOnlyWhileItIsThere) {
    const L10n l10n(Language::en);
    const JourneyState journey = journeyFrom("shanghai");
    Letter letter = mishapLetter(journey);
    const Letter remembered = fullLetter(journey, 900);
    EXPECT_EQ(memoryLinks(letter, {remembered, letter}, l10n),
              (MemoryLinks{.openMemory = l10n("letter.openMemory"),
                           .openLetter = l10n("memory.openLetter"),
                           .rememberedLetter = 900}));
    // Letter 900 is not in the list now, so the link to it and its id are both empty, while the
    // link to the memories stays.
    EXPECT_EQ(memoryLinks(letter, {letter}, l10n), (MemoryLinks{.openMemory = l10n("letter.openMemory"),
                                                                .openLetter = std::nullopt,
                                                                .rememberedLetter = std::nullopt}));
    // Without a reference there is no result at all, even with letter 900 in the list.
    letter.memoryReference.reset();
    EXPECT_EQ(memoryLinks(letter, {remembered, letter}, l10n), std::nullopt);
}

TEST(LetterActions, OnlyHttpsSourcesBecomeLinksAndTheFactStillShows) {
    const L10n l10n(Language::zhHans);
    const std::vector<FactBlock> blocks = factBlocks(mishapLetter(journeyFrom("shanghai")), l10n);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].name, "外滩");
    EXPECT_EQ(blocks[0].summary, std::optional<std::string>("江边一排老银行。"));
    ASSERT_EQ(blocks[0].sources.size(), 1u);
    // The title names only the host of the address, without scheme or path.
    EXPECT_EQ(blocks[0].sources[0].title, l10n("letter.source", "en.wikipedia.org"));
}

TEST(LetterActions, TheDoodlesSeedAddsTheLettersLowBitsWithWrapAround) {
    EXPECT_EQ(mishapSeed(5, 7), 12u);
    // 0xFFFFFFFF + 2 is one more than 32 bits can count, so the sum wraps to 1.
    EXPECT_EQ(mishapSeed(0xFFFFFFFFu, 2), 1u);
    // The low 32 bits of 0x1'0000'0003 are 3, and 1 + 3 gives 4; the bit above them is dropped.
    EXPECT_EQ(mishapSeed(1, std::int64_t{0x1'0000'0003}), 4u);
    // -1 has all its bits set, so its low half alone is 0xFFFFFFFF.
    EXPECT_EQ(mishapSeed(0, -1), 0xFFFFFFFFu);
}

TEST(LetterActions, AMapNeedsAMishapAndItineraryLines) {
    const JourneyState journey = journeyFrom("shanghai");
    Letter letter = mishapLetter(journey);
    const L10n l10n(Language::en);
    // The mishap is set here, but the list of itinerary lines is empty, and that alone is enough
    // for no map.
    EXPECT_EQ(mishapMap(letter, journey, shippedCatalog(), {}, {}, l10n), std::nullopt);
    const std::optional<MishapMap> map = mishapMap(letter, journey, shippedCatalog(), {"a line"}, {}, l10n);
    ASSERT_TRUE(map);
    const CityCatalog& catalog = shippedCatalog();
    EXPECT_EQ(map->legend, l10n.cityName(catalog.city("shanghai")) + " → " +
                               l10n.cityName(catalog.city("suzhou")) + " → " +
                               l10n.cityName(catalog.city("hangzhou")) + " → " +
                               l10n("letter.mishapHeading", l10n.cityName(catalog.city("kyoto"))));
    // The opposite case: the line is still passed, the mishap is gone.
    letter.mishap.reset();
    EXPECT_EQ(mishapMap(letter, journey, shippedCatalog(), {"a line"}, {}, l10n), std::nullopt);
}

struct MishapApp : LetterApp {
    // The comma operator runs ensureApplication() before the vector is built and the base class
    // constructed. A call in the constructor's body would come too late, as bases are initialised
    // first.
    MishapApp() : LetterApp((ensureApplication(), std::vector{mishapLetter(journeyFrom("shanghai"))})) {}
};

TEST(LetterView, TheMishapMapsToggleListsTheRouteAndTheLegendAlwaysShows) {
    MishapApp app;
    OnScreen screen(*app.model, 901);
    ASSERT_TRUE(screen.view->page());
    // front() on an empty itinerary would be undefined, so the test stops here instead.
    ASSERT_FALSE(screen.view->page()->itinerary.empty());
    EXPECT_NE(screen.view->findChild<QWidget*>("mishap-map"), nullptr);
    const std::string firstLine = screen.view->page()->itinerary.front();
    EXPECT_FALSE(shows(*screen.view, firstLine));
    auto* toggle = screen.view->findChild<QAbstractButton*>("mishap-itinerary");
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton);
    // Lets events queued by the click run before the text is looked for.
    QCoreApplication::processEvents();
    EXPECT_TRUE(shows(*screen.view, firstLine));
    EXPECT_NE(screen.view->findChild<QWidget*>("mishap-map"), nullptr);
    // Finds the button again instead of reusing `toggle`, so the test holds whether or not the
    // first click rebuilt the widgets.
    QTest::mouseClick(screen.view->findChild<QAbstractButton*>("mishap-itinerary"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shows(*screen.view, firstLine));
}

TEST(LetterView, TheMemoryLinksOpenTheMemoriesAndTheRememberedLetter) {
    MishapApp app;
    {
        OnScreen screen(*app.model, 901);
        auto* memory = screen.view->findChild<QAbstractButton*>("open-memory");
        ASSERT_NE(memory, nullptr);
        QTest::mouseClick(memory, Qt::LeftButton);
        EXPECT_EQ(app.model->collectionTab(), CollectionTab::memories);
        EXPECT_EQ(app.model->tab(), MainTab::collection);
    }
    // A fresh screen is needed: the first click has moved the model to the collection tab, and the
    // earlier view went with its block.
    OnScreen screen(*app.model, 901);
    auto* letter = screen.view->findChild<QAbstractButton*>("open-remembered-letter");
    ASSERT_NE(letter, nullptr);
    QTest::mouseClick(letter, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(app.model->tab(), MainTab::mail);
    EXPECT_EQ(app.model->selectedLetterID(), std::optional<std::int64_t>(900));
}

// The mishap letter in every look, its route listed; pictures stay in TALLYROAM_LETTER_GALLERY.
TEST(LetterView, TheMishapLetterFitsInEveryLook) {
    MishapApp app;
    inEveryLook({{"small", {420, 2600}}, {"large", {900, 1900}}},
                [&](Language language, ThemeScheme scheme, GallerySize size, const std::string& name) {
                    app.model->setSelectedLetterID(901);
                    auto* view = new LetterView(app.model.get());
                    InLook look(view, scheme, language, size.size);
                    // A new view starts with its route folded away, so each look needs its own
                    // click before the pieces are measured.
                    QTest::mouseClick(view->findChild<QAbstractButton*>("mishap-itinerary"), Qt::LeftButton);
                    QCoreApplication::processEvents();
                    expectEveryPieceWhole(*view, name);
                    look.keep("mishap-" + name);
                });
}

}  // namespace
}  // namespace roam::app
