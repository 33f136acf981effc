#pragma once

// The journey tab: the trip's pixel map with the region / world choice beside it, the map's legend,
// the two status lines (with the block bar while the pet travels), the band of other travellers'
// footprints where the pet is heading (while the hub has them), the row of today's distance, the
// distance so far and the travel fund beside the day's road clue, and the lifetime footprints card. It
// reads the model again on every change it follows while shown, and when it is shown again; it writes
// only the map scope and, from the footprints card, the way to the passport. What it made from the
// journey alone (the map, the legend, the footprints) is kept with the inputs it was made from and made
// again only when they change, so the clock's tick costs it the few lines that read the time.
//
//     auto* journey = new JourneyTab(&model);
//     journey->followTripFootprints(hub.footprints());  // none: the band stays away

#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Views/Map/MapLayout.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace roam::app {

class BlockProgress;
class FootprintsView;
class JourneyMapView;
class JourneyMetric;
class MapLegend;
class NavButton;
class RoadClueView;
class TravelerFootprintsRow;
class TripFootprints;

class JourneyTab final : public QWidget {
    Q_OBJECT

  public:
    explicit JourneyTab(AppModel* model, QWidget* parent = nullptr);
    // The hub's footprints of the trip's destination; the band shows while they are visible.
    void followTripFootprints(TripFootprints* footprints);

    NavButton* scopeChip(JourneyMapScope scope) const;
    JourneyMapView* map() const { return map_; }
    QLabel* statusTitle() const { return statusTitle_; }
    QLabel* statusDetail() const { return statusDetail_; }
    BlockProgress* progress() const { return progress_; }
    MapLegend* legend() const { return legend_; }
    FootprintsView* footprints() const { return footprints_; }
    TravelerFootprintsRow* travelerFootprints() const { return travelers_; }
    // Today, so far, the travel fund.
    const std::array<JourneyMetric*, 3>& metrics() const { return metrics_; }
    RoadClueView* roadClue() const { return roadClue_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;  // the root's language is known once shown

  private:
    // What the map draws; a change of any of them draws it again. The map keeps its own copy of the
    // journey, so it is handed one only then.
    struct MapInputs {
        MapViewport viewport;
        MapMarkers markers;
        bool petIsHome = true;
        int width = 0;
        QRgb border = 0;
        bool animate = false;
        JourneyMapScope scope = JourneyMapScope::region;
        bool operator==(const MapInputs&) const = default;
    };
    // What the footprints card counts: the route against home, and the memories of delivered letters.
    struct FootprintInputs {
        std::uint64_t catalog = 0;
        std::string home;
        std::vector<std::string> route;
        std::size_t letters = 0;
        std::int64_t delivered = 0;                              // the entries the mailbox lists
        std::optional<std::vector<CareState::Memory>> memories;  // none without the pet's record
        std::vector<CareState::SpecialDay> specialDays;
        bool operator==(const FootprintInputs&) const = default;
    };

    // Refreshes now while shown, else when next shown.
    void follow();
    void refresh();
    // The parts made from the journey, each made again only when what it shows changed.
    // `changes`: what the model's digest says changed since they were last made.
    void refreshMap(unsigned changes, const AppTheme& theme);
    void refreshDetails(unsigned changes, const L10n& l10n);

    // What the parts were last read at: the journey, its catalog and the map's scope; while they
    // stay, nothing made from the journey is read again.
    std::optional<std::uint64_t> readAt_;  // the digest's stamp
    JourneyMapScope readScope_ = JourneyMapScope::region;
    Language readLanguage_ = Language::en;
    std::optional<MapInputs> mapInputs_;
    std::optional<FootprintInputs> footprintInputs_;
    bool offersScope_ = false;  // the trip has bounds of its own, so the scope chips show

    QPointer<AppModel> model_;
    QWidget* mapRow_ = nullptr;
    QWidget* inset_ = nullptr;
    JourneyMapView* map_ = nullptr;
    QWidget* chips_ = nullptr;
    NavButton* region_ = nullptr;
    NavButton* world_ = nullptr;
    QWidget* status_ = nullptr;
    QLabel* statusTitle_ = nullptr;
    BlockProgress* progress_ = nullptr;
    QLabel* statusDetail_ = nullptr;
    QPointer<TripFootprints> tripFootprints_;
    TravelerFootprintsRow* travelers_ = nullptr;
    QWidget* figures_ = nullptr;
    std::array<JourneyMetric*, 3> metrics_{};
    RoadClueView* roadClue_ = nullptr;
    QLabel* empty_ = nullptr;
    MapLegend* legend_ = nullptr;
    FootprintsView* footprints_ = nullptr;
};

}  // namespace roam::app
