/*
 * Copies the application's font and changes only its weight and its size, fractions allowed.
 */
#include "TallyRoam/Views/Pixel/SystemFont.hpp"

#include <QApplication>

namespace roam::app {

QFont systemFont(double points, QFont::Weight weight) {
    QFont font = QApplication::font();
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

}  // namespace roam::app
