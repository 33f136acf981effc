#pragma once

// The stray-letter question over the main window, driven by the model's `showingStrayLetterConsent`:
// while the flag is set the sheet is open. It closes only through its two buttons (Escape and the
// window's close button leave it open); an answer goes to the stray-letter flow while the flag is
// still set, and lowers the flag, which closes the sheet. A press after that does nothing.
//
//     new StrayLetterConsentSheet(model, settings.encounters, mainWindowView);

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Encounters/EncounterControls.hpp"

#include <QDialog>
#include <QPointer>

namespace roam::app {

class StrayLetterConsentSheet final : public QObject {
  public:
    StrayLetterConsentSheet(AppModel& model, EncounterControls& controls, QWidget* owner);

    QDialog* sheet() const { return sheet_; }

  private:
    void follow();
    void choose(bool participating);

    AppModel& model_;
    EncounterControls& controls_;
    QWidget* owner_;
    QPointer<QDialog> sheet_;
};

}  // namespace roam::app
