#pragma once
// --lang ja|en, a global option taken anywhere on the command line, before
// the command's own parsing: it chooses the language of every message,
// the parser's own faults among them. Plain C++.
#include <optional>
#include <string>
#include <vector>

#include "host/pictures/message_language.h"

namespace kzhost {

// Takes every --lang VALUE and --lang=VALUE out of `arguments` (any case)
// and returns the last one's language; none when none is given. Throws a
// usage HostError for a value other than ja or en, or a --lang at the end.
std::optional<Language> TakeLanguageOption(std::vector<std::wstring>& arguments);

}  // namespace kzhost
