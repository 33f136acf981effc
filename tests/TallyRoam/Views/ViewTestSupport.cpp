// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

namespace roam::app::testsupport {

AppTheme shippedTheme(ThemeScheme scheme) {
    return AppTheme{shippedThemes().standard(scheme), scheme};
}

ViewEnvironment environment(ThemeScheme scheme, Language language) {
    return ViewEnvironment{
        .theme = shippedTheme(scheme), .language = language, .pets = shippedCatalog().pets()};
}

QImage render(QWidget* view, QSize size, const ViewEnvironment& environment) {
    ensureApplication();
    LocalizedRoot root(environment, view);
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.resize(size);
    root.show();
    QImage image = root.grab().toImage().convertToFormat(QImage::Format_RGB32);
    root.hide();
    return image;
}

QColor pixel(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

QColor token(const ViewEnvironment& environment, ThemeToken token) {
    return ThemeColors::color(environment.theme, token);
}

}  // namespace roam::app::testsupport
