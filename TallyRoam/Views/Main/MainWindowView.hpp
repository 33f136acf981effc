#pragma once

// The whole content of the main window: the bar of main tabs with the status time and the settings
// button, a line while the last usage read failed, the row of section chips of the mail, collection
// and data tabs, and the current page. It keeps no state: everything it shows follows from the model,
// and a click goes through the model (`navigate` for a tab, the setters for sections and filters).
// Pages still to come (home, settings, the collection but its passport) show a short note in their place. The
// data pages and the accounts page read services the model does not hold: the host hands its own in, and the
// view makes its own for any it is not given.
//
//     auto* view = new MainWindowView(&model, {.quota = &quotaLink});
//     view->onRetry = [&] { runLoop.scheduleScan(true); };
//     window.setCentralWidget(new LocalizedRoot(&model, view));

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Services/Dashboard/DashboardSelectionBinding.hpp"
#include "TallyRoam/Services/Dashboard/DashboardStore.hpp"
#include "TallyRoam/Services/Quota/QuotaLink.hpp"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QStackedWidget;

namespace roam::app {

struct SettingsRuntime;

class HomeWeatherService;
class JourneyTab;
class MailTab;
class NavButton;
class PassportTab;
class PreparedJourney;
class TripFootprints;

// What the data and accounts pages read besides the model; each outlives the view.
struct MainWindowServices {
    QuotaLink* quota = nullptr;
    DashboardStore* dashboard = nullptr;
    DashboardSelectionBinding* dashboardSelection = nullptr;
    HomeWeatherService* homeWeather = nullptr;  // none: the room's window shows no weather
    TripFootprints* tripFootprints = nullptr;   // the hub's footprints of the trip's destination
    // Asks for a shown letter's place (the mail tab's and the reading ritual's); none: they ask nothing.
    std::function<void(std::int64_t letterID)> enrichPlace = {};
    // An immediate usage read, for the failure line's retry; none: the host sets `onRetry` itself.
    std::function<void()> refresh = {};
    // The updates, the encounter switches and the dialogs the settings page and the bar reach; none:
    // one of the view's own, with the desktop's defaults.
    SettingsRuntime* settingsRuntime = nullptr;
};

class MainWindowView final : public QWidget {
    Q_OBJECT

  public:
    // What the content area shows.
    enum class Page { accounts, settings, home, journey, mail, collection, dashboard, quota, ritual, moment };

    explicit MainWindowView(AppModel* model, MainWindowServices services = {}, QWidget* parent = nullptr);
    ~MainWindowView() override;

    // Asked for by the failure line's retry chip: an immediate usage read.
    std::function<void()> onRetry;

    // The window: opens at 940 × 800, never smaller than 760 × 520.
    static constexpr QSize openingSize{940, 800};
    static constexpr QSize minimumWindowSize{760, 520};

    Page page() const;
    // Puts the host's own page in place of a placeholder (the dashboard and quota pages need services
    // the model does not hold); the view takes ownership.
    void setPageWidget(Page page, QWidget* widget);
    // A page, and a collection section's page, is made when it is first shown: null before then, as are
    // the tabs below.
    QWidget* pageWidget(Page page) const;
    NavButton* tabButton(MainTab tab) const { return tabs_.at(tab); }
    NavButton* settingsButton() const { return settings_; }
    std::vector<NavButton*> sectionChips() const;
    QLabel* statusLine() const { return status_; }
    QWidget* failureLine() const { return failure_; }
    // Shown only while the updater offers an update.
    QAbstractButton* updateButton() const { return update_; }
    JourneyTab* journeyTab() const { return journey_; }
    MailTab* mailTab() const { return mail_; }
    PassportTab* passportTab() const { return passport_; }
    // The copy of the journey the mail tab's reading starts from.
    PreparedJourney* readingCopy() const { return readingCopy_.get(); }

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void refresh();
    // Whether the mail tab shows its mark: a delivered letter or enclosure not read yet.
    bool mailMarked() const;
    // Whether the collection offers its couriers section, counted again only when it may have changed.
    bool couriersOffered();
    void rebuildSections();
    // The page, made now if it has not been.
    QWidget* ensurePage(Page page);
    QWidget* makePage(Page page);
    // The page of one collection section.
    QWidget* collectionPage(CollectionTab section);
    QWidget* placeholder(const char* titleKey);

    QPointer<AppModel> model_;
    // The services made here when the host gave none, declared before the pages that read them.
    std::unique_ptr<QuotaLink> ownQuota_;
    std::unique_ptr<DashboardStore> ownDashboard_;
    std::unique_ptr<DashboardSelectionBinding> ownSelection_;
    std::unique_ptr<SettingsRuntime> ownSettingsRuntime_;
    MainWindowServices services_;
    // The journey copied on a worker while the window shows unread mail: the mail tab's first opening
    // reads its newest letter at once, and would otherwise copy the whole journey to do so.
    std::shared_ptr<PreparedJourney> readingCopy_;
    std::map<MainTab, NavButton*> tabs_;
    NavButton* settings_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* failure_ = nullptr;
    QLabel* failureText_ = nullptr;
    NavButton* retry_ = nullptr;
    QAbstractButton* update_ = nullptr;
    QWidget* sections_ = nullptr;
    QHBoxLayout* sectionsLayout_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::map<Page, QWidget*> pageWidgets_;
    JourneyTab* journey_ = nullptr;
    MailTab* mail_ = nullptr;
    PassportTab* passport_ = nullptr;
    QStackedWidget* collection_ = nullptr;
    std::map<CollectionTab, QWidget*> collectionPages_;
    std::vector<QLabel*> notes_;
    // The couriers section as last decided: for which journey and which offer of encounters.
    struct CouriersOffer {
        std::uint64_t revision = 0;
        bool snapshot = false;
        bool hub = false;
        bool offered = false;
        bool sameInputs(const CouriersOffer& other) const {
            return revision == other.revision && snapshot == other.snapshot && hub == other.hub;
        }
    };
    std::optional<CouriersOffer> couriersOffer_;
};

}  // namespace roam::app
