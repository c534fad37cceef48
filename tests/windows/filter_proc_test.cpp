// FilterProc through the built DLL, as a host drives it: row callbacks
// called through their cells, progress delivered by real SendMessageA to a
// window of the test's own, settings read from a folder under the temp path.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contour_reference.h"
#include "native/recording_host.h"
#include "windows/plugin_module.h"
#include "windows/progress_window.h"
#include "windows/settings_writer.h"

namespace {

using contour_reference::Picture;

// A fresh folder under the temp path, with its trailing backslash, removed
// with its settings file at the end.
class TempFolder {
public:
    TempFolder() {
        static int serial = 0;
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        path_ = std::string(temp) + "kz_edge_proc_" + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(++serial) + "\\";
        created_ = CreateDirectoryA(path_.c_str(), nullptr) != 0;
    }
    ~TempFolder() {
        DeleteFileA(SettingsFile().c_str());
        if (created_) RemoveDirectoryA(path_.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool created() const { return created_; }
    const std::string& path() const { return path_; }
    std::string SettingsFile() const { return path_ + "kz_edge.dat"; }

    bool WriteSettings(std::int32_t direction, std::int32_t achromatic) const {
        return WriteSettingsFile(path_, direction, achromatic);
    }

private:
    std::string path_;
    bool created_ = false;
};

// Bytes that differ from pixel to pixel, row to row and byte to byte, in a
// range where many results stay inside 0..255.
Picture AsymmetricPicture(int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                picture.bytes.push_back(static_cast<std::uint8_t>(90 + (x * 37 + y * 71 + c * 13) % 80));
            }
        }
    }
    return picture;
}

class FilterProcTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plugin_);
        filterProc_ = PluginExport<FilterProcFn>(plugin_, "FilterProc");
        ASSERT_NE(filterProc_, nullptr);
        ASSERT_NE(window_.get(), nullptr);
        ASSERT_TRUE(folder_.created()) << folder_.path();
    }

    std::int32_t Run(RecordingHost& host) {
        return filterProc_(window_.get(), &host.image, &host.writeCell, &host.readCell,
                           folder_.path().c_str());
    }

    // A run over `picture` that must keep the contract; its result.
    std::vector<std::uint8_t> RunKept(const Picture& picture, bool inPlace = false) {
        RecordingHost host(picture, inPlace);
        EXPECT_EQ(Run(host), 1);
        EXPECT_TRUE(host.faults.empty()) << "first fault: " << host.faults.front();
        EXPECT_EQ(host.Values(HostEvent::Kind::kRead).size(), 1u + 2u * picture.height);
        EXPECT_EQ(host.Values(HostEvent::Kind::kWrite).size(), static_cast<unsigned>(picture.height));
        EXPECT_EQ(host.Values(HostEvent::Kind::kEnd).size(), 1u);
        EXPECT_EQ(host.source.bytes, picture.bytes) << "the host's picture must be left to the writer";
        return host.Result().bytes;
    }

    UniqueModule plugin_ = LoadPlugin();
    FilterProcFn filterProc_ = nullptr;
    ProgressWindow window_;
    TempFolder folder_;
};

TEST_F(FilterProcTest, HeightThreeCallAndMessageOrder) {
    ASSERT_TRUE(folder_.WriteSettings(0, 0));
    RecordingHost host(AsymmetricPicture(4, 3));
    EXPECT_EQ(Run(host), 1);
    EXPECT_EQ(host.Trace(), (std::vector<std::string>{"read 0", "progress 0", "read 0", "read 1",
                                                      "write 0", "read 1", "read 2", "write 1",
                                                      "read 2", "read 2", "write 2", "end"}));
    EXPECT_TRUE(host.faults.empty()) << "first fault: " << host.faults.front();
}

TEST_F(FilterProcTest, HeightTenSendsZeroAndFiftyPerCentThenTheEnd) {
    ASSERT_TRUE(folder_.WriteSettings(1, 1));
    RecordingHost host(AsymmetricPicture(3, 10));
    EXPECT_EQ(Run(host), 1);
    EXPECT_EQ(host.Values(HostEvent::Kind::kProgress), (std::vector<std::int32_t>{0, 50}));
    ASSERT_FALSE(host.events.empty());
    EXPECT_EQ(host.events.back().kind, HostEvent::Kind::kEnd);
    EXPECT_TRUE(host.faults.empty()) << "first fault: " << host.faults.front();
}

TEST_F(FilterProcTest, SettingsFromTheFolderChooseKernelAndGrey) {
    const Picture picture = AsymmetricPicture(5, 4);
    for (const std::int32_t direction : {0, 1, 9}) {
        for (const std::int32_t achromatic : {0, 1}) {
            SCOPED_TRACE("direction " + std::to_string(direction) + ", grey " + std::to_string(achromatic));
            ASSERT_TRUE(folder_.WriteSettings(direction, achromatic));
            EXPECT_EQ(RunKept(picture), contour_reference::Contour(picture, direction, achromatic != 0).bytes);
        }
    }
}

// The module keeps one record: a file that ends before the direction (56
// bytes) leaves direction and grey as the last call loaded them.
TEST_F(FilterProcTest, ASettingsFileThatEndsBeforeTheDirectionKeepsTheLastRunsSettings) {
    const Picture picture = AsymmetricPicture(5, 4);
    ASSERT_TRUE(folder_.WriteSettings(7, 2));
    const std::vector<std::uint8_t> negatedGrey = contour_reference::Contour(picture, 7, true).bytes;
    EXPECT_EQ(RunKept(picture), negatedGrey);

    const std::vector<std::uint8_t> kernelOnly(56, 0);
    const HANDLE file = CreateFileA(folder_.SettingsFile().c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    const BOOL ok = WriteFile(file, kernelOnly.data(), static_cast<DWORD>(kernelOnly.size()), &written, nullptr);
    CloseHandle(file);
    ASSERT_TRUE(ok != 0 && written == kernelOnly.size());
    EXPECT_EQ(RunKept(picture), negatedGrey) << "direction 7 and grey 2 carried from the last run";
}

TEST_F(FilterProcTest, WithoutASettingsFileTheNegatedKernelAndGreyApply) {
    const Picture picture = AsymmetricPicture(6, 5);
    EXPECT_EQ(RunKept(picture), contour_reference::Contour(picture, 1, true).bytes);
    EXPECT_EQ(GetFileAttributesA(folder_.SettingsFile().c_str()), INVALID_FILE_ATTRIBUTES)
        << "a run writes no settings file";
}

TEST_F(FilterProcTest, WritingIntoTheReadPictureGivesTheSameResult) {
    ASSERT_TRUE(folder_.WriteSettings(0, 0));
    const Picture picture = AsymmetricPicture(7, 6);
    RecordingHost inPlace(picture, true);
    EXPECT_EQ(Run(inPlace), 1);
    EXPECT_TRUE(inPlace.faults.empty()) << "first fault: " << inPlace.faults.front();
    EXPECT_EQ(inPlace.Result().bytes, RunKept(picture));
    EXPECT_EQ(inPlace.Result().bytes, contour_reference::Contour(picture, 0, false).bytes);
}

TEST_F(FilterProcTest, EmptyPicturesReturnZeroWithoutCallsOrMessages) {
    ASSERT_TRUE(folder_.WriteSettings(0, 0));
    const std::pair<std::int32_t, std::int32_t> shapes[] = {{0, 4}, {4, 0}, {0, 0}, {-1, 4}, {4, -1}};
    for (const auto& [width, height] : shapes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        RecordingHost host(Picture{});
        host.image.width = width;
        host.image.height = height;
        EXPECT_EQ(Run(host), 0);
        EXPECT_TRUE(host.events.empty()) << "first event: " << host.Trace().front();
        EXPECT_TRUE(host.faults.empty()) << "first fault: " << host.faults.front();
    }
}

}  // namespace
