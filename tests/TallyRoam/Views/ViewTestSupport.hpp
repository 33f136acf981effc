#pragma once

// What the views' tests share: themes of the shipped content, a view rendered into an image inside a
// root of a chosen environment, and reading its pixels.

#include <optional>

#include "RoamCore/Records/World/ThemeDefinition.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QImage>
#include <QWidget>

namespace roam::app::testsupport {

AppTheme shippedTheme(ThemeScheme scheme);
ViewEnvironment environment(ThemeScheme scheme, Language language = Language::en);
// Shows `view` inside a root of `environment` at `size` (offscreen) and grabs it at one pixel a point.
// The root takes the view.
QImage render(QWidget* view, QSize size, const ViewEnvironment& environment);
QColor pixel(const QImage& image, int x, int y);
QColor token(const ViewEnvironment& environment, ThemeToken token);

}  // namespace roam::app::testsupport
