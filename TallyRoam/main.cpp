#include <QApplication>
#include <QLabel>
#include <string>
#include <vector>

#include "TallyRoam/Views/Dashboard/DashboardMeasurement.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TallyRoam"));
    QApplication::setApplicationVersion(QStringLiteral(TALLYROAM_VERSION));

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
