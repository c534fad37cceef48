// kzhost's input file as the Win32 layer opens it: shared for reading only,
// and a change that the sharing lets through all the same (its times set)
// told after the read.
#include <windows.h>

#include <gtest/gtest.h>

#include "host/system/files.h"
#include "host/system/host_error.h"
#include "windows/host/test_files.h"

namespace {

// The last write time of `path` moved on by a second, through a handle that
// asks only to set attributes, which sharing lets through.
void TouchLastWrite(const std::string& path) {
    HANDLE file = CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    FILETIME written = {};
    ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &written));
    ULARGE_INTEGER ticks;
    ticks.LowPart = written.dwLowDateTime;
    ticks.HighPart = written.dwHighDateTime;
    ticks.QuadPart += 10'000'000;
    written.dwLowDateTime = ticks.LowPart;
    written.dwHighDateTime = ticks.HighPart;
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
}

TEST(InputFile, AChangeWhileItIsReadIsTold) {
    ScratchFolder folder;
    WriteBytes(folder / "in", std::string("some bytes of a picture"));
    {
        kzhost::InputFile file(Wide(folder / "in"));
        std::uint8_t bytes[4];
        file.Read(0, bytes, 4);
        EXPECT_TRUE(file.Unchanged());
    }
    kzhost::InputFile file(Wide(folder / "in"));
    TouchLastWrite(folder / "in");
    EXPECT_FALSE(file.Unchanged());
}

TEST(InputFile, NoOneWritesItWhileItIsRead) {
    ScratchFolder folder;
    WriteBytes(folder / "in", std::string("some bytes of a picture"));
    const kzhost::InputFile file(Wide(folder / "in"));
    HANDLE writer = CreateFileW(Wide(folder / "in").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    EXPECT_TRUE(file.Unchanged());
}

}  // namespace
