#pragma once
// Owners of the host's Win32 resources: a loaded module, a window, a file
// handle.
#include <windows.h>

#include <string>
#include <utility>

namespace kzhost {

// Owns one HMODULE; frees the library when it goes.
class UniqueModule {
public:
    explicit UniqueModule(HMODULE module = nullptr) : module_(module) {}
    ~UniqueModule() { reset(); }
    UniqueModule(const UniqueModule&) = delete;
    UniqueModule& operator=(const UniqueModule&) = delete;
    UniqueModule(UniqueModule&& other) noexcept : module_(std::exchange(other.module_, nullptr)) {}
    UniqueModule& operator=(UniqueModule&& other) noexcept {
        if (this != &other) { reset(); module_ = std::exchange(other.module_, nullptr); }
        return *this;
    }
    HMODULE get() const { return module_; }
    explicit operator bool() const { return module_ != nullptr; }
    void reset() { if (module_ != nullptr) FreeLibrary(module_); module_ = nullptr; }

private:
    HMODULE module_;
};

// Owns one HWND; destroys the window when it goes.
class UniqueWindow {
public:
    explicit UniqueWindow(HWND window = nullptr) : window_(window) {}
    ~UniqueWindow() { reset(); }
    UniqueWindow(const UniqueWindow&) = delete;
    UniqueWindow& operator=(const UniqueWindow&) = delete;
    UniqueWindow(UniqueWindow&& other) noexcept : window_(std::exchange(other.window_, nullptr)) {}
    UniqueWindow& operator=(UniqueWindow&& other) noexcept {
        if (this != &other) { reset(); window_ = std::exchange(other.window_, nullptr); }
        return *this;
    }
    HWND get() const { return window_; }
    explicit operator bool() const { return window_ != nullptr; }
    void reset() { if (window_ != nullptr) DestroyWindow(window_); window_ = nullptr; }

private:
    HWND window_;
};

// Owns a kernel handle from CreateFile (INVALID_HANDLE_VALUE when empty).
class UniqueFileHandle {
public:
    explicit UniqueFileHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~UniqueFileHandle() { reset(); }
    UniqueFileHandle(const UniqueFileHandle&) = delete;
    UniqueFileHandle& operator=(const UniqueFileHandle&) = delete;
    UniqueFileHandle(UniqueFileHandle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    UniqueFileHandle& operator=(UniqueFileHandle&& other) noexcept {
        if (this != &other) { reset(); handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE); }
        return *this;
    }
    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
    void reset() { if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_); handle_ = INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

}  // namespace kzhost
