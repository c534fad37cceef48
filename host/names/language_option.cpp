/*
 * Takes the language option out of the argument list. The other arguments keep their order and
 * spelling, since only a lowered copy is compared.
 */
#include "host/names/language_option.h"

#include "host/system/host_error.h"
#include "host/system/utf8.h"

namespace kzhost {
namespace {

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return text;
}

Language LanguageNamed(const std::wstring& value) {
    const std::wstring lower = Lower(value);
    if (lower == L"ja") return Language::Japanese;
    if (lower == L"en") return Language::English;
    throw UsageFault(HostFault::LangUnknown, {{"value", WideToUtf8(value)}});
}

}  // namespace

std::optional<Language> TakeLanguageOption(std::vector<std::wstring>& arguments) {
    std::optional<Language> language;
    std::vector<std::wstring> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring lower = Lower(arguments[i]);
        if (lower == L"--lang") {
            if (i + 1 == arguments.size()) throw UsageFault(HostFault::OptionNeedsValue, {{"option", "--lang"}});
            // The next argument is consumed whatever it looks like: "--lang --quiet" fails with
            // "--quiet" as the unknown value.
            language = LanguageNamed(arguments[++i]);
        } else if (lower.rfind(L"--lang=", 0) == 0) {
            // 7 is the length of "--lang="; with nothing after it, LanguageNamed refuses the empty
            // value.
            language = LanguageNamed(arguments[i].substr(7));
        } else {
            rest.push_back(arguments[i]);
        }
    }
    // A refused value throws before this, leaving the caller's arguments unchanged.
    arguments = std::move(rest);
    return language;
}

}  // namespace kzhost
