/*
 * Checks that words from outside cannot turn the text around them when they are set into one of
 * the app's own lines. kinds() lists the places where such words enter, each as a function from
 * the words and a language to the finished line. The test runs each of them in each language with
 * three samples, adds a figure and a word behind the line, lays it out with Qt and compares where
 * the characters stand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "RoamCore/Display/Share/ShareCardComposer.hpp"
#include "RoamCore/Support/Text.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include "PixelKit/PixelFont.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Correspondence/PenPalView.hpp"
#include "TallyRoam/Views/Correspondence/StrayTravelerPostmark.hpp"
#include "TallyRoam/Views/Encounters/CourierDisplay.hpp"
#include "TallyRoam/Views/Letters/LetterPage.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <QTextLayout>

namespace roam::app {
namespace {

// The same text in both languages, so a sample enters the line whichever language is being tested.
LocalizedText both(const std::string& text) {
    return {{"en", text}, {"zh-Hans", text}};
}

// A gull courier of the given names and tier, the rest as a record starts.
CourierSnapshot gull(const LocalizedText& names, CourierSnapshot::Tier tier = CourierSnapshot::Tier::common) {
    CourierSnapshot courier;
    courier.id = "gull";
    courier.tier = tier;
    courier.names = names;
    return courier;
}

// Every kind of outside words at the point where it enters one of our lines: the line as shown.
struct Kind {
    const char* name;
    std::function<std::string(const std::string& outside, const L10n& l10n)> line;
};

// Each entry fills in just what its line needs and calls the function that composes it. A new
// place that takes outside words is covered once it has an entry here.
std::vector<Kind> kinds() {
    return {
        {"courier name",
         [](const std::string& outside, const L10n& l10n) {
             return CourierDisplay::of(gull(both(outside)), l10n).name;
         }},
        {"courier set",
         [](const std::string& outside, const L10n& l10n) {
             CourierSnapshot courier = gull(both("Gull"), CourierSnapshot::Tier::rare);
             CourierSnapshot::SetSlot set;
             set.id = "harbour";
             set.names = both(outside);
             set.number = 3;
             set.size = 5;
             courier.set = set;
             return *CourierDisplay::of(courier, l10n).set;
         }},
        {"encyclopaedia place title",
         [](const std::string& outside, const L10n& l10n) {
             Letter letter = letterfixture::fullLetter(testsupport::journeyFrom("shanghai"), 900);
             // Filed under the language being tested, since the place is looked up by language;
             // under a fixed key the words could be missing from the line.
             letter.place[std::string(rawValue(l10n.language()))] = {
                 .title = outside, .summary = "", .url = {}};
             return letterPage(letter,
                               {.l10n = l10n, .petName = "Mochi", .catalog = testsupport::shippedCatalog()})
                 .photoLabel;
         }},
        {"encyclopaedia photo credit",
         [](const std::string& outside, const L10n& l10n) {
             Letter letter;
             letter.place[std::string(rawValue(l10n.language()))] = {
                 .title = outside, .summary = "", .url = "https://en.wikipedia.org/wiki/Lisbon"};
             // Kept in a local variable because creditedPhoto takes a pointer to it, which has to
             // stay good for the whole call.
             const auto place = LetterComposer::shownPlace(letter, l10n.language());
             return ShareCardComposer::creditedPhoto(std::filesystem::path("photo.png"), &*place, l10n)
                 ->credit;
         }},
        {"stray reply's writer",
         [](const std::string& outside, const L10n& l10n) {
             return LetterComposer::strayReplyTitle(
                 StrayLetter::make("note", "2026-03-11", both("Someone"), both(outside), both("Hello"),
                                   both("Thanks")),
                 l10n);
         }},
        {"stray sender's city",
         [](const std::string& outside, const L10n& l10n) {
             StrayLetter letter =
                 StrayLetter::make("note", "2026-03-11", both("A"), both("B"), both("Hello"), both("Thanks"));
             letter.senderAppearance = EncounterAppearance{.species = "pigeon", .stage = "teen"};
             letter.originCityNames = both(outside);
             return ShareCardComposer::senderPostmark(letter, l10n)->origin;
         }},
        {"receipt forwarder's city",
         [](const std::string& outside, const L10n& l10n) {
             StrayLetterReceipt receipt;
             receipt.originCityNames = both(outside);
             return ShareCardComposer::receiptPostmark(receipt, l10n).origin;
         }},
        {"pen pal's city",
         [](const std::string& outside, const L10n& l10n) {
             PenPalCard card;
             card.cityNames = both(outside);
             return StrayTravelerPostmark::card(card, l10n).origin;
         }},
        {"pen pal postmarks",
         [](const std::string& outside, const L10n& l10n) {
             PenPalCard card;
             card.cityId = "far";
             card.cityNames = both(outside);
             // The card is given a delivery, which marks it as one that was received.
             card.delivery = StrayLetter::Delivery{};
             return penPalPostmarks({card}, l10n).at(0);
         }},
    };
}

// Outside words with a right-to-left override or right-to-left letters stay inside themselves: the figures
// drawn after them on the same line still read left to right and stand after everything before them.
TEST(OutsideWords, NoKindTurnsTheWordsAndFiguresAfterItAround) {
    // Fonts and text layout need a running Qt application.
    testsupport::ensureApplication();
    for (const Language language : allLanguages) {
        const L10n l10n(language);
        for (const Kind& kind : kinds()) {
            // The words, and what of them must show (a stray text's controls are dropped as it is stored).
            for (const auto& [outside, seen] :
                 {std::pair<std::string, std::string>{"evil\u202Eedoc", "edoc"},
                  {"\u0645\u0631\u062D\u0628\u0627", "\u0645\u0631\u062D\u0628\u0627"},
                  {"Lisbon", "Lisbon"}}) {
                const std::string shown = kind.line(outside, l10n);
                // Makes sure the words are in the line at all; without them the order checks below
                // would prove nothing. Of the first sample just "edoc", the part behind the
                // override, is looked for, as it is there whether or not the control was dropped.
                ASSERT_NE(shown.find(seen), std::string::npos) << kind.name << ": " << shown;
                const QString line = QString::fromStdString(shown + " 12 tokens");
                QTextLayout layout(line, pixel::PixelFont::font(12));
                layout.beginLayout();
                QTextLine drawn = layout.createLine();
                // Wide enough to keep everything on one line, so that the horizontal positions can
                // be compared.
                drawn.setLineWidth(100000);
                layout.endLayout();
                // The last "12", because the line may hold figures of its own. It is looked up in
                // the QString because cursorToX counts UTF-16 units, not the bytes of the
                // std::string. For a line that is just "Lisbon", the 1 is at index 7.
                const int one = static_cast<int>(line.lastIndexOf(QStringLiteral("12")));
                // Nothing before the figure may stand to its right.
                for (int i = 0; i < one; ++i)
                    EXPECT_LE(drawn.cursorToX(i), drawn.cursorToX(one))
                        << kind.name << ": " << shown << " at " << i;
                // The 1 must stand left of the 2: an override still in force would swap them.
                EXPECT_LT(drawn.cursorToX(one), drawn.cursorToX(one + 1)) << kind.name << ": " << shown;
                // The last letter of "tokens" must stand right of the figure, so the words behind
                // it have not jumped in front.
                EXPECT_LT(drawn.cursorToX(one + 1), drawn.cursorToX(line.size() - 1))
                    << kind.name << ": " << shown;
            }
        }
    }
}

}  // namespace
}  // namespace roam::app
