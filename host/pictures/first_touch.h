#pragma once
// A large picture's fresh memory taken on several threads before its
// decode writes it: the first write to each page of fresh memory is a page
// fault, about 27 ms for 36 MB, which a decode on one thread would pay
// alone, row after row, while the rest of the run waits for it. Only where
// other processors are free; on one, the decode's own writes take the
// pages as before. Plain C++ threads.
#include <cstddef>
#include <cstdint>

namespace kzhost {

// The most threads a caller gives it (on 8, 36 MB take about 4 ms).
constexpr int kMostTouchThreads = 8;
// Below this many bytes the threads cost more than they spare.
constexpr std::size_t kLeastTouchedInParallel = std::size_t{8} << 20;

// Writes zeros over `size` bytes at `data` on `threads` threads (the
// caller's one of them), as far as threads can be started; with fewer than
// 2 threads or fewer than kLeastTouchedInParallel bytes, nothing.
void TouchInParallel(std::uint8_t* data, std::size_t size, int threads) noexcept;

}  // namespace kzhost
