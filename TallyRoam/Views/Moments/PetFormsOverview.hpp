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
#include "TallyRoam/Views/Sprites/Sprites.hpp"

#include <QWidget>

class QVBoxLayout;

namespace roam::app {

class PetFormsOverview final : public QWidget {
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

    // Every picture on the sheet, top to bottom and leading to trailing, and every text (for tests).
    const std::vector<Sprites::CacheKey>& tiles() const { return tiles_; }
    const std::vector<std::string>& texts() const { return texts_; }
    Mode mode() const { return mode_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void build();
    void formsOverview(QVBoxLayout* column);
    void wardrobeOverview(QVBoxLayout* column);
    QWidget* tile(const PetID& pet, PetForm form, const std::map<WardrobeSlot, std::string>& wearing);
    QWidget* label(std::string text, int width, Qt::Alignment alignment, int points = 12);

    PetCatalog catalog_;
    Mode mode_;
    QWidget* sheet_ = nullptr;
    std::vector<Sprites::CacheKey> tiles_;
    std::vector<std::string> texts_;
};

class PetOutfitsOverview final : public QWidget {
  public:
    PetOutfitsOverview(CityCatalog catalog, PetFrame frame, bool nightcap, QWidget* parent = nullptr);

    const std::vector<Sprites::CacheKey>& tiles() const { return tiles_; }  // one per cell
    const std::vector<std::string>& texts() const { return texts_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void build();

    CityCatalog catalog_;
    PetFrame frame_;
    bool nightcap_;
    QWidget* sheet_ = nullptr;
    std::vector<Sprites::CacheKey> tiles_;
    std::vector<std::string> texts_;
};

}  // namespace roam::app
