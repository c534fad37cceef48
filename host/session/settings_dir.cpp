/*
 * Builds the settings folder in both its forms, wide and ANSI, or throws.
 */
#include "host/session/settings_dir.h"

#include "host/system/host_error.h"
#include "host/system/text.h"
#include "settings/settings_file.h"

namespace kzhost {

SettingsFolder SettingsDirArgument(const std::optional<std::wstring>& given, const std::wstring& defaultFolder) {
    SettingsFolder folder;
    folder.wide = given ? *given : defaultFolder;
    // An empty folder stays empty: a lone separator would mean the drive's root.
    if (!folder.wide.empty() && folder.wide.back() != L'\\' && folder.wide.back() != L'/') folder.wide += L'\\';
    if (!ToAnsiExactly(folder.wide, &folder.ansi)) {
        throw HostError(HostFault::SettingsDirNotInCodePage, {{"folder", Utf8(folder.wide)}});
    }
    // Measured on the ANSI form with its separator, so a double-byte character counts as two.
    if (folder.ansi.size() > kMaxSettingsDirLength) {
        throw HostError(HostFault::SettingsDirTooLong, {{"folder", Utf8(folder.wide)}, {"most", kMaxSettingsDirLength}});
    }
    return folder;
}

}  // namespace kzhost
