#pragma once
// KZ_EDGE's settings file on disk: read as the plug-in opens it, written
// as the dialog's OK writes it. Shared by settings (which stores) and run
// (which gives one run settings of its own).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/settings_record.h"

namespace kzhost {

// The file's bytes as the plug-in reads them: shared reading that denies
// writers, at most one record. Nothing when it cannot be opened, as the
// plug-in then takes its defaults.
std::optional<std::vector<std::uint8_t>> ReadLikeThePlugin(const std::wstring& path);

// When the file was last written, in the system's 100 ns steps; nothing
// when it does not exist. The plug-in's dialog writes the file on OK and
// only then, and tells the host nothing: this tells the two apart.
std::optional<std::uint64_t> LastWritten(const std::wstring& path);

// The record with --direction and --grey applied where given.
FilterParams WithChanges(FilterParams record, const std::optional<std::int32_t>& direction,
                         const std::optional<bool>& achromatic);

// The record's file image written beside `path` first and then over it: a
// folder that takes no file leaves the old one as it was.
void StoreRecord(const std::wstring& path, const FilterParams& record);

}  // namespace kzhost
