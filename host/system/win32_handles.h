#pragma once
// Owners of the host's Win32 resources: a loaded module, a window, a file
// handle, memory the system allocated for the caller. One template; each
// kind names its empty value and how it is freed.
#include <windows.h>

#include <utility>

namespace kzhost {

// Owns one handle of the kind `Kind` describes; frees it when it goes.
template <typename Kind>
class UniqueHandle {
public:
    using Handle = typename Kind::Handle;

    explicit UniqueHandle(Handle handle = Kind::Empty()) : handle_(handle) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Kind::Empty())) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, Kind::Empty());
        }
        return *this;
    }
    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != Kind::Empty(); }
    // Frees what it holds and takes `handle` in its place.
    void reset(Handle handle = Kind::Empty()) {
        if (handle_ != Kind::Empty()) Kind::Free(handle_);
        handle_ = handle;
    }

private:
    Handle handle_;
};

// A kind of handle that is null when empty, freed by `Release`.
template <typename H, auto Release>
struct NullEmptyKind {
    using Handle = H;
    static Handle Empty() { return nullptr; }
    static void Free(Handle handle) { Release(handle); }
};
// A kind of kernel handle that is INVALID_HANDLE_VALUE when empty, freed by
// `Release`.
template <auto Release>
struct InvalidEmptyKind {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static void Free(Handle handle) { Release(handle); }
};

// A module from LoadLibrary; a window; a file from CreateFile; a folder
// listing from FindFirstFileEx; a thread, an event or a process; a
// snapshot from CreateToolhelp32Snapshot.
using ModuleKind = NullEmptyKind<HMODULE, FreeLibrary>;
using WindowKind = NullEmptyKind<HWND, DestroyWindow>;
using FileHandleKind = InvalidEmptyKind<CloseHandle>;
using FindKind = InvalidEmptyKind<FindClose>;
// A thread, null when empty.
using ThreadKind = NullEmptyKind<HANDLE, CloseHandle>;
using EventKind = NullEmptyKind<HANDLE, CloseHandle>;
using ProcessKind = NullEmptyKind<HANDLE, CloseHandle>;
// Memory the system took with LocalAlloc for the caller to free
// (FormatMessage's FORMAT_MESSAGE_ALLOCATE_BUFFER), null when empty.
using LocalKind = NullEmptyKind<HLOCAL, LocalFree>;

using UniqueModule = UniqueHandle<ModuleKind>;
using UniqueWindow = UniqueHandle<WindowKind>;
using UniqueFileHandle = UniqueHandle<FileHandleKind>;
using UniqueFind = UniqueHandle<FindKind>;
using UniqueThread = UniqueHandle<ThreadKind>;
using UniqueEvent = UniqueHandle<EventKind>;
using UniqueProcess = UniqueHandle<ProcessKind>;
using UniqueLocal = UniqueHandle<LocalKind>;
using UniqueSnapshot = UniqueHandle<FileHandleKind>;  // INVALID_HANDLE_VALUE when empty, as a file's

}  // namespace kzhost
