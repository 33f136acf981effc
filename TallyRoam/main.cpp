#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TallyRoam"));
    QApplication::setApplicationVersion(QStringLiteral(TALLYROAM_VERSION));

    QLabel window(QStringLiteral("TallyRoam %1").arg(QApplication::applicationVersion()));
    window.setWindowTitle(QStringLiteral("TallyRoam"));
    window.setMinimumSize(320, 120);
    window.setAlignment(Qt::AlignCenter);
    window.show();
    return app.exec();
}
