#include <string>
#include <vector>

#include "TallyRoam/Shell/Application.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TallyRoam"));
    QApplication::setApplicationVersion(QStringLiteral(TALLYROAM_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("zaza.quon.pikkapak"));
    // The tray keeps the application going when its window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    return roam::app::Application::run(std::vector<std::string>(argv, argv + argc));
}
