#pragma once
// The folder kzhost.exe itself is in, where the package puts KZ_EDGE.dll.
#include <string>

namespace kzhost {

// With its trailing separator.
std::wstring ProgramFolder();

}  // namespace kzhost
