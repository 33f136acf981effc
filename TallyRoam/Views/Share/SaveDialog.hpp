#pragma once

// Where the user keeps a shared picture: the desktop's file chooser (through the desktop portal where
// one runs), modal over the window, offering PNG files and starting from a suggested file name in the
// user's pictures folder, or the home folder when there is none. Every share picture is saved through it.
// The dialog is named "share.saveDialog", so tests can find it and answer it.
//
//     const auto place = SaveDialog::ask(window(), l10n("share.save"), "Pikkapak-letter-2025-06-01.png");

#include <filesystem>
#include <optional>
#include <string>

#include <QString>

class QWidget;

namespace roam::app::SaveDialog {

// None when the user cancels; a name typed without an extension gets ".png".
std::optional<std::filesystem::path> ask(QWidget* parent, const std::string& title,
                                         const std::string& suggested);
// The pictures folder when it exists, else the home folder.
QString startFolder();

}  // namespace roam::app::SaveDialog
