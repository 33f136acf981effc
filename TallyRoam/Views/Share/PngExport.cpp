/*
 * Turns a widget into PNG bytes on disk in separate stages. capture wraps a view in a root and
 * passes it to draw, which shows that root unseen, lets it settle and renders it; write then
 * encodes a finished picture and stores it. The stages share no state beyond the picture handed
 * on. With the default settling, draw runs a nested event loop, so other queued work of the
 * application can run before it returns.
 */
#include "TallyRoam/Views/Share/PngExport.hpp"

#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "RoamCore/Rules/Save/SaveArchiveChecks.hpp"
#include "TallyRoam/Flows/Common/PngImage.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Sprites/DisplaySleepMonitor.hpp"

#include <QEventLoop>
#include <QLayout>
#include <QTimer>

namespace roam::app {

namespace {

// Far outside every screen, as a second guard beside never showing the window on one.
constexpr QPoint offscreen{-100000, -100000};

}  // namespace

QImage PngExport::draw(LocalizedRoot& root, QSize size, const Options& options) {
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
    if (options.settleBy) {
        options.settleBy(root);
    } else {
        QEventLoop loop;
        QTimer::singleShot(options.settle, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Settling can change size hints, so the layout is applied again; otherwise the render could
    // use old positions.
    if (root.layout() != nullptr)
        root.layout()->activate();
    // One pixel a point whatever the screen: the picture does not depend on the machine.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so whatever the view leaves unpainted would
    // otherwise show noise.
    image.fill(Qt::transparent);
    root.render(&image);
    root.hide();
    image.setColorSpace(PixelImage::sRGB());
    return image;
}

QImage PngExport::capture(QWidget* view, QSize size, const ViewEnvironment& environment, Options options) {
    // Made before the size check, so the view is taken over even when an empty size returns early.
    LocalizedRoot root(environment, view);
    if (size.isEmpty())
        return {};
    return draw(root, size, options);
}

std::string PngExport::encode(const QImage& image) {
    const std::vector<std::uint8_t> png = PngImage::encode(image);
    return {png.begin(), png.end()};
}

bool PngExport::write(const QImage& picture, const std::filesystem::path& target) {
    if (picture.isNull() || !SaveArchiveChecks::isPlainFileName(target.filename().string()))
        return false;
    std::error_code error;
    // A bare name such as "card.png" has no parent path, and "." makes the check look at the
    // current directory.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    if (!std::filesystem::is_directory(folder, error))
        return false;
    const std::string png = encode(picture);
    if (png.empty())
        return false;
    try {
        PrivateStorage::writeReplacingAtomically(png, target);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace roam::app
