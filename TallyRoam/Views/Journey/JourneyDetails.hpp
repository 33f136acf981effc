#pragma once

// The small pieces of the journey tab: the map's legend (home, the pet, the cities stayed in, and the
// places where the trip changes vehicle), a figure card, the road clue card, the band of other
// travellers' footprints where the pet is heading, and the lifetime footprints card (the city visited
// most, the farthest one, the one richest in memories, and the way to the passport). Each takes plain
// values, reads its theme and words from the window and keeps nothing; the texts come from plain
// functions.
//
//     legend->setTransfers(MapMarkers::transferNames(journey, catalog, l10n));
//     metric->setFigure(journeyFigures(journey, today, l10n)[0]);
//     clue->setClue(flows.roadClueText(), flows.roadClueFound());
//     band->setFootprints(*tripFootprints.visible(), catalog);
//     card->setFootprints(Footprints(journey, care, catalog, now), catalog);
//     card->onOpenPassport = [&] { model.setCollectionTab(CollectionTab::passport); … };

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Content/Catalog/CityCatalog.hpp"
#include "RoamCore/Rules/Care/Footprints.hpp"
#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Services/Hub/HubEncounters.hpp"
#include "TallyRoam/Views/Journey/JourneyDisplay.hpp"

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace roam::app {

class LinkButton;
class PaperText;
class PixelLabel;

// One tile of the footprints card: its title, the city's name (or the empty text) and its detail.
struct FootprintTile {
    std::string title;
    std::string place;
    std::optional<std::string> detail;
    bool operator==(const FootprintTile&) const = default;
};

// Most visited, farthest, most memorable, in that order.
std::vector<FootprintTile> footprintTiles(const roam::Footprints& footprints, const CityCatalog& catalog,
                                          const L10n& l10n);
// The legend's transfer line, "map.transfers" with the names joined by " → "; none without names.
std::optional<std::string> transferLine(const std::vector<std::string>& names, const L10n& l10n);

// The band's sentence: how many other travellers' pets the hub counts at the city, named in it.
std::string travelerFootprintsSummary(const Footprints& footprints, const CityCatalog& catalog,
                                      const L10n& l10n);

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

// One figure in the card style: its title, the figure large in its colour, a wrapping line under it.
// It stretches to the height its row gives it.
class JourneyMetric final : public QWidget {
  public:
    explicit JourneyMetric(QWidget* parent = nullptr);
    void setFigure(JourneyFigure figure);
    const JourneyFigure& figure() const { return figure_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    JourneyFigure figure_;
    PixelLabel* title_ = nullptr;
    PixelLabel* value_ = nullptr;
    PixelLabel* detail_ = nullptr;
};

// Today's road clue in the card style, with a badge once it was found; without a clue, a line saying
// so.
class RoadClueView final : public QWidget {
  public:
    explicit RoadClueView(QWidget* parent = nullptr);
    void setClue(std::optional<std::string> text, bool found);
    bool showsFoundBadge() const;
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;  // the root's language is known once shown

  private:
    void refresh();

    std::optional<std::string> text_;
    bool found_ = false;
    PixelLabel* foundBadge_ = nullptr;
    PaperText* body_ = nullptr;
    QString bodyText_;
};

// How many other travellers' pets were seen where the pet is heading, and up to three of them.
class TravelerFootprintsRow final : public QWidget {
  public:
    explicit TravelerFootprintsRow(QWidget* parent = nullptr);
    void setFootprints(const Footprints& footprints, const CityCatalog& catalog);
    QString summary() const;
    // The pictures of the other travellers' pets, in order.
    std::vector<QWidget*> pictures() const { return pictures_; }

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void refresh();

    std::optional<Footprints> footprints_;
    const CityCatalog* catalog_ = nullptr;
    PixelLabel* summary_ = nullptr;
    QHBoxLayout* picturesRow_ = nullptr;
    std::vector<QWidget*> pictures_;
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
