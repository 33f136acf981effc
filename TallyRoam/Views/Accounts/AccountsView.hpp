#pragma once

// The accounts page: the user links and disconnects the three plan-quota sources here, and reads,
// before linking, what will be read. It holds no state of its own: it draws accountsPage() of the quota
// runtime's accounts and redraws whenever they change. Its texts, chips and cards are the shared pixel
// controls, which take their theme from the window's root.
//
//     AccountsView page(model, quota);
//     page.onClose = [&] { showTabs(); };

#include <functional>
#include <map>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Services/Quota/QuotaLink.hpp"
#include "TallyRoam/Views/Accounts/AccountsPage.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include <QAbstractButton>
#include <QWidget>

namespace roam::app {

class AccountsView : public QWidget {
    Q_OBJECT

  public:
    AccountsView(AppModel& model, QuotaLink& quota, QWidget* parent = nullptr);

    // The close control was pressed; the main window goes back to its tabs. A link being read goes on.
    std::function<void()> onClose;

    const AccountsPage& page() const { return page_; }
    QAbstractButton* closeButton() const { return close_; }
    QAbstractButton* actionButton(QuotaSource source) const { return actions_.at(source); }

  private:
    void rebuild();
    void act(QuotaSource source, AccountCard::Action action);

    AppModel& model_;
    QuotaLink& quota_;
    AccountsPage page_;
    QWidget* content_ = nullptr;
    QAbstractButton* close_ = nullptr;
    std::map<QuotaSource, QAbstractButton*> actions_;
};

}  // namespace roam::app
