/*
 * Turns a path into a loaded plug-in module and makes guarded calls to its exports. Load settles
 * the absolute path and loads the module; each call then looks its export up anew and goes through
 * CallPlugin, which ends the process with a report if an exception escapes. The title and the
 * options dialog run on the caller's thread, while FilterProc runs on a FilterThread that the
 * caller waits for.
 */
#include "host/session/plugin_loader.h"

#include <cstring>

#include "host/session/plugin_guard.h"
#include "host/system/files.h"
#include "host/system/system_error.h"
#include "host/system/host_error.h"
#include "host/system/text.h"

namespace kzhost {
namespace {

// Room beyond the plug-in's 7 title bytes, in case another plug-in's title
// is longer; the last byte always stays NUL.
constexpr std::size_t kTitleBufferBytes = 256;

}  // namespace

Plugin::Plugin(std::wstring path, std::wstring folder, HMODULE module)
    : path_(std::move(path)), folder_(std::move(folder)), module_(module) {}

Plugin Plugin::Load(const std::wstring& widePath) {
    // An absolute path, so that the loader takes this very file and never
    // searches the system folders for a bare name.
    const std::wstring full = FullPath(widePath);
    const std::string path = Utf8(widePath);
    switch (KindOf(full)) {
    case PathKind::Missing: throw HostError(HostFault::PluginMissing, {{"plugin", path}, {"looked", Utf8(full)}});
    case PathKind::Directory: throw HostError(HostFault::PluginIsFolder, {{"plugin", path}});
    case PathKind::File: break;
    }
    // The flag makes the loader look for the DLLs the plug-in needs in the plug-in's own folder
    // first. MAX_PATH counts the closing NUL, so a path of 259 characters goes as it is and one of
    // 260 through SystemPath.
    const HMODULE module = LoadLibraryExW((full.size() < MAX_PATH ? full : SystemPath(full)).c_str(), nullptr,
                                          LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        // Read before anything else runs, since later system calls may overwrite it.
        const DWORD error = GetLastError();
        if (error == ERROR_BAD_EXE_FORMAT) throw HostError(HostFault::PluginNot64Bit, {{"plugin", path}});
        if (error == ERROR_MOD_NOT_FOUND) throw HostError(HostFault::PluginNeedsDll, {{"plugin", path}});
        ThrowSystemError(HostFault::PluginLoadFailed, {{"plugin", path}}, error);
    }
    return Plugin(widePath, FolderOf(full), module);
}

template <typename Function>
Function Plugin::Export(const char* name) const {
    FARPROC address = GetProcAddress(module_, name);
    if (address == nullptr) {
        throw HostError(HostFault::PluginExportMissing, {{"plugin", Utf8(path_)}, {"export", name}});
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

void Plugin::RequireExport(const char* name) const { Export<FARPROC>(name); }

PluginTitle Plugin::GetTitle() const {
    auto getTitle = Export<FilterGetTitleFunction>(kFilterGetTitleName);
    char buffer[kTitleBufferBytes] = {};
    PluginTitle result;
    CallPlugin(Utf8(NameOf(path_)), [&] { return getTitle(nullptr, buffer, &result.first, &result.second); });
    // A title that fills all 256 bytes loses its last one here, so the copy below stops inside the
    // buffer.
    buffer[kTitleBufferBytes - 1] = '\0';
    result.title = buffer;
    return result;
}

std::int32_t Plugin::Run(FilterThread& thread, FilterImage* image, RowProc* writeRow, RowProc* readRow,
                         const char* settingsDir) const {
    const auto filterProc = Export<FilterProcFunction>(kFilterProcName);
    const std::string plugin = Utf8(NameOf(path_));
    std::int32_t result = 0;
    // The lambdas hold this frame's locals by reference. They stay valid because Run waits for the
    // call, and the two outcomes that leave it unfinished end the process instead of returning.
    switch (thread.Run(
        [&](HWND window) {
            return CallPlugin(
                plugin, [&] { return filterProc(window, image, writeRow, readRow, settingsDir); }, CallThread::Waited);
        },
        result)) {
    case FilterThread::Outcome::Returned: return result;
    // ExitThread, or an end with no notice at all (TerminateThread, or a
    // stack overflow with no room left to report it).
    case FilterThread::Outcome::ThreadEnded: PluginEndedItsThread();
    case FilterThread::Outcome::Hung: PluginHung();
    }
    return result;
}

std::int32_t Plugin::ShowOptions(HWND parent, const char* settingsDir) const {
    auto filterOption = Export<FilterOptionFunction>(kFilterOptionName);
    // No other thread waits for this call, so the default CallThread applies and the thread
    // reports its own end.
    return CallPlugin(Utf8(NameOf(path_)), [&] { return filterOption(parent, settingsDir); });
}

}  // namespace kzhost
