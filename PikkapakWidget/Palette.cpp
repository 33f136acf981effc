/*
 * Supplies the fixed colours: the constructor picks one of two sets by its flag, and the accessors
 * return colours that do not depend on it.
 */
#include "PikkapakWidget/Palette.hpp"

namespace roam::widget {

const QColor& Palette::mileage() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const QColor colour(0xF4, 0xB6, 0x3F);
    return colour;
}

const QColor& Palette::mail() {
    static const QColor colour(0xE5, 0x53, 0x3D);
    return colour;
}

const QColor& Palette::mailText() {
    static const QColor colour(0x1A, 0x17, 0x34);
    return colour;
}

Palette::Palette(bool dark)
    : background(dark ? QColor(0x1D, 0x1A, 0x39) : QColor(0xF4, 0xE8, 0xCC)),
      text(dark ? QColor(0xF7, 0xEB, 0xD0) : QColor(0x1D, 0x1A, 0x39)),
      muted(dark ? QColor(0x8E, 0x86, 0xB8) : QColor(0x6D, 0x64, 0x5C)),
      off(dark ? QColor(0x3A, 0x35, 0x60) : QColor(0xD2, 0xC4, 0xA7)) {}

}  // namespace roam::widget
