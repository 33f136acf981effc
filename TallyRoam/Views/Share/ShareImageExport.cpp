/*
 * Turns a card widget into PNG bytes and delivers those bytes to a file or the clipboard. A card
 * is first measured inside a temporary root, then captured at that size, enlarged, labelled with a
 * colour space and encoded. Saving asks for a place and hands it to the same writing step that
 * callers with a known path use. The functions share no state, so the bytes of one rendering can
 * be both saved and copied.
 */
#include "TallyRoam/Views/Share/ShareImageExport.hpp"

#include "RoamCore/Records/Save/PrivateStorage.hpp"
#include "TallyRoam/Views/Pixel/PixelImage.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"
#include "TallyRoam/Views/Share/SaveDialog.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace roam::app::ShareImageExport {

namespace {

constexpr auto pngType = "image/png";

// The card's height at its width, measured in a root of the same environment so the words that decide
// it are the shown ones.
QSize cardSize(QWidget* card, const ViewEnvironment& environment) {
    LocalizedRoot measure(environment, card);
    // A widget that was never shown has not been polished yet, and its style and font must be
    // settled before its size is asked for.
    card->ensurePolished();
    // A fixed width also sets the minimum width, so such a card is measured at exactly that; a
    // card without a minimum falls back to its hint.
    const int width = card->minimumWidth() > 0 ? card->minimumWidth() : card->sizeHint().width();
    int height = card->hasHeightForWidth() ? card->heightForWidth(width) : -1;
    if (height <= 0)
        height = card->sizeHint().height();
    // The card must leave the root before the root goes out of scope, since a QWidget deletes its
    // children and the capture still needs this one.
    card->setParent(nullptr);
    return {width, height};
}

}  // namespace

Error::Error(Failure failure)
    : std::runtime_error(failure == Failure::rendering ? "share picture could not be rendered"
                                                       : "clipboard refused the share picture"),
      failure_(failure) {}

SaveError::SaveError(std::filesystem::path target, const std::string& reason)
    : std::runtime_error("share picture could not be written: " + reason), target_(std::move(target)) {}

std::string SaveError::message(const L10n& l10n) const {
    return l10n("share.saveFailed", target_.filename().string());
}

QImage picture(QWidget* card, const ViewEnvironment& environment, const PngExport::Options& settling) {
    const QSize size = cardSize(card, environment);
    // Empty means that either side is zero or less. The card is deleted here because the capture
    // that would take it over is not reached.
    if (size.isEmpty()) {
        delete card;
        throw Error(Failure::rendering);
    }
    const QImage drawn = PngExport::capture(card, size, environment, settling);
    // A card of 480 by 700 points becomes a picture of 960 by 1400 pixels.
    const QImage doubled = PixelImage::scaled(drawn, scale);
    if (doubled.isNull())
        throw Error(Failure::rendering);
    QImage picture = doubled;
    // This labels the pixels as sRGB without converting them, so the colours stay as drawn.
    picture.setColorSpace(PixelImage::sRGB());
    return picture;
}

std::string png(QWidget* card, const ViewEnvironment& environment, const PngExport::Options& settling) {
    std::string bytes = PngExport::encode(picture(card, environment, settling));
    if (bytes.empty())
        throw Error(Failure::rendering);
    return bytes;
}

void write(const std::string& png, const std::filesystem::path& target) {
    std::error_code error;
    // A bare name such as "card.png" has no parent path, so the current folder is checked instead.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    if (!std::filesystem::is_directory(folder, error))
        throw SaveError(target, "no such folder");
    try {
        // Failures of the write are rethrown as SaveError, so the caller gets the target together
        // with the reason.
        PrivateStorage::writeReplacingAtomically(std::string_view(png), target);
    } catch (const std::exception& failed) {
        throw SaveError(target, failed.what());
    }
}

void save(const std::string& png, const std::string& filename, const L10n& l10n, QWidget* parent) {
    const std::optional<std::filesystem::path> place = SaveDialog::ask(parent, l10n("share.save"), filename);
    if (!place)
        return;
    write(png, *place);
}

void copy(const std::string& png) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        throw Error(Failure::clipboard);
    // The same card gives the same bytes, so what an earlier copy left behind could otherwise pass
    // the comparison below even if this one were refused.
    clipboard->clear();
    const QByteArray bytes(png.data(), static_cast<qsizetype>(png.size()));
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(pngType), bytes);
    // The clipboard takes ownership of the data object, so it is not deleted here.
    clipboard->setMimeData(data);
    const QMimeData* held = clipboard->mimeData();
    if (held == nullptr || held->data(QString::fromLatin1(pngType)) != bytes)
        throw Error(Failure::clipboard);
}

}  // namespace roam::app::ShareImageExport
