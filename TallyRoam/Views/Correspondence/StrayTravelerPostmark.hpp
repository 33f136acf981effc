#pragma once

// Who sent or carried a letter that travelled between users, without naming anyone: the other pet's
// look and two short lines (who, from where), built from a stray letter, a receipt of one, a pen-pal
// card or a card from a shared ride. The view draws the pet as a silhouette beside the lines.
//
//     if (auto postmark = StrayTravelerPostmark::sender(letter, l10n))
//         row->addWidget(new StrayTravelerPostmarkView(*postmark, pets));

#include <optional>
#include <string>

// The model first: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include "TallyRoam/Model/AppModel.hpp"

#include "RoamCore/Content/Encounters/TransitEncounterCard.hpp"
#include "RoamCore/Content/Pets/PetCatalog.hpp"
#include "RoamCore/Records/Correspondence/PenPalCard.hpp"
#include "RoamCore/Records/Correspondence/StrayLetter.hpp"
#include "RoamCore/Records/Correspondence/StrayLetterReceipt.hpp"
#include "RoamCore/Records/Encounters/EncounterAppearance.hpp"
#include "RoamCore/Support/PixelBuffer.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/Appearance.hpp"

#include <QWidget>

namespace roam::app {

struct StrayTravelerPostmark {
    EncounterAppearance appearance;
    std::string label;   // who
    std::string city;    // the place name alone, for share cards
    std::string origin;  // from where

    // None when the letter has no sender look or no place name in any language.
    static std::optional<StrayTravelerPostmark> sender(const StrayLetter& letter, const L10n& l10n);
    static StrayTravelerPostmark receipt(const StrayLetterReceipt& receipt, const L10n& l10n);
    // A card without a delivery is one the user sent.
    static StrayTravelerPostmark card(const PenPalCard& card, const L10n& l10n);
    static StrayTravelerPostmark card(const TransitEncounterCard& card, const L10n& l10n);

    bool operator==(const StrayTravelerPostmark&) const = default;
};

// The traveller's pet in one colour: every pixel of its resting sprite in the paper's ink.
PixelBuffer silhouette(const EncounterAppearance& appearance, const PetCatalog& pets, const AppTheme& theme);

class PixelLabel;

class StrayTravelerPostmarkView final : public QWidget {
    Q_OBJECT

  public:
    StrayTravelerPostmarkView(StrayTravelerPostmark postmark, PetCatalog pets,
                              std::optional<std::string> date = std::nullopt, QWidget* parent = nullptr);

    const StrayTravelerPostmark& postmark() const { return postmark_; }
    // The lines shown, top to bottom.
    std::vector<QString> lines() const;
    QSize silhouetteSize() const;

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // The theme and language last drawn with.
    std::optional<std::pair<AppTheme, Language>> shownWith_;
    void refresh();

    StrayTravelerPostmark postmark_;
    PetCatalog pets_;
    std::optional<std::string> date_;
    QWidget* silhouette_ = nullptr;
    std::vector<PixelLabel*> lines_;
};

}  // namespace roam::app
