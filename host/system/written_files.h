#pragma once
// The files that a batch has written, known by the identity the file system
// gives each file rather than by name: a later output that reaches one of
// them under another name (its 8.3 short name, a hard link) is found, so
// that it cannot replace an earlier result.
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "host/system/files.h"

namespace kzhost {

class WrittenFiles {
public:
    // The file now at `path` is a result of this batch.
    void Add(const std::wstring& path);
    // The file of `identity` (PendingOutput::Commit's), written as `path`;
    // nothing for no identity.
    void Add(const std::wstring& path, const std::optional<FileIdentity>& identity);
    // The name under which the file now at `path` was written, if this batch
    // wrote it.
    std::optional<std::wstring> Find(const std::wstring& path) const;
    // The same for the file of `identity` (IdentityOf, asked once by a
    // caller that needs it for more), nothing for no file.
    std::optional<std::wstring> Find(const std::optional<FileIdentity>& identity) const;

private:
    using Key = std::tuple<unsigned long, unsigned long, unsigned long>;
    static Key KeyOf(const FileIdentity& identity) {
        return {identity.volume, identity.indexHigh, identity.indexLow};
    }
    std::map<Key, std::wstring> files_;
};

}  // namespace kzhost
