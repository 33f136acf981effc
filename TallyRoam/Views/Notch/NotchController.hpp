#pragma once

// Keeps one notch panel on every screen while the notch is switched on. Each panel (`NotchSurface`) is
// a frameless tool window that takes no focus and stays above other windows, hanging at the top centre
// of its screen's work area: the black shell, the chips beside it and, when the pointer rests on it, the
// expanded journey panel, all driven by the surface's `NotchPresentation`. Screens that come, go or
// change rebuild every panel, collapsed. A click on a collapsed panel opens the main window at home.
//
//     NotchController notch(model, {.onOpen = [this] { openMain(true); }});
//     if (model.notchEnabled()) notch.show(); else notch.hide();

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "TallyRoam/Views/Notch/NotchExpandedView.hpp"
#include "TallyRoam/Views/Notch/NotchMetrics.hpp"
#include "TallyRoam/Views/Notch/NotchPresentation.hpp"

#include <QObject>
#include <QPointer>
#include <QRectF>

class QScreen;

namespace roam::app {

class AppModel;
class BondFlows;
class InventoryFlows;
class JourneyFlows;
class LetterFlows;
class LocalizedRoot;
class NotchLeftChip;
class NotchMailChip;
class PanelHostView;
class ViewTimers;
class WorkspaceEvents;

// The panel's content: the shell, the chips and the expanded view, as the presentation's levels say.
class NotchSurfaceView final : public QWidget {
  public:
    NotchSurfaceView(AppModel& model, NotchPresentation& presentation, NotchExpandedView::Options expanded,
                     QWidget* parent = nullptr);
    // Follows the presentation's flags and levels.
    void sync();
    NotchLeftChip* leftChip() const { return left_; }
    NotchMailChip* mailChip() const { return mail_; }
    NotchExpandedView* expandedView() const { return expanded_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void fade(QWidget* widget, double level);

    AppModel& model_;
    NotchPresentation& presentation_;
    NotchExpandedView::Options expandedOptions_;
    NotchLeftChip* left_;
    NotchMailChip* mail_;
    QPointer<NotchExpandedView> expanded_;
};

class NotchSurface final : public QObject {
  public:
    struct Options {
        std::function<void()> onOpen = {};
        NotchExpandedView::Actions actions = {};
        ViewTimers* timers = nullptr;
        std::function<QPointF()> pointerLocation = {};
        std::function<double()> clock = {};
    };
    // `area` is what the panel hangs from (`NotchMetrics::screenArea`), `geometry` the whole screen.
    NotchSurface(AppModel& model, const QRectF& area, const QRectF& geometry, Options options);
    ~NotchSurface() override;

    QWidget* panel() const { return panel_; }
    PanelHostView* host() const { return host_; }
    NotchSurfaceView* view() const { return view_; }
    NotchPresentation& presentation() { return *presentation_; }
    // Closes the panel; no timer of its presentation acts again.
    void close();

  private:
    void refit();

    AppModel& model_;
    Options options_;
    std::unique_ptr<NotchPresentation> presentation_;
    QPointer<QWidget> panel_;
    PanelHostView* host_ = nullptr;
    NotchSurfaceView* view_ = nullptr;
};

class NotchController final : public QObject {
    Q_OBJECT

  public:
    struct Options {
        std::function<void()> onOpen = {};  // opens the main window at home
        // The trip's hint and a matching gift while a departure waits; none: neither is shown.
        std::function<NotchExpandedView::Actions::DepartureHint()> departureHint = {};
        ViewTimers* timers = nullptr;
        // The screens' whole and work areas; none: the desktop's.
        struct Screen {
            QRectF geometry;
            QRectF available;
        };
        std::function<std::vector<Screen>()> screens = {};
        std::function<QPointF()> pointerLocation = {};
        std::function<double()> clock = {};
        // The desktop's switches of workspace, which collapse every open panel at once; none: not heard.
        WorkspaceEvents* workspaces = nullptr;
    };

    NotchController(AppModel& model, Options options);
    ~NotchController() override;

    void show();
    void hide();
    bool isShown() const { return shown_; }
    const std::vector<std::unique_ptr<NotchSurface>>& surfaces() const { return surfaces_; }
    // Every panel again, collapsed, for the screens there are now.
    void rebuild();
    // A switch of workspace: every panel collapses at once, none of them standing on a screen's own
    // notch (a desktop's notch is always the stand-in at the top of its work area).
    void workspaceChanged();

  private:
    std::vector<Options::Screen> screens() const;
    void tearDown();

    AppModel& model_;
    Options options_;
    std::unique_ptr<BondFlows> bond_;
    std::unique_ptr<LetterFlows> letters_;
    std::unique_ptr<JourneyFlows> journey_;
    std::unique_ptr<InventoryFlows> inventory_;
    std::vector<std::unique_ptr<NotchSurface>> surfaces_;
    std::vector<QMetaObject::Connection> watches_;  // of the screens and the workspaces, while shown
    bool shown_ = false;
    bool rebuildQueued_ = false;
};

}  // namespace roam::app
