/*
 * Picks the settings directory, ends it with a separator and checks its length.
 */
#include "host/settings_dir.h"

#include "host/host_error.h"

namespace kzhost {

std::string SettingsDirArgument(const std::optional<std::string>& given, const std::string& pluginFolder) {
    std::string directory = given ? *given : pluginFolder;
    if (!directory.empty() && directory.back() != '\\' && directory.back() != '/') directory += '\\';
    // The added separator counts: 243 bytes without one become 244 and pass, 244 become 245 and
    // throw.
    if (directory.size() > kMaxSettingsDirBytes) {
        throw HostError("the settings directory " + directory + " is longer than " +
                        std::to_string(kMaxSettingsDirBytes) + " bytes, which the plug-in cannot use");
    }
    return directory;
}

}  // namespace kzhost
