#include "host/system/written_files.h"

namespace kzhost {

void WrittenFiles::Add(const std::wstring& path) { Add(path, IdentityOf(path)); }

void WrittenFiles::Add(const std::wstring& path, const std::optional<FileIdentity>& identity) {
    if (identity) files_.emplace(KeyOf(*identity), path);
}

std::optional<std::wstring> WrittenFiles::Find(const std::wstring& path) const { return Find(IdentityOf(path)); }

std::optional<std::wstring> WrittenFiles::Find(const std::optional<FileIdentity>& identity) const {
    if (!identity) return std::nullopt;
    const auto found = files_.find(KeyOf(*identity));
    if (found == files_.end()) return std::nullopt;
    return found->second;
}

}  // namespace kzhost
