#include "host/system/system_error.h"

#include <windows.h>

#include <utility>

#include "host/system/host_error.h"
#include "host/system/text.h"
#include "host/system/win32_handles.h"

namespace kzhost {

std::string SystemErrorText(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const UniqueLocal owner(buffer);
    std::wstring text = length != 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.' || text.back() == L' ')) {
        text.pop_back();
    }
    // One line, whatever the system's text holds.
    for (wchar_t& c : text) {
        if (c == L'\r' || c == L'\n') c = L' ';
    }
    return text.empty() ? "system error " + std::to_string(code) : Utf8(text);
}

std::string LastErrorText() { return SystemErrorText(GetLastError()); }

void ThrowSystemError(HostFault kind, FaultFields fields, unsigned long code) {
    fields.push_back({"system", SystemErrorText(code)});
    throw HostError(kind, std::move(fields));
}

void ThrowLastError(HostFault kind, FaultFields fields) { ThrowSystemError(kind, std::move(fields), GetLastError()); }

}  // namespace kzhost
