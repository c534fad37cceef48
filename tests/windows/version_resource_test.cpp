// The version resource of KZ_EDGE.dll and kzhost.exe beside this program,
// read from the files through the version API, as Explorer's Details tab
// reads it: the fixed part, the one translation and its strings.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "kz_version.h"

namespace {

// MAKELANGID puts the sublanguage above the low ten bits: (1 << 10) | 0x11 is 0x0411, which is
// 1041. The same four hex digits open the name of the string table.
constexpr WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN);  // 1041
constexpr WORD kEnglishUS = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);    // 1033
constexpr WORD kUtf16 = 1200;

// Each file's texts, and the language they are in: the resource's tag, the
// translation and the string table's name all say it.
struct VersionedFile {
    // Used twice: to find the file beside the test program, and as the expected OriginalFilename
    // string.
    const wchar_t* name;
    DWORD fileType;
    const wchar_t* description;
    const wchar_t* internalName;
    WORD language;
    // Language and code page as four hex digits each: 0411 is 1041 and 04B0 is 1200. It is written
    // by hand, so it must change together with `language`.
    const wchar_t* block;
};

// Every test walks this table. A listed file must exist, since one that cannot be read fails the
// test, so kzhost.exe is listed only when KZ_EXPECT_KZHOST is defined.
const VersionedFile kFiles[] = {
    {L"KZ_EDGE.dll", VFT_DLL, L"\u8F2A\u90ED\u7DDA", L"KZ_EDGE", kJapanese, L"041104B0"},  // 輪郭線
#ifdef KZ_EXPECT_KZHOST
    {L"kzhost.exe", VFT_APP, L"KZ_EDGE reference host", L"kzhost", kEnglishUS, L"040904B0"},
#endif
};

std::wstring BesideProgram(const wchar_t* name) {
    wchar_t path[MAX_PATH] = {};
    // A null module means the running program, so the result does not depend on the current
    // directory.
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // The + 1 keeps the separator. With no separator, npos + 1 wraps to 0, the folder is empty and
    // the bare name is returned.
    return folder.substr(0, folder.find_last_of(L"\\/") + 1) + name;
}

// Returns an empty vector when the size query or the read fails. Callers assert that it is not
// empty before querying it.
std::vector<BYTE> VersionInfo(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<BYTE> data(size);
    if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return {};
    return data;
}

// The value under `key` as a string, or "<missing>".
std::wstring StringValue(std::vector<BYTE>& info, const std::wstring& key) {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || value == nullptr) return L"<missing>";
    // `value` points into `info`; the returned string is a copy and does not depend on that
    // buffer.
    return static_cast<const wchar_t*>(value);
}

// `out` must be the address of a vector of std::wstring. A numbered resource passes its number in
// place of a pointer, so it must not be read as text: number 1 becomes "#1".
BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR out) {
    auto* names = reinterpret_cast<std::vector<std::wstring>*>(out);
    names->push_back(IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name))
                                          : std::wstring(name));
    // TRUE continues the enumeration, so an unexpected second resource is collected too and fails
    // the comparison.
    return TRUE;
}

// `out` must be the address of a vector of WORD, as the cast cannot check it.
BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR out) {
    reinterpret_cast<std::vector<WORD>*>(out)->push_back(language);
    return TRUE;
}

}  // namespace

TEST(VersionResource, FixedPartCarriesTheProjectVersion) {
    // Major goes in the high word and minor in the low one: version 1.2.3 gives 0x00010002 here
    // and 0x00030000 below, with the fourth part expected to be 0.
    const DWORD expectedMs = (KZ_VERSION_MAJOR << 16) | KZ_VERSION_MINOR;
    const DWORD expectedLs = static_cast<DWORD>(KZ_VERSION_PATCH) << 16;
    for (const VersionedFile& file : kFiles) {
        SCOPED_TRACE(testing::Message() << file.name);
        std::vector<BYTE> info = VersionInfo(BesideProgram(file.name));
        ASSERT_FALSE(info.empty()) << "no version resource";
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        // `fixed` will point into `info`, so `info` must stay alive and unchanged while the fields
        // are read.
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(fixed->dwFileVersionMS, expectedMs);
        EXPECT_EQ(fixed->dwFileVersionLS, expectedLs);
        EXPECT_EQ(fixed->dwProductVersionMS, expectedMs);
        EXPECT_EQ(fixed->dwProductVersionLS, expectedLs);
        // A flag bit counts only where the mask marks it as valid, hence the AND.
        EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "no debug, pre-release or patched flag";
        EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
        EXPECT_EQ(fixed->dwFileType, file.fileType);
    }
}

TEST(VersionResource, StringsStandInTheOneTranslationListed) {
    // The empty wide literal joins the narrow version literal and makes the whole literal wide.
    const std::wstring version = L"" KZ_VERSION_STRING;
    for (const VersionedFile& file : kFiles) {
        SCOPED_TRACE(testing::Message() << file.name);
        std::vector<BYTE> info = VersionInfo(BesideProgram(file.name));
        ASSERT_FALSE(info.empty()) << "no version resource";

        // Explorer looks the strings up under the language and code page
        // that the translation names.
        const WORD* translation = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                                   reinterpret_cast<void**>(const_cast<WORD**>(&translation)), &length));
        // The length is in bytes: one pair is two WORDs, and a second translation would make it 8.
        // Asserting it first also guards the two reads below.
        ASSERT_EQ(length, 4u) << "exactly one language and code page pair";
        EXPECT_EQ(translation[0], file.language);
        EXPECT_EQ(translation[1], kUtf16);

        const struct { const wchar_t* key; std::wstring value; } strings[] = {
            {L"FileDescription", file.description},
            {L"FileVersion", version},
            {L"ProductVersion", version},
            {L"ProductName", L"KZ_EDGE"},
            {L"InternalName", file.internalName},
            {L"OriginalFilename", file.name},
            {L"LegalCopyright", L"Copyright (c) 2026 the KZ_EDGE authors"},
            {L"CompanyName", L"the KZ_EDGE authors"},
        };
        for (const auto& s : strings) {
            // For the DLL's first string this gives \StringFileInfo\041104B0\FileDescription. A
            // table under another language or code page yields "<missing>".
            const std::wstring key = std::wstring(L"\\StringFileInfo\\") + file.block + L"\\" + s.key;
            EXPECT_EQ(StringValue(info, key), s.value) << s.key;
        }
    }
}

TEST(VersionResource, OneResourceNumberedOneTaggedWithItsTextsLanguage) {
    for (const VersionedFile& file : kFiles) {
        SCOPED_TRACE(testing::Message() << file.name);
        // Mapped as data, the file runs no code and its imports are not resolved, so the DLL and
        // the executable can be examined alike.
        HMODULE module = LoadLibraryExW(BesideProgram(file.name).c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr);
        std::vector<std::wstring> names;
        // The return value is not needed: if nothing is enumerated, `names` stays empty and the
        // comparison fails.
        EnumResourceNamesW(module, MAKEINTRESOURCEW(16), CollectName, reinterpret_cast<LONG_PTR>(&names));
        EXPECT_EQ(names, std::vector<std::wstring>{L"#1"});
        std::vector<WORD> languages;
        // Asks for the languages of resource number 1 only; the check on `names` above shows that
        // there is no other.
        EnumResourceLanguagesW(module, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1), CollectLanguage,
                               reinterpret_cast<LONG_PTR>(&languages));
        EXPECT_EQ(languages, std::vector<WORD>{file.language});
        // The checks since the load are EXPECTs, which do not leave the test, so a mismatch still
        // reaches this release.
        FreeLibrary(module);
    }
}
