#pragma once

// The wardrobe card of the profile page: the pet in what it wears now and, for the head, the neck and
// the back, the clothes it owns. A click on a piece puts it on or takes it off through the wardrobe
// flows; under each gift a line says who sent it. The card keeps nothing of its own: it reads the
// model again whenever the pet's record, the journey, the content or the clock change.
//
//     auto* wardrobe = new ProfileWardrobeView(&model, journey.pet);
//     wardrobe->tile("trial-hat")->click();   // worn, saved

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Records/Pets/PetID.hpp"
#include "RoamCore/Records/Pets/Wardrobe.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>

// After the model: Qt's keyword macros would otherwise rewrite the core's own names.
#include "TallyRoam/Views/Pixel/HomeCard.hpp"

class QLabel;
class QVBoxLayout;

namespace roam::app {

class PixelLabel;
class SpriteView;

// One owned piece: its picture at twice its size, its name and a check mark that keeps its place.
class WardrobeItemButton final : public QAbstractButton {
  public:
    explicit WardrobeItemButton(QWidget* parent = nullptr);
    void show(QImage picture, std::string name, bool worn);
    bool isWorn() const { return worn_; }
    const std::string& name() const { return name_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
    std::string name_;
    bool worn_ = false;
};

class ProfileWardrobeView final : public HomeCard {
  public:
    ProfileWardrobeView(AppModel* model, PetID pet, QWidget* parent = nullptr);

    // The owned pieces of the player's wardrobe, in the content's order.
    static std::vector<const WardrobeItem*> ownedItems(const CareState* care, const PetCatalog& pets);
    static std::string slotName(WardrobeSlot slot, const L10n& l10n);
    // Who sent the piece: the trial scarf, a friend's gift or a festival's; none for the others.
    static std::optional<std::string> giftCaption(const std::string& itemID, const CityCatalog& catalog,
                                                  const L10n& l10n);

    // What the card shows now (for tests): the tile of an item, the items of a row in their order.
    WardrobeItemButton* tile(const std::string& itemID) const;
    std::vector<std::string> rowItems(WardrobeSlot slot) const;
    bool rowIsEmpty(WardrobeSlot slot) const;
    QLabel* caption(const std::string& itemID) const;
    SpriteView* pet() const { return pet_; }
    void refresh();

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct Row {
        QWidget* content = nullptr;  // the empty box or the grid, made anew when the owned items change
        std::vector<std::string> items;
    };
    void rebuildRows(const std::vector<const WardrobeItem*>& items, const L10n& l10n);

    QPointer<AppModel> model_;
    PetID species_;
    PixelLabel* title_ = nullptr;
    SpriteView* pet_ = nullptr;
    std::map<WardrobeSlot, PixelLabel*> labels_;
    std::map<WardrobeSlot, QVBoxLayout*> slots_;
    std::map<WardrobeSlot, Row> rows_;
    std::map<std::string, WardrobeItemButton*> tiles_;
    std::map<std::string, QLabel*> captions_;
    std::string shownSignature_;
};

}  // namespace roam::app
