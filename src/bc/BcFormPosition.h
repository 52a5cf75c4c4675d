// Keeps a form's placement across runs: restores it from an INI store while
// the form is being built (or at its window's first move) and saves it when
// the form's window is destroyed with the form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TCustomIniFile;
class TBcFormPosition;

struct TBcRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
};

// Show commands by the numbers the system's window placement uses.
enum TBcShowCommand : std::uint32_t { scHide = 0, scShowNormal = 1, scShowMinimized = 2, scShowMaximized = 3, scShow = 5 };

struct TBcPlacement {
    std::uint32_t ShowCmd = scHide;
    TBcRect NormalRect;  // the restored rectangle, whatever the state
};

enum TBcWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };

enum class TBcFormMessage { Destroy, Move };

// What the component needs of the form it keeps in place.
class IBcPositionedForm {
public:
    virtual bool Visible() const = 0;
    // On a form not shown yet: the state its first show uses.
    virtual void SetWindowState(TBcWindowState state) = 0;
    virtual TBcPlacement GetPlacement() = 0;
    virtual void SetPlacement(const TBcPlacement& placement) = 0;
    // Set before the form's window goes as part of the form's destruction.
    virtual bool Destroying() const = 0;
    virtual bool ApplicationMinimized() const = 0;
    virtual bool ApplicationHasMainForm() const = 0;
    // From Hook until Unhook, the form passes its window's destroy and move
    // to HandleMessage of the component before handling them itself.
    virtual void Hook(TBcFormPosition& component) = 0;
    virtual void Unhook() = 0;

protected:
    ~IBcPositionedForm() = default;
};

class TBcFormPosition {
public:
    using TBcGetIniFileEvent = std::function<void(TBcFormPosition& sender, TCustomIniFile*& ini)>;

    // A null owner, one that is no form, leaves the component inert.
    explicit TBcFormPosition(IBcPositionedForm* owner);
    // Unhooks; saves nothing.
    virtual ~TBcFormPosition();
    TBcFormPosition(const TBcFormPosition&) = delete;
    TBcFormPosition& operator=(const TBcFormPosition&) = delete;

    // Once the form's components are built: hooks the form and, while the
    // application has no main form, restores at once, before the first show.
    void Loaded();
    void HandleMessage(TBcFormMessage message);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    const std::string& Section() const { return FSection; }
    void SetSection(std::string value) { FSection = std::move(value); }
    const TBcGetIniFileEvent& OnGetIniFile() const { return FOnGetIniFile; }
    void SetOnGetIniFile(TBcGetIniFileEvent value) { FOnGetIniFile = std::move(value); }

protected:
    // The borrowed store; throws std::runtime_error when there is none or no
    // section is named.
    virtual TCustomIniFile& GetIniFile();

private:
    void HookForm();
    void UnhookForm();
    void RestorePosition();
    void SavePosition();

    IBcPositionedForm* FOwner;
    bool FEnabled = true;
    bool FMoved = false;
    bool FSaved = false;
    bool FSubclassed = false;
    std::string FSection = "MainWindow";
    TBcGetIniFileEvent FOnGetIniFile;
};
