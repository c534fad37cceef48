// The one UTF-16 to UTF-8 converter of the command line and the Win32
// services: characters past the first plane come as surrogate pairs on
// Windows, and a lone surrogate (a name the system allows) must still give
// valid UTF-8.
#include "host/system/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace kzhost {
namespace {

std::wstring Units(std::initializer_list<unsigned> units) {
    std::wstring text;
    for (unsigned u : units) text += static_cast<wchar_t>(u);
    return text;
}

TEST(WideToUtf8, EachLengthOfCharacterAndEachSurrogateCase) {
    struct Case {
        std::wstring text;
        std::string utf8;
    };
    const Case cases[] = {
        {L"", ""},
        {L"a.png", "a.png"},
        {Units({0x7F, 0x80}), "\x7F\xC2\x80"},
        {Units({0xE9, 0x7FF, 0x800}), "\xC3\xA9\xDF\xBF\xE0\xA0\x80"},
        {Units({0x20AC, 0xFFFF}), "\xE2\x82\xAC\xEF\xBF\xBF"},
        // A pair is one character of four bytes: U+1F600, U+10000, U+10FFFF.
        {Units({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},
        {Units({0xD800, 0xDC00, 0xDBFF, 0xDFFF}), "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        // Lone halves: each one U+FFFD, the text around them kept.
        {Units({'a', 0xD83D, 'b'}), "a\xEF\xBF\xBD" "b"},
        {Units({'a', 0xDE00}), "a\xEF\xBF\xBD"},
        {Units({0xD83D}), "\xEF\xBF\xBD"},
        {Units({0xDE00, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD"},
        // A high half before a pair: the pair still whole.
        {Units({0xD83D, 0xD83D, 0xDE00}), "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WideToUtf8(c.text), c.utf8) << "case of " << c.text.size() << " units, expected " << c.utf8;
    }
}

TEST(WideToUtf8, AWideCharacterOfThirtyTwoBitsIsACodePoint) {
    if (sizeof(wchar_t) < 4) GTEST_SKIP() << "wchar_t is a UTF-16 unit here";
    EXPECT_EQ(WideToUtf8(Units({0x1F600, 0x10FFFF})), "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
    EXPECT_EQ(WideToUtf8(Units({0x110000, 'x'})), "\xEF\xBF\xBDx");
}

}  // namespace
}  // namespace kzhost
