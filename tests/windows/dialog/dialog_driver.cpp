/*
 * Runs one FilterOption call on a separate thread and operates the dialog it opens from the test's
 * thread, through window messages. WaitForDialog has to succeed first, because it stores the
 * handle that the click, check, key and close calls act on. The fields shared by the two threads
 * have no lock; the ownerReady_ event and the thread's end order the access to them.
 */
#include "windows/dialog/dialog_driver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr UINT kAnswerTimeoutMs = 5000;
constexpr wchar_t kOwnerClass[] = L"KzDialogTestOwner";

// Registering the same class name twice in a process fails, so the static runs it once. Its
// initialisation is thread-safe, which matters because the test thread and the dialog thread both
// come here.
ATOM dd_owner_class() {
    static const ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kOwnerClass;
        return RegisterClassW(&wc);
    }();
    return atom;
}

// A handle that once named a window and names none now.
HWND dd_stale_handle() {
    dd_owner_class();
    HWND window = CreateWindowW(kOwnerClass, L"gone", WS_POPUP, 0, 0, 10, 10, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    DestroyWindow(window);
    return window;
}

// Called for each top-level window of the dialog thread until it returns FALSE. The visibility
// test skips a dialog that is still being set up.
BOOL CALLBACK dd_find_dialog(HWND window, LPARAM found) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::strcmp(name, "#32770") == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// A null window, which is what GetDlgItem gives for a missing control, counts as failure. On
// failure *answer is left unchanged.
bool dd_send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
    DWORD_PTR result = 0;
    if (window == nullptr) return false;
    if (SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG,
                            kAnswerTimeoutMs, &result) == 0) {
        return false;
    }
    if (answer != nullptr) *answer = static_cast<LRESULT>(result);
    return true;
}

}  // namespace

DialogSession::DialogSession(FilterOptionFn filterOption, std::string settingsDir, DialogOwner owner)
    : filterOption_(filterOption), settingsDir_(std::move(settingsDir)), owner_(owner),
      ownerReady_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (owner_.kind == DialogOwner::kStaleHandle) ownerWindow_ = dd_stale_handle();
    thread_.reset(CreateThread(nullptr, 0, ThreadMain, this, 0, &threadId_));
    // The owner window must exist before anyone looks at it.
    WaitForSingleObject(ownerReady_.get(), kAnswerTimeoutMs);
}

DWORD WINAPI DialogSession::ThreadMain(void* context) {
    auto* self = static_cast<DialogSession*>(context);
    HWND created = nullptr;
    if (self->owner_.kind == DialogOwner::kWindowAt) {
        dd_owner_class();
        created = CreateWindowW(kOwnerClass, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                self->owner_.position.x, self->owner_.position.y, 300, 200,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        self->ownerWindow_ = created;
    }
    // Signalled even when no owner window was made; otherwise the constructor would sit out its
    // full time-out.
    SetEvent(self->ownerReady_.get());
    self->result_ = self->filterOption_(self->ownerWindow_, self->settingsDir_.c_str());
    // Only the thread that created a window may destroy it.
    if (created != nullptr) DestroyWindow(created);
    return 0;
}

DialogSession::~DialogSession() {
    if (thread_.get() == nullptr) return;
    if (WaitForSingleObject(thread_.get(), 0) == WAIT_OBJECT_0) return;
    ForceEnd();
}

void DialogSession::ForceEnd() {
    // A test that failed half-way leaves the dialog open: cancel it, then
    // close it, then end it directly.
    for (int attempt = 0; attempt < 3; ++attempt) {
        HWND dialog = dialog_ != nullptr ? dialog_ : WaitForDialog(1000);
        if (dialog != nullptr) {
            if (attempt == 0) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            if (attempt == 1) PostMessageW(dialog, WM_CLOSE, 0, 0);
            if (attempt == 2) EndDialog(dialog, 0);
        }
        if (WaitForSingleObject(thread_.get(), 3000) == WAIT_OBJECT_0) return;
    }
    // The running thread still uses this object, so returning to the destructor would leave it
    // with freed memory.
    std::fprintf(stderr, "settings dialog did not end; giving up\n");
    std::fflush(stderr);
    std::abort();
}

HWND DialogSession::WaitForDialog(DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    do {
        HWND found = nullptr;
        EnumThreadWindows(threadId_, dd_find_dialog, reinterpret_cast<LPARAM>(&found));
        if (found != nullptr) return dialog_ = found;
        // This wait is also the pause between two looks, and it ends the search early if
        // FilterOption returned without a dialog.
        if (WaitForSingleObject(thread_.get(), 20) == WAIT_OBJECT_0) return nullptr;
    } while (GetTickCount64() < deadline);
    return nullptr;
}

bool DialogSession::WaitForEnd(DWORD timeoutMs) {
    return WaitForSingleObject(thread_.get(), timeoutMs) == WAIT_OBJECT_0;
}

bool DialogSession::Click(int controlId) {
    return dd_send(GetDlgItem(dialog_, controlId), BM_CLICK, 0, 0, nullptr);
}

bool DialogSession::CheckState(int controlId, LRESULT* state) {
    return dd_send(GetDlgItem(dialog_, controlId), BM_GETCHECK, 0, 0, state);
}

bool DialogSession::PressKey(WPARAM virtualKey) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(threadId_, &info)) return false;
    HWND target = info.hwndFocus;
    if (target != dialog_ && !IsChild(dialog_, target)) return false;
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC);
    // Bits 0 to 15 hold the repeat count and bits 16 to 23 the scan code. Escape, scan code 1,
    // gives 0x00010001 for down and 0xC0010001 for up.
    const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
    const LPARAM up = down | (LPARAM{1} << 30) | (LPARAM{1} << 31);
    return PostMessageW(target, WM_KEYDOWN, virtualKey, down) &&
           PostMessageW(target, WM_KEYUP, virtualKey, up);
}

bool DialogSession::CloseFromSystemMenu() {
    return dd_send(dialog_, WM_SYSCOMMAND, SC_CLOSE, 0, nullptr);
}

TempSettingsFolder::TempSettingsFolder() {
    static int serial = 0;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    for (;;) {
        char name[64];
        std::snprintf(name, sizeof name, "kz_dialog_%lu_%d\\",
                      static_cast<unsigned long>(GetCurrentProcessId()), ++serial);
        path_ = std::string(temp) + name;
        if (CreateDirectoryA(path_.c_str(), nullptr)) return;
        // A name already taken moves on to the next serial; any other error would repeat forever,
        // so it aborts.
        if (GetLastError() != ERROR_ALREADY_EXISTS) std::abort();
    }
}

TempSettingsFolder::~TempSettingsFolder() {
    // RemoveDirectoryA removes only an empty folder, so the file goes first.
    DeleteFileA(FilePath().c_str());
    RemoveDirectoryA(path_.c_str());
}
