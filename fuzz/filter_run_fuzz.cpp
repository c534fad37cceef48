// The run with arbitrary picture sizes, settings and pixels, through a host
// that checks every callback's arguments and buffers and the order of
// everything the run does.
//
// Input: bytes 0-3 and 4-7 are the width and the height (little-endian);
// byte 8 holds the switches below; byte 9 the settings file's length; then
// the file's content, then the picture's bytes (repeated as needed).
// A width and a height of at most 64 each run for real; any other size,
// huge and negative ones included, must end before the first row, and the
// environment refuses the block for a positive one.
#include <cstdint>
#include <cstring>
#include <limits>

#include "contour_reference.h"
#include "filter/filter_run.h"
#include "fuzz/fuzz_settings_folder.h"
#include "fuzz/require.h"
#include "run_host/run_host.h"
#include "settings/filter_params.h"

namespace {

using fuzz::Require;
using fuzz_settings::params;

constexpr std::int32_t kLargestRun = 64;

enum Switch : std::uint8_t {
    kSmallSizes = 1,        // width and height from bytes 0 and 4 as -64..64
    kRefuseBlock = 2,       // the environment grants no block at all
    kGrowDescriptor = 4,    // width x 10, height + 5 from inside the first read
    kSettingsFile = 8,      // the file exists (else the defaults apply)
};

std::int32_t Int32(const std::uint8_t* bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes[i];
    std::int32_t result;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

std::int32_t Small(std::uint8_t byte) { return static_cast<std::int8_t>(byte) % (kLargestRun + 1); }

// Whatever the height, per-cent values stay within 0..99 for every row.
void CheckProgressRange(std::int32_t height, std::uint32_t pick) {
    if (height <= 0) return;
    for (const std::int32_t row : {0, height - 1, static_cast<std::int32_t>(pick % static_cast<std::uint32_t>(height))}) {
        const std::int32_t percent = ProgressPercent(row, height);
        Require(percent >= 0 && percent <= 99, "progress outside 0..99 for a large height");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t header[10] = {};
    std::memcpy(header, data, size < sizeof header ? size : sizeof header);
    const std::uint8_t switches = header[8];
    const bool small = (switches & kSmallSizes) != 0;
    const std::int32_t width = small ? Small(header[0]) : Int32(header);
    const std::int32_t height = small ? Small(header[4]) : Int32(header + 4);
    const std::uint8_t* rest = size > sizeof header ? data + sizeof header : data;
    std::size_t restBytes = size > sizeof header ? size - sizeof header : 0;
    const std::size_t fileBytes = header[9] < restBytes ? header[9] : restBytes;
    const std::uint8_t* file = rest;
    rest += fileBytes;
    restBytes -= fileBytes;

    CheckProgressRange(height, Int32(header) ^ 0x9E3779B9u);

    const fuzz_settings::Folder& folder = fuzz_settings::Folder::Get();
    folder.Clear();
    const bool hasFile = (switches & kSettingsFile) != 0;
    if (hasFile) folder.WriteFile(file, fileBytes);
    std::memset(&params, 0xA7, sizeof params);
    const FilterParams loaded = fuzz_settings::AfterLoad(params, hasFile, file, fileBytes);

    const bool runs = width >= 1 && width <= kLargestRun && height >= 1 && height <= kLargestRun;
    contour_reference::Picture source;
    if (runs) {
        source.width = width;
        source.height = height;
        source.bytes.resize(static_cast<std::size_t>(width) * height * 3, 0x31);
        for (std::size_t i = 0; restBytes > 0 && i < source.bytes.size(); ++i) {
            source.bytes[i] = rest[i % restBytes];
        }
    }
    // Sizes beyond a real run are described to the run as they are, but the
    // host holds no picture for them and the environment refuses the block.
    run_host::Host host(source);
    host.image = {width, height};
    const bool granted = runs && (switches & kRefuseBlock) == 0;
    host.refuseBlock = !granted;
    if ((switches & kGrowDescriptor) != 0) {
        host.duringRowCall = [grown = false](run_host::Host& h) mutable {
            if (grown) return;
            grown = true;
            h.image.width *= 10;
            h.image.height += 5;
        };
    }

    const std::int32_t result = host.Run(params, folder.dir().c_str());
    fuzz::RequireNoFault(host);
    fuzz_settings::RequireRecord(fuzz_settings::AfterRun(loaded), "record after the run");
    if (granted) {
        Require(result == 1, "a granted run did not complete");
        Require(host.events == run_host::CompleteRun(width, height), "run order");
        const contour_reference::Picture expected =
            contour_reference::Contour(source, loaded.direction, loaded.achromatic != 0);
        Require(host.Result().bytes == expected.bytes, "filtered picture");
    } else {
        Require(result == 0, "a run without a block or a picture reported success");
        // An empty or negative size asks for nothing; a positive one asks
        // once, for its block, and stops at the refusal.
        if (width <= 0 || height <= 0) {
            Require(host.events.empty(), "an empty picture did something");
        } else {
            const run_host::Event ask = {run_host::Event::Kind::kAcquire,
                                         static_cast<std::int64_t>(run_host::BlockBytesFor(width))};
            Require(host.events.size() == 1 && host.events[0] == ask,
                    "a refused block was not the only thing asked for");
        }
    }
    folder.Clear();
    return 0;
}
