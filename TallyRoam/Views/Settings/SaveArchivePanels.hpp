#pragma once

// The file dialogs through which the user writes both saves into one archive and reads one back, and
// the confirmation that guards an import. What the dialogs ask is the `FileChooser`'s: the desktop's
// own dialogs in the application, a scripted chooser in tests.
//
//     SaveArchivePanels::exportSave(model, chooser);
//     SaveArchivePanels::importSave(model, std::nullopt, chooser);      // the settings page: archives only
//     SaveArchivePanels::importSave(model, SaveFile::care, chooser);    // recovery: a plain care.json too

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "RoamCore/Records/Save/SaveFile.hpp"

class QWidget;

namespace roam::app {

class AppModel;

struct FileChooser {
    // A place to write to, starting from the proposed file name; none when the user cancelled.
    std::function<std::optional<std::filesystem::path>(const std::string& title, const std::string& proposedName)>
        saveFile;
    // One existing JSON file; none when the user cancelled.
    std::function<std::optional<std::filesystem::path>(const std::string& title)> openFile;
    // True only when the user took the confirming button.
    std::function<bool(const std::string& title, const std::string& body, const std::string& confirm,
                       const std::string& cancel)>
        confirm;
};

// The desktop's file dialogs and message box, modal over `parent`.
FileChooser desktopFileChooser(QWidget* parent);

namespace SaveArchivePanels {

// Proposes "roam-save-YYYY-MM-DD.json" for the model's day; a chosen place gets the archive, and a
// failure lands in the model's `archiveError`.
void exportSave(AppModel& model, const FileChooser& chooser);
// Checks the chosen file before anything is replaced. Refused: `archiveError` and `recoveryError` say
// why. With `legacyFile`, a file that is no archive is taken as a plain copy of that save and restored
// (the model checks it as it checks any backup); an archive always asks for confirmation first.
void importSave(AppModel& model, std::optional<SaveFile> legacyFile, const FileChooser& chooser);

}  // namespace SaveArchivePanels

}  // namespace roam::app
