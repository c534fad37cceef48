// --lang taken out of the command line wherever it stands, before the
// command's own parsing; a wrong value is a usage fault of its kind.
#include <gtest/gtest.h>

#include "host/names/language_option.h"
#include "host/system/host_error.h"

namespace {

using kzhost::Language;

// Runs TakeLanguageOption on argument lists and checks the language it returns, the list it leaves
// behind and the HostError it throws. The option goes together with its value, whether separate or
// joined with '=', and the other arguments keep their order. Without the option the result is
// empty and the list unchanged.
TEST(LanguageOption, IsTakenAnywhereAndTheLastOneCounts) {
    const struct {
        std::vector<std::wstring> arguments;
        std::optional<Language> language;
        std::vector<std::wstring> rest;
    } cases[] = {
        {{L"run", L"a.dll", L"in.png", L"out.png"}, std::nullopt, {L"run", L"a.dll", L"in.png", L"out.png"}},
        {{L"--lang", L"ja", L"run", L"a.dll"}, Language::Japanese, {L"run", L"a.dll"}},
        {{L"run", L"a.dll", L"--LANG=EN"}, Language::English, {L"run", L"a.dll"}},
        {{L"settings", L"--lang", L"en", L"--grey", L"on", L"--lang=ja"}, Language::Japanese,
         {L"settings", L"--grey", L"on"}},
        {{L"--lang", L"ja"}, Language::Japanese, {}},
    };
    for (const auto& c : cases) {
        // A copy, because the function edits the list it is given and the rows are const.
        std::vector<std::wstring> arguments = c.arguments;
        EXPECT_EQ(kzhost::TakeLanguageOption(arguments), c.language);
        EXPECT_EQ(arguments, c.rest);
    }
}

TEST(LanguageOption, AWrongValueIsAUsageFault) {
    const struct {
        std::vector<std::wstring> arguments;
        // An empty value after '=' counts as a wrong language, while no argument at all after
        // --lang is a missing value.
        kzhost::HostFault kind;
    } cases[] = {
        {{L"run", L"--lang", L"fr"}, kzhost::HostFault::LangUnknown},
        {{L"--lang="}, kzhost::HostFault::LangUnknown},
        {{L"run", L"--lang"}, kzhost::HostFault::OptionNeedsValue},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> arguments = c.arguments;
        try {
            kzhost::TakeLanguageOption(arguments);
            ADD_FAILURE() << "no fault";
        } catch (const kzhost::HostError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.exitCode(), kzhost::kExitUsage);
        }
    }
}

}  // namespace
