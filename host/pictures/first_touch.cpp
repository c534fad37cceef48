#include "host/pictures/first_touch.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace kzhost {
namespace {

constexpr std::size_t kPage = 4096;

}  // namespace

void TouchInParallel(std::uint8_t* data, std::size_t size, int threads) noexcept {
    if (threads < 2 || size < kLeastTouchedInParallel) return;
    const std::size_t parts = static_cast<std::size_t>(threads);
    const std::size_t part = (size / parts + kPage - 1) / kPage * kPage;
    // Part i, from the second, on a thread of its own as long as threads
    // start; the caller takes the first and whatever none took.
    std::vector<std::thread> started;
    try {
        started.reserve(parts - 1);
        for (std::size_t i = 1; i < parts && i * part < size; ++i) {
            const std::size_t from = i * part, to = std::min(size, from + part);
            started.emplace_back([=] { std::memset(data + from, 0, to - from); });
        }
    } catch (...) {
        // No more threads, or no memory for them.
    }
    std::memset(data, 0, std::min(size, part));
    const std::size_t taken = (started.size() + 1) * part;
    if (taken < size) std::memset(data + taken, 0, size - taken);
    for (std::thread& thread : started) thread.join();
}

}  // namespace kzhost
