#include <memory>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Model/ModelServices.hpp"
#include "TallyRoam/Platform/SessionEvents.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Scanning/RunLoop.hpp"
#include "TallyRoam/Views/Pixel/PixelFont.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include <QApplication>
#include <QLabel>
#include <string>
#include <vector>

#include "TallyRoam/Views/Dashboard/DashboardMeasurement.hpp"

namespace {

// The model's hooks into the run loop, which is made after the model it runs.
class LoopHooks final : public roam::app::ModelServices {
  public:
    roam::app::RunLoop* loop = nullptr;
    void stopRunLoop() override {
        if (loop != nullptr)
            loop->stop();
    }
    void forgetRun() override {
        if (loop != nullptr)
            loop->forgetRun();
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TallyRoam"));
    QApplication::setApplicationVersion(QStringLiteral(TALLYROAM_VERSION));
    // Every launch mode draws in the pixel font, so it is there before any window shows.
    roam::app::Theme::registerFonts();

    // Until the shell exists: the model over the user's data folder, kept going by the run loop.
    roam::app::FileUserDefaults defaults(roam::app::FileUserDefaults::standardFile());
    const auto hooks = std::make_shared<LoopHooks>();
    roam::app::AppModel model({.defaults = &defaults, .services = hooks, .keepsLocalMetrics = true});
    roam::app::DBusSessionEvents sessionEvents;
    roam::app::SystemRunLoopClock clock;
    roam::app::RunLoop loop({.model = &model, .clock = &clock, .sessionEvents = &sessionEvents});
    hooks->loop = &loop;
    model.onLockChange = [&] {
        if (!model.isLocked())
            loop.start();  // after a recovery
    };
    loop.start();

    // The dashboard's timing mode comes before every other launch mode; the shell takes this over.
    const std::vector<std::string> arguments(argv, argv + argc);
    if (const auto status = roam::app::DashboardMeasurement::runIfAsked(arguments))
        return *status;

    QLabel window(QStringLiteral("TallyRoam %1").arg(QApplication::applicationVersion()));
    window.setWindowTitle(QStringLiteral("TallyRoam"));
    window.setMinimumSize(320, 120);
    window.setAlignment(Qt::AlignCenter);
    window.show();
    return app.exec();
}
