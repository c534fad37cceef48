/*
 * Feeds a filter run from memory: one picture supplies the rows, another receives them, and a
 * settings file in a temporary folder supplies the parameters. BenchHost publishes its two
 * pictures through file-level pointers that the row callbacks read, so a host must be alive around
 * each callback, and a second one would take over from the first. CopyFloorRun drives the same
 * callbacks and a scratch block without filtering anything.
 */
#include "bench/bench_host.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "settings/filter_params.h"
#include "settings/settings_file.h"

namespace {

// One host at a time: the callbacks carry no context of their own.
const BenchPicture* bh_source = nullptr;
BenchPicture* bh_result = nullptr;

// Copies a whole row whatever column range is asked for, and does not check the row, so callers
// must keep it within 0 to height - 1.
std::int32_t bh_read(std::int32_t row, std::int32_t, std::int32_t, void* pixels, std::int32_t) {
    std::memcpy(pixels, bh_source->Row(row), bh_source->RowBytes());
    return 1;
}

std::int32_t bh_write(std::int32_t row, std::int32_t, std::int32_t, void* pixels, std::int32_t) {
    std::memcpy(bh_result->Row(row), pixels, bh_result->RowBytes());
    return 1;
}

void* bh_acquire(void*, std::uint64_t bytes) { return std::calloc(bytes, 1); }
void bh_release(void*, void* block) { std::free(block); }
void bh_progress(void*, std::int32_t, std::int32_t) {}

}  // namespace

BenchPicture RandomPicture(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    BenchPicture picture{width, height, std::vector<std::uint8_t>(3 * static_cast<std::size_t>(width) * height)};
    std::mt19937 rng(seed);
    // Each draw fills four bytes; the last copy is cut to what remains, so 27 bytes take seven
    // draws and the seventh writes three.
    for (std::size_t i = 0; i < picture.bytes.size(); i += 4) {
        const std::uint32_t r = rng();
        const std::size_t n = std::min<std::size_t>(4, picture.bytes.size() - i);
        std::memcpy(picture.bytes.data() + i, &r, n);
    }
    return picture;
}

BenchHost::BenchHost(const BenchPicture& source, BenchPicture& result)
    : readCell(bh_read), writeCell(bh_write) {
    image.width = source.width;
    image.height = source.height;
    environment = {bh_acquire, bh_release, bh_progress, nullptr};
    // Keeps addresses, not copies: both pictures must outlive the host, and the result must
    // already hold its rows.
    bh_source = &source;
    bh_result = &result;
}

BenchHost::~BenchHost() {
    bh_source = nullptr;
    bh_result = nullptr;
}

BenchSettings::BenchSettings(std::int32_t direction, std::int32_t achromatic) {
    // mkdtemp overwrites the X's in place, so the template must be a writable array.
    char folder[] = "/tmp/kz_bench_XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    folder_ = folder;
    dir_ = folder_ + "/";
    FilterParams record = {};
    record.direction = direction;
    record.achromatic = achromatic;
    if (SaveSettings(record, dir_.c_str()) != 1) std::abort();
}

BenchSettings::~BenchSettings() {
    // rmdir removes only empty directories, so the settings file has to go first.
    std::remove((dir_ + kSettingsFileName).c_str());
    rmdir(folder_.c_str());
}

void CopyFloorRun(const BenchHost& host) {
    const std::int32_t width = host.image.width;
    const std::int32_t height = host.image.height;
    const RunEnvironment& env = host.environment;
    auto* block = static_cast<std::uint8_t*>(env.acquireBlock(env.context, ScratchBlockBytes(width)));
    const std::size_t stride = static_cast<std::size_t>(ScratchRowBytes(width));
    std::uint8_t* previous = block;
    std::uint8_t* current = block + stride;
    std::uint8_t* next = block + 2 * stride;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    (*host.readCell)(0, 0, width - 1, previous, kRowReserved);
    for (std::int32_t i = 0; i < height; ++i) {
        // A step is reported at rows 0, 5, 10 and so on.
        if (i % 5 == 0) env.sendProgress(env.context, kProgressStep, ProgressPercent(i, height));
        (*host.readCell)(i, 0, width - 1, current, kRowReserved);
        (*host.readCell)(std::min(i + 1, height - 1), 0, width - 1, next, kRowReserved);
        std::memcpy(previous, current, rowBytes);
        (*host.writeCell)(i, 0, width - 1, current, kRowReserved);
    }
    env.releaseBlock(env.context, block);
    env.sendProgress(env.context, kProgressEnd, 0);
}
