// Hostile input through the built DLL, as a careless or malicious host or a
// damaged disk could give it: settings folders around and far beyond the
// path limit, folders and files that cannot be read, picture sizes too large
// to allocate, and a title buffer with no byte to spare. (Empty and negative
// sizes and a descriptor that changes during the run are in the run's
// contract, run_contract_cases.h.)
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "contour_reference.h"
#include "windows/hostile_host.h"
#include "windows/plugin_module.h"
#include "windows/settings_writer.h"

namespace {

namespace fs = std::filesystem;
using contour_reference::Picture;

// Bytes that end exactly where an inaccessible page begins: any read or
// write past them faults at once.
class GuardedBytes {
public:
    explicit GuardedBytes(std::size_t size) {
        SYSTEM_INFO system = {};
        GetSystemInfo(&system);
        const std::size_t page = system.dwPageSize;
        const std::size_t pages = (size + page - 1) / page + 1;
        base_ = static_cast<std::uint8_t*>(
            VirtualAlloc(nullptr, pages * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        if (base_ != nullptr) VirtualProtect(base_ + (pages - 1) * page, page, PAGE_NOACCESS, &old);
        data_ = base_ == nullptr ? nullptr : base_ + (pages - 1) * page - size;
    }
    ~GuardedBytes() {
        if (base_ != nullptr) VirtualFree(base_, 0, MEM_RELEASE);
    }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    std::uint8_t* data() const { return data_; }

private:
    std::uint8_t* base_ = nullptr;
    std::uint8_t* data_ = nullptr;
};

// A NUL-terminated copy of `text` whose NUL is the last readable byte.
class GuardedString {
public:
    explicit GuardedString(const std::string& text) : bytes_(text.size() + 1) {
        if (bytes_.data() != nullptr) std::memcpy(bytes_.data(), text.c_str(), text.size() + 1);
    }
    const char* c_str() const { return reinterpret_cast<const char*>(bytes_.data()); }

private:
    GuardedBytes bytes_;
};

// A folder tree under the temp path, removed with everything in it.
class TempTree {
public:
    TempTree() {
        static int serial = 0;
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        root_ = std::string(temp) + "kz_hostile_" + std::to_string(GetCurrentProcessId()) + "_" +
                std::to_string(++serial) + "\\";
        std::error_code ignored;
        fs::create_directories(root_, ignored);
    }
    ~TempTree() {
        for (const std::string& file : readOnly_) SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& root() const { return root_; }

    // A real folder whose name, as a host passes it with its trailing
    // backslash, is exactly `length` bytes.
    std::string FolderOfLength(std::size_t length) const {
        const std::size_t nameBytes = length - root_.size() - 1;
        const std::string folder = root_ + std::string(nameBytes, 'd') + "\\";
        CreateDirectoryA(folder.substr(0, folder.size() - 1).c_str(), nullptr);
        return folder;
    }
    void MarkReadOnly(const std::string& file) {
        SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
        readOnly_.push_back(file);
    }

private:
    std::string root_;
    std::vector<std::string> readOnly_;
};


// One black pixel on white, off centre: direction 0 lights the pixel, the
// other direction its four neighbours.
Picture BlackPixelOnWhite() {
    Picture picture;
    picture.width = 5;
    picture.height = 4;
    picture.bytes.assign(5 * 4 * 3, 255);
    std::memset(&picture.bytes[(1 * 5 + 2) * 3], 0, 3);
    return picture;
}

class HostileInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plugin_);
        filterProc_ = PluginExport<FilterProcFn>(plugin_, "FilterProc");
        getTitle_ = PluginExport<FilterGetTitleFn>(plugin_, "FilterGetTitle");
        ASSERT_NE(filterProc_, nullptr);
        ASSERT_NE(getTitle_, nullptr);
        ASSERT_NE(window_.get(), nullptr);
        ASSERT_TRUE(fs::is_directory(tree_.root())) << tree_.root();
    }

    // The run over `picture` with `settingsDir` handed over from guarded
    // bytes; its result picture, after the host found no fault.
    std::vector<std::uint8_t> RunKept(const Picture& picture, const std::string& settingsDir) {
        run_host::Host host(picture);
        hostile::FenceBuffersToTheGlobalBlock(host);
        const GuardedString dir(settingsDir);
        EXPECT_EQ(filterProc_(window_.get(), &host.image, &host.writeCell, &host.readCell, dir.c_str()), 1);
        EXPECT_TRUE(host.faults.empty()) << "first fault: " << host.faults.front();
        EXPECT_EQ(host.Values(run_host::Event::Kind::kWrite).size(), static_cast<std::size_t>(picture.height));
        return host.Result().bytes;
    }

    // A run that must end before its first row: result 0, no call, no
    // message, and no block left in the heap that serves global memory.
    void ExpectRefused(std::int32_t width, std::int32_t height) {
        run_host::Host host(Picture{});
        host.image = {width, height};
        const hostile::HeapUse before = hostile::ProcessHeapUse();
        EXPECT_EQ(filterProc_(window_.get(), &host.image, &host.writeCell, &host.readCell,
                              tree_.root().c_str()), 0);
        EXPECT_EQ(hostile::ProcessHeapUse(), before) << "a block outlived the call";
        EXPECT_TRUE(host.events.empty()) << "first event: " << host.Trace().front();
        EXPECT_TRUE(host.faults.empty()) << "first fault: " << host.faults.front();
    }

    UniqueModule plugin_ = LoadPlugin();
    FilterProcFn filterProc_ = nullptr;
    FilterGetTitleFn getTitle_ = nullptr;
    ProgressWindow window_;
    TempTree tree_;
};

// Each case prepares a settings folder whose file says direction 0 and no
// grey; the run either uses that or, where the file cannot be had, the
// defaults (the negated kernel, grey).
TEST_F(HostileInput, SettingsFoldersTheRunCanOrCannotUse) {
    struct Case {
        const char* name;
        std::function<std::string(TempTree&)> prepare;  // the settingsDir
        bool fileTakesEffect;
    };
    const auto withFile = [](const std::string& folder) {
        EXPECT_TRUE(WriteSettingsFile(folder, 0, 0)) << folder;
        return folder;
    };
    // "." steps onto a folder that holds the file, to any length.
    const auto stepsTo = [](const std::string& folder, std::size_t length) {
        std::string dir = folder;
        while (dir.size() + 2 <= length) dir += ".\\";
        if (dir.size() < length) dir.insert(folder.size(), "\\");
        return dir;
    };
    kzhost::UniqueFileHandle heldOpen;
    const Case cases[] = {
        {"243-byte folder", [&](TempTree& t) { return withFile(t.FolderOfLength(243)); }, true},
        {"244-byte folder", [&](TempTree& t) { return withFile(t.FolderOfLength(244)); }, true},
        {"245-byte folder, the file really there", [&](TempTree& t) { return withFile(t.FolderOfLength(245)); }, false},
        {"300 bytes naming a folder with the file", [&](TempTree& t) { return stepsTo(withFile(t.root()), 300); }, false},
        {"4000 bytes naming a folder with the file", [&](TempTree& t) { return stepsTo(withFile(t.root()), 4000); }, false},
        {"folder that does not exist", [&](TempTree& t) { return t.root() + "no_such_folder\\"; }, false},
        {"kz_edge.dat is a folder", [&](TempTree& t) {
             const std::string folder = t.root() + "holds_a_folder\\";
             fs::create_directories(folder + "kz_edge.dat");
             return folder;
         }, false},
        {"read-only settings file", [&](TempTree& t) {
             const std::string folder = withFile(t.root() + "read_only\\");
             t.MarkReadOnly(folder + "kz_edge.dat");
             return folder;
         }, true},
        {"settings file held open for writing elsewhere", [&](TempTree& t) {
             const std::string folder = withFile(t.root() + "held\\");
             heldOpen.reset(CreateFileA(
                 (folder + "kz_edge.dat").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
             EXPECT_TRUE(heldOpen) << "the settings file could not be held open";
             return folder;
         }, false},
    };
    fs::create_directories(tree_.root() + "read_only");
    fs::create_directories(tree_.root() + "held");

    const Picture picture = BlackPixelOnWhite();
    const std::vector<std::uint8_t> fromFile = contour_reference::Contour(picture, 0, false).bytes;
    const std::vector<std::uint8_t> fromDefaults = contour_reference::Contour(picture, 1, true).bytes;
    ASSERT_NE(fromFile, fromDefaults) << "the fixture must tell the two apart";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = c.prepare(tree_);
        EXPECT_EQ(RunKept(picture, dir), c.fileTakesEffect ? fromFile : fromDefaults);
    }
}

// Whatever the record on disk holds, only its direction and grey flag act:
// any nonzero direction is the negated kernel, any nonzero flag greys.
TEST_F(HostileInput, ExtremeStoredValuesSelectOnlyKernelAndGrey) {
    Picture picture;
    picture.width = 4;
    picture.height = 3;
    for (int i = 0; i < 4 * 3 * 3; ++i) picture.bytes.push_back(static_cast<std::uint8_t>(60 + i * 29 % 140));
    const std::int32_t values[] = {0, INT_MIN, -1, INT_MAX};
    for (const std::int32_t direction : values) {
        for (const std::int32_t achromatic : values) {
            SCOPED_TRACE(std::to_string(direction) + ", " + std::to_string(achromatic));
            ASSERT_TRUE(WriteSettingsFile(tree_.root(), direction, achromatic));
            EXPECT_EQ(RunKept(picture, tree_.root()),
                      contour_reference::Contour(picture, direction, achromatic != 0).bytes);
        }
    }
}

// INT32_MAX columns need a block of about 60 GB, more than the system's
// whole commit limit: the run returns 0 before any row and leaves no block in
// the heap and no region in the address space behind.
TEST_F(HostileInput, AWidthWhoseBlockIsRefusedLeavesNothingBehind) {
    const std::uint64_t hugeBlock = (static_cast<std::uint64_t>(INT_MAX) + 25) * 28;
    MEMORYSTATUSEX memory = {};
    memory.dwLength = sizeof memory;
    ASSERT_TRUE(GlobalMemoryStatusEx(&memory));
    if (hugeBlock <= memory.ullTotalPageFile) {
        GTEST_SKIP() << "this system could commit a 60 GB block; no refusal to provoke";
    }
    RunKept(BlackPixelOnWhite(), tree_.root());
    const hostile::AddressSpaceUse before = hostile::AddressSpaceInUse();
    const std::size_t privateBefore = hostile::PrivateBytes();
    for (int repeat = 0; repeat < 50 && !HasFailure(); ++repeat) {
        ExpectRefused(INT_MAX, 1);
        ExpectRefused(INT_MAX, INT_MAX);
    }
    const hostile::AddressSpaceUse after = hostile::AddressSpaceInUse();
    // The heap check in ExpectRefused is exact; here, the pages a refused
    // reservation might leave. One 64 KB allocation granule of slack for the
    // system's own bookkeeping; a leaked reservation would be 60 GB.
    EXPECT_LE(after.reserved, before.reserved + 65536) << before.reserved << " -> " << after.reserved;
    EXPECT_LE(after.committed, before.committed + 65536) << before.committed << " -> " << after.committed;
    // Resident private memory is counted in pages and moves with wine's own
    // work too; 256 KB is far below the 14 MB that one refused request made
    // wine keep before the run stopped asking for such blocks.
    const std::size_t privateAfter = hostile::PrivateBytes();
    EXPECT_LE(privateAfter, privateBefore + 256 * 1024) << privateBefore << " -> " << privateAfter;
}

// Seven bytes of room and not one more: the byte after the NUL is the first
// of a page that cannot be touched.
TEST_F(HostileInput, TitleFillsABufferThatEndsAtAGuardPage) {
    GuardedBytes title(7);
    ASSERT_NE(title.data(), nullptr);
    std::memset(title.data(), 0x5A, 7);
    GuardedBytes integers(2 * sizeof(std::int32_t));
    auto* first = reinterpret_cast<std::int32_t*>(integers.data());
    EXPECT_EQ(getTitle_(nullptr, reinterpret_cast<char*>(title.data()), first, first + 1), 1);
    const unsigned char expected[7] = {0x97, 0xD6, 0x8A, 0x73, 0x90, 0xFC, 0x00};
    EXPECT_EQ(std::memcmp(title.data(), expected, 7), 0);
    EXPECT_EQ(first[0], 1);
    EXPECT_EQ(first[1], 10);
}

}  // namespace
