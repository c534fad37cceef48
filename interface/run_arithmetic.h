#pragma once
// The run's arithmetic that a host must respect as well as the plug-in: the
// size of the scratch block a run takes and the per cent it reports. The
// interface counts both in signed 32 bits, which bounds the pictures a host
// may hand over. Plain C++.
#include <cstdint>

// Seven rows of (width + 25) * 4 bytes: three source rows, three padded
// rows and the output row.
constexpr int kScratchRows = 7;
constexpr std::int64_t kScratchRowSlack = 25;  // pixels of room beyond the width
constexpr std::int64_t kScratchBytesPerPixel = 4;

// (width + 25) * 4 bytes: one row of the scratch block, in 64 bits.
constexpr std::uint64_t ScratchRowBytes(std::int32_t width) {
    return (static_cast<std::uint64_t>(width) + kScratchRowSlack) * kScratchBytesPerPixel;
}

// (width + 25) * 28 bytes: the whole scratch block, in 64 bits.
constexpr std::uint64_t ScratchBlockBytes(std::int32_t width) {
    return ScratchRowBytes(width) * kScratchRows;
}

// Share of rows done before row `row`: row * 100 / height, truncating,
// computed in 64 bits.
constexpr std::int32_t ProgressPercent(std::int32_t row, std::int32_t height) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(row) * 100 / height);
}

// The widest picture whose scratch block, and the tallest whose row * 100,
// stay within signed 32 bits.
constexpr std::int64_t kMaxRunWidth =
    INT32_MAX / (kScratchRows * kScratchBytesPerPixel) - kScratchRowSlack;  // 76,695,819
constexpr std::int64_t kMaxRunHeight = INT32_MAX / 100;                      // 21,474,836
