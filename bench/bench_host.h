#pragma once
// The benchmark's picture and an in-memory host for whole runs: row
// callbacks that copy from a source picture and into a result picture.
#include <cstdint>
#include <string>
#include <vector>

#include "filter/filter_run.h"
#include "interface/host_contract.h"

struct BenchPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bytes;

    std::size_t RowBytes() const { return 3 * static_cast<std::size_t>(width); }
    std::uint8_t* Row(std::int32_t y) { return bytes.data() + RowBytes() * y; }
    const std::uint8_t* Row(std::int32_t y) const { return bytes.data() + RowBytes() * y; }
};

// Uniformly random bytes from a fixed seed.
BenchPicture RandomPicture(std::int32_t width, std::int32_t height, std::uint32_t seed);

// The host that a run talks to: serves `source`, fills `result`.
class BenchHost {
public:
    BenchHost(const BenchPicture& source, BenchPicture& result);
    ~BenchHost();
    BenchHost(const BenchHost&) = delete;
    BenchHost& operator=(const BenchHost&) = delete;

    FilterImage image{};
    RowProc readCell;
    RowProc writeCell;
    RunEnvironment environment{};
    FilterParams record{};  // what a run loads and filters with
};

// A folder holding a settings file with this direction and grey flag, for
// RunFilter to load; removed again by the destructor.
class BenchSettings {
public:
    BenchSettings(std::int32_t direction, std::int32_t achromatic);
    ~BenchSettings();
    BenchSettings(const BenchSettings&) = delete;
    BenchSettings& operator=(const BenchSettings&) = delete;
    const char* Dir() const { return dir_.c_str(); }

private:
    std::string folder_;
    std::string dir_;
};

// What a run costs without its arithmetic: the same scratch block, the same
// reader and writer calls and row copy, the current row handed back as it was.
void CopyFloorRun(const BenchHost& host);
