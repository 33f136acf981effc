#pragma once

// The couriers page of the collection: every courier the pet has met, once each, as paper cards in sections
// (the named sets, the common couriers, then the sea and land routes under their own heading), each section
// saying how far it is complete. A card shows the courier's sprite, name, number in its set or route,
// introduction, where and when it was met, and a link that opens the letter it came with. Couriers not met
// yet leave no card: the progress line is their only trace.
//
//     auto* couriers = new CouriersCollectionView(&model);
//
// The page keeps no state: it follows the delivered letters whenever the journey, the content or the
// clock changes, and keeps the card of every courier whose card stays the same.

#include <optional>
#include <vector>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Collection/CollectionPage.hpp"
#include "TallyRoam/Views/Collection/CouriersDisplay.hpp"

#include <QAbstractButton>
#include <QWidget>

namespace roam::app {

class CouriersCollectionView final : public CollectionPage {
    Q_OBJECT

  public:
    explicit CouriersCollectionView(AppModel* model, QWidget* parent = nullptr);

    // What is on screen, for the tests.
    const std::optional<CouriersDisplay>& shown() const { return shown_; }
    // The open-letter links in the order of the cards.
    const std::vector<QAbstractButton*>& letterLinks() const { return links_; }

  protected:
    bool update(AppModel& model, const L10n& l10n) override;
    QWidget* build(AppModel& model, const L10n& l10n) override;

  private:
    QWidget* section(const CouriersDisplay::Section& section, const CityCatalog& catalog, const L10n& l10n);
    QWidget* card(const CouriersDisplay::Card& card, const CityCatalog& catalog, const L10n& l10n);

    std::optional<CouriersDisplay> shown_;
    std::vector<QAbstractButton*> links_;
};

}  // namespace roam::app
