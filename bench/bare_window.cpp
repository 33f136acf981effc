// The least a Qt Widgets program shows: one label in a window of its own. The application's start
// benchmark times it to its first map as the floor that any Qt window on the same screen stands on.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLabel label(QStringLiteral("TallyRoam"));
    label.show();
    return application.exec();
}
