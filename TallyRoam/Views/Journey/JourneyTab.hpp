#pragma once

// The journey tab: the trip's pixel map with the region / world choice beside it, the two status
// lines (with the block bar while the pet travels), the map's legend, the lifetime footprints card, and the journey's cumulative distance with the share of the Earth it makes. It keeps no state: it reads the model
// again on every change it follows, and writes only the map scope.
//
//     auto* journey = new JourneyTab(&model);

#include "TallyRoam/Model/AppModel.hpp"

#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace roam::app {

class BlockProgress;
class FootprintsView;
class JourneyMapView;
class MapLegend;
class NavButton;

class JourneyTab final : public QWidget {
    Q_OBJECT

  public:
    explicit JourneyTab(AppModel* model, QWidget* parent = nullptr);

    NavButton* scopeChip(JourneyMapScope scope) const;
    JourneyMapView* map() const { return map_; }
    QLabel* statusTitle() const { return statusTitle_; }
    QLabel* statusDetail() const { return statusDetail_; }
    BlockProgress* progress() const { return progress_; }
    MapLegend* legend() const { return legend_; }
    FootprintsView* footprints() const { return footprints_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;  // the root's language is known once shown

  private:
    void refresh();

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
    QLabel* cumulativeTitle_ = nullptr;
    QLabel* cumulative_ = nullptr;
    QLabel* earth_ = nullptr;
    QLabel* empty_ = nullptr;
    MapLegend* legend_ = nullptr;
    FootprintsView* footprints_ = nullptr;
};

}  // namespace roam::app
