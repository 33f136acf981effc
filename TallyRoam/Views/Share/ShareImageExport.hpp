#pragma once

// The one export of every share card: the card drawn unseen at one pixel a point, then doubled with
// nearest-neighbour sampling only, so the PNG is exactly twice the card's size in points and every
// sprite and glyph keeps hard square edges (no colour appears that the card does not hold). The same
// card gives the same bytes. Saving asks the desktop's file chooser and writes in one step; copying
// puts the PNG on the clipboard as "image/png", which desktop apps paste as a picture.
//
//     const std::string png = ShareImageExport::png(new ShareCardView(content, pet, pets), environment);
//     ShareImageExport::save(png, content.filename, l10n, window());   // throws ShareImageExport::SaveError
//     ShareImageExport::copy(png);                                     // throws Error{clipboard}

#include <filesystem>
#include <stdexcept>
#include <string>

#include "TallyRoam/Localization/L10n.hpp"
#include "TallyRoam/Localization/LocalizedError.hpp"
#include "TallyRoam/Views/Pixel/ViewEnvironment.hpp"
#include "TallyRoam/Views/Share/PngExport.hpp"

#include <QImage>
#include <QWidget>

namespace roam::app::ShareImageExport {

// The picture is drawn at twice the card's points.
inline constexpr int scale = 2;

enum class Failure { rendering, clipboard };

class Error final : public std::runtime_error {
  public:
    explicit Error(Failure failure);
    Failure failure() const { return failure_; }

  private:
    Failure failure_;
};

// Writing the chosen file failed; nothing was left at the place (a file that was there stays as it was).
class SaveError final : public std::runtime_error, public LocalizedError {
  public:
    SaveError(std::filesystem::path target, const std::string& reason);
    const std::filesystem::path& target() const { return target_; }
    std::string message(const L10n& l10n) const override;

  private:
    std::filesystem::path target_;
};

// The card (taken over and gone when the call returns) at its own height for its fixed width, doubled.
// Throws Error{rendering} when no picture or no PNG comes of it. `settling`: how the card settles before
// it is drawn (snapshot mode settles until idle).
QImage picture(QWidget* card, const ViewEnvironment& environment, const PngExport::Options& settling = {});
std::string png(QWidget* card, const ViewEnvironment& environment, const PngExport::Options& settling = {});

// Asks where to keep the picture, suggesting `filename` in the user's pictures folder when it exists,
// and writes it there atomically. Cancelling writes nothing and is no error.
void save(const std::string& png, const std::string& filename, const L10n& l10n, QWidget* parent);
// Writes the bytes to a place already chosen; throws SaveError.
void write(const std::string& png, const std::filesystem::path& target);
// Clears the clipboard and puts the PNG on it as "image/png"; throws Error{clipboard} when the clipboard
// does not hold those very bytes afterwards.
void copy(const std::string& png);

}  // namespace roam::app::ShareImageExport
