/*
 * Runs the user's side of saving and loading an archive. An export goes from a proposed file name
 * through the save dialog to the model. An import picks a file, has the model's store validate it,
 * asks for confirmation and then hands the validated archive to the model. The questions go
 * through a chooser of three callbacks, and an empty callback counts as a cancel. The model does
 * the writing and replacing and is told of refusals.
 */
#include "TallyRoam/Views/Settings/SaveArchivePanels.hpp"

#include "RoamCore/Engines/Save/SaveStore.hpp"
#include "RoamCore/Records/Save/SaveErrors.hpp"
#include "RoamCore/Support/Calendar.hpp"
#include "TallyRoam/Model/AppModel.hpp"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace roam::app {

FileChooser desktopFileChooser(QWidget* parent) {
    const QString json = QObject::tr("JSON (*.json)");
    return FileChooser{
        .saveFile = [parent, json](const std::string& title,
                                   const std::string& proposed) -> std::optional<std::filesystem::path> {
            const QString chosen =
                QFileDialog::getSaveFileName(parent, QString::fromStdString(title), QString::fromStdString(proposed), json);
            // Qt reports a cancelled dialog as an empty string, so it becomes nullopt here and
            // callers need a single test.
            if (chosen.isEmpty())
                return std::nullopt;
            return std::filesystem::path(chosen.toStdString());
        },
        .openFile = [parent, json](const std::string& title) -> std::optional<std::filesystem::path> {
            const QString chosen = QFileDialog::getOpenFileName(parent, QString::fromStdString(title), {}, json);
            if (chosen.isEmpty())
                return std::nullopt;
            return std::filesystem::path(chosen.toStdString());
        },
        .confirm = [parent](const std::string& title, const std::string& body, const std::string& confirm,
                            const std::string& cancel) {
            QMessageBox box(parent);
            box.setIcon(QMessageBox::Warning);
            box.setText(QString::fromStdString(title));
            box.setInformativeText(QString::fromStdString(body));
            QPushButton* yes = box.addButton(QString::fromStdString(confirm), QMessageBox::AcceptRole);
            QPushButton* no = box.addButton(QString::fromStdString(cancel), QMessageBox::RejectRole);
            // Cancel is the default button, so pressing Enter straight away does not confirm.
            box.setDefaultButton(no);
            box.exec();
            // Comparing with the confirming button makes Escape or closing the box count as a no.
            return box.clickedButton() == yes;
        },
    };
}

namespace SaveArchivePanels {

void exportSave(AppModel& model, const FileChooser& chooser) {
    const L10n l10n = model.viewEnvironment().l10n();
    const std::string proposed = SaveStore::suggestedArchiveFilename(model.now(), Calendar::current());
    const auto chosen = chooser.saveFile ? chooser.saveFile(l10n("settings.export"), proposed) : std::nullopt;
    if (!chosen)
        return;
    model.exportSave(*chosen);
}

void importSave(AppModel& model, std::optional<SaveFile> legacyFile, const FileChooser& chooser) {
    const L10n l10n = model.viewEnvironment().l10n();
    const std::string title =
        legacyFile ? l10n("backup.choose", std::string(rawValue(*legacyFile))) : l10n("settings.import");
    const auto chosen = chooser.openFile ? chooser.openFile(title) : std::nullopt;
    if (!chosen)
        return;
    // Filled by the validation below. Each catch branch returns, so the confirmation is reached
    // only with a value in it.
    std::optional<ValidatedSaveArchive> archive;
    try {
        archive = model.store().validateArchive(*chosen);
    } catch (const SaveArchiveError& error) {
        // Order matters: a plain copy of one save fails as invalidArchive, and only that kind,
        // with a legacy file named, becomes a restore. Other kinds are reported even in recovery.
        if (legacyFile && error.kind() == SaveArchiveError::Kind::invalidArchive) {
            model.restoreSave(SaveBackup{.file = *legacyFile, .url = *chosen});
            return;
        }
        model.reportRefusedArchive(std::current_exception());
        return;
    } catch (...) {
        model.reportRefusedArchive(std::current_exception());
        return;
    }
    const bool confirmed =
        chooser.confirm && chooser.confirm(l10n("archive.confirmTitle"), l10n("archive.confirmBody"),
                                           l10n("settings.import"), l10n("action.cancel"));
    if (confirmed)
        model.importSave(*archive);
}

}  // namespace SaveArchivePanels

}  // namespace roam::app
