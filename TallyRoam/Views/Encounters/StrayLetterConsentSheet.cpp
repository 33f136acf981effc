// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Encounters/StrayLetterConsentSheet.hpp"

#include "TallyRoam/Views/Encounters/ConsentSheets.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace roam::app {

namespace {

// A dialog the user cannot wave away: Escape and the window's close button are ignored, and only the
// presenter closes it, once the model's flag is down.
class AnswerOnlyDialog final : public QDialog {
  public:
    AnswerOnlyDialog(AppModel& model, QWidget* parent) : QDialog(parent), model_(model) {}

    void reject() override {
        if (!model_.showingStrayLetterConsent())
            QDialog::reject();
    }

  protected:
    void closeEvent(QCloseEvent* event) override {
        if (model_.showingStrayLetterConsent())
            event->ignore();
        else
            QDialog::closeEvent(event);
    }

  private:
    AppModel& model_;
};

}  // namespace

StrayLetterConsentSheet::StrayLetterConsentSheet(AppModel& model, EncounterControls& controls, QWidget* owner)
    : QObject(owner), model_(model), controls_(controls), owner_(owner) {
    connect(&model_, &AppModel::showingStrayLetterConsentChanged, this, &StrayLetterConsentSheet::follow);
    follow();
}

void StrayLetterConsentSheet::choose(bool participating) {
    if (!model_.showingStrayLetterConsent())
        return;
    if (controls_.setStrayLettersParticipating)
        controls_.setStrayLettersParticipating(participating);
    // The flow lowers the flag itself; without one (no hub) the question is still answered.
    model_.setShowingStrayLetterConsent(false);
}

void StrayLetterConsentSheet::follow() {
    if (!model_.showingStrayLetterConsent()) {
        if (sheet_)
            sheet_->close();
        return;
    }
    if (sheet_)
        return;
    auto* dialog = new AnswerOnlyDialog(model_, owner_->window());
    dialog->setObjectName(QStringLiteral("strayLetterConsent"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new StrayLetterConsentView(model_.viewEnvironment().l10n(),
                                            [this](bool participating) { choose(participating); });
    layout->addWidget(new LocalizedRoot(&model_, view));
    sheet_ = dialog;
    dialog->show();
}

}  // namespace roam::app
