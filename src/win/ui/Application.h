// The application object: title, help file, the message loop with idle
// processing, and the default error handler that shows an error and goes on.
#pragma once

#include <windows.h>

#include <chrono>
#include <exception>
#include <functional>
#include <string>

// What the message loop needs of the main form.
class IApplicationForm {
public:
    virtual HWND Handle() const = 0;
    // Keyboard shortcuts and focus keys; true when the message was used.
    virtual bool PreTranslateMessage(MSG& msg) = 0;
    // Runs whenever the queue has run dry (action enabling).
    virtual void Idle() = 0;
    // Shows the window in the state that the placement chose.
    virtual void Show() = 0;

protected:
    ~IApplicationForm() = default;
};

class TApplication {
public:
    void SetTitle(std::string title) { FTitle = std::move(title); }
    const std::string& Title() const { return FTitle; }
    void SetHelpFile(std::string helpFile) { FHelpFile = std::move(helpFile); }
    const std::string& HelpFile() const { return FHelpFile; }

    // Null until the first form's construction is complete.
    IApplicationForm* MainForm() const { return FMainForm; }
    void SetMainForm(IApplicationForm* form) { FMainForm = form; }

    // Shows the main form and dispatches messages until Terminate.
    void Run();
    void Terminate() { PostQuitMessage(0); }
    // A message loop inside a handler: dispatches as Run does until done()
    // holds, Terminate is asked (the quit is posted again for Run) or limit
    // has passed. Returns done(). Whatever runs meanwhile may start another
    // such loop inside this one; each ends as its own done() says.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

    // The default error handler: the message in an error box, then go on.
    void ShowException(const std::exception& error);
    // For catch (...) blocks: passes whatever is being handled to the
    // OnException handler, or to ShowException when there is none.
    void HandleException();
    using TExceptionEvent = std::function<void(const std::exception& error)>;
    void SetOnException(TExceptionEvent handler) { FOnException = std::move(handler); }

private:
    void Dispatch(MSG& msg);
    void Idle();

    std::string FTitle;
    std::string FHelpFile;
    IApplicationForm* FMainForm = nullptr;
    TExceptionEvent FOnException;
};

extern TApplication Application;

// Runs a window-message handler with the application's error handling: an
// exception must not unwind through the system's window-procedure frames.
template <typename THandler>
LRESULT GuardedMessage(THandler&& handler, LRESULT onError = 0) noexcept
{
    try {
        return handler();
    } catch (...) {
        Application.HandleException();
        return onError;
    }
}
