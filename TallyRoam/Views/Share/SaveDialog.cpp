/*
 * Runs a modal save dialog and hands back the chosen path, or nothing; the starting folder is
 * worked out again on each call.
 */
#include "TallyRoam/Views/Share/SaveDialog.hpp"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace roam::app {

QString SaveDialog::startFolder() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Qt can name a pictures folder that does not exist on disk, hence the second test.
    if (!pictures.isEmpty() && QDir(pictures).exists())
        return pictures;
    return QDir::homePath();
}

std::optional<std::filesystem::path> SaveDialog::ask(QWidget* parent, const std::string& title,
                                                     const std::string& suggested) {
    QFileDialog dialog(parent, QString::fromStdString(title));
    dialog.setObjectName(QStringLiteral("share.saveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PNG (*.png)"));
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.setDirectory(startFolder());
    dialog.selectFile(QString::fromStdString(suggested));
    // The list is tested as well as the answer because constFirst below needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().constFirst().toStdString());
}

}  // namespace roam::app
