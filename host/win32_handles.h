#pragma once
// Owners of the host's Win32 resources: a loaded module, a window, and a
// temporary file that disappears unless it is committed under its final name.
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

// A file path that is deleted when it goes, unless Commit() has moved the
// file to its final name.
class TemporaryFile {
public:
    TemporaryFile() = default;
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile() { if (!path_.empty()) DeleteFileA(path_.c_str()); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    TemporaryFile(TemporaryFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    TemporaryFile& operator=(TemporaryFile&& other) noexcept {
        if (this != &other) {
            if (!path_.empty()) DeleteFileA(path_.c_str());
            path_ = std::exchange(other.path_, {});
        }
        return *this;
    }
    const std::string& path() const { return path_; }
    // Replaces `finalPath` with the file in one step; false leaves the
    // temporary file to be deleted.
    bool Commit(const std::string& finalPath) {
        if (!MoveFileExA(path_.c_str(), finalPath.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return false;
        }
        path_.clear();
        return true;
    }

private:
    std::string path_;
};

// Owns a kernel handle from CreateFile (INVALID_HANDLE_VALUE when empty).
class UniqueFileHandle {
public:
    explicit UniqueFileHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~UniqueFileHandle() { reset(); }
    UniqueFileHandle(const UniqueFileHandle&) = delete;
    UniqueFileHandle& operator=(const UniqueFileHandle&) = delete;
    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
    void reset() { if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_); handle_ = INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

}  // namespace kzhost
