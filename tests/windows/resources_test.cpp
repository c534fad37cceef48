// The DLL's own resources, read back as the system reads them: the classic
// dialog template RELIEFDLG and the one-entry string table, both 1033.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "windows/plugin_module.h"

namespace {

constexpr WORD kLanguage = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);  // 1033

// Sequential reader over a resource's words.
class WordReader {
public:
    // start_ keeps the first word's position, because alignToDword measures padding from the start
    // of the data. The reader holds no end, so callers must stop where the format says the data
    // stops.
    explicit WordReader(const void* data) : at_(static_cast<const WORD*>(data)), start_(at_) {}
    WORD word() { return *at_++; }
    // Two separate statements fix the order of the reads, low word first: 0x00C0 then 0x90C8 gives
    // 0x90C800C0.
    DWORD dword() { DWORD low = word(); DWORD high = word(); return low | (high << 16); }
    short shortValue() { return static_cast<short>(word()); }
    std::wstring string() {
        std::wstring text;
        while (*at_ != 0) text.push_back(static_cast<wchar_t>(*at_++));
        // Steps over the terminating zero so that the next read starts at the following field; an
        // empty string still takes up one word.
        ++at_;
        return text;
    }
    // A name-or-ordinal field: 0xFFFF then an ordinal, or a string.
    std::wstring nameOrOrdinal(WORD* ordinal) {
        *ordinal = 0;
        // An ordinal comes back with empty text, and an absent field (a single zero word) with
        // empty text and ordinal 0, so a caller has to check both to tell them apart.
        if (*at_ == 0xFFFF) { ++at_; *ordinal = word(); return {}; }
        return string();
    }
    // Counts words from the start of the template: after an odd number, say 13, one padding word
    // is skipped; after an even number nothing moves.
    void alignToDword() {
        if (((at_ - start_) & 1) != 0) ++at_;
    }

private:
    const WORD* at_;
    const WORD* start_;
};

struct ExpectedControl {
    WORD id;
    DWORD style;
    const wchar_t* text;
    short x, y, cx, cy;
};

// Returns a copy, so the bytes do not depend on the module staying loaded. A resource that is not
// found gives an empty vector, which the tests assert against before reading. FindResourceExW
// takes the type before the name, unlike FindResourceW.
std::vector<BYTE> ResourceBytes(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
    HRSRC found = FindResourceExW(module, type, name, language);
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module, found);
    auto* data = static_cast<const BYTE*>(LockResource(loaded));
    return {data, data + SizeofResource(module, found)};
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR out) {
    reinterpret_cast<std::vector<WORD>*>(out)->push_back(language);
    return TRUE;
}

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR out) {
    auto* names = reinterpret_cast<std::vector<std::wstring>*>(out);
    // An integer name arrives as a small number in the pointer itself and must not be
    // dereferenced; 7 becomes "#7".
    names->push_back(IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name))
                                          : std::wstring(name));
    return TRUE;
}

}  // namespace

TEST(Resources, DialogTemplateIsExactlyTheClassicReliefDialog) {
    UniqueModule plugin = LoadPlugin();
    ASSERT_TRUE(plugin);
    // Names are matched without regard to case, as the code asks for "reliefdlg".
    EXPECT_NE(FindResourceExW(plugin.get(), MAKEINTRESOURCEW(5), L"reliefdlg", kLanguage), nullptr);
    const std::vector<BYTE> bytes = ResourceBytes(plugin.get(), MAKEINTRESOURCEW(5), L"RELIEFDLG", kLanguage);
    ASSERT_FALSE(bytes.empty());

    WordReader in(bytes.data());
    // An extended template has 0xFFFF as its second word; here that word is the high half of the
    // style, 0x90C8. This is an assertion because the fields below would lie elsewhere in the
    // other layout.
    ASSERT_NE(*reinterpret_cast<const WORD*>(bytes.data() + 2), 0xFFFF) << "not an extended template";
    EXPECT_EQ(in.dword(), 0x90C800C0u) << "style";
    EXPECT_EQ(in.dword(), 0u) << "extended style";
    const WORD count = in.word();
    // Stops the test on a mismatch, since the loop below reads exactly six items from the stream.
    ASSERT_EQ(count, 6);
    EXPECT_EQ(in.shortValue(), 84);
    EXPECT_EQ(in.shortValue(), 36);
    EXPECT_EQ(in.shortValue(), 160);
    EXPECT_EQ(in.shortValue(), 100);
    WORD ordinal = 0;
    EXPECT_EQ(in.nameOrOrdinal(&ordinal), L"") << "no menu";
    EXPECT_EQ(ordinal, 0);
    EXPECT_EQ(in.nameOrOrdinal(&ordinal), L"") << "standard dialog class";
    EXPECT_EQ(ordinal, 0);
    EXPECT_EQ(in.string(), L"\u8F2A\u90ED\u7DDA") << "caption";
    // The point size and face name are present only because the style includes DS_SETFONT (0x40,
    // part of the low word 0x00C0).
    EXPECT_EQ(in.word(), 12) << "point size";
    EXPECT_EQ(in.string(), L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF") << "font face";

    // Listed in the template's own order, which is also the order in which the dialog manager
    // creates the controls and tabs through them.
    const ExpectedControl controls[6] = {
        {0xFFFF, 0x50000007, L"\u5411\u304D", 2, 2, 154, 28},
        {110, 0x50000009, L"\u5DE6\u4E0A\u2192\u53F3\u4E0B(&U)", 10, 14, 59, 10},
        {111, 0x50000009, L"\u53F3\u4E0B\u2192\u5DE6\u4E0A(&D)", 90, 14, 59, 10},
        {100, 0x50010003, L"\u7121\u5F69\u8272\u306B\u3059\u308B(&S)", 8, 36, 75, 10},
        {1, 0x50010001, L"OK", 70, 84, 40, 12},
        {2, 0x50010000, L"\uFF77\uFF6C\uFF9D\uFF7E\uFF99", 113, 84, 40, 12},
    };
    for (const ExpectedControl& c : controls) {
        SCOPED_TRACE(c.id);
        // Each item starts on a DWORD boundary, so padding may follow the font face or the
        // previous item's last word.
        in.alignToDword();
        EXPECT_EQ(in.dword(), c.style);
        EXPECT_EQ(in.dword(), 0u);
        EXPECT_EQ(in.shortValue(), c.x);
        EXPECT_EQ(in.shortValue(), c.y);
        EXPECT_EQ(in.shortValue(), c.cx);
        EXPECT_EQ(in.shortValue(), c.cy);
        EXPECT_EQ(in.word(), c.id);
        EXPECT_EQ(in.nameOrOrdinal(&ordinal), L"");
        EXPECT_EQ(ordinal, 0x0080) << "button class atom";
        EXPECT_EQ(in.nameOrOrdinal(&ordinal), c.text);
        // A nonzero count would put extra bytes before the next item, and this loop does not skip
        // any.
        EXPECT_EQ(in.word(), 0) << "no creation data";
    }
}

TEST(Resources, StringTableHoldsOnlyTheTitleAt100) {
    UniqueModule plugin = LoadPlugin();
    ASSERT_TRUE(plugin);
    std::vector<std::wstring> blocks;
    EnumResourceNamesW(plugin.get(), MAKEINTRESOURCEW(6), CollectName, reinterpret_cast<LONG_PTR>(&blocks));
    ASSERT_EQ(blocks, std::vector<std::wstring>{L"#7"}) << "entries 96..111 form block 7";

    const std::vector<BYTE> bytes = ResourceBytes(plugin.get(), MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(7), kLanguage);
    ASSERT_FALSE(bytes.empty());
    WordReader in(bytes.data());
    // A block holds 16 strings, each a length word and then that many characters with no
    // terminator, so WordReader::string() cannot read them. An unused entry is a lone zero length.
    // ID 100 is in block 100 / 16 + 1 = 7 at index 100 % 16 = 4, and 96 + 4 = 100.
    for (int index = 0; index < 16; ++index) {
        const WORD length = in.word();
        std::wstring text;
        for (WORD k = 0; k < length; ++k) text.push_back(static_cast<wchar_t>(in.word()));
        EXPECT_EQ(text, index == 100 % 16 ? L"\u8F2A\u90ED\u7DDA" : L"") << "entry " << 96 + index;
    }

    wchar_t loaded[16] = {};
    // The same string through the system's own lookup; the returned 3 counts characters without
    // the terminator.
    EXPECT_EQ(LoadStringW(plugin.get(), 100, loaded, 16), 3);
    EXPECT_EQ(std::wstring(loaded), L"\u8F2A\u90ED\u7DDA");
}

TEST(Resources, EveryResourceIsTaggedEnglishUS) {
    UniqueModule plugin = LoadPlugin();
    ASSERT_TRUE(plugin);
    const struct { LPCWSTR type; LPCWSTR name; } resources[] = {
        {MAKEINTRESOURCEW(5), L"RELIEFDLG"}, {MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(7)}};
    for (const auto& r : resources) {
        std::vector<WORD> languages;
        EnumResourceLanguagesW(plugin.get(), r.type, r.name, CollectLanguage, reinterpret_cast<LONG_PTR>(&languages));
        // Comparing the whole list also catches a second copy of the resource in another language.
        EXPECT_EQ(languages, std::vector<WORD>{kLanguage});
    }
    std::vector<std::wstring> dialogs;
    EnumResourceNamesW(plugin.get(), MAKEINTRESOURCEW(5), CollectName, reinterpret_cast<LONG_PTR>(&dialogs));
    // Unlike the lookup by name, this comparison is case-sensitive: it checks the name as stored.
    EXPECT_EQ(dialogs, std::vector<std::wstring>{L"RELIEFDLG"});
}
