#pragma once

// The window's content during the first run: the page of the flow's step under a header with the
// step counter and the page's title, and one button that goes on or, on the last page, departs. It
// keeps nothing of its own: every change of the flow redraws it. Everything the user typed or the
// catalog named is shown as plain text.
//
//     auto* view = new OnboardingView(&model);          // departs through model.completeOnboarding()
//     auto* root = new LocalizedRoot(&model, view);

#include <functional>
#include <string>
#include <vector>

#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Views/Cities/CitySearchList.hpp"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace roam::app {

class AppModel;
class OnboardingFlow;

class OnboardingView final : public QWidget {
    Q_OBJECT

  public:
    // The model's flow, departing through the model; starts the flow's usage read if the model's
    // start-up has not (it runs once either way). Shows nothing without a flow.
    explicit OnboardingView(AppModel* model, QWidget* parent = nullptr);
    // A flow of the caller's (the offscreen renderer's fixtures); it outlives the view.
    OnboardingView(OnboardingFlow* flow, std::function<void()> onDepart, QWidget* parent = nullptr);

    OnboardingFlow* flow() const { return flow_; }
    QAbstractButton* continueButton() const { return continue_; }
    QLineEdit* nameField() const { return nameField_; }
    QLineEdit* searchField() const { return searchField_; }
    CitySearchList* cities() const { return cities_; }
    QAbstractButton* hatchButton() const { return hatchButton_; }
    // The buttons of the current page's choices: eggs by species id, cities by id, items by id.
    QAbstractButton* choice(const std::string& id) const;
    // The hint under the name field, empty while the name can be taken.
    QString nameProblemText() const;
    // The line a press on the greyed continue button shows, naming the choice still missing; empty
    // until then.
    QString missingText() const;

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refresh();
    void buildPage();
    QWidget* eggsPage();
    QWidget* homePage();
    QWidget* hatchPage();
    QWidget* logbookPage();
    QWidget* departurePage();
    QLabel* hint(const QString& text);
    QLabel* label(const QString& text, int points, ThemeToken token);

    QPointer<OnboardingFlow> flow_;
    std::function<void()> onDepart_;
    QLabel* counter_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* pageHolder_ = nullptr;
    QWidget* page_ = nullptr;
    QAbstractButton* continue_ = nullptr;
    QLabel* tomorrow_ = nullptr;
    QLabel* missing_ = nullptr;
    std::string missingKey_;  // shown in `missing_`; empty: hidden
    QLineEdit* nameField_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QAbstractButton* hatchButton_ = nullptr;
    QLabel* nameProblem_ = nullptr;
    QPointer<CitySearchList> cities_;
    std::vector<std::pair<std::string, QAbstractButton*>> choices_;
    std::function<void()> updatePage_;  // the current page's fields from the flow
    int builtStep_ = 0;
    int builtLanguage_ = -1;
    bool refreshing_ = false;
};

}  // namespace roam::app
