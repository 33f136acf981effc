// The desktop widgets' program: one widget of a kind and size on the desktop, or one entry to a PNG.

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include <QApplication>
#include <QDateTime>
#include <QImage>

#include "PikkapakWidget/DesktopWindow.hpp"
#include "PikkapakWidget/Timelines.hpp"
#include "PikkapakWidget/WidgetHost.hpp"
#include "PikkapakWidget/WidgetOptions.hpp"
#include "PikkapakWidget/WidgetTexts.hpp"
#include "PikkapakWidget/WidgetViews.hpp"
#include "PixelKit/PixelFont.hpp"
#include "RoamCore/Display/Save/WidgetSnapshot.hpp"

namespace {

using namespace roam;
using namespace roam::widget;

// The entry of the moment, drawn at twice its size in points, as a picture file.
int writePicture(const WidgetOptions& options) {
    const Instant at = options.at.value_or(
        Instant::fromUnix(static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0));
    const Calendar calendar = Calendar::current();
    const auto folder = WidgetSnapshot::sharedDirectory();
    const bool dark = options.dark.value_or(desktopIsDark());
    const std::string language = WidgetTexts::systemLanguage();
    QImage image;
    if (options.kind == WidgetKind::journey) {
        const JourneyWidgetView view{.entry = JourneyProvider::snapshot(at, calendar, folder),
                                     .dark = dark,
                                     .language = language,
                                     .calendar = calendar};
        image = render(view, pointSize(WidgetSize::small), 2);
    } else {
        const PostcardWidgetView view{.entry = PostcardProvider::snapshot(at, calendar, folder),
                                      .systemDark = dark,
                                      .size = options.size,
                                      .language = language};
        image = render(view, pointSize(options.size), 2);
    }
    if (!image.save(QString::fromStdString(*options.png), "PNG")) {
        std::fprintf(stderr, "The picture could not be written to %s\n", options.png->c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    const auto parsed = WidgetOptions::parse(arguments);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "%s\n%s", error->c_str(), usage);
        return 2;
    }
    const WidgetOptions& options = std::get<WidgetOptions>(parsed);
    // A picture needs no display. A desktop window needs X11: a Wayland session runs it on XWayland,
    // unless the user chose a platform.
    if (options.png)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
             !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tallyroam-widget"));
    QApplication::setDesktopFileName(QStringLiteral("zaza.quon.pikkapak.widget"));
    pixel::Fonts::registerFonts();
    if (options.png)
        return writePicture(options);

    // One a kind and size on each desktop: two X displays of the same user each have their own.
    if (!claimInstance(kindName(options.kind) + "-" + sizeName(options.size) + "-" +
                       qEnvironmentVariable("DISPLAY").toStdString())) {
        std::fprintf(stderr, "A %s widget of the %s size is already on this desktop.\n",
                     kindName(options.kind).c_str(), sizeName(options.size).c_str());
        return 0;
    }
    WidgetHost host(options, WidgetSnapshot::sharedDirectory());
    host.show();
    return QApplication::exec();
}
