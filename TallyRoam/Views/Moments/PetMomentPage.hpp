#pragma once

// The main window's page for a pet moment: the moment card of whatever moment the model reports, in a
// scrolling column padded 24 all round. Another moment makes a new card rather than changing the one on
// screen, so each moment appears (and is recorded as seen) on its own.
//
//     auto* moments = new PetMomentPage(&model);   // shown while petMoment(model) is present

#include <optional>

#include "RoamCore/Rules/Pets/PetMoment.hpp"
#include "TallyRoam/Model/AppModel.hpp"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace roam::app {

class PetMomentView;

class PetMomentPage final : public QWidget {
  public:
    explicit PetMomentPage(AppModel* model, QWidget* parent = nullptr);

    // The card on the page; none while the model reports no moment.
    PetMomentView* card() const { return card_; }

  private:
    void follow();

    QPointer<AppModel> model_;
    QVBoxLayout* column_ = nullptr;
    PetMomentView* card_ = nullptr;
    std::optional<PetMoment> shown_;
};

}  // namespace roam::app
