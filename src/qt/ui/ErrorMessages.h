// The program's default error handling: an error that ends a handler is
// shown in a message box and the program goes on.
#pragma once

#include <functional>
#include <string>

class QWidget;

void ShowErrorMessage(QWidget* parent, const std::string& message);

// Runs a handler; an exception it raises is shown, not let through Qt's
// event delivery (which is not written for exceptions).
void RunGuarded(QWidget* parent, const std::function<void()>& handler);
