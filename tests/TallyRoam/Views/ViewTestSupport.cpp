// The model's fixture first: its core headers must come before Qt's keyword macros.
#include "tests/TallyRoam/Model/ModelFixture.hpp"

#include "tests/TallyRoam/Views/ViewTestSupport.hpp"

#include "TallyRoam/Views/Pixel/PixelLabel.hpp"
#include "TallyRoam/Views/Pixel/ThemeColors.hpp"
#include "tests/TallyRoam/QtTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QPixmap>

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

void expectTextsFit(QWidget* view, QSize size, const ViewEnvironment& environment, const std::string& name,
                    const std::function<void(QWidget& root)>& prepare) {
    ensureApplication();
    LocalizedRoot root(environment, view);
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.resize(size);
    root.show();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (prepare) {
        prepare(root);
        QCoreApplication::processEvents();
    }
    // The pixel views carry no meta-object of their own, so they are told apart by their C++ type.
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        auto* label = dynamic_cast<PixelLabel*>(widget);
        if (label == nullptr || !label->isVisibleTo(&root))
            continue;
        const QRect box(label->mapTo(&root, QPoint(0, 0)), label->size());
        EXPECT_LE(box.right(), size.width()) << name << ": " << label->shownText().toStdString();
        EXPECT_GE(box.height(), label->heightForWidth(box.width()) - 1)
            << name << " cut: " << label->shownText().toStdString();
    }
    if (const char* folder = std::getenv("TALLYROAM_VIEW_PICTURES"); folder != nullptr && folder[0] != '\0')
        root.grab().save(QString::fromStdString((std::filesystem::path(folder) / (name + ".png")).string()));
    root.hide();
}

QColor token(const ViewEnvironment& environment, ThemeToken token) {
    return ThemeColors::color(environment.theme, token);
}

}  // namespace roam::app::testsupport
