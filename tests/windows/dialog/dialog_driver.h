#pragma once
// Drives the plug-in's settings dialog as a user would: FilterOption runs on
// a thread of its own (the host's thread, as it were) while the caller finds
// the dialog, reads its controls, clicks, types and closes it. Every wait is
// bounded, so a dialog that never opens or never ends fails the test instead
// of hanging it.
#include <windows.h>

#include <cstdint>
#include <string>

#include "windows/plugin_module.h"

// How the dialog's owner is chosen for one call of FilterOption.
struct DialogOwner {
    enum Kind { kNone, kWindowAt, kStaleHandle } kind = kNone;
    POINT position = {0, 0};  // kWindowAt: the owner window's top-left corner
};

class DialogSession {
public:
    // Starts FilterOption(owner, settingsDir) on a new thread. An owner
    // window is created on that same thread, as a host's would be.
    DialogSession(FilterOptionFn filterOption, std::string settingsDir, DialogOwner owner = {});
    // Ends a dialog that is still open (Cancel, then harder means) and
    // waits for the thread; aborts the program if it cannot.
    ~DialogSession();
    DialogSession(const DialogSession&) = delete;
    DialogSession& operator=(const DialogSession&) = delete;

    // The thread's visible "#32770" window, or nullptr after the time-out.
    HWND WaitForDialog(DWORD timeoutMs = 15000);
    // True once FilterOption has returned (within the time-out).
    bool WaitForEnd(DWORD timeoutMs = 10000);
    // FilterOption's result; valid after WaitForEnd.
    std::int32_t Result() const { return result_; }
    HWND OwnerWindow() const { return ownerWindow_; }
    DWORD ThreadId() const { return threadId_; }

    // Control actions, delivered to the dialog's own thread. False when the
    // control is missing or the thread did not answer in time.
    bool Click(int controlId);
    bool CheckState(int controlId, LRESULT* state);
    // The key goes to the focused window as a posted WM_KEYDOWN/WM_KEYUP
    // pair, so only the modal loop's dialog manager can turn it into a command.
    bool PressKey(WPARAM virtualKey);
    // The system menu's Close.
    bool CloseFromSystemMenu();

private:
    static DWORD WINAPI ThreadMain(void* self);
    void ForceEnd();

    FilterOptionFn filterOption_;
    std::string settingsDir_;
    DialogOwner owner_;
    HWND ownerWindow_ = nullptr;
    HWND dialog_ = nullptr;
    std::int32_t result_ = -12345;
    DWORD threadId_ = 0;
    UniqueKernelHandle ownerReady_;
    UniqueKernelHandle thread_;
};

// A freshly created folder under %TEMP%, removed with the settings file in
// it at the end of the scope. Path() ends with a backslash, as hosts pass it.
class TempSettingsFolder {
public:
    TempSettingsFolder();
    ~TempSettingsFolder();
    TempSettingsFolder(const TempSettingsFolder&) = delete;
    TempSettingsFolder& operator=(const TempSettingsFolder&) = delete;
    const std::string& Path() const { return path_; }
    std::string FilePath() const { return path_ + "kz_edge.dat"; }

private:
    std::string path_;
};
