/*
 * Shows letters in a LetterView and compares the accessible names of its share buttons, in order,
 * with an expected list. The cases vary the sender's appearance, the delivery time, the letter's
 * kind and its pen pal cards, and they share one LetterApp model. A last page, built from a letter
 * and catalog instead of the model, must offer no buttons.
 */
#include <gtest/gtest.h>

#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"
#include "TallyRoam/Views/Letters/LetterView.hpp"
#include "TallyRoam/Views/Pixel/LinkButton.hpp"
#include "TallyRoam/Views/Share/ShareImageSheet.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using namespace letterfixture;

// Names come in the order findChildren walks the widget tree, so comparing the vectors checks the
// order of the buttons as well as their number.
std::vector<std::string> shareTitles(const LetterView& view) {
    std::vector<std::string> titles;
    for (const ShareImageButton* button : view.findChildren<ShareImageButton*>())
        titles.push_back(button->button()->accessibleName().toStdString());
    return titles;
}

TEST(LetterShare, TheLetterAndItsEnclosedCardsOfferTheirShareButtons) {
    ensureApplication();
    const JourneyState journey = journeyFrom("shanghai");
    Letter replied = fullLetter(journey, 901);
    // Writing through the optional relies on fullLetter having enclosed a stray reply.
    replied.strayReply->senderAppearance = EncounterAppearance{.species = "cat", .stage = "teen"};
    Letter later = fullLetter(journey, 902);
    later.deliverAt = fixedNow().advanced(60);
    Letter stray = fullLetter(journey, 903);
    stray.kind = Letter::Kind::stray;
    stray.penPalCards = std::vector<PenPalCard>{};  // present, though empty: no share button
    // The copy takes over the stray kind, so the two letters differ just in id and in whether the
    // card list is empty or absent.
    Letter plainStray = stray;
    plainStray.id = 904;
    plainStray.penPalCards = std::nullopt;
    LetterApp app;
    const L10n english(Language::en);
    const std::string share = english("share.action");
    const std::string receipt = english("stray.shareReceipt");
    const std::string postcard = english("stray.sharePostcard");
    struct Case {
        Letter letter;
        std::vector<std::string> titles;
    };
    const std::vector<Case> cases{
        // A reply whose sender shows no pet has no button; each receipt has one; the letter its own, last.
        {fullLetter(journey, 900), {receipt, receipt, share}},
        {replied, {postcard, receipt, receipt, share}},
        {later, {receipt, receipt}},  // not delivered yet: the letter itself cannot be shared
        {stray, {}},
        {plainStray, {share}},
    };
    for (const Case& c : cases) {
        auto* view = new LetterView(app.model.get(), LetterView::Follows::host);
        LocalizedRoot root(app.model.get(), view);
        root.resize(420, 900);
        root.show();
        view->showLetter(c.letter);
        // Posted events, such as layout requests, are delivered before the buttons are looked up.
        QCoreApplication::processEvents();
        EXPECT_EQ(shareTitles(*view), c.titles) << c.letter.id;
    }
    // Without the model the page offers no button at all.
    auto* alone = new LetterView(fullLetter(journey, 905), shippedCatalog(), "Mochi");
    LocalizedRoot root(app.model.get(), alone);
    root.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(shareTitles(*alone).empty());
}

}  // namespace
}  // namespace roam::app
