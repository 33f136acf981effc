/*
 * Picks between a replacement set in the runtime and the desktop's or application's own way when
 * choosing files, opening an address and quitting.
 */
#include "TallyRoam/Views/Settings/SettingsRuntime.hpp"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace roam::app {

FileChooser SettingsRuntime::chooserFor(QWidget* parent) const {
    return chooser ? *chooser : desktopFileChooser(parent);
}

bool SettingsRuntime::openAddress(const std::string& address) const {
    if (open)
        return open(address);
    const QUrl url(QString::fromStdString(address));
    // An address that does not parse is refused before the desktop is asked.
    return url.isValid() && QDesktopServices::openUrl(url);
}

void SettingsRuntime::quitApplication() const {
    if (quit) {
        quit();
        return;
    }
    QCoreApplication::quit();
}

}  // namespace roam::app
