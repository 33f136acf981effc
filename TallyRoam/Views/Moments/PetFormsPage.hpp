#pragma once

// The pet-forms sheets in a window of their own: a column of buttons, one per sheet (the six forms
// sheets and the traveller outfits), beside the chosen sheet in a scroll area. Opened from the profile.
//
//     auto* page = new PetFormsPage(&model);
//     page->choose(PetFormsPage::Sheet::outfits);

#include <optional>
#include <vector>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Moments/PetFormsOverview.hpp"

#include <QPointer>
#include <QWidget>

namespace roam::app {

class HomeButton;
class PixelScrollArea;

class PetFormsPage final : public QWidget {
  public:
    // A forms sheet, or the outfits (none).
    using Sheet = std::optional<PetFormsOverview::Mode>;

    explicit PetFormsPage(AppModel* model, QWidget* parent = nullptr);

    void choose(Sheet sheet);
    Sheet chosen() const { return chosen_; }
    // The sheet on show; null without a catalog.
    QWidget* sheet() const { return sheet_; }
    const std::vector<HomeButton*>& sheetButtons() const { return buttons_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void label();

    QPointer<AppModel> model_;
    PixelScrollArea* scroll_ = nullptr;
    QWidget* sheet_ = nullptr;
    std::vector<HomeButton*> buttons_;
    Sheet chosen_ = PetFormsOverview::Mode::forms;
};

}  // namespace roam::app
