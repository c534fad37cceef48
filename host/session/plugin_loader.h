#pragma once
// A filter plug-in loaded by path, and its exported functions, looked up by
// name when a command needs them.
#include <windows.h>

#include <cstdint>
#include <string>

#include "host/session/filter_thread.h"
#include "host/system/win32_handles.h"
#include "interface/plugin_exports.h"

namespace kzhost {

struct PluginTitle {
    std::string title;  // Shift-JIS bytes, up to the NUL
    std::int32_t first = 0;
    std::int32_t second = 0;
};

class Plugin {
public:
    // Throws a HostError when the file is missing or no 64-bit DLL.
    static Plugin Load(const std::wstring& path);

    const std::wstring& path() const { return path_; }
    // The plug-in's folder, absolute, with its trailing separator.
    const std::wstring& folder() const { return folder_; }

    // Each throws a HostError when the plug-in lacks the export.
    void RequireExport(const char* name) const;
    PluginTitle GetTitle() const;
    // FilterProc, called on `thread` with its window.
    std::int32_t Run(FilterThread& thread, FilterImage* image, RowProc* writeRow, RowProc* readRow,
                     const char* settingsDir) const;
    std::int32_t ShowOptions(HWND parent, const char* settingsDir) const;

private:
    Plugin(std::wstring path, std::wstring folder, HMODULE module);
    template <typename Function>
    Function Export(const char* name) const;

    std::wstring path_;
    std::wstring folder_;
    // Never freed: a thread the plug-in started may still run its code
    // after its functions have returned, and would crash in an unloaded
    // module; the process's end unloads it.
    HMODULE module_;
};

}  // namespace kzhost
