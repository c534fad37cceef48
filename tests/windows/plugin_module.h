#pragma once
// Test-side access to the built plug-in, loaded as a host loads it.
#include <windows.h>

#include <string>

#include "host/system/win32_handles.h"
#include "interface/plugin_exports.h"

using kzhost::UniqueModule;

// A kernel handle that is null when empty (a thread, an event).
struct KernelHandleKind {
    using Handle = HANDLE;
    static Handle Empty() { return nullptr; }
    static void Free(Handle handle) { CloseHandle(handle); }
};
using UniqueKernelHandle = kzhost::UniqueHandle<KernelHandleKind>;

// The exports' types, as a host calls them.
using FilterGetTitleFn = FilterGetTitleFunction;
using FilterProcFn = FilterProcFunction;
using FilterOptionFn = FilterOptionFunction;

// The folder of the running test program, with its trailing separator.
inline std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// A plug-in build beside the test program, by file name.
inline UniqueModule LoadPlugin(const char* fileName = "KZ_EDGE.dll") {
    return UniqueModule(LoadLibraryA((ProgramFolder() + fileName).c_str()));
}

template <typename Function>
Function PluginExport(const UniqueModule& module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module.get(), name)));
}
