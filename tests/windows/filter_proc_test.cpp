// The run's contract (run_contract_cases.h) through the built DLL, as a host
// drives it: FilterProc from the export, row callbacks called through their
// cells and fenced to the plug-in's global block, the process heap whole
// after every run, progress delivered by real SendMessageA to a window of the
// test's own, settings read from a folder under the temp path.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "run_contract_cases.h"
#include "run_host/run_host.h"
#include "run_host/settings_folder.h"
#include "windows/hostile_host.h"
#include "windows/plugin_module.h"
#include "windows/progress_window.h"

namespace {

class DllRun {
public:
    static constexpr const char* kName = "FilterProc";
    // The plug-in takes its block from the system, unseen by the host.
    static constexpr bool kHostBlock = false;

    void Ready() {
        ASSERT_TRUE(plugin_);
        filterProc_ = PluginExport<FilterProcFn>(plugin_, "FilterProc");
        ASSERT_NE(filterProc_, nullptr);
        ASSERT_NE(window_.get(), nullptr);
        ASSERT_TRUE(folder_.created());
        dir_ = folder_.dir();
    }
    std::int32_t Run(run_host::Host& host) {
        run_host::Host::Active() = &host;
        hostile::FenceBuffersToTheGlobalBlock(host);
        const std::int32_t result =
            filterProc_(window_.get(), &host.image, &host.writeCell, &host.readCell, dir_.c_str());
        EXPECT_NE(HeapValidate(GetProcessHeap(), 0, nullptr), 0) << "the process heap is damaged";
        return result;
    }
    bool WriteSettings(const std::vector<std::uint8_t>& bytes) { return folder_.Write(bytes); }
    bool HasSettingsFile() const { return folder_.HasFile(); }
    // The module's record stays inside the DLL.
    FilterParams* Record() { return nullptr; }
    // The heap that serves global memory holds as many blocks and bytes after
    // the run as before.
    void ExpectNothingLeft(const std::function<void()>& run) {
        const hostile::HeapUse before = hostile::ProcessHeapUse();
        run();
        EXPECT_EQ(hostile::ProcessHeapUse(), before) << "a block outlived the call";
    }

private:
    UniqueModule plugin_ = LoadPlugin();
    FilterProcFn filterProc_ = nullptr;
    ProgressWindow window_;
    run_host::SettingsFolder folder_;
    std::string dir_;  // held, so that a run allocates nothing of the test's
};

std::optional<std::vector<std::uint8_t>> FileBytes(const run_host::SettingsFolder& folder) {
    std::ifstream in(folder.file(), std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// FilterProc only reads the settings file: whatever it holds, a run that
// filters and one that refuses its picture leave it byte for byte as it
// was (a save would write 64 bytes with the run's own kernel over the
// file's), and a missing one missing. A fresh module, from zeros.
TEST(FilterProcSettingsFile, ARunNeverWritesIt) {
    std::vector<std::uint8_t> longer = run_host::SettingsImage(0, 1);
    longer.insert(longer.end(), {1, 2, 3, 4, 5, 6});
    const struct {
        const char* name;
        std::optional<std::vector<std::uint8_t>> file;
    } cases[] = {
        {"no file", std::nullopt},
        {"empty", std::vector<std::uint8_t>{}},
        {"20 bytes", std::vector<std::uint8_t>(20, 0x5A)},
        {"64 bytes", run_host::SettingsImage(1, 0)},
        {"70 bytes", longer},
    };
    UniqueModule plugin = LoadPlugin();
    ASSERT_TRUE(plugin);
    const auto filterProc = PluginExport<FilterProcFn>(plugin, "FilterProc");
    ASSERT_NE(filterProc, nullptr);
    for (const auto& c : cases) {
        for (const std::int32_t width : {4, 0}) {
            SCOPED_TRACE(std::string(c.name) + (width > 0 ? ", a run" : ", a picture refused"));
            run_host::SettingsFolder folder;
            ASSERT_TRUE(folder.created());
            if (c.file) ASSERT_TRUE(folder.Write(*c.file));
            run_host::Host host(run_cases::RandomPicture(4, 3, 9));
            host.image.width = width;
            EXPECT_EQ(filterProc(nullptr, &host.image, &host.writeCell, &host.readCell, folder.dir().c_str()),
                      width > 0 ? 1 : 0);
            EXPECT_EQ(FileBytes(folder), c.file);
        }
    }
}

namespace run_cases {
INSTANTIATE_TYPED_TEST_SUITE_P(Windows, RunContract, DllRun, SideName);
}  // namespace run_cases
