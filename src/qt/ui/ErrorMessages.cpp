/*
 * Runs a handler and turns an exception from it into a modal error box, so the caller simply
 * continues once the user has closed the box.
 */
#include "qt/ui/ErrorMessages.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

void ShowErrorMessage(QWidget* parent, const std::string& message)
{
    QMessageBox::critical(parent, QApplication::applicationName(), QString::fromStdString(message));
}

void RunGuarded(QWidget* parent, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorMessage(parent, error.what());
    } catch (...) {
        ShowErrorMessage(parent, "Unknown error");
    }
}
