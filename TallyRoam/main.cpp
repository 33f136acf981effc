#include <QApplication>
#include <QLabel>

#include "TallyRoam/Views/Pixel/PixelFont.hpp"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TallyRoam"));
    QApplication::setApplicationVersion(QStringLiteral(TALLYROAM_VERSION));
    // Every launch mode draws in the pixel font, so it is there before any window shows.
    roam::app::Theme::registerFonts();

    QLabel window(QStringLiteral("TallyRoam %1").arg(QApplication::applicationVersion()));
    window.setWindowTitle(QStringLiteral("TallyRoam"));
    window.setMinimumSize(320, 120);
    window.setAlignment(Qt::AlignCenter);
    window.show();
    return app.exec();
}
