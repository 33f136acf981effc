/*
 * Reads Qt's screens anew on each call, so a list taken earlier does not follow a screen added or
 * resized since.
 */
#include "TallyRoam/Views/Panels/PanelScreens.hpp"

#include <QGuiApplication>
#include <QScreen>

namespace roam::app {

std::vector<FloatingPlacement::Display> PanelScreens::displays() {
    std::vector<FloatingPlacement::Display> found;
    for (const QScreen* screen : QGuiApplication::screens())
        found.push_back({screen->name().toStdString(), QRectF(screen->availableGeometry())});
    return found;
}

}  // namespace roam::app
