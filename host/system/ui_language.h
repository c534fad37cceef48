#pragma once
// The language the user reads Windows in, as kzhost's messages take it,
// and the language the system's own error texts are asked for in.
#include "host/pictures/message_language.h"

namespace kzhost {

// Japanese when the user's UI language is Japanese, English otherwise.
Language UserUiLanguage();
// The LANGID to ask FormatMessage for `language` with.
unsigned short SystemLanguageId(Language language);

}  // namespace kzhost
