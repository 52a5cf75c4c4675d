/*
 * Asks the save commands' questions with Qt's file, folder and message dialogs, placed over the
 * parent widget. Paths go back as UTF-8 strings, and a dismissed chooser gives an empty optional,
 * so the caller can tell a cancel from a path.
 */
#include "qt/ui/SaveDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

std::optional<std::string> TQtSaveDialogs::ChooseFile(const std::string& defaultName)
{
    QString name = QFileDialog::getSaveFileName(FParent, "Save", QString::fromStdString(defaultName));
    if (name.isEmpty())
        return std::nullopt;
    return name.toStdString();
}

namespace {

std::optional<std::string> ExistingFolder(QWidget* parent, const QString& caption)
{
    QString folder = QFileDialog::getExistingDirectory(parent, caption);
    if (folder.isEmpty())
        return std::nullopt;
    return folder.toStdString();
}

} // namespace

std::optional<std::string> TQtSaveDialogs::ChooseFolder() { return ExistingFolder(FParent, "Save All"); }

std::optional<std::string> TQtSaveDialogs::ChooseSavedFolder() { return ExistingFolder(FParent, "Offer Saved"); }

bool TQtSaveDialogs::ConfirmReplace(const std::string& folder)
{
    // No is the default button, so pressing Enter at once does not agree to the replacement.
    return QMessageBox::question(FParent, "Save All", QString::fromStdString(ReplaceFolderQuestion(folder)),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}
