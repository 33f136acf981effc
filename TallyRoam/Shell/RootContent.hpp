#pragma once

// What the main window shows for the model's root screen: the first-run pages while the pet is not yet
// hatched, the tabs once it is, and the recovery screen while the saves are locked or the content
// failed to load. It follows the root screen as it changes: finishing the first run shows the tabs.
//
//     MainWindowHost window(model, rootContent);

#include <memory>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

#include <QPointer>
#include <QWidget>

namespace roam::app {

class RootContent final : public QWidget {
    Q_OBJECT

  public:
    // `services`: the running application's quota link and dashboard store for the tabs; none, the tabs
    // make their own.
    explicit RootContent(AppModel& model, MainWindowServices services = {}, QWidget* parent = nullptr);
    RootScreen screen() const { return screen_; }
    QWidget* current() const { return current_; }

  private:
    void follow();

    AppModel& model_;
    std::unique_ptr<SettingsRuntime> ownSettingsRuntime_;  // when the host gave none
    MainWindowServices services_;
    RootScreen screen_;
    QPointer<QWidget> current_;
};

// The window's content factory that makes a `RootContent`.
QWidget* rootContent(AppModel& model, MainWindowServices services = {});

}  // namespace roam::app
