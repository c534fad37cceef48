#include "host/system/system_error.h"

#include <windows.h>

#include <utility>

#include "host/system/host_error.h"
#include "host/system/host_words.h"
#include "host/system/text.h"
#include "host/system/ui_language.h"
#include "host/system/win32_handles.h"

namespace kzhost {

namespace {

DWORD FormatIn(unsigned long code, DWORD languageId, wchar_t** buffer) {
    return FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                          nullptr, code, languageId, reinterpret_cast<wchar_t*>(buffer), 0, nullptr);
}

}  // namespace

std::string SystemErrorText(unsigned long code) {
    // The system's words in the messages' language where it has them,
    // else in its default (a Windows without that language's pack).
    wchar_t* buffer = nullptr;
    DWORD length = FormatIn(code, SystemLanguageId(MessageLanguage()), &buffer);
    if (length == 0 || buffer == nullptr) {
        LocalFree(buffer);
        buffer = nullptr;
        length = FormatIn(code, 0, &buffer);
    }
    const UniqueLocal owner(buffer);
    std::wstring text = length != 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
    // The line ends, and its full stop in either language ("。" in Japanese).
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.' || text.back() == L' ' ||
                             text.back() == L'\u3002')) {
        text.pop_back();
    }
    // One line, whatever the system's text holds.
    for (wchar_t& c : text) {
        if (c == L'\r' || c == L'\n') c = L' ';
    }
    return text.empty() ? HostWordsText(HostWords::SystemErrorNumber, {{"code", code}}) : Utf8(text);
}

std::string LastErrorText() { return SystemErrorText(GetLastError()); }

void ThrowSystemError(HostFault kind, FaultFields fields, unsigned long code) {
    fields.push_back({"system", SystemErrorText(code)});
    throw HostError(kind, std::move(fields));
}

void ThrowLastError(HostFault kind, FaultFields fields) { ThrowSystemError(kind, std::move(fields), GetLastError()); }

}  // namespace kzhost
