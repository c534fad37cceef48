/*
 * Maps between Windows language identifiers and the two message languages. Only the primary
 * language is compared, so a Japanese setting's sublanguage does not matter.
 */
#include "host/system/ui_language.h"

#include <windows.h>

namespace kzhost {

Language UserUiLanguage() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::Japanese : Language::English;
}

unsigned short SystemLanguageId(Language language) {
    return language == Language::Japanese ? MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN)
                                          : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

}  // namespace kzhost
