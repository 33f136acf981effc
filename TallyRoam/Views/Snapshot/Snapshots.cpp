// The model first: its core headers must come before Qt's keyword macros.
#include "TallyRoam/Model/AppModel.hpp"

#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Snapshot/Snapshots.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"

#include <QBuffer>
#include <QEventLoop>
#include <QImageWriter>
#include <QLayout>
#include <QPainter>
#include <QTimer>

namespace roam::app {

namespace {

// Far outside every screen, as a second guard beside never showing the window on one.
constexpr QPoint offscreen{-100000, -100000};
// zlib's level 9 through Qt's quality scale (0 is the strongest compression).
constexpr int pngQuality = 0;

bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

QImage draw(LocalizedRoot& root, QSize size, Snapshots::Options options) {
    root.setAttribute(Qt::WA_DontShowOnScreen);
    DisplaySleepMonitor::markUnseen(root);
    root.setAttribute(Qt::WA_TransparentForMouseEvents);
    root.setAttribute(Qt::WA_ShowWithoutActivating);
    root.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    root.setFixedSize(size);
    root.move(offscreen);
    root.show();
    if (root.layout() != nullptr)
        root.layout()->activate();
    QEventLoop loop;
    QTimer::singleShot(options.settle, &loop, &QEventLoop::quit);
    loop.exec();
    if (root.layout() != nullptr)
        root.layout()->activate();
    // One pixel a point whatever the screen: the picture does not depend on the machine.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    root.render(&image);
    root.hide();
    image.setColorSpace(PixelImage::sRGB());
    return image;
}

}  // namespace

QImage Snapshots::capture(QWidget* view, QSize size, const ViewEnvironment& environment, Options options) {
    LocalizedRoot root(environment, view);
    if (size.isEmpty())
        return {};
    return draw(root, size, options);
}

std::string Snapshots::encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(pngQuality);
    if (!writer.write(image))
        return {};
    return bytes.toStdString();
}

void Snapshots::render(QWidget* view, QSize size, const std::string& name,
                       const std::filesystem::path& folder, const ViewEnvironment& environment,
                       Options options) {
    const QImage image = capture(view, size, environment, options);
    if (image.isNull() || !plainName(name))
        return;
    const std::string png = encodePng(image);
    if (png.empty())
        return;
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return;
    try {
        PrivateStorage::writeReplacingAtomically(png, folder / (name + ".png"));
    } catch (const std::exception&) {
        // A failed write leaves no file; the run goes on with its next surface.
    }
}

void Snapshots::render(QWidget* view, QSize size, const std::string& name,
                       const std::filesystem::path& folder, AppModel& model, Options options) {
    render(view, size, name, folder, model.viewEnvironment(), options);
}

}  // namespace roam::app
