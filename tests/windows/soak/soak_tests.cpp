// Soak under wine, in one process: many small runs, many load and unload
// cycles, large runs whose memory must depend on the width only, and many
// dialog openings (last, as they need the display). Before and after each
// part the process's memory, handles and windows are read; none may grow
// beyond a small fixed slack.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "contour_reference.h"
#include "windows/dialog/dialog_driver.h"
#include "windows/hostile_host.h"
#include "windows/plugin_module.h"
#include "windows/settings_writer.h"
#include "windows/soak/process_counters.h"

namespace {

using contour_reference::Picture;
using soak::ProcessCounters;

// Slack for what wine itself does meanwhile: its heaps and the C runtime's
// grow in whole pages and keep freed pages resident, and its services open
// a handle or two on first use. The smallest leak each part could have (one
// scratch block per run, one page per load cycle, one handle or window per
// dialog) adds up to several times these over the part's repetitions.
constexpr std::size_t kPrivateSlack = 1024 * 1024;
constexpr DWORD kHandleSlack = 4;

void ExpectNoGrowth(const ProcessCounters& before, const ProcessCounters& after, const char* part) {
    std::printf("[ figures  ] %s\n             before: %s\n             after:  %s\n", part,
                before.Describe().c_str(), after.Describe().c_str());
    EXPECT_LE(after.privateBytes, before.privateBytes + kPrivateSlack) << part;
    EXPECT_LE(after.handleCount, before.handleCount + kHandleSlack) << part;
    EXPECT_LE(after.openHandles, before.openHandles + kHandleSlack) << part;
    EXPECT_LE(after.gdiObjects, before.gdiObjects) << part;
    EXPECT_LE(after.userObjects, before.userObjects) << part;
    EXPECT_LE(after.windows, before.windows) << part;
}

void PrintDuration(const char* part, ULONGLONG startTicks) {
    std::printf("[ figures  ] %s took %llu ms\n", part,
                static_cast<unsigned long long>(GetTickCount64() - startTicks));
}

// Pictures that differ with `seed`, byte by byte.
Picture SmallPicture(int width, int height, unsigned seed) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    unsigned state = seed * 2654435761u + 1;
    for (int i = 0; i < width * height * 3; ++i) {
        state = state * 1103515245u + 12345u;
        picture.bytes.push_back(static_cast<std::uint8_t>(state >> 23));
    }
    return picture;
}

// One run of `picture` through a checking host; true when it kept every
// rule and gave the formula's result.
bool RunChecked(FilterProcFn filterProc, HWND window, const Picture& picture,
                const std::string& folder, int direction, bool achromatic) {
    run_host::Host host(picture);
    hostile::FenceBuffersToTheGlobalBlock(host);
    const std::int32_t result = filterProc(window, &host.image, &host.writeCell, &host.readCell, folder.c_str());
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(host.faults.empty()) << "first fault: " << host.faults.front();
    const bool same = host.Result().bytes == contour_reference::Contour(picture, direction, achromatic).bytes;
    EXPECT_TRUE(same) << picture.width << " x " << picture.height;
    return result == 1 && host.faults.empty() && same;
}

bool TitleIsRight(FilterGetTitleFn getTitle) {
    char title[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    std::int32_t first = 0, second = 0;
    const unsigned char expected[8] = {0x97, 0xD6, 0x8A, 0x73, 0x90, 0xFC, 0x00, 0x01};
    return getTitle(nullptr, title, &first, &second) == 1 && std::memcmp(title, expected, 8) == 0 &&
           first == 1 && second == 10;
}

class Soak : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(window_.get(), nullptr);
        ASSERT_FALSE(folder_.Path().empty());
    }
    ProgressWindow window_;
    TempSettingsFolder folder_;
};

TEST_F(Soak, TenThousandSmallRuns) {
    ASSERT_TRUE(WriteSettingsFile(folder_.Path(), 0, 1));
    UniqueModule plugin = LoadPlugin();
    ASSERT_TRUE(plugin);
    const auto filterProc = PluginExport<FilterProcFn>(plugin, "FilterProc");
    ASSERT_NE(filterProc, nullptr);
    // Sizes 1..17 x 1..13, all combinations many times over.
    const auto runNumber = [&](int k) {
        return RunChecked(filterProc, window_.get(), SmallPicture(1 + k % 17, 1 + k / 17 % 13, k),
                          folder_.Path(), 0, true);
    };
    for (int k = 0; k < 100; ++k) ASSERT_TRUE(runNumber(k));
    const ProcessCounters before = ProcessCounters::Now();
    const ULONGLONG start = GetTickCount64();
    for (int k = 0; k < 10000; ++k) ASSERT_TRUE(runNumber(k)) << "run " << k;
    PrintDuration("10,000 runs", start);
    ExpectNoGrowth(before, ProcessCounters::Now(), "10,000 runs of 1..17 x 1..13 pictures");
}

TEST_F(Soak, ThousandLoadAndUnloadCycles) {
    ASSERT_TRUE(WriteSettingsFile(folder_.Path(), 1, 0));
    Picture picture = SmallPicture(5, 4, 77);
    const auto cycle = [&]() {
        UniqueModule plugin = LoadPlugin();
        if (!plugin) return false;
        const auto filterProc = PluginExport<FilterProcFn>(plugin, "FilterProc");
        const auto getTitle = PluginExport<FilterGetTitleFn>(plugin, "FilterGetTitle");
        if (filterProc == nullptr || getTitle == nullptr) return false;
        return RunChecked(filterProc, window_.get(), picture, folder_.Path(), 1, false) && TitleIsRight(getTitle);
    };
    for (int k = 0; k < 10; ++k) ASSERT_TRUE(cycle());
    ASSERT_EQ(GetModuleHandleA("KZ_EDGE.dll"), nullptr) << "the module must really unload";
    const ProcessCounters before = ProcessCounters::Now();
    const ULONGLONG start = GetTickCount64();
    for (int k = 0; k < 1000; ++k) ASSERT_TRUE(cycle()) << "cycle " << k;
    PrintDuration("1,000 load cycles", start);
    EXPECT_EQ(GetModuleHandleA("KZ_EDGE.dll"), nullptr);
    ExpectNoGrowth(before, ProcessCounters::Now(), "1,000 LoadLibrary/FreeLibrary cycles with a run and a title");
}

// A host that makes its rows up from their coordinates and checks each
// written row against the formula at once, so that it holds three rows and
// never the picture: what the process holds during the run is the plug-in's.
class StreamingHost {
public:
    StreamingHost(int width, int height)
        : width_(width), height_(height), above_(Bytes()), row_(Bytes()), below_(Bytes()), expected_(Bytes()) {
        current_ = this;
    }
    ~StreamingHost() { current_ = nullptr; }
    StreamingHost(const StreamingHost&) = delete;
    StreamingHost& operator=(const StreamingHost&) = delete;

    FilterImage image{0, 0};
    RowProc readCell = &StreamingHost::Read;
    RowProc writeCell = &StreamingHost::Write;
    int faults = 0;
    int rowsWritten = 0;
    // Highest readings during the run, every 20th row.
    std::size_t peakPrivateBytes = 0;
    std::uint64_t peakCommitted = 0;

private:
    std::size_t Bytes() const { return static_cast<std::size_t>(width_) * 3; }

    void Fill(int y, std::uint8_t* pixels) const {
        for (int x = 0; x < width_; ++x) {
            for (int c = 0; c < 3; ++c) {
                pixels[3 * x + c] = static_cast<std::uint8_t>(x * 7 + y * 13 + c * 101 + (x ^ y) % 31);
            }
        }
    }
    int Clamp(int y) const { return y < 0 ? 0 : y >= height_ ? height_ - 1 : y; }

    // Direction 0 without grey, straight from the formula.
    void ExpectedRow(int y) {
        Fill(Clamp(y - 1), above_.data());
        Fill(y, row_.data());
        Fill(Clamp(y + 1), below_.data());
        for (int x = 0; x < width_; ++x) {
            const int left = x > 0 ? x - 1 : 0;
            const int right = x + 1 < width_ ? x + 1 : x;
            for (int c = 0; c < 3; ++c) {
                const int around = above_[3 * x + c] + below_[3 * x + c] + row_[3 * left + c] + row_[3 * right + c];
                const int value = 2 * around - 8 * row_[3 * x + c];
                expected_[3 * x + c] = static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
            }
        }
    }

    bool ArgumentsKept(int row, int first, int last, void* pixels, int fifth) {
        const bool kept = row >= 0 && row < height_ && first == 0 && last == width_ - 1 && fifth == -1 && pixels != nullptr;
        if (!kept) ++faults;
        return kept;
    }

    static std::int32_t Read(std::int32_t row, std::int32_t first, std::int32_t last, void* pixels, std::int32_t fifth) {
        StreamingHost& host = *current_;
        if (host.ArgumentsKept(row, first, last, pixels, fifth)) host.Fill(row, static_cast<std::uint8_t*>(pixels));
        return 1;
    }
    static std::int32_t Write(std::int32_t row, std::int32_t first, std::int32_t last, void* pixels, std::int32_t fifth) {
        StreamingHost& host = *current_;
        if (!host.ArgumentsKept(row, first, last, pixels, fifth)) return 1;
        host.ExpectedRow(row);
        if (row != host.rowsWritten || std::memcmp(pixels, host.expected_.data(), host.Bytes()) != 0) ++host.faults;
        ++host.rowsWritten;
        if (row % 20 == 0) {
            const std::size_t resident = hostile::PrivateBytes();
            const std::uint64_t committed = hostile::AddressSpaceInUse().committed;
            if (resident > host.peakPrivateBytes) host.peakPrivateBytes = resident;
            if (committed > host.peakCommitted) host.peakCommitted = committed;
        }
        return 1;
    }

    static inline StreamingHost* current_ = nullptr;
    int width_;
    int height_;
    std::vector<std::uint8_t> above_, row_, below_, expected_;
};

TEST_F(Soak, LargeRunsUseMemoryThatDependsOnTheWidthOnly) {
    ASSERT_TRUE(WriteSettingsFile(folder_.Path(), 0, 0));
    UniqueModule plugin = LoadPlugin();
    ASSERT_TRUE(plugin);
    const auto filterProc = PluginExport<FilterProcFn>(plugin, "FilterProc");
    ASSERT_NE(filterProc, nullptr);
    // What the run held at its peak above what the process held before it:
    // committed pages (exact) and resident private memory (wine's view).
    struct Peak {
        std::uint64_t committed;
        std::size_t resident;
    };
    const auto peakAbove = [&](int width, int height) -> Peak {
        StreamingHost host(width, height);
        host.image = {width, height};
        const std::uint64_t committedBefore = hostile::AddressSpaceInUse().committed;
        const std::size_t residentBefore = hostile::PrivateBytes();
        const ULONGLONG start = GetTickCount64();
        EXPECT_EQ(filterProc(window_.get(), &host.image, &host.writeCell, &host.readCell, folder_.Path().c_str()), 1);
        EXPECT_EQ(host.faults, 0) << width << " x " << height;
        EXPECT_EQ(host.rowsWritten, height);
        const Peak peak = {host.peakCommitted > committedBefore ? host.peakCommitted - committedBefore : 0,
                           host.peakPrivateBytes > residentBefore ? host.peakPrivateBytes - residentBefore : 0};
        std::printf("[ figures  ] %d x %d: %llu ms; at its peak the run held %llu KB committed and %zu KB "
                    "resident above the %zu KB resident before\n",
                    width, height, static_cast<unsigned long long>(GetTickCount64() - start),
                    static_cast<unsigned long long>(peak.committed / 1024), peak.resident / 1024,
                    residentBefore / 1024);
        return peak;
    };
    peakAbove(20000, 20);  // the first run of a size settles the heaps
    const Peak short20k = peakAbove(20000, 200);
    const Peak tall20k = peakAbove(20000, 2000);
    const Peak short40k = peakAbove(40000, 200);
    // Ten times the rows, the same memory; a run that kept even a tenth of a
    // row per row would hold 10 MB more.
    EXPECT_LE(tall20k.committed, short20k.committed + 64 * 1024);
    EXPECT_LE(tall20k.resident, short20k.resident + 256 * 1024);
    // The measure does see memory that grows with the width: twice the
    // width commits at least the larger block (20,000 x 28 bytes more).
    EXPECT_GE(short40k.committed, short20k.committed + 20000 * 28);
}

// Last: each opening runs FilterOption on a thread of its own while this
// thread finds the dialog and presses Cancel.
TEST_F(Soak, TwoHundredDialogOpeningsClosedByCancel) {
    UniqueModule plugin = LoadPlugin();
    ASSERT_TRUE(plugin);
    const auto filterOption = PluginExport<FilterOptionFn>(plugin, "FilterOption");
    ASSERT_NE(filterOption, nullptr);
    const auto openAndCancel = [&]() -> bool {
        DialogSession session(filterOption, folder_.Path());
        if (session.WaitForDialog() == nullptr) return ADD_FAILURE() << "no dialog", false;
        if (!session.Click(IDCANCEL)) return ADD_FAILURE() << "Cancel not pressed", false;
        if (!session.WaitForEnd()) return ADD_FAILURE() << "the dialog did not end", false;
        if (session.Result() != 1) return ADD_FAILURE() << "FilterOption gave " << session.Result(), false;
        return true;
    };
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(openAndCancel());
    const ProcessCounters before = ProcessCounters::Now();
    const ULONGLONG start = GetTickCount64();
    for (int k = 0; k < 200; ++k) ASSERT_TRUE(openAndCancel()) << "opening " << k;
    PrintDuration("200 dialog openings", start);
    ExpectNoGrowth(before, ProcessCounters::Now(), "200 dialog openings closed by Cancel");
    EXPECT_EQ(GetFileAttributesA(folder_.FilePath().c_str()), INVALID_FILE_ATTRIBUTES)
        << "Cancel saves nothing";
}

}  // namespace
