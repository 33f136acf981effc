/*
 * Checks the memory book on two levels. The MemoryBookPage tests call the display values directly,
 * with no widget: a memory's links, the steps of the journal, the names of months. The
 * MemoryBookView tests run the view over a real model. Remembered builds a journey and a matching
 * pet record, MemoryPage saves them, loads them and then hands them to the model, and the tests
 * read shown() for what the page was told to show, its widgets for what it does show, and the
 * model for what a click changed. Buttons are asked of the page anew for each click, not kept from
 * one state to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoamCore/Display/Letters/LetterComposer.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Collection/MemoryBookView.hpp"
#include "TallyRoam/Views/Share/ShareCards.hpp"
#include "TallyRoam/Views/Collection/PagePieces.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "tests/TallyRoam/Views/Collection/PageOverSaves.hpp"

namespace roam::app {
namespace {

using namespace testsupport;
using Link = MemoryBookPage::Link;

const L10n english(Language::en);

// A journey with something in every category: an answered letter, the letter that fulfilled the answer,
// later letters recalling both, and the day the pet hatched.
struct Remembered {
    JourneyState journey = journeyFrom("kyoto");
    CareState care = petRecord("pigeon");

    explicit Remembered(const std::string& startDate = "2026-03-01") {
        journey.startDate = startDate;
        // A copy, not a reference: the list is cleared on the next line, and a reference to its
        // front would dangle. What add does not set, each letter has from this one.
        const Letter base = journey.letters.front();
        journey.letters.clear();
        // Gives back a reference into the vector, good only until the next add, which may move the
        // letters. So each result is used up before the following call. A positive hoursAgo lies
        // in the past: 290 puts the delivery 290 hours before the fixed moment.
        const auto add = [&](std::int64_t id, std::string day, std::string city, double hoursAgo) -> Letter& {
            Letter letter = base;
            letter.id = id;
            letter.kind = Letter::Kind::daily;
            letter.date = std::move(day);
            letter.cityId = std::move(city);
            letter.deliverAt = fixedNow().advanced(-hoursAgo * 3600);
            journey.letters.push_back(letter);
            return journey.letters.back();
        };
        add(20, "2026-03-02", "kyoto", 290);
        add(21, "2026-03-03", "kyoto", 260).replyOptions = {
            StoryReply{"tea", "talkative", {{"en", "Green tea, please"}, {"zh-Hans", "请给我绿茶"}}}};
        Letter& learned = add(22, "2026-03-08", "osaka", 140);
        learned.fulfilledReplyId = "tea";
        learned.learnedTexts = {{"en", "You like your tea green."}, {"zh-Hans", "你喜欢绿茶。"}};
        // The three references form the web the link tests count on: letters 23 and 25 recall the
        // reply given to letter 21, and letter 24 recalls the lesson of letter 22. The date and id
        // in each must agree with the letter meant.
        add(23, "2026-03-10", "osaka", 90).memoryReference = CareMemory{"reply", "2026-03-03", 21, "tea"};
        add(24, "2026-03-11", "osaka", 60).memoryReference = CareMemory{"fulfilled", "2026-03-08", 22, "tea"};
        add(25, "2026-03-12", "osaka", 30).memoryReference = CareMemory{"reply", "2026-03-03", 21, "tea"};
        care.memories = {CareMemory{"reply", "2026-03-03", 21, "tea"},
                         CareMemory{"fulfilled", "2026-03-08", 22, "tea"}};
        // The hatching day points at letter 20, which is what gives this category a link of its
        // own.
        care.specialDays = {{CareState::SpecialDay::Kind::hatched, "2026-03-01", 20}};
    }
};

// The saves are written to the page's data folder and loaded; the loaded letters then get their stories'
// texts again from the shipped content, which tells none of these replies and lessons, so the journey and
// the pet record are handed to the model as they are, as a scan hands on what it made.
struct MemoryPage : PageOverSaves<MemoryBookView> {
    explicit MemoryPage(const Remembered& remembered) : PageOverSaves(remembered.journey, remembered.care) {
        model->setState(remembered.journey);
        model->setCare(remembered.care);
        // Lets whatever the two changes have posted run, so that a test reads the page as it
        // stands after them.
        QCoreApplication::processEvents();
    }
};

// Reads the letter from each button's dynamic property, in the order of the buttons. A button
// without the property would give 0, which is no letter here, so it shows up in the comparison.
std::vector<std::int64_t> linkIds(const std::vector<QAbstractButton*>& links) {
    std::vector<std::int64_t> ids;
    for (QAbstractButton* link : links)
        ids.push_back(link->property("letterId").toLongLong());
    return ids;
}

TEST(MemoryBookPage, TheLinksOfAMemoryAreItsLetterItsReplyThenTheLettersRecallingIt) {
    const Remembered remembered;
    JourneyState journey = remembered.journey;
    journey.letters.back().deliverAt = fixedNow().advanced(3600);  // letter 25: written, not delivered yet
    MemoryBookDisplay::Entry entry;
    entry.id = "fulfilled:22";
    entry.date = "2026-03-08";
    entry.text = "You like your tea green.";
    entry.letterId = 22;
    entry.sourceLetterId = 21;
    entry.citedLetterIds = {24, 99, 25};  // 99 is no letter of the journey

    const MemoryBookPage::Memory memory = MemoryBookPage::memory(entry, journey, english);
    EXPECT_EQ(memory.day, "Mar 8, 2026");
    const auto cited = [&](std::size_t index) {
        return LetterComposer::citation(journey.letters.at(index), journey.letters, english);
    };
    // The cited ids 24, 99 and 25 become two links: 99 is dropped, while 25 stays although its
    // delivery is an hour ahead. Letters 20 to 25 sit at indexes 0 to 5, so cited(4) is letter 24
    // and cited(5) is letter 25.
    const std::vector<Link> links = {{"Read the letter it came from", 22},
                                     {"Read the letter you answered", 21},
                                     {cited(4), 24},
                                     {cited(5), 25}};
    EXPECT_EQ(memory.links, links);

    // A date that is no day key is shown as it is.
    entry.date = "long ago";
    EXPECT_EQ(MemoryBookPage::memory(entry, journey, english).day, "long ago");
}

TEST(MemoryBookPage, TheJournalStepsOlderAndNewerAndStoresTheNewestMonthAsNone) {
    using Journal = MemoryBookPage::Journal;
    // The months run from newest to oldest, so a step back in time raises the index: from index 1,
    // older() is months[2], "2026-01".
    const Journal journal{.months = {"2026-03", "2026-02", "2026-01"}, .index = 0, .monthLabel = "Mar 2026"};
    struct Case {
        std::size_t index;
        bool back;
        bool forward;
        std::optional<std::string> older;
        std::optional<std::string> newer;
    };
    // newer() is none in two different situations: at index 0 nothing is newer, and at index 1 the
    // step leads to the newest month, which is stored as none. canGoForward() tells them apart, so
    // a caller must ask it and not judge by newer().
    for (const Case& c :
         {Case{0, true, false, "2026-02", std::nullopt}, Case{1, true, true, "2026-01", std::nullopt},
          Case{2, false, true, std::nullopt, "2026-02"}}) {
        Journal at = journal;
        at.index = c.index;
        EXPECT_EQ(at.canGoBack(), c.back) << c.index;
        EXPECT_EQ(at.canGoForward(), c.forward) << c.index;
        EXPECT_EQ(at.older(), c.older) << c.index;
        EXPECT_EQ(at.newer(), c.newer) << c.index;
    }
}

TEST(MemoryBookPage, AMonthIsNamedWithItsYearInEachLanguage) {
    const Calendar calendar = Calendar::gregorian("UTC");
    EXPECT_EQ(monthLabel("2025-06", english, calendar), "Jun 2025");
    EXPECT_EQ(monthLabel("2025-06", L10n(Language::zhHans), calendar), "2025年6月");
    // There is no month 13, so the key itself comes back instead of a name.
    EXPECT_EQ(monthLabel("2025-13", english, calendar), "2025-13");
}

TEST(MemoryBookView, BeforeAJourneyAndAPetRecordThePageIsEmpty) {
    // With neither save there is nothing to build from: the layout stays empty and the month
    // button is null, not merely disabled.
    PageOverSaves<MemoryBookView> memories(std::nullopt, std::nullopt);
    EXPECT_FALSE(memories.page->shown());
    EXPECT_EQ(memories.page->previousMonthButton(), nullptr);
    EXPECT_EQ(memories.page->layout()->count(), 0);
}

TEST(MemoryBookView, PanelsHoldTheirEntriesUnderDividersAndLeaveOutEmptyCategories) {
    MemoryPage memories{Remembered()};
    const std::optional<MemoryBookPage>& shown = memories.page->shown();
    ASSERT_TRUE(shown);
    std::vector<MemoryCategory> categories;
    for (const MemoryBookPage::Panel& panel : shown->panels)
        categories.push_back(panel.category);
    EXPECT_EQ(categories, (std::vector<MemoryCategory>{MemoryCategory::replies, MemoryCategory::learned,
                                                       MemoryCategory::special}));
    ASSERT_EQ(memories.page->panels().size(), 3u);
    for (QWidget* panel : memories.page->panels())
        EXPECT_EQ(memories.page->dividers(panel), 0);  // one entry each: none stands under a divider

    // A second special day: the panel's later entry stands under one divider. Without the learned
    // memory its category is gone, title and all.
    Remembered more;
    more.care.specialDays.push_back({CareState::SpecialDay::Kind::firstLetter, "2026-03-02", 20});
    // Takes away the last memory, the fulfilled one, which was the sole entry of the learned
    // category.
    more.care.memories.pop_back();
    MemoryPage again(more);
    ASSERT_TRUE(again.page->shown());
    ASSERT_EQ(again.page->shown()->panels.size(), 2u);
    EXPECT_EQ(again.page->shown()->panels[0].category, MemoryCategory::replies);
    EXPECT_EQ(again.page->shown()->panels[1].category, MemoryCategory::special);
    EXPECT_EQ(again.page->shown()->panels[1].memories.size(), 2u);
    EXPECT_EQ(again.page->dividers(again.page->panels()[1]), 1);
    for (QWidget* widget : again.page->findChildren<QWidget*>()) {
        if (auto* label = dynamic_cast<PixelLabel*>(widget)) {
            EXPECT_NE(label->shownText(), "Learned");
        }
    }
}

TEST(MemoryBookView, ALetterLinkOpensItsLetterInTheMailTab) {
    MemoryPage memories{Remembered()};
    // The reply (its letter, two letters recalling it), the lesson (its letter, the letter answered, one
    // letter recalling it), the hatching day (the first letter).
    EXPECT_EQ(linkIds(memories.page->letterLinks()), (std::vector<std::int64_t>{21, 23, 25, 22, 21, 24, 20}));
    // Starts from another filter, so that the check for MailFilter::all shows that the click has
    // changed it.
    memories.model->setMailFilter(MailFilter::postcards);
    memories.click(memories.page->letterLinks()[3]);
    EXPECT_EQ(memories.model->tab(), MainTab::mail);
    EXPECT_EQ(memories.model->mailFilter(), MailFilter::all);
    EXPECT_EQ(memories.model->selectedLetterID(), 22);
}

TEST(MemoryBookView, ALinkToALetterNotDeliveredOpensNothing) {
    Remembered remembered;
    remembered.journey.letters.back().deliverAt = fixedNow().advanced(3600);
    MemoryPage memories(remembered);
    // Made by hand, so the test does not depend on the page offering such a link. Giving a widget
    // a new parent hides it, so it is sized and shown again before the click.
    PaperButton* link = letterLink(memories.model.get(), "Letter 5", 25);
    link->setParent(memories.page);
    link->resize(200, 20);
    link->show();
    memories.click(link);
    EXPECT_NE(memories.model->tab(), MainTab::mail);
    EXPECT_EQ(memories.model->selectedLetterID(), std::nullopt);
}

TEST(MemoryBookView, AJourneyStartedThisMonthOffersOneMonthWithBothArrowsOff) {
    MemoryPage memories{Remembered()};
    ASSERT_TRUE(memories.page->shown());
    EXPECT_EQ(memories.page->shown()->journal.months, std::vector<std::string>{"2026-03"});
    EXPECT_FALSE(memories.page->previousMonthButton()->isEnabled());
    EXPECT_FALSE(memories.page->nextMonthButton()->isEnabled());
    EXPECT_EQ(memories.page->monthLabel()->shownText(), "Mar 2026");
}

TEST(MemoryBookView, SteppingThroughTheMonthsStoresTheKeyAndTheNewestAsNone) {
    // Just the start date moves; the letters all stay in March. The four months therefore come
    // from the span between the start and now, not from the letters.
    Remembered remembered("2025-12-20");
    MemoryPage memories(remembered);
    MemoryBookView* page = memories.page;
    ASSERT_TRUE(page->shown());
    EXPECT_EQ(page->shown()->journal.months,
              (std::vector<std::string>{"2026-03", "2026-02", "2026-01", "2025-12"}));
    EXPECT_EQ(page->journalMonth(), std::nullopt);

    memories.click(page->previousMonthButton());
    memories.click(page->previousMonthButton());
    EXPECT_EQ(page->journalMonth(), "2026-01");
    EXPECT_EQ(page->monthLabel()->shownText(), "Jan 2026");
    memories.click(page->nextMonthButton());
    EXPECT_EQ(page->journalMonth(), "2026-02");
    EXPECT_TRUE(page->nextMonthButton()->isEnabled());
    // The step from 2026-02 reaches the newest month, and the page keeps none rather than
    // "2026-03".
    memories.click(page->nextMonthButton());
    EXPECT_EQ(page->journalMonth(), std::nullopt);
    EXPECT_EQ(page->monthLabel()->shownText(), "Mar 2026");
    EXPECT_FALSE(page->nextMonthButton()->isEnabled());

    // To the oldest month, where the way back ends; a journey made anew no longer offers it.
    for (int i = 0; i < 3; ++i)
        memories.click(page->previousMonthButton());
    EXPECT_EQ(page->journalMonth(), "2025-12");
    EXPECT_FALSE(page->previousMonthButton()->isEnabled());
    // The new start leaves March as the one month, so the key 2025-12 matches nothing and the page
    // falls back to index 0.
    JourneyState restarted = remembered.journey;
    restarted.startDate = "2026-03-01";
    memories.model->setState(restarted);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->shown()->journal.index, 0u);
    EXPECT_EQ(page->monthLabel()->shownText(), "Mar 2026");
}

}  // namespace
}  // namespace roam::app
