#pragma once

// The plan-quota page of the data tab: a header with the way to the accounts page and a refresh,
// a line while no source is linked, and one card per source with its status and, per reading, a row
// per quota window (label, fill bar, what is left, when it resets). It keeps no state: it draws
// quotaPage() of the runtime's accounts again whenever they, the model's clock or the language change.
//
//     auto* quota = new QuotaTab(&model, &quotaLink);

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Services/Quota/QuotaLink.hpp"
#include "TallyRoam/Views/Quota/QuotaDisplay.hpp"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace roam::app {

class NavButton;

// The fill bar of one window: controlOff across, the part left on top from the leading edge.
class QuotaBar final : public QWidget {
  public:
    QuotaBar(double percent, bool low, QWidget* parent = nullptr);
    int filledWidth() const { return quotaBarFill(width(), percent_); }
    bool isLow() const { return low_; }
    QSize sizeHint() const override { return {40, 8}; }
    QSize minimumSizeHint() const override { return {8, 8}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double percent_;
    bool low_;
};

class QuotaTab final : public QWidget {
    Q_OBJECT

  public:
    QuotaTab(AppModel* model, QuotaLink* quota, QWidget* parent = nullptr);

    NavButton* accountsChip() const { return accounts_; }
    NavButton* refreshChip() const { return refresh_; }
    // What is drawn now.
    const QuotaPage& shown() const { return page_; }

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void follow();
    void rebuild(bool force = false);

    QPointer<AppModel> model_;
    QPointer<QuotaLink> quota_;
    NavButton* accounts_ = nullptr;
    NavButton* refresh_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QuotaPage page_;
    bool built_ = false;
    Language language_ = Language::en;
    AppTheme theme_;
    bool stale_ = false;
};

}  // namespace roam::app
