// The dialog's caption and control texts as a Unicode reader sees them,
// whatever ANSI code page the process runs under. CTest runs this program
// once under a Japanese and once under an English locale and names the code
// page it must get in KZ_EXPECT_ACP, so that a locale which silently failed
// to apply cannot pass for the other.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "windows/dialog/dialog_driver.h"
#include "windows/plugin_module.h"

namespace {

std::wstring TextOf(HWND window) {
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
}

std::string Hex(const std::wstring& text) {
    std::string out;
    char unit[8];
    for (wchar_t c : text) {
        std::snprintf(unit, sizeof unit, "%04X ", static_cast<unsigned>(c));
        out += unit;
    }
    return out;
}

}  // namespace

TEST(DialogTexts, TheProcessRunsUnderTheCodePageItWasStartedFor) {
    const char* expected = std::getenv("KZ_EXPECT_ACP");
    if (expected == nullptr) GTEST_SKIP() << "KZ_EXPECT_ACP not set";
    EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
}

TEST(DialogTexts, CaptionAndEveryControlReadBackInJapanese) {
    UniqueModule plugin = LoadPlugin();
    ASSERT_TRUE(plugin);
    auto filterOption = PluginExport<FilterOptionFn>(plugin, "FilterOption");
    ASSERT_NE(filterOption, nullptr);
    TempSettingsFolder folder;
    DialogSession session(filterOption, folder.Path());
    HWND dialog = session.WaitForDialog();
    ASSERT_NE(dialog, nullptr);

    EXPECT_EQ(TextOf(dialog), L"輪郭線") << Hex(TextOf(dialog));
    // The controls in template order, which is also their order as children.
    const struct { WORD id; const wchar_t* text; } controls[] = {
        {0xFFFF, L"向き"},
        {110, L"左上→右下(&U)"},
        {111, L"右下→左上(&D)"},
        {100, L"無彩色にする(&S)"},
        {1, L"OK"},
        {2, L"ｷｬﾝｾﾙ"},
    };
    HWND child = GetWindow(dialog, GW_CHILD);
    for (const auto& control : controls) {
        ASSERT_NE(child, nullptr) << "fewer than six controls";
        EXPECT_EQ(LOWORD(GetDlgCtrlID(child)), control.id);
        EXPECT_EQ(TextOf(child), control.text) << "control " << control.id << ": " << Hex(TextOf(child));
        child = GetWindow(child, GW_HWNDNEXT);
    }
    EXPECT_EQ(child, nullptr) << "more than six controls";

    ASSERT_TRUE(session.Click(2));
    ASSERT_TRUE(session.WaitForEnd());
}
