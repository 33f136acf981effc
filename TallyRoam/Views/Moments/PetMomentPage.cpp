// The core's headers (through the model) first: they must come before Qt's keyword macros.
#include "TallyRoam/Views/Moments/PetMomentPage.hpp"

#include "TallyRoam/Flows/Identity/PetIdentity.hpp"
#include "TallyRoam/Views/Moments/PetMomentView.hpp"
#include "TallyRoam/Views/Pixel/PixelControls.hpp"

#include <QVBoxLayout>

namespace roam::app {

// Keeps one card in step with the pet moment computed from the model. A range of model signals all
// lead to `follow`, which works the moment out again and compares it with `shown_`, so a signal
// that leaves the moment unchanged doesn't disturb the card. The constructor calls it once itself,
// to pick up a moment that is already there.
PetMomentPage::PetMomentPage(AppModel* model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* area = new PixelScrollArea;
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* padded = new QWidget;
    column_ = new QVBoxLayout(padded);
    column_->setContentsMargins(24, 24, 24, 24);
    column_->addStretch(1);
    area->setWidget(padded);
    outer->addWidget(area);
    if (model_)
        for (auto signal : {&AppModel::displayedPetMomentChanged, &AppModel::careChanged,
                            &AppModel::stateChanged, &AppModel::catalogChanged, &AppModel::tabChanged,
                            &AppModel::homePageChanged, &AppModel::ritualLetterIDChanged,
                            &AppModel::presentedBoxIDChanged, &AppModel::showingSettingsChanged,
                            &AppModel::showingAccountsChanged, &AppModel::mainWindowPresentedChanged,
                            &AppModel::isLockedChanged})
            connect(model_, signal, this, &PetMomentPage::follow);
    follow();
}

void PetMomentPage::follow() {
    const std::optional<PetMoment> moment = model_ ? petMoment(*model_) : std::nullopt;
    if (moment == shown_)
        return;
    if (card_ != nullptr) {
        // Hidden at once, since `deleteLater` only takes effect back in the event loop.
        card_->hide();
        card_->deleteLater();
        card_ = nullptr;
    }
    // Stored even when there is none, so a moment that goes and comes back gets a new card.
    shown_ = moment;
    if (!moment)
        return;
    card_ = new PetMomentView(model_, *moment);
    card_->setObjectName(QStringLiteral("pet-moment"));
    // Index 0 places the card above the stretch, which holds it at the top.
    column_->insertWidget(0, card_);
}

}  // namespace roam::app
