#include "TallyRoam/Views/Accounts/AccountsView.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <cstdlib>

#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include "tests/TallyRoam/QtTestSupport.hpp"
#include "tests/TallyRoam/Services/Quota/QuotaApp.hpp"
#include "tests/TallyRoam/TestPrograms.hpp"

namespace roam::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ProviderServer;
using testsupport::QuotaApp;
using testsupport::ScopedEnvironment;
using testsupport::TemporaryFolder;
using testsupport::waitUntil;

// Widgets need a QApplication; the shared helper makes a QCoreApplication only when none exists yet.
void ensureWidgets() {
    // Qt allows one application object per process, so an existing one is left as it is, even if
    // it cannot serve widgets. The tests look at its type afterwards.
    if (QCoreApplication::instance() == nullptr) {
        // QApplication keeps referring to argc and argv for as long as it lives, so they are
        // static and not locals of this call.
        static int argc = 1;
        static char name[] = "TallyRoamTests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
}

class AccountsViewTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureWidgets(); }

    // The order of these members matters: the server is built from the folder's path, and members
    // are destroyed in reverse, so the server goes before its folder.
    TemporaryFolder folder;
    ProviderServer server{folder.path()};
    testsupport::TestClock clock;
    testsupport::TestSchedule schedule;
    ScopedEnvironment tool{"TALLY_ROAM_RAZIZUZI", RAZIZUZI_DOUBLE_PATH};
    ScopedEnvironment mode{"RAZIZUZI_DOUBLE_MODE", nullptr};

    // The app gets the address of the fixture's server, so it must not outlive the test. Each call
    // builds a new app over the same folder.
    QuotaApp launch(std::optional<Language> language = std::nullopt,
                    ThemeScheme scheme = ThemeScheme::light) {
        return QuotaApp({.folder = folder.path(),
                         .server = &server,
                         .clock = clock,
                         .schedule = schedule,
                         .language = language,
                         .scheme = scheme});
    }
};

TEST_F(AccountsViewTest, LinkingAndDisconnectingFromThePage) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        GTEST_SKIP() << "another test made a QCoreApplication first; widgets need a QApplication";
    const QuotaApp app = launch(Language::en);
    AccountsView view(*app.model, *app.quota);
    int closes = 0;
    view.onClose = [&] { ++closes; };
    view.resize(480, 720);
    view.show();

    view.actionButton(QuotaSource::codex)->click();
    // Checked without waiting: the click itself must already put the card into its checking state
    // and turn its button into one that gives up the link.
    EXPECT_EQ(view.page().cards[0].loading, "Checking…");
    EXPECT_EQ(view.page().cards[0].action, AccountCard::Action::disconnect);
    // The link is read in the background, so its end is waited for, up to a minute.
    ASSERT_TRUE(waitUntil([&] { return app.runtime().account(QuotaSource::codex).linked; }, 60s));
    EXPECT_EQ(view.page().cards[0].linkState, "Linked");
    EXPECT_TRUE(view.page().cards[0].consent.empty());
    EXPECT_EQ(app.defaults->boolean(linkedDefaultsKey(QuotaSource::codex)), true);

    // The same button now disconnects. The page and the stored flag must both have changed by the
    // time click() returns.
    view.actionButton(QuotaSource::codex)->click();
    EXPECT_EQ(view.page().cards[0].linkState, "Not linked");
    EXPECT_EQ(app.defaults->boolean(linkedDefaultsKey(QuotaSource::codex)), false);

    // Closing while a link is read leaves the link running.
    view.actionButton(QuotaSource::claude)->click();
    // The close button only has to call onClose. The view stays alive here, and the link begun
    // just before must still finish.
    view.closeButton()->click();
    EXPECT_EQ(closes, 1);
    ASSERT_TRUE(waitUntil([&] { return app.runtime().account(QuotaSource::claude).linked; }, 60s));
}

// Renders the page in both languages, both schemes and two sizes; with TALLYROAM_RENDER_DIR set the
// pictures are kept there to be looked at.
TEST_F(AccountsViewTest, RendersInEveryLanguageSchemeAndSize) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        GTEST_SKIP() << "another test made a QCoreApplication first; widgets need a QApplication";
    // Null when the variable is not set. The layout is then still checked, but no picture is
    // written.
    const char* keep = std::getenv("TALLYROAM_RENDER_DIR");
    for (Language language : {Language::en, Language::zhHans}) {
        for (ThemeScheme scheme : {ThemeScheme::light, ThemeScheme::dark}) {
            // One app serves both sizes of a language and scheme, so the account states below are
            // set up once for the two.
            const QuotaApp app = launch(language, scheme);
            app.link(QuotaSource::codex);
            // Gives the cards different states: this answer tells the second account to wait 120
            // seconds. The server is shared by all rounds, so its normal answer is put back after
            // the link call.
            server.reply(testsupport::claudePath, {429, "{}", {{"Retry-After", "120"}}});
            app.link(QuotaSource::claude);
            server.reply(testsupport::claudePath, {200, testsupport::claudeCurrent});
            // The slow tool is there to keep the third card checking while pictures are taken, so
            // its link is started without a wait. The variable stays set until the end of this
            // round.
            const ScopedEnvironment slowTool("RAZIZUZI_DOUBLE_MODE", "sleep");
            app.quota->linkQuota(QuotaSource::otherTools);
            for (QSize size : {QSize(360, 640), QSize(720, 560)}) {
                // Under the model's root, as in the main window: its pixel controls take the theme there.
                auto* view = new AccountsView(*app.model, *app.quota);
                // A Qt parent deletes its children, which is why the view is made with new while
                // the root is a local that ends with each size.
                LocalizedRoot root(app.model.get(), view);
                root.resize(size);
                root.show();
                // Lets the pending layout run, since the sizes measured below mean nothing before
                // it.
                QApplication::processEvents();
                const QImage picture = root.grab().toImage();
                ASSERT_FALSE(picture.isNull());
                // Nothing is cut: the page is no wider than the view, each one-line text shows whole, and
                // each wrapped one is given the height its lines need.
                const auto* scroll = view->findChild<QScrollArea*>();
                EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
                for (QWidget* widget : view->findChildren<QWidget*>()) {
                    if (const auto* chip = dynamic_cast<const PixelChip*>(widget)) {
                        EXPECT_GE(chip->width(), chip->sizeHint().width()) << chip->text().toStdString();
                    }
                    const auto* label = dynamic_cast<const PixelLabel*>(widget);
                    if (label == nullptr)
                        continue;
                    // A wrapped label is judged by height and a one-line label by width. If a
                    // wrapped text needs 48 pixels of height at its present width, a label 40 high
                    // fails.
                    if (label->hasHeightForWidth()) {
                        EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                            << label->shownText().toStdString();
                    } else {
                        EXPECT_GE(label->width(), label->sizeHint().width())
                            << label->shownText().toStdString();
                    }
                }
                if (keep != nullptr) {
                    // The width alone tells the two sizes apart: the names end in, for example,
                    // "-dark-360.png" and "-dark-720.png". Two sizes of equal width would
                    // overwrite each other.
                    const std::string name = std::string("accounts-") + std::string(rawValue(language)) +
                                             "-" + (scheme == ThemeScheme::dark ? "dark" : "light") + "-" +
                                             std::to_string(size.width()) + ".png";
                    picture.save(QString::fromStdString((fs::path(keep) / name).string()), "PNG");
                }
            }
            // Stops the runtime while the app still exists, as the third account's link may still
            // be running.
            app.runtime().stop();
        }
    }
}

}  // namespace
}  // namespace roam::app
