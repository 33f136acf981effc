#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "TallyRoam/Model/AppModel.hpp"
#include "TallyRoam/Shell/Application.hpp"
#include "TallyRoam/Shell/LaunchOptions.hpp"

// After the core: Qt's keyword macros would otherwise rewrite the core's own names ("slots").
#include <QApplication>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    if (roam::app::asksVersion(arguments)) {
        std::cout << "TallyRoam " << TALLYROAM_VERSION << "\n";
        return 0;
    }
    // Without a display Qt would end the process at once; offscreen, a refusal can still be told.
    const auto environment = roam::app::AppModel::processEnvironment();
    const bool displayless = roam::app::lacksDisplay(arguments, environment);
    // In a Wayland session the pet's panels need X11 to place themselves and stay on top: XWayland's.
    const std::optional<std::string> platform =
        displayless ? std::optional<std::string>("offscreen") : roam::app::platformChoice(arguments, environment);
    if (platform)
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*platform));
    QApplication app(argc, argv);
    if (platform)
        qunsetenv("QT_QPA_PLATFORM");  // chosen for this process only, not for the programs it runs
    QApplication::setApplicationName(QStringLiteral("TallyRoam"));
    QApplication::setApplicationVersion(QStringLiteral(TALLYROAM_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("zaza.quon.pikkapak"));
    // The tray keeps the application going when its window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    return roam::app::Application::run(arguments, {.displayless = displayless});
}
