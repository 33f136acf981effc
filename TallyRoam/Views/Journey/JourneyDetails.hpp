#pragma once

// The small pieces of the journey tab: the map's legend (home, the pet, the cities stayed in, and the
// places where the trip changes vehicle) and the lifetime footprints card (the city visited most, the
// farthest one, the one richest in memories, and the way to the passport). Each takes plain values,
// reads its theme and words from the window and keeps nothing; the texts come from plain functions.
//
//     legend->setTransfers(MapMarkers::transferNames(journey, catalog, l10n));
//     card->setFootprints(Footprints(journey, care, catalog, now), catalog);
//     card->onOpenPassport = [&] { model.setCollectionTab(CollectionTab::passport); … };

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Rules/Care/Footprints.hpp"
#include "TallyRoam/Localization/L10n.hpp"

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace roam::app {

class LinkButton;

// One tile of the footprints card: its title, the city's name (or the empty text) and its detail.
struct FootprintTile {
    std::string title;
    std::string place;
    std::optional<std::string> detail;
    bool operator==(const FootprintTile&) const = default;
};

// Most visited, farthest, most memorable, in that order.
std::vector<FootprintTile> footprintTiles(const roam::Footprints& footprints, const CityCatalog& catalog, const L10n& l10n);
// The legend's transfer line, "map.transfers" with the names joined by " → "; none without names.
std::optional<std::string> transferLine(const std::vector<std::string>& names, const L10n& l10n);

// The entries on one line when they fit the width, else one under another; the transfer line below.
class MapLegend final : public QWidget {
  public:
    explicit MapLegend(QWidget* parent = nullptr);
    void setTransfers(std::vector<std::string> names);
    // One entry under another at the current width.
    bool isStacked() const { return entriesWidth() > width(); }
    QString transferText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct Placed {
        QRect swatch;
        QRect text;
    };
    int entriesWidth() const;
    int layoutFor(int width, std::vector<Placed>* entries, QRect* transferSwatch, QRect* transferText) const;

    std::vector<std::string> transfers_;
};

class FootprintsView final : public QWidget {
  public:
    explicit FootprintsView(QWidget* parent = nullptr);
    void setFootprints(const roam::Footprints& footprints, const CityCatalog& catalog);
    std::function<void()> onOpenPassport;

    LinkButton* passportLink() const { return passport_; }
    const std::vector<FootprintTile>& tiles() const { return tiles_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;  // the root's language is known once shown

  private:
    void refresh();

    std::optional<roam::Footprints> footprints_;
    const CityCatalog* catalog_ = nullptr;
    QLabel* title_ = nullptr;
    LinkButton* passport_ = nullptr;
    QHBoxLayout* tilesRow_ = nullptr;
    std::vector<FootprintTile> tiles_;
};

}  // namespace roam::app
