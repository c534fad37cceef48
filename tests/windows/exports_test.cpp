// The export table, the title and the import table of the built DLL, read
// as a host and the loader see them.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "windows/plugin_module.h"

namespace {


// A module handle is the address at which the image is mapped, so its headers can be read in
// place: the DOS header's e_lfanew leads to the NT headers, whose optional header holds the
// directories. The 64-bit layout is assumed, and entry is not checked against the table's size.
// The reference points into the image and is valid only while the module stays loaded.
const IMAGE_DATA_DIRECTORY& DataDirectory(HMODULE module, int entry) {
    auto* base = reinterpret_cast<const BYTE*>(module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    return nt->OptionalHeader.DataDirectory[entry];
}

// Follows the same path through the headers, under the same conditions on layout and lifetime.
const IMAGE_NT_HEADERS64& NtHeaders(HMODULE module) {
    auto* base = reinterpret_cast<const BYTE*>(module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    return *reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
}

// DLL names compare without regard to case, so "KERNEL32.dll" must match "kernel32.dll". The
// lambda takes unsigned char because std::tolower is undefined for negative values other than EOF.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

TEST(Exports, TitleWritesExactlySevenBytesAndTheTwoIntegers) {
    UniqueModule plugin = LoadPlugin();
    ASSERT_TRUE(plugin);
    auto getTitle = PluginExport<FilterGetTitleFn>(plugin, "FilterGetTitle");
    ASSERT_NE(getTitle, nullptr);
    // The seventh byte is the terminating NUL, and memcmp includes it in the comparison.
    const unsigned char expected[7] = {0x97, 0xD6, 0x8A, 0x73, 0x90, 0xFC, 0x00};
    // A second call must give the same answer, so the first may not use anything up.
    for (int call = 0; call < 2; ++call) {
        char buffer[16];
        // A known filler makes any write past the seventh byte visible.
        std::memset(buffer, 0x5A, sizeof buffer);
        std::int32_t first = -7, second = -7;
        // The first argument is no valid address, so a routine that read through it would fault.
        EXPECT_EQ(getTitle(reinterpret_cast<void*>(0x1234), buffer, &first, &second), 1);
        EXPECT_EQ(std::memcmp(buffer, expected, 7), 0);
        EXPECT_EQ(static_cast<unsigned char>(buffer[7]), 0x5A) << "byte after the NUL";
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 10);
    }
}

TEST(Exports, NamesAndOrdinalsAreExactlyTheFour) {
    UniqueModule plugin = LoadPlugin();
    ASSERT_TRUE(plugin);
    const struct { const char* name; WORD ordinal; } exports[] = {
        {"FilterGetTitle", 1}, {"FilterProc", 2}, {"FilterOption", 3}, {"_DllMainCRTStartup", 10}};
    for (const auto& e : exports) {
        FARPROC byName = GetProcAddress(plugin.get(), e.name);
        // MAKEINTRESOURCEA passes the number in place of a name pointer, which makes
        // GetProcAddress look up by ordinal.
        FARPROC byOrdinal = GetProcAddress(plugin.get(), MAKEINTRESOURCEA(e.ordinal));
        // Needed beside the next check, since two failed lookups would compare equal.
        EXPECT_NE(byName, nullptr) << e.name;
        EXPECT_EQ(byName, byOrdinal) << e.name << " at ordinal " << e.ordinal;
    }
    // The ordinals between 3 and 10 are gaps and must resolve to nothing.
    for (WORD ordinal = 4; ordinal <= 9; ++ordinal) {
        EXPECT_EQ(GetProcAddress(plugin.get(), MAKEINTRESOURCEA(ordinal)), nullptr) << ordinal;
    }

    // The export directory names exactly these four, undecorated.
    auto* base = reinterpret_cast<const BYTE*>(plugin.get());
    const auto& dir = DataDirectory(plugin.get(), IMAGE_DIRECTORY_ENTRY_EXPORT);
    // Addresses in the export directory are relative to the image base, hence the additions here
    // and for each name.
    auto* table = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
    std::vector<std::string> names;
    auto* nameRvas = reinterpret_cast<const DWORD*>(base + table->AddressOfNames);
    for (DWORD i = 0; i < table->NumberOfNames; ++i) names.emplace_back(reinterpret_cast<const char*>(base + nameRvas[i]));
    std::sort(names.begin(), names.end());
    // Comparing the whole list also catches a fifth name or a decorated one, which looking up the
    // four names would miss.
    EXPECT_EQ(names, (std::vector<std::string>{"FilterGetTitle", "FilterOption", "FilterProc", "_DllMainCRTStartup"}));
}

TEST(Exports, OrdinalTenIsTheModuleEntryRoutine) {
    UniqueModule plugin = LoadPlugin();
    ASSERT_TRUE(plugin);
    auto* base = reinterpret_cast<const BYTE*>(plugin.get());
    // The entry point is stored relative to the image base too.
    const BYTE* entry = base + NtHeaders(plugin.get()).OptionalHeader.AddressOfEntryPoint;
    EXPECT_EQ(reinterpret_cast<const BYTE*>(GetProcAddress(plugin.get(), MAKEINTRESOURCEA(10))), entry);
}

TEST(Exports, ImportsOnlySystemDlls) {
    UniqueModule plugin = LoadPlugin();
    ASSERT_TRUE(plugin);
    auto* base = reinterpret_cast<const BYTE*>(plugin.get());
    const auto& dir = DataDirectory(plugin.get(), IMAGE_DIRECTORY_ENTRY_IMPORT);
    // With no import directory the address would be 0, and the loop would read the DOS header as
    // descriptors.
    ASSERT_NE(dir.VirtualAddress, 0u);
    const std::vector<std::string> allowed = {"kernel32.dll", "user32.dll", "msvcrt.dll"};
    int count = 0;
    // The descriptor array carries no count; it ends with a zeroed entry, recognised by its Name.
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name != 0; ++d) {
        const std::string name = Lower(reinterpret_cast<const char*>(base + d->Name));
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), name), allowed.end()) << "imports " << name;
        ++count;
    }
    // Keeps the test from passing on an empty table, where the loop would check nothing.
    EXPECT_GT(count, 0);
    // No delay-loaded DLLs either.
    EXPECT_EQ(DataDirectory(plugin.get(), IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT).VirtualAddress, 0u);
}

TEST(Exports, ThreadAttachAndDetachLeaveTheModuleWorking) {
    UniqueModule plugin = LoadPlugin();
    ASSERT_TRUE(plugin);
    auto getTitle = PluginExport<FilterGetTitleFn>(plugin, "FilterGetTitle");
    ASSERT_NE(getTitle, nullptr);
    // Written by the worker and read only after join, so no lock is needed. It starts at 0, which
    // differs from the expected 1.
    std::int32_t threadResult = 0;
    std::thread worker([&] {
        // Large enough for the seven bytes that the title takes.
        char buffer[8];
        std::int32_t a = 0, b = 0;
        threadResult = getTitle(nullptr, buffer, &a, &b);
    });
    worker.join();
    EXPECT_EQ(threadResult, 1);
    char buffer[8];
    std::int32_t a = 0, b = 0;
    // Calls again from the main thread after the worker has gone, so the module must have come
    // through the detach as well as the attach.
    EXPECT_EQ(getTitle(nullptr, buffer, &a, &b), 1);
    EXPECT_EQ(b, 10);
}
