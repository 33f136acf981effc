#pragma once

// The settings page of the main window: one column of framed groups through which the user changes
// every preference the model keeps, exports, imports and opens the saves and reads what version runs.
// Every switch and picker writes through the model's setter at once (no apply step); the page is made
// again from the model whenever something it shows changes.
//
//     auto* page = new SettingsView(model);           // the process's settings runtime
//     auto* page = new SettingsView(model, runtime);  // tests: their own login item and file chooser

#include <string>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

#include <QPointer>
#include <QWidget>

namespace roam::app {

class LocalMetricsPanel;

class SettingsView final : public QWidget {
  public:
    static constexpr int widest = 580;

    explicit SettingsView(AppModel& model, QWidget* parent = nullptr);
    SettingsView(AppModel& model, SettingsRuntime& runtime, QWidget* parent = nullptr);

    // The label of an appearance value: its key's text, or a theme's name in the page's language, or
    // the id itself when no loaded theme has that name.
    static std::string appearanceName(const AppModel& model, const AppearancePreference& value, const L10n& l10n);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void rebuildSoon();
    void rebuild();
    QWidget* languageGroup(const L10n& l10n);
    QWidget* appearanceGroup(const L10n& l10n);
    QWidget* displayGroup(const L10n& l10n);
    QWidget* notificationsGroup(const L10n& l10n);
    QWidget* privacyGroup(const L10n& l10n);
    QWidget* dataGroup(const L10n& l10n);
    QWidget* aboutGroup(const L10n& l10n);

    AppModel& model_;
    SettingsRuntime& runtime_;
    QPointer<QWidget> content_;
    QPointer<LocalMetricsPanel> metrics_;
    bool rebuildPending_ = false;
};

}  // namespace roam::app
