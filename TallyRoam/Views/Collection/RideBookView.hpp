#pragma once

// The collection's ride book page: the ride book's shelves as sections of ticket cards.
//
//     auto* rides = new RideBookView(&model);

#include <vector>

#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Books/RideBook.hpp"
#include "TallyRoam/Views/Collection/CollectionPage.hpp"

#include <QWidget>

namespace roam::app {

class RideBookView final : public CollectionPage {
    Q_OBJECT

  public:
    static constexpr int sectionMinimumWidth = 164;

    explicit RideBookView(AppModel* model, QWidget* parent = nullptr);
    const std::vector<RideBookShelf>& shelves() const { return shelves_; }

  protected:
    bool update(AppModel& model, const L10n& l10n) override;
    QWidget* build(AppModel& model, const L10n& l10n) override;

  private:
    bool ready_ = false;  // a catalog and a journey to show
    std::vector<RideBookShelf> shelves_;
};

}  // namespace roam::app
