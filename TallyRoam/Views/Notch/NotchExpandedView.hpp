#pragma once

// The panel that unfolds from the notch when the pointer rests on it: a header on both sides of the
// notch (the pet with its name and bond; a button to the post office), the journey map beside a status
// summary, while a departure waits the trip's preview and the choice of what the pet carries, and last
// the day's road clue. It follows the model and writes nothing but through its buttons. The surface
// hosts it without a shell (it draws and animates the shell itself); snapshots draw it with one.
//
//     auto* view = new NotchExpandedView(model, metrics, {.onOpen = open, .actions = actions});
//     const double height = NotchExpandedView::fittedHeight(model, metrics, actions);

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RoamCore/Records/Care/Item.hpp"
#include "TallyRoam/Model/ViewRoot.hpp"
#include "TallyRoam/Views/Notch/NotchExpandedDisplay.hpp"
#include "TallyRoam/Views/Notch/NotchMetrics.hpp"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

class QVBoxLayout;

namespace roam::app {

class AppModel;
class JourneyMapView;
class SpriteView;

// A capsule button of the notch: its label in `ink` on `fill`, at least 27 points high; half opacity
// while disabled, 0.68 while pressed.
class NotchActionButton final : public QAbstractButton {
  public:
    NotchActionButton(QString text, QColor ink, QColor fill, QWidget* parent = nullptr);
    void setColours(QColor ink, QColor fill);
    QSize sizeHint() const override;
    static constexpr int minimumHeight = 27;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor ink_, fill_;
};

class NotchExpandedView final : public QWidget {
  public:
    // What the panel reads and does beyond the model; a missing part shows nothing and does nothing.
    struct Actions {
        std::function<std::optional<std::string>()> roadClueText = {};
        std::function<std::vector<Item>()> carryableItems = {};
        using DepartureHint = NotchDepartureHint;
        std::function<DepartureHint()> departureHint = {};
        std::function<void(const std::string&)> setTodayItem = {};
        std::function<bool()> canDepartNow = {};
        std::function<void()> departNow = {};
    };
    struct Options {
        std::function<void()> onOpen = {};
        Actions actions = {};
        bool drawsShell = false;
    };
    static constexpr int gutter = 24;
    static constexpr int mapWidth = 240;

    NotchExpandedView(AppModel& model, const NotchMetrics& metrics, Options options,
                      QWidget* parent = nullptr);
    ~NotchExpandedView() override;

    // The height the panel needs for the model and metrics, in whole points.
    static int fittedHeight(AppModel& model, const NotchMetrics& metrics, const Actions& actions);
    static int fittedHeight(AppModel& model, const NotchMetrics& metrics);
    int panelWidth() const;
    int sideWidth() const;
    void setMetrics(const NotchMetrics& metrics);
    // Updates the content from the model.
    void refresh();

    // For tests: what the summary and the section show.
    QStringList texts() const;
    std::vector<NotchActionButton*> optionButtons() const { return optionButtons_; }
    NotchActionButton* departButton() const { return depart_; }
    NotchActionButton* postOfficeButton() const { return postOffice_; }
    QAbstractButton* mapButton() const { return map_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

  private:
    struct Parts;
    void buildHeader();
    void buildBody();
    void buildLoadout(QVBoxLayout* column);
    void showHeader(const NotchExpandedDisplay& display);
    void showSummary(const NotchExpandedDisplay& display, const JourneyState& journey);
    void showLoadout(const std::optional<NotchExpandedDisplay::Loadout>& shown);
    // Refreshed when the window's language or theme is not the one it was shown in.
    void catchUp();

    AppModel& model_;
    NotchMetrics metrics_;
    Options options_;
    QVBoxLayout* stack_;
    std::unique_ptr<Parts> parts_;
    // The parts on show now; none while hidden.
    std::vector<NotchActionButton*> optionButtons_;
    NotchActionButton* depart_ = nullptr;
    NotchActionButton* postOffice_ = nullptr;
    QAbstractButton* map_ = nullptr;
    bool refreshQueued_ = false;
    std::optional<ViewEnvironment> shownIn_;
};

}  // namespace roam::app
