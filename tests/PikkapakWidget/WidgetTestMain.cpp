// The widget program's tests draw with the fonts the program ships, offscreen.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "PixelKit/PixelFont.hpp"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    roam::pixel::Fonts::registerFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
