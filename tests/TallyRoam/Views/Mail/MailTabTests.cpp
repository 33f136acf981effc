#include <gtest/gtest.h>

#include "tests/TallyRoam/Views/Letters/LetterFixture.hpp"

#include <memory>
#include <vector>

#include "TallyRoam/Flows/Letters/LetterFlows.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Mail/MailTab.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "tests/TallyRoam/Model/ModelFixture.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <QCoreApplication>

namespace roam::app {
namespace {

using namespace testsupport;
using letterfixture::fullLetter;

// The mail tab over a real model on a real data folder: letters 101–103 delivered an hour apart, 104
// due an hour after the fixed moment.
struct Mail {
    TemporaryFolder folder;
    MemoryUserDefaults defaults;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<LocalizedRoot> root;
    MailTab* tab = nullptr;

    Mail() {
        ensureApplication();
        JourneyState journey = journeyFrom("shanghai");
        std::vector<Letter> letters;
        for (const auto& [id, hoursAgo] :
             {std::pair<std::int64_t, double>{101, 3}, {102, 2}, {103, 1}, {104, -1}}) {
            Letter letter = fullLetter(journey, id);
            letter.deliverAt = fixedNow().advanced(-hoursAgo * 3600);
            letters.push_back(letter);
        }
        journey.letters = letters;
        writeSaves(folder.path(), journey, petRecord("pigeon"));
        model = std::make_unique<AppModel>(AppModel::Options{.languageOverride = Language::en,
                                                             .defaults = &defaults,
                                                             .directory = folder.path(),
                                                             .catalog = shippedCatalog(),
                                                             .themes = shippedThemes(),
                                                             .now = fixedNow,
                                                             .runtimeEnabled = false});
        model->setNow(fixedNow());
        tab = new MailTab(model.get());
        root = std::make_unique<LocalizedRoot>(model.get(), tab);
        root->setAttribute(Qt::WA_DontShowOnScreen);
        root->resize(760, 600);
        root->show();
        settle();
    }

    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::vector<std::int64_t> ids() const {
        std::vector<std::int64_t> found;
        for (MailRow* row : tab->rows())
            found.push_back(row->letterID());
        return found;
    }
    MailRow* row(std::int64_t id) const {
        for (MailRow* row : tab->rows())
            if (row->letterID() == id)
                return row;
        return nullptr;
    }
};

TEST(MailTab, TheClockKeepsTheRowsAndAnArrivalAddsOnlyItsOwn) {
    Mail mail;
    ASSERT_EQ(mail.ids(), (std::vector<std::int64_t>{103, 102, 101}));
    const std::vector<MailRow*> before = mail.tab->rows();

    mail.model->setNow(fixedNow().advanced(30));
    Mail::settle();
    EXPECT_EQ(mail.tab->rows(), before) << "a tick that delivers nothing touches no row";

    mail.model->setNow(fixedNow().advanced(2 * 3600));
    Mail::settle();
    ASSERT_EQ(mail.ids(), (std::vector<std::int64_t>{104, 103, 102, 101}));
    const std::vector<MailRow*> after = mail.tab->rows();
    EXPECT_EQ(std::vector<MailRow*>(after.begin() + 1, after.end()), before) << "the older rows stay";
}

TEST(MailTab, ReadingALetterRepaintsItsRowInPlace) {
    Mail mail;
    MailRow* second = mail.row(102);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->isUnread());
    const std::vector<MailRow*> before = mail.tab->rows();

    mail.model->setSelectedLetterID(102);
    ASSERT_EQ(LetterFlows(*mail.model, fixedNow).markRead(102, /*opened=*/true), FlowOutcome::done);
    Mail::settle();
    EXPECT_EQ(mail.tab->rows(), before);
    EXPECT_FALSE(second->isUnread());
    EXPECT_TRUE(second->isShown());
    EXPECT_FALSE(mail.row(103)->isShown());
    EXPECT_EQ(mail.tab->shownLetterID(), 102);
}

TEST(MailTab, AHiddenTabDoesNothingUntilItShowsAndThenCatchesUp) {
    Mail mail;
    const std::vector<MailRow*> before = mail.tab->rows();
    mail.tab->hide();

    mail.model->setNow(fixedNow().advanced(2 * 3600));
    ASSERT_EQ(LetterFlows(*mail.model, fixedNow).markRead(101, /*opened=*/true), FlowOutcome::done);
    Mail::settle();
    EXPECT_EQ(mail.tab->rows(), before) << "no row is made or changed while hidden";
    EXPECT_TRUE(mail.row(101)->isUnread());

    mail.tab->show();
    Mail::settle();
    EXPECT_EQ(mail.ids(), (std::vector<std::int64_t>{104, 103, 102, 101}));
    EXPECT_EQ(mail.row(101), before[2]);
    EXPECT_FALSE(mail.row(101)->isUnread());
}

}  // namespace
}  // namespace roam::app
