// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Main/MainWindowView.hpp"

#include "RoamCore/Support/DayKey.hpp"
#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Flows/Letters/PreparedJourney.hpp"
#include "TallyRoam/Localization/SetupRequest.hpp"
#include "TallyRoam/Services/Encounters/CourierCollection.hpp"
#include "TallyRoam/Views/Accounts/AccountsView.hpp"
#include "TallyRoam/Views/Collection/BagCollectionView.hpp"
#include "TallyRoam/Views/Collection/CouriersCollectionView.hpp"
#include "TallyRoam/Views/Collection/FriendsCollectionView.hpp"
#include "TallyRoam/Views/Collection/MemoryBookView.hpp"
#include "TallyRoam/Views/Collection/MenusCollectionView.hpp"
#include "TallyRoam/Views/Collection/RideBookView.hpp"
#include "TallyRoam/Views/Collection/SouvenirsCollectionView.hpp"
#include "TallyRoam/Views/Dashboard/DashboardTab.hpp"
#include "TallyRoam/Views/Encounters/StrayLetterConsentSheet.hpp"
#include "TallyRoam/Views/Home/BoxView.hpp"
#include "TallyRoam/Views/Home/HomeTab.hpp"
#include "TallyRoam/Views/Home/RitualView.hpp"
#include "TallyRoam/Views/Home/WishConfirmationSheet.hpp"
#include "TallyRoam/Views/Journey/JourneyTab.hpp"
#include "TallyRoam/Views/Mail/MailTab.hpp"
#include "TallyRoam/Views/Main/Navigation.hpp"
#include "TallyRoam/Views/Moments/PetMomentPage.hpp"
#include "TallyRoam/Views/Passport/PassportTab.hpp"
#include "TallyRoam/Views/Pixel/NavButton.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"
#include "TallyRoam/Views/Pixel/PlainText.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "TallyRoam/Views/Pixel/UpdateBadgeIcon.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Quota/QuotaTab.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"
#include "TallyRoam/Views/Settings/SettingsView.hpp"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// Figures a failed read leaves standing: those of an earlier read of this run, or days the journey
// has already counted.
bool hasEarlierFigures(const AppModel& model) {
    // Totals for today or any history from an earlier read are enough, so the journey's days are
    // looked through only when the scan book holds neither.
    if (model.scanBook().todayTotals || !model.scanBook().history.empty())
        return true;
    const std::optional<JourneyState>& state = model.state();
    // A day counts once it has fuel or tokens above zero: fuel 0 with no token figure does not
    // count, fuel 0 with 5 tokens does. No journey at all means no earlier figures.
    return state && std::ranges::any_of(state->days, [](const auto& day) {
               return day.second.fuel > 0 || day.second.tokens.value_or(0) > 0;
           });
}

// The line over the pages while a read or a save has failed. A missing tool says so and how to connect
// it, as the tray and the data tab do; "earlier figures are kept" only where there are some.
std::string failureWords(const AppModel& model, const L10n& l10n) {
    // The order decides which words win. A request for setup comes first; then a failed usage
    // read, even when another error is also held; the error's own words are left for failures that
    // are neither. With usageFailed set and a save error present, the line speaks of usage.
    const std::exception_ptr& error = model.lastError();
    if (asksForSetup(error))
        return l10n.error(error);
    if (model.scanBook().usageFailed || !error)
        return l10n(hasEarlierFigures(model) ? "usage.recoverableFailure" : "usage.readFailed");
    return l10n.error(error);
}

// A page in a vertical pixel scroll area, padded 12 points.
QWidget* scrolled(QWidget* content) {
    // The caller gets the scroll area, not the content. A page whose inner widget is needed later,
    // as with the journey and passport tabs, must keep that pointer before wrapping it.
    auto* area = new PixelScrollArea;
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* padded = new QWidget;
    auto* layout = new QVBoxLayout(padded);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(content);
    area->setWidget(padded);
    return area;
}

// The dashboard tab reads its theme and words when it is made, so a change of either makes it anew
// (at once when the window's root tells it, else when it is next shown);
// what it shows lives in the store and the selection, which stay.
// A failed read of the usage, or days of it left out, is told on the tab's failure line.
class DashboardPage final : public QWidget {
  public:
    // The tab has to exist before the signal is connected, because followFailure writes straight
    // to it. The store and the selection are only borrowed and must outlive this page.
    DashboardPage(AppModel* model, DashboardStore* store, DashboardSelectionBinding* selection)
        : model_(model), store_(store), selection_(selection) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        remake();
        QObject::connect(model_, &AppModel::scanBookChanged, this, [this] { followFailure(); });
    }

  protected:
    // The root's theme event is answered by a new tab and goes no further; other events take
    // QWidget's usual path, which is also how a language change reaches changeEvent.
    bool event(QEvent* event) override {
        if (event->type() == themeChangeEvent()) {
            remake();
            return true;
        }
        return QWidget::event(event);
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LanguageChange)
            remake();
    }
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // The page may have been made, or left hidden, under another language or theme. Comparing
        // with what the last remake recorded avoids building a new tab at each show when nothing
        // has changed.
        const ViewEnvironment& environment = environmentOf(this);
        if (environment.language != language_ || environment.theme.scheme != scheme_ ||
            environment.theme.definition != definition_)
            remake();
    }

  private:
    void remake() {
        const ViewEnvironment& environment = environmentOf(this);
        // These three record what the tab is about to be built with; showEvent compares against
        // them, so anything else the tab comes to read from the environment when it is made needs
        // recording here too.
        language_ = environment.language;
        scheme_ = environment.theme.scheme;
        definition_ = environment.theme.definition;
        // The tab gets its own shared copy of the words, so it does not depend on the environment
        // reference staying valid after this call.
        auto* next = new DashboardTab(
            {.theme = environment.theme, .l10n = std::make_shared<const L10n>(environment.l10n())}, store_,
            selection_);
        if (tab_) {
            delete layout()->replaceWidget(tab_, next);  // the old item, not its widget
            // deleteLater leaves the old tab a child of this page until the event loop runs again,
            // so it is hidden now to keep it from showing beside its successor.
            tab_->hide();
            tab_->deleteLater();
        } else {
            layout()->addWidget(next);
        }
        tab_ = next;
        // The new tab has been told nothing yet. Clearing the record makes the next call pass its
        // equality check, so a standing failure is told again, in the new language.
        failure_.reset();
        followFailure();
    }
    void followFailure() {
        const std::exception_ptr& error = model_->scanBook().dashboardError;
        std::optional<std::string> failure =
            error ? std::optional<std::string>(environmentOf(this).l10n().error(error)) : std::nullopt;
        // The outer optional says whether the tab was told anything, the inner one whether there
        // is a failure. After a remake the outer is empty and even "no failure" is sent; a later
        // scan with the same words stops here, leaving the tab untouched.
        if (failure_ && *failure_ == failure)
            return;
        failure_ = failure;
        // failure_ took its copy on the line before, so the text can be moved here. The retry
        // holds the model pointer and not this page.
        tab_->setPageState({.noRecords = false, .failure = std::move(failure), .retry = [model = model_] {
                                model->refreshDashboardIfShown();
                            }});
    }

    AppModel* model_;
    std::optional<std::optional<std::string>> failure_;  // what the tab was last told; none: not yet
    DashboardStore* store_;
    DashboardSelectionBinding* selection_;
    QPointer<DashboardTab> tab_;
    Language language_ = Language::en;
    ThemeScheme scheme_ = ThemeScheme::light;
    std::optional<ThemeDefinition> definition_;
};

// The top bar's update button: the update arrow on the raised surface, plain-styled.
class UpdateButton final : public QAbstractButton {
  public:
    // The fixed size policy holds the button to its layout's hint: an icon of w by h points gives
    // a button of w + 20 by h + 12.
    UpdateButton() {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 6, 10, 6);
        icon_ = new UpdateBadgeIcon(false);
        layout->addWidget(icon_);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setCritical(bool critical) { icon_->setCritical(critical); }
    QSize sizeHint() const override { return layout()->sizeHint(); }

  protected:
    // QAbstractButton leaves its painting to subclasses, so the fill is drawn here; the icon is a
    // child widget and paints itself on top.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), ThemeColors::color(environmentOf(this).theme, ThemeToken::surfaceRaised));
    }

  private:
    UpdateBadgeIcon* icon_ = nullptr;
};

}  // namespace

// Fills the gaps in the services first, then builds the bar, the failure line, the section row and
// the page stack from top to bottom, then connects the model, and refreshes last. The refresh
// touches nearly all of these widgets, so it cannot come earlier.
MainWindowView::MainWindowView(AppModel* model, MainWindowServices services, QWidget* parent)
    : QWidget(parent), model_(model), services_(services) {
    if (model_) {
        // Shared because the mail tab is given the same copy in its options. It exists exactly
        // when the view was built with a model, which refresh relies on.
        readingCopy_ = std::make_shared<PreparedJourney>(*model_);
        // From here on a view with a model has a quota link and a dashboard store, so makePage can
        // use both without checking. Without a model neither is made, and those pages fall back to
        // placeholders.
        if (!services_.quota) {
            ownQuota_ = std::make_unique<QuotaLink>(*model_);
            services_.quota = ownQuota_.get();
        }
        if (!services_.dashboard) {
            // The store starts on the day of the model's own clock, read in the current calendar.
            ownDashboard_ =
                std::make_unique<DashboardStore>(DayKey::string(model_->now(), Calendar::current()));
            services_.dashboard = ownDashboard_.get();
        }
    }
    if (!services_.dashboardSelection) {
        ownSelection_ = std::make_unique<DashboardSelectionBinding>();
        services_.dashboardSelection = ownSelection_.get();
    }
    // Made even without a model, since the update button's handler and the bar use the runtime
    // with no model check for it.
    if (!services_.settingsRuntime) {
        ownSettingsRuntime_ = std::make_unique<SettingsRuntime>();
        services_.settingsRuntime = ownSettingsRuntime_.get();
    }
    setMinimumSize(minimumWindowSize);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 12, 12, 12);
    bar->setSpacing(4);
    for (MainTab tab : allMainTabs) {
        auto* button = new NavButton(std::string(labelKey(tab)));
        button->setObjectName(QStringLiteral("tab.") +
                              QString::fromUtf8(rawValue(tab).data(), rawValue(tab).size()));
        // The click changes only the model. The button's selected look follows when the model's
        // signal brings refresh around, so the bar cannot disagree with the page.
        connect(button, &QAbstractButton::clicked, this, [this, tab] {
            if (model_)
                model_->navigate(tab);
        });
        tabs_[tab] = button;
        bar->addWidget(button);
    }
    bar->addSpacing(8);
    bar->addStretch(1);
    status_ = plainLabel(12, false);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bar->addWidget(status_);
    update_ = new UpdateButton;
    update_->setObjectName(QStringLiteral("update"));
    update_->hide();
    connect(update_, &QAbstractButton::clicked, this, [this] {
        // The runtime may offer no way to check; the click then does nothing, and the window is
        // not brought forward either.
        if (!services_.settingsRuntime->checkForUpdates)
            return;
        window()->raise();
        window()->activateWindow();
        services_.settingsRuntime->checkForUpdates();
    });
    bar->addWidget(update_);
    settings_ = new NavButton("nav.settings");
    connect(settings_, &QAbstractButton::clicked, this, [this] {
        if (!model_)
            return;
        // Accounts outranks settings in page(), so its flag has to be cleared, or the accounts
        // page would stay on screen with settings turned on behind it.
        model_->setShowingAccounts(false);
        model_->setShowingSettings(true);
    });
    bar->addWidget(settings_);
    root->addLayout(bar);

    failure_ = new QWidget;
    auto* failure = new QHBoxLayout(failure_);
    failure->setContentsMargins(12, 0, 12, 8);
    failure->setSpacing(12);
    failureText_ = plainLabel(12, true);
    failure->addWidget(failureText_, 1, Qt::AlignTop);
    retry_ = new NavButton("action.retry");
    // onRetry is read at the moment of the click, so the host may set it after the view is built;
    // while it is empty the click does nothing.
    connect(retry_, &QAbstractButton::clicked, this, [this] {
        if (onRetry)
            onRetry();
    });
    failure->addWidget(retry_, 0, Qt::AlignTop);
    root->addWidget(failure_);

    sections_ = new QWidget;
    sectionsLayout_ = new QHBoxLayout(sections_);
    sectionsLayout_->setContentsMargins(12, 0, 12, 8);
    sectionsLayout_->setSpacing(4);
    root->addWidget(sections_);

    // Only the page on screen is made: a tab that waits over a journey of years costs a start nothing.
    pages_ = new QStackedWidget;
    root->addWidget(pages_, 1);

    if (model_) {
        // One slot serves all these signals because refresh works everything out again from the
        // model. The list is deduced as a single type, so a signal added here must have the same
        // signature as the others.
        for (auto signal :
             {&AppModel::tabChanged, &AppModel::mailFilterChanged, &AppModel::collectionTabChanged,
              &AppModel::dataTabChanged, &AppModel::showingSettingsChanged, &AppModel::showingAccountsChanged,
              &AppModel::scanBookChanged, &AppModel::lastErrorChanged, &AppModel::stateChanged,
              &AppModel::careChanged, &AppModel::nowChanged, &AppModel::hubBookChanged})
            connect(model_, signal, this, &MainWindowView::refresh);
        // The reading ritual and a pet moment take the place of the tab's page.
        for (auto signal :
             {&AppModel::ritualLetterIDChanged, &AppModel::displayedPetMomentChanged,
              &AppModel::homePageChanged, &AppModel::presentedBoxIDChanged,
              &AppModel::mainWindowPresentedChanged, &AppModel::isLockedChanged, &AppModel::catalogChanged})
            connect(model_, signal, this, &MainWindowView::refresh);
        new WishConfirmationSheet(*model_, this);  // asks before an unsaved wish is lost
        new StrayLetterConsentSheet(*model_, services_.settingsRuntime->encounters, this);
    }
    refresh();
}

// Members are destroyed before the QWidget base deletes its children. Left to the base, the pages
// would outlive the quota link, the store, the selection and the settings runtime owned here.
MainWindowView::~MainWindowView() {
    delete pages_;  // the pages read the services that this view may own
}

QWidget* MainWindowView::pageWidget(Page page) const {
    const auto made = pageWidgets_.find(page);
    return made == pageWidgets_.end() ? nullptr : made->second;
}

// The page is recorded at once, so later calls return the same widget and its state survives
// switching away. Adding it to the stack does not choose it; refresh does that at its end.
QWidget* MainWindowView::ensurePage(Page page) {
    if (QWidget* made = pageWidget(page))
        return made;
    QWidget* made = makePage(page);
    pageWidgets_[page] = made;
    pages_->addWidget(made);
    return made;
}

// Builds the page without recording it; ensurePage does that. What is returned is the widget for
// the stack, which for the journey and mail tabs is a wrapper around the tab, so journey_ and
// mail_ keep the inner widget.
QWidget* MainWindowView::makePage(Page page) {
    switch (page) {
        case Page::settings:
            return model_ ? scrolled(new SettingsView(*model_, *services_.settingsRuntime))
                          : placeholder("nav.settings");
        case Page::home: {
            auto* home = new HomePagesView(model_);
            if (services_.homeWeather != nullptr)
                home->room()->followHomeWeather(services_.homeWeather);
            return home;
        }
        case Page::journey:
            journey_ = new JourneyTab(model_);
            journey_->followTripFootprints(services_.tripFootprints);
            return scrolled(journey_);
        case Page::collection:
            // The collection's sections, each made when first shown, as the pages are.
            collection_ = new QStackedWidget;
            // The stack is returned empty. refresh adds the chosen section to it in the same pass,
            // after ensurePage has set collection_.
            return collection_;
        case Page::accounts: {
            if (!model_)
                return placeholder("accounts.title");
            auto* accounts = new AccountsView(*model_, *services_.quota);
            // Closing clears only the accounts flag, so page() falls to the next in its order:
            // settings if that flag is still on, otherwise the ritual, the moment or the current
            // tab.
            accounts->onClose = [this] {
                if (model_)
                    model_->setShowingAccounts(false);
            };
            return accounts;
        }
        case Page::quota:
            return model_ ? scrolled(new QuotaTab(model_, services_.quota)) : placeholder("nav.quota");
        case Page::dashboard:
            return model_ ? new DashboardPage(model_, services_.dashboard, services_.dashboardSelection)
                          : placeholder("nav.dashboard");
        case Page::mail: {
            mail_ = new MailTab(
                model_, MailTab::Options{.enrichPlace = services_.enrichPlace, .readingCopy = readingCopy_});
            // The mail tab is not put in the shared scroll area; this frame only gives it the
            // 12-point side margins.
            auto* mailFrame = new QWidget;
            auto* mailLayout = new QVBoxLayout(mailFrame);
            mailLayout->setContentsMargins(12, 0, 12, 0);
            mailLayout->addWidget(mail_);
            return mailFrame;
        }
        case Page::ritual:
            return new RitualView(model_, RitualView::Options{.enrichPlace = services_.enrichPlace});
        case Page::moment:
            return new PetMomentPage(model_);
    }
    return placeholder("nav.postOffice");
}

// Called once for each section, when it is first chosen; refresh keeps the result in
// collectionPages_. A new section needs its case here, or it shows the placeholder.
QWidget* MainWindowView::collectionPage(CollectionTab section) {
    switch (section) {
        case CollectionTab::passport:
            passport_ = new PassportTab(model_);
            return scrolled(passport_);
        case CollectionTab::bag:
            return scrolled(new BagCollectionView(model_));
        case CollectionTab::souvenirs:
            return scrolled(new SouvenirsCollectionView(model_));
        case CollectionTab::menus:
            return scrolled(new MenusCollectionView(model_));
        case CollectionTab::friends:
            return scrolled(new FriendsCollectionView(model_));
        case CollectionTab::couriers:
            return scrolled(new CouriersCollectionView(model_));
        case CollectionTab::rides:
            return scrolled(new RideBookView(model_));
        case CollectionTab::memories:
            return scrolled(new MemoryBookView(model_));
    }
    return placeholder("nav.collection");
}

// The labels are given no text here. Each carries its key as a property and is listed in notes_,
// and refresh looks the words up each time, so the note follows a change of language.
QWidget* MainWindowView::placeholder(const char* titleKey) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 24, 12, 12);
    layout->setSpacing(8);
    auto* title = plainLabel(12, true);
    title->setProperty("titleKey", QString::fromUtf8(titleKey));
    title->setFont(PixelFont::font(16));
    auto* note = plainLabel(12, true);
    note->setProperty("titleKey", QStringLiteral("main.pageComing"));
    layout->addWidget(title);
    layout->addWidget(note);
    layout->addStretch(1);
    notes_.push_back(title);
    notes_.push_back(note);
    return page;
}

void MainWindowView::setPageWidget(Page page, QWidget* widget) {
    // The new page goes in at the old one's place before the old one leaves. removeWidget only
    // takes a widget out of the stack, so the old page must be deleted separately.
    if (QWidget* old = pageWidget(page)) {
        pages_->insertWidget(pages_->indexOf(old), widget);
        pages_->removeWidget(old);
        old->deleteLater();
    } else {
        pages_->addWidget(widget);
    }
    // Recorded before the refresh, so ensurePage finds this widget instead of making a page of its
    // own.
    pageWidgets_[page] = widget;
    refresh();
}

// The order is the precedence: accounts, settings, ritual, moment, then the tab. With the mail tab
// chosen, a ritual letter open and settings showing, the answer is settings; closing settings
// brings the ritual back, and ending that brings the mail.
MainWindowView::Page MainWindowView::page() const {
    if (!model_)
        return Page::home;
    if (model_->showingAccounts())
        return Page::accounts;
    if (model_->showingSettings())
        return Page::settings;
    if (ritualLetter(*model_) != nullptr)
        return Page::ritual;
    if (petMoment(*model_))
        return Page::moment;
    switch (model_->tab()) {
        case MainTab::home:
            return Page::home;
        case MainTab::journey:
            return Page::journey;
        case MainTab::mail:
            return Page::mail;
        case MainTab::collection:
            return Page::collection;
        case MainTab::data:
            return model_->dataTab() == DataTab::quota ? Page::quota : Page::dashboard;
    }
    return Page::home;
}

std::vector<NavButton*> MainWindowView::sectionChips() const {
    std::vector<NavButton*> chips;
    // The row also holds a stretch, whose layout item has no widget; the cast gives null for it
    // and it is passed over. The chips come out in the order shown, which rebuildSections needs
    // for its comparison.
    for (int i = 0; i < sectionsLayout_->count(); ++i)
        if (auto* chip = dynamic_cast<NavButton*>(sectionsLayout_->itemAt(i)->widget()))
            chips.push_back(chip);
    return chips;
}

void MainWindowView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void MainWindowView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The refresh at the end of the constructor ran while the view was not yet visible, so it
    // could not ask for the reading copy. This one can.
    refresh();
}

void MainWindowView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // refresh asks for the copy only while the view is visible; hiding withdraws the request here,
    // without waiting for the next model signal.
    if (readingCopy_)
        readingCopy_->prepare(false);
}

// Reads the model without a check, so it may be called only where one is known to exist, as in
// refresh after its early return.
bool MainWindowView::mailMarked() const {
    return model_->digest().unreadCount > 0;
}

bool MainWindowView::couriersOffered() {
    // The answer may look over every letter, and the section row is refreshed on every tick: for one
    // journey it changes only with the encounters on offer.
    CouriersOffer inputs{.revision = model_->revision(),
                         .snapshot = model_->hubBook().snapshotEncountersAvailable,
                         .hub = model_->hubConfigured() && model_->hubBook().hubEncountersAvailable};
    // On a clock tick the revision and both flags are usually as before and the stored answer is
    // returned. A new revision, or either flag turning, asks showsCouriers again. Anything else
    // that comes to affect the answer must join these inputs, or the row would keep an outdated
    // one.
    if (!couriersOffer_ || !couriersOffer_->sameInputs(inputs)) {
        inputs.offered = showsCouriers(*model_);
        couriersOffer_ = inputs;
    }
    return couriersOffer_->offered;
}

// Brings the whole view in line with the model and may run at any time, any number of times. It
// makes what is missing, updates the bar and the failure line, then picks the page and the section
// row.
void MainWindowView::refresh() {
    const Page shown = page();
    // Comes before the loop over notes_, so that a placeholder made just now gets its words in
    // this same pass.
    QWidget* current = ensurePage(shown);
    const ViewEnvironment& environment = environmentOf(this);
    const L10n l10n = environment.l10n();
    for (QLabel* note : notes_) {
        paintLabel(note, environment.theme, ThemeToken::textMuted);
        note->setText(QString::fromStdString(l10n(note->property("titleKey").toString().toStdString())));
    }
    // Past this point readingCopy_ is set too: both depend on the constructor's model, and model_
    // is never given another one.
    if (!model_) {
        pages_->setCurrentWidget(current);
        return;
    }

    const bool settings = model_->showingSettings();
    const bool mailMark = mailMarked();
    // The copy is wanted only with unread mail and a visible window; if either ends, the next
    // refresh passes false.
    readingCopy_->prepare(mailMark && isVisible());
    for (const auto& [tab, button] : tabs_) {
        // While settings shows, no tab is lit, only the settings button. The mail mark is
        // independent of that: with settings open and a letter unread, the mail button is
        // unselected but still marked.
        button->setSelected(!settings && model_->tab() == tab);
        button->setMarked(tab == MainTab::mail && mailMark);
    }
    settings_->setSelected(settings);

    paintLabel(status_, environment.theme, ThemeToken::textMuted);
    const std::optional<Instant>& lastScan = model_->scanBook().lastScan;
    status_->setVisible(lastScan.has_value());
    if (lastScan)
        status_->setText(QString::fromStdString(l10n("status.updated", l10n.time(*lastScan))));

    // The updater says nothing when it changes: the button follows it whenever the bar is refreshed.
    const std::optional<UpdatesState::Available> available =
        services_.settingsRuntime->updates ? services_.settingsRuntime->updates().availableUpdate
                                           : std::nullopt;
    update_->setVisible(available.has_value());
    if (available) {
        // The header holds the button by its base class because UpdateButton is local to this
        // source. The cast is sound as long as the constructor's assignment stays the only one.
        static_cast<UpdateButton*>(update_)->setCritical(available->critical);
        const QString help = QString::fromStdString(
            l10n(available->critical ? "update.availableCritical" : "update.available", available->version));
        update_->setToolTip(help);
        update_->setAccessibleName(help);
    }

    // A failed usage read shows the line even when no error is held; failureWords has words for
    // that case.
    failure_->setVisible(model_->lastError() != nullptr || model_->scanBook().usageFailed);
    paintLabel(failureText_, environment.theme, ThemeToken::textMuted);
    if (failure_->isVisibleTo(this))
        failureText_->setText(QString::fromStdString(failureWords(*model_, l10n)));

    if (shown == Page::collection) {
        // Indexing the map adds a null entry for a section not yet shown, and the reference lets
        // the page made below be stored in that entry.
        QWidget*& section = collectionPages_[model_->collectionTab()];
        if (section == nullptr) {
            section = collectionPage(model_->collectionTab());
            collection_->addWidget(section);
        }
        // The section is chosen before the outer stack turns to the collection; the other way
        // round, the section left there last time would be shown for a moment and get its show
        // event.
        collection_->setCurrentWidget(section);
    }
    pages_->setCurrentWidget(current);
    rebuildSections();
}

// Lists the chips the current page should have, then compares them with those in the row. It reads
// the model unchecked, so refresh calls it only after its own check.
void MainWindowView::rebuildSections() {
    struct Section {
        std::string_view key;
        bool on;
        std::function<void()> action;
    };
    std::vector<Section> wanted;
    // These pages cover the tab's own, so its chips would steer something out of sight. The tab in
    // the model is unchanged, and the chips return when the full page closes.
    const bool fullPage = model_->showingAccounts() || model_->showingSettings() || page() == Page::ritual ||
                          page() == Page::moment;
    if (!fullPage) {
        switch (model_->tab()) {
            case MainTab::mail:
                for (MailFilter filter : allMailFilters)
                    wanted.push_back({labelKey(filter), model_->mailFilter() == filter,
                                      [this, filter] { model_->setMailFilter(filter); }});
                break;
            case MainTab::collection: {
                // Null stands for a care record or journey the model does not have yet. The
                // pointers lead into the model's own values and are used only within this call.
                const CareState* care = model_->care() ? &*model_->care() : nullptr;
                const JourneyState* journey = model_->state() ? &*model_->state() : nullptr;
                for (CollectionTab section : visibleCollectionTabs(care, journey, couriersOffered()))
                    wanted.push_back({labelKey(section), model_->collectionTab() == section,
                                      [this, section] { model_->setCollectionTab(section); }});
                break;
            }
            case MainTab::data:
                for (DataTab section : allDataTabs)
                    wanted.push_back({labelKey(section), model_->dataTab() == section,
                                      [this, section] { model_->setDataTab(section); }});
                break;
            case MainTab::home:
            case MainTab::journey:
                break;
        }
    }

    // The same row again only changes which chip is on, so the chip in focus keeps it.
    const std::vector<NavButton*> chips = sectionChips();
    // Keys are compared, not the on flags. Choosing another mail filter leaves the keys equal and
    // only moves the selection; going from mail to data, or the couriers section appearing,
    // changes them and builds the row anew.
    const bool same = chips.size() == wanted.size() &&
                      std::ranges::equal(chips, wanted, [](NavButton* chip, const Section& section) {
                          return chip->property("labelKey").toString().toStdString() == section.key;
                      });
    if (same) {
        for (std::size_t i = 0; i < chips.size(); ++i)
            chips[i]->setSelected(wanted[i].on);
        return;
    }
    // takeAt hands over the layout item, which must be deleted here; deleting it leaves the widget
    // alone. It returns null once the row is empty, which also clears away the old stretch.
    while (QLayoutItem* item = sectionsLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the layout but still a child until the event loop deletes it, an old chip
            // would otherwise stay visible among the new ones.
            widget->hide();
            widget->deleteLater();  // the chip whose click asked for this is still in its handler
        }
        delete item;
    }
    for (Section& section : wanted) {
        auto* chip = new NavButton(std::string(section.key));
        // This property is what the next call compares with the wanted keys; without it each
        // refresh would rebuild the row and take the focus from the chip in use.
        chip->setProperty("labelKey",
                          QString::fromUtf8(section.key.data(), static_cast<qsizetype>(section.key.size())));
        chip->setSelected(section.on);
        connect(chip, &QAbstractButton::clicked, this, std::move(section.action));
        sectionsLayout_->addWidget(chip);
    }
    sectionsLayout_->addStretch(1);
    sections_->setVisible(!wanted.empty());
}

}  // namespace roam::app
