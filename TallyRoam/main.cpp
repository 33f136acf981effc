#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Platform/SessionEvents.hpp"
#include "TallyRoam/Platform/UserDefaults.hpp"
#include "TallyRoam/Scanning/RunLoop.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TallyRoam"));
    QApplication::setApplicationVersion(QStringLiteral(TALLYROAM_VERSION));

    // Until the shell exists: the model over the user's data folder, kept going by the run loop.
    roam::app::FileUserDefaults defaults(roam::app::FileUserDefaults::standardFile());
    roam::app::AppModel model({.defaults = &defaults, .keepsLocalMetrics = true});
    roam::app::DBusSessionEvents sessionEvents;
    roam::app::SystemRunLoopClock clock;
    roam::app::RunLoop loop({.model = &model, .clock = &clock, .sessionEvents = &sessionEvents});
    loop.start();

    QLabel window(QStringLiteral("TallyRoam %1").arg(QApplication::applicationVersion()));
    window.setWindowTitle(QStringLiteral("TallyRoam"));
    window.setMinimumSize(320, 120);
    window.setAlignment(Qt::AlignCenter);
    window.show();
    return app.exec();
}
