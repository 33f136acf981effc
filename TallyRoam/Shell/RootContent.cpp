/*
 * Shows one child widget that matches the model's root screen and swaps it whenever that screen
 * changes. `RootContent` reads the screen, has `contentFor` build the widget, and lets `follow()`
 * replace it on the model's signal. The recovery screen sits in a host of its own, which rebuilds
 * it when the issues or the last error change while the root screen stays the same. All of them
 * share one set of services, whose settings runtime must exist before the first widget is made.
 */
#include "TallyRoam/Shell/RootContent.hpp"

#include "TallyRoam/Shell/MainWindowHost.hpp"
#include "TallyRoam/Flows/Onboarding/OnboardingFlow.hpp"
#include "TallyRoam/Views/Main/MainWindowView.hpp"
#include "TallyRoam/Views/Onboarding/OnboardingView.hpp"
#include "TallyRoam/Views/Recovery/SaveRecoveryView.hpp"
#include "TallyRoam/Views/Settings/SaveArchivePanels.hpp"
#include "TallyRoam/Views/Settings/SettingsBlocks.hpp"
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

#include <QVBoxLayout>

namespace roam::app {

namespace {

// The recovery screen over the model's issues and last failure, made again whenever either changes.
class RecoveryHost final : public QWidget {
  public:
    // Keeps references only, so the model and the settings runtime have to outlive the actions on
    // the screen.
    RecoveryHost(AppModel& model, const SettingsRuntime& settings) : model_(model), settings_(settings) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        rebuild();
        // Connected after the first build. If one action changes both the issues and the error,
        // the screen is made twice, the second time with both up to date.
        connect(&model_, &AppModel::recoveryIssuesChanged, this, &RecoveryHost::rebuild);
        connect(&model_, &AppModel::recoveryErrorChanged, this, &RecoveryHost::rebuild);
    }

  private:
    void rebuild() {
        // Naming the object behind `model_` lets the actions capture the model itself by
        // reference; they run long after this call has returned.
        AppModel& model = model_;
        SaveRecoveryView::Actions actions{
            .restore = [&model](const SaveBackup& backup) { model.restoreSave(backup); },
            .import =
                [&model, this](SaveFile file) {
                    // `window()` is asked at the time of the click. During the first build this
                    // host has no parent yet and would name itself as the window.
                    SaveArchivePanels::importSave(model, file, settings_.chooserFor(window()));
                },
            .restart = [&model](SaveFile file) { model.restartSave(file); },
            .retry = [&model] { model.retryRecovery(); },
            .quit = [this] { settings_.quitApplication(); },
        };
        swapContent(this, screen_, new SaveRecoveryView(model.recoveryIssues(), model.recoveryError(), std::move(actions)));
    }

    AppModel& model_;
    const SettingsRuntime& settings_;
    QPointer<QWidget> screen_;
};

// The widget comes back without a parent; the caller's layout takes it over.
// `services.settingsRuntime` must not be null, since the recovery case dereferences it.
QWidget* contentFor(RootScreen screen, AppModel& model, const MainWindowServices& services) {
    switch (screen) {
        case RootScreen::onboarding:
            return new OnboardingView(&model);
        case RootScreen::main: {
            auto* view = new MainWindowView(&model, services);
            view->onRetry = services.refresh;
            return view;
        }
        case RootScreen::recovery:
            return new RecoveryHost(model, *services.settingsRuntime);
    }
    // Reached only by a value that none of the cases returns for.
    return placeholderContent(model);
}

}  // namespace

RootContent::RootContent(AppModel& model, MainWindowServices services, QWidget* parent)
    : QWidget(parent), model_(model), services_(services), screen_(model.rootScreen()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Has to happen before `contentFor`. The pointer is set in this object's own copy of the
    // services, so later screens get the same runtime.
    if (!services_.settingsRuntime) {
        ownSettingsRuntime_ = std::make_unique<SettingsRuntime>();
        services_.settingsRuntime = ownSettingsRuntime_.get();
    }
    current_ = contentFor(screen_, model_, services_);
    layout->addWidget(current_);
    connect(&model_, &AppModel::rootScreenChanged, this, &RootContent::follow);
}

void RootContent::follow() {
    const RootScreen now = model_.rootScreen();
    // A signal that brings no new value must not rebuild the page, which would throw away what the
    // user has open on it.
    if (now == screen_)
        return;
    // Set before the new content is built: should building it raise the signal again for the same
    // screen, the test above ends that call.
    screen_ = now;
    QWidget* next = contentFor(screen_, model_, services_);
    // The pointer turns null by itself if the old widget was deleted elsewhere; then there is
    // nothing to replace and the new one is simply added.
    if (current_) {
        delete layout()->replaceWidget(current_, next);  // the old item, not its widget
        // Later: the change may come from inside the view being replaced (the departure button).
        current_->hide();
        // Out of the layout, the old widget is still a child of this one and would stay visible
        // until the event loop deletes it, hence the hiding first.
        current_->deleteLater();
    } else {
        layout()->addWidget(next);
    }
    current_ = next;
}

QWidget* rootContent(AppModel& model, MainWindowServices services) {
    return new RootContent(model, services);
}

}  // namespace roam::app
