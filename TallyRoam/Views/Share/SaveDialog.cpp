#include "TallyRoam/Views/Share/SaveDialog.hpp"

#include <QFileDialog>

namespace roam::app {

std::optional<std::filesystem::path> SaveDialog::ask(QWidget* parent, const std::string& title,
                                                     const std::string& suggested) {
    QFileDialog dialog(parent, QString::fromStdString(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PNG (*.png)"));
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(QString::fromStdString(suggested));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().constFirst().toStdString());
}

}  // namespace roam::app
