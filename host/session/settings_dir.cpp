#include "host/session/settings_dir.h"

#include "host/system/host_error.h"
#include "host/system/text.h"
#include "settings/settings_file.h"

namespace kzhost {

SettingsFolder SettingsDirArgument(const std::optional<std::wstring>& given, const std::wstring& defaultFolder) {
    SettingsFolder folder;
    folder.wide = given ? *given : defaultFolder;
    if (!folder.wide.empty() && folder.wide.back() != L'\\' && folder.wide.back() != L'/') folder.wide += L'\\';
    if (!ToAnsiExactly(folder.wide, &folder.ansi)) {
        throw HostError("the settings directory " + Utf8(folder.wide) +
                        " cannot be named in the system's code page, which the plug-in takes; "
                        "give one with --settings-dir whose name it can express");
    }
    if (folder.ansi.size() > kMaxSettingsDirLength) {
        throw HostError("the settings directory " + Utf8(folder.wide) + " is longer than " +
                        std::to_string(kMaxSettingsDirLength) + " bytes, which the plug-in cannot use");
    }
    return folder;
}

}  // namespace kzhost
