#pragma once

// Two large sheets that put every pet species side by side, so the art of all species, forms,
// outfits and wardrobe items can be compared at a glance. `PetFormsOverview` lays the species out
// against their growth forms in one of six modes; `PetOutfitsOverview` against the six traveller
// identities, in one animation frame, with or without the nightcap. Both only read the catalog they
// are given and the window's theme and language.
//
//     auto* sheet = new PetFormsOverview(catalog.pets(), PetFormsOverview::Mode::wardrobeTrial);
//     auto* outfits = new PetOutfitsOverview(catalog, PetFrame::rest, /*nightcap=*/false);

#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/Pets/PetForm.hpp"
#include "RoamCore/Records/Pets/PetFrame.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QWidget>

class QVBoxLayout;

namespace roam::app {

// What both sheets share: made for the window's language once on screen, on the theme's background,
// every picture and text kept in order for tests.
class PetSheet : public QWidget {
  public:
    // Every picture on the sheet, top to bottom and leading to trailing, and every text.
    const std::vector<Sprites::CacheKey>& tiles() const { return tiles_; }
    const std::vector<std::string>& texts() const { return texts_; }

  protected:
    using QWidget::QWidget;
    // Adds the title and the rows to the sheet's column.
    virtual void fill(QVBoxLayout* column, const L10n& l10n) = 0;
    // A text in the pixel font; a width above 0 fixes it and lets it wrap.
    QWidget* label(std::string text, int width, Qt::Alignment alignment, int points = 12);
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

    std::vector<Sprites::CacheKey> tiles_;
    std::vector<std::string> texts_;

  private:
    void build();
    QWidget* sheet_ = nullptr;
};

class PetFormsOverview final : public PetSheet {
  public:
    enum class Mode { forms, nightcaps, wardrobeTrial, wardrobeNew, wardrobeGifts, raincoat };
    static constexpr std::array<Mode, 6> allModes{Mode::forms,       Mode::nightcaps,     Mode::wardrobeTrial,
                                                  Mode::wardrobeNew, Mode::wardrobeGifts, Mode::raincoat};

    PetFormsOverview(PetCatalog catalog, Mode mode, QWidget* parent = nullptr);

    // The sheet's columns: juvenile and teen for the nightcaps, all three forms otherwise.
    static std::vector<PetForm> forms(Mode mode);
    // The first item of each slot in catalog order, slots in their own order; only for the trial.
    static std::vector<WardrobeItem> trialItems(const PetCatalog& catalog, Mode mode);
    // The player's items a wardrobe sheet shows, in catalog order; none for the other sheets.
    static std::vector<WardrobeItem> selectedItems(const PetCatalog& catalog, Mode mode);
    static std::string_view titleKey(Mode mode);

    Mode mode() const { return mode_; }

  protected:
    void fill(QVBoxLayout* column, const L10n& l10n) override;

  private:
    void formsOverview(QVBoxLayout* column, const L10n& l10n);
    void wardrobeOverview(QVBoxLayout* column, const L10n& l10n);
    QWidget* tile(const PetID& pet, PetForm form, const std::map<WardrobeSlot, std::string>& wearing);

    PetCatalog catalog_;
    Mode mode_;
};

// Its tiles are one per cell.
class PetOutfitsOverview final : public PetSheet {
  public:
    PetOutfitsOverview(CityCatalog catalog, PetFrame frame, bool nightcap, QWidget* parent = nullptr);

  protected:
    void fill(QVBoxLayout* column, const L10n& l10n) override;

  private:
    CityCatalog catalog_;
    PetFrame frame_;
    bool nightcap_;
};

}  // namespace roam::app
