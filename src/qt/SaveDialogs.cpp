/*
 * Asks where to save through Qt's file dialogs, turning the empty string Qt returns on cancel into
 * nullopt and a chosen path into UTF-8.
 */
#include "SaveDialogs.h"

#include <QFileDialog>

std::optional<std::string> TQtSaveDialogs::ChooseFile(const std::string& defaultName)
{
    QString name = QFileDialog::getSaveFileName(FParent, "Save", QString::fromStdString(defaultName));
    if (name.isEmpty())
        return std::nullopt;
    return name.toStdString();
}

std::optional<std::string> TQtSaveDialogs::ChooseFolder()
{
    QString folder = QFileDialog::getExistingDirectory(FParent, "Save All");
    if (folder.isEmpty())
        return std::nullopt;
    return folder.toStdString();
}
