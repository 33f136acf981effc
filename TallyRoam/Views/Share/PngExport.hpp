#pragma once

// The one way a picture leaves the application as a PNG file: a view drawn far off every screen into a
// picture, that picture encoded by the one encoder, and written private to the account, replacing
// its target in one step. The share cards and the snapshot writers all go through it, so equal pictures
// give equal bytes wherever they are kept.
//
//     const QImage picture = PngExport::capture(new CardView(...), {480, 300}, environment);
//     const bool kept = PngExport::write(picture, chosenPlace);

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"

#include <QImage>
#include <QSize>
#include <QWidget>

namespace roam::app {

namespace PngExport {

struct Options {
    // How long the event loop runs before drawing, so work the view queued (images, timers) lands.
    std::chrono::milliseconds settle{300};
    // Settles the shown root instead of the fixed wait (snapshot mode's settling until idle); none: the wait.
    std::function<void(const QWidget& root)> settleBy = {};
};

// Takes the view into a root of `environment`, shows it unseen, lets it settle and draws it at one pixel
// a point; the view is gone when the call returns. A null image for an empty size.
QImage capture(QWidget* view, QSize size, const ViewEnvironment& environment, Options options = {});
// The same for a root already made: shown unseen at `size`, settled, drawn and hidden again.
QImage draw(LocalizedRoot& root, QSize size, const Options& options = {});
// The PNG bytes of a picture through the one encoder (`PngImage`), so equal pictures give equal bytes;
// empty when the picture cannot be encoded.
std::string encode(const QImage& image);
// False, and nothing written, when there is no picture, the target's last part is not a plain file name,
// its folder does not exist, or encoding or writing fails.
bool write(const QImage& picture, const std::filesystem::path& target);

}  // namespace PngExport

}  // namespace roam::app
