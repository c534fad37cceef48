// The plug-in as built (AVX2 where the processor has it) and its build with
// the SSE2 path forced give the same bytes on the same random pictures, and
// both equal the contour formula over the whole picture.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "contour_reference.h"
#include "interface/host_contract.h"
#include "windows/plugin_module.h"

namespace {

using contour_reference::Picture;

// The pictures the callbacks serve and fill during one run.
const Picture* sp_source = nullptr;
Picture* sp_result = nullptr;

// Serves whole rows and ignores the column range, so `pixels` must have room for 3 * width bytes.
// The row is not checked and must lie in 0..height-1; at width 33, row 2 starts at byte 198.
std::int32_t sp_read(std::int32_t row, std::int32_t, std::int32_t, void* pixels, std::int32_t) {
    const std::size_t bytes = 3 * static_cast<std::size_t>(sp_source->width);
    std::memcpy(pixels, sp_source->bytes.data() + bytes * row, bytes);
    return 1;
}

std::int32_t sp_write(std::int32_t row, std::int32_t, std::int32_t, void* pixels, std::int32_t) {
    const std::size_t bytes = 3 * static_cast<std::size_t>(sp_result->width);
    std::memcpy(sp_result->bytes.data() + bytes * row, pixels, bytes);
    return 1;
}

// A folder under the temp path holding a settings file that selects
// `direction` and `achromatic`; removed at the end of the scope.
class SettingsFolder {
public:
    // The record is 16 32-bit values, 64 bytes: direction at bytes 56..59, the grey flag at
    // 60..63, the rest zero. The process id keeps test processes running side by side apart, but
    // two instances within one process would share the same folder, so only one may exist at a
    // time.
    SettingsFolder(std::int32_t direction, std::int32_t achromatic) {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        dir_ = std::string(temp) + "kz_simd_paths_" + std::to_string(GetCurrentProcessId()) + "\\";
        // The result is not needed here: a folder that already exists will do, and if none could
        // be made, opening the file fails and ok() reports it.
        CreateDirectoryA(dir_.c_str(), nullptr);
        std::int32_t record[16] = {};
        record[14] = direction;
        record[15] = achromatic;
        const HANDLE file = CreateFileA(file_().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        if (file != INVALID_HANDLE_VALUE) {
            WriteFile(file, record, sizeof record, &written, nullptr);
            // The file was opened without sharing, so it has to be closed before the plug-in can
            // open it.
            CloseHandle(file);
        }
        // `written` stays 0 when the file could not be opened, so this one comparison covers a
        // failed open and a short write.
        ok_ = written == sizeof record;
    }
    ~SettingsFolder() {
        // The file goes first, as RemoveDirectoryA removes only empty folders.
        DeleteFileA(file_().c_str());
        RemoveDirectoryA(dir_.c_str());
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;
    bool ok() const { return ok_; }
    const char* dir() const { return dir_.c_str(); }

private:
    std::string file_() const { return dir_ + "kz_edge.dat"; }
    std::string dir_;
    bool ok_ = false;
};

// About one byte in six is forced to 0 and one in six to 255, so that the extremes, where results
// are clamped, come up often. The generator is passed by reference and moves on, so each call
// gives a new picture.
Picture RandomPicture(int width, int height, std::mt19937& rng) {
    Picture picture{width, height, std::vector<std::uint8_t>(3 * static_cast<std::size_t>(width) * height)};
    std::uniform_int_distribution<int> pick(0, 5), value(0, 255);
    for (auto& b : picture.bytes) {
        const int p = pick(rng);
        b = static_cast<std::uint8_t>(p == 0 ? 0 : p == 1 ? 255 : value(rng));
    }
    return picture;
}

Picture RunPlugin(FilterProcFn filterProc, const Picture& source, const char* settingsDir) {
    // Filled with 0x77 so that a row the plug-in never writes keeps that value and shows up when
    // compared with the formula's bytes.
    Picture result{source.width, source.height, std::vector<std::uint8_t>(source.bytes.size(), 0x77)};
    sp_source = &source;
    sp_result = &result;
    FilterImage image{source.width, source.height};
    // The plug-in receives the addresses of these two variables, not the functions themselves, so
    // they must live until the call returns. The write cell is passed before the read cell.
    RowProc readCell = &sp_read;
    RowProc writeCell = &sp_write;
    // EXPECT rather than ASSERT: the function returns a value, and the shared pointers below are
    // still cleared after a failure.
    EXPECT_EQ(filterProc(nullptr, &image, &writeCell, &readCell, settingsDir), 1);
    sp_source = nullptr;
    sp_result = nullptr;
    return result;
}

TEST(SimdPaths, BuiltAndForcedSse2PluginsGiveTheFormulasBytes) {
    // Both modules stay loaded to the end of the test, as the function pointers taken from them
    // are valid only that long.
    UniqueModule dispatching = LoadPlugin("KZ_EDGE.dll");
    UniqueModule baseline = LoadPlugin("KZ_EDGE_SSE2.dll");
    ASSERT_TRUE(dispatching);
    ASSERT_TRUE(baseline);
    auto dispatchingProc = PluginExport<FilterProcFn>(dispatching, "FilterProc");
    auto baselineProc = PluginExport<FilterProcFn>(baseline, "FilterProc");
    ASSERT_NE(dispatchingProc, nullptr);
    ASSERT_NE(baselineProc, nullptr);

    // Widths on both sides of the vector sizes, a width of one, a single row.
    const struct { int width, height; } sizes[] = {{1, 4}, {2, 3}, {11, 1}, {33, 5}, {97, 7}, {517, 9}};
    // The fixed seed makes a failure repeatable with the same pictures.
    std::mt19937 rng(31337);
    for (const auto size : sizes) {
        const Picture source = RandomPicture(size.width, size.height, rng);
        for (const std::int32_t direction : {0, 1}) {
            for (const std::int32_t achromatic : {0, 1}) {
                // Lives for one pass only: both builds read the same file, and it is removed
                // before the next pass creates its own under the same path.
                const SettingsFolder settings(direction, achromatic);
                ASSERT_TRUE(settings.ok());
                const Picture fromDispatching = RunPlugin(dispatchingProc, source, settings.dir());
                const Picture fromBaseline = RunPlugin(baselineProc, source, settings.dir());
                const Picture expected = contour_reference::Contour(source, direction, achromatic != 0);
                const std::string what = std::to_string(size.width) + "x" + std::to_string(size.height) +
                                         ", direction " + std::to_string(direction) + ", grey " +
                                         std::to_string(achromatic);
                // The first check shows whether the builds disagree, the other two which one
                // departs from the formula. An error common to both passes the first and fails the
                // others.
                EXPECT_EQ(fromDispatching.bytes, fromBaseline.bytes) << what;
                EXPECT_EQ(fromDispatching.bytes, expected.bytes) << what << ": KZ_EDGE.dll";
                EXPECT_EQ(fromBaseline.bytes, expected.bytes) << what << ": KZ_EDGE_SSE2.dll";
            }
        }
    }
}

}  // namespace
