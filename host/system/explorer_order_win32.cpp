/*
 * Compares names with digit runs taken as numbers: "a2" precedes "a10".
 */
#include <windows.h>
#include <shlwapi.h>

#include "host/system/natural_order.h"

namespace kzhost {

int ExplorerCompare(const std::wstring& a, const std::wstring& b) { return StrCmpLogicalW(a.c_str(), b.c_str()); }

}  // namespace kzhost
