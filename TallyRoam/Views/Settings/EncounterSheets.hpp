#pragma once

// The two windows the encounters switch leads to, driven by the model's flags rather than by the page:
// the consent sheet while `showingEncounterConsent` is set, the opt-out dialog while
// `showingEncounterOptOut` is. Whatever raises a flag opens its window; closing a window, by a button or
// by the window manager, lowers the flag.
//
//     auto* sheets = new EncounterSheets(model, runtime.encounters, page);

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

#include <QDialog>
#include <QPointer>

namespace roam::app {

// The opt-out question with its three answers, named by their keys: keep, delete, cancel.
class EncounterOptOutView final : public QWidget {
  public:
    EncounterOptOutView(const L10n& l10n, std::function<void(bool deleteRecords)> disable,
                        std::function<void()> cancel, QWidget* parent = nullptr);
};

class EncounterSheets final : public QObject {
  public:
    EncounterSheets(AppModel& model, EncounterControls& controls, QWidget* owner);

    QDialog* consent() const { return consent_; }
    QDialog* optOut() const { return optOut_; }

  private:
    void follow();
    QDialog* open(QWidget* content, const char* name, std::function<void()> closed);

    AppModel& model_;
    EncounterControls& controls_;
    QWidget* owner_;
    QPointer<QDialog> consent_;
    QPointer<QDialog> optOut_;
};

}  // namespace roam::app
