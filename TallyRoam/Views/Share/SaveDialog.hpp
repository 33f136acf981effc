#pragma once

// Where the user keeps a shared picture: the desktop's save dialog, modal over the window, offering PNG
// files and starting from a suggested file name in the folder the desktop starts in. Every share saver
// asks through it, so the dialogs read the same wherever a picture is saved.
//
//     const auto place = SaveDialog::ask(window(), l10n("share.passportSave"), "tallyroam-passport-….png");

#include <filesystem>
#include <optional>
#include <string>

class QWidget;

namespace roam::app::SaveDialog {

// None when the user cancels; a name typed without an extension gets ".png".
std::optional<std::filesystem::path> ask(QWidget* parent, const std::string& title,
                                         const std::string& suggested);

}  // namespace roam::app::SaveDialog
