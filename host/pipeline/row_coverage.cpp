/*
 * Tracks each row's written columns in one of two forms. A row starts as a count of columns
 * covered from column 0; the first write that leaves a gap moves it for good to a bitmap, which
 * from then on decides whether it is full. Add and Full therefore look for a bitmap before they
 * use the count.
 */
#include "host/pipeline/row_coverage.h"

#include <algorithm>
#include <bitset>

namespace kzhost {
namespace {

constexpr std::int32_t kBitsPerWord = 64;

// Sets columns first..last and returns how many of them were not set yet.
std::int32_t SetBits(std::vector<std::uint64_t>& bits, std::int32_t first, std::int32_t last) {
    std::int32_t added = 0;
    for (std::int32_t column = first; column <= last;) {
        const auto word = static_cast<std::size_t>(column / kBitsPerWord);
        const std::int32_t offset = column % kBitsPerWord;
        const std::int32_t count = std::min(kBitsPerWord - offset, last - column + 1);
        // A full word is a case of its own, since shifting a 64-bit value by 64 is undefined.
        // Columns 60..69 take bits 60..63 of word 0, then bits 0..5 of word 1.
        const std::uint64_t mask = count == kBitsPerWord ? ~std::uint64_t{0} : ((std::uint64_t{1} << count) - 1) << offset;
        // Only new bits count, so a column written twice cannot push `set` past the width.
        added += static_cast<std::int32_t>(std::bitset<64>(mask & ~bits[word]).count());
        bits[word] |= mask;
        column += count;
    }
    return added;
}

}  // namespace

RowCoverage::RowCoverage(std::int32_t width, std::int32_t height)
    : width_(width), coveredFromStart_(static_cast<std::size_t>(height), 0) {}

bool RowCoverage::Add(std::int32_t row, std::int32_t first, std::int32_t last) {
    std::int32_t& covered = coveredFromStart_[static_cast<std::size_t>(row)];
    const auto bitmap = outOfOrder_.find(row);
    if (bitmap != outOfOrder_.end()) {
        bitmap->second.set += SetBits(bitmap->second.bits, first, last);
    } else if (first <= covered) {
        // With 10 columns covered, a write of 5..14 makes it 15; one of 3..6 leaves 10.
        covered = std::max(covered, last + 1);
    } else {
        Bitmap fresh;
        fresh.bits.assign(static_cast<std::size_t>((width_ + kBitsPerWord - 1) / kBitsPerWord), 0);
        if (covered > 0) fresh.set += SetBits(fresh.bits, 0, covered - 1);
        fresh.set += SetBits(fresh.bits, first, last);
        outOfOrder_.emplace(row, std::move(fresh));
    }
    return Full(row);
}

bool RowCoverage::Full(std::int32_t row) const {
    const auto bitmap = outOfOrder_.find(row);
    if (bitmap == outOfOrder_.end()) return coveredFromStart_[static_cast<std::size_t>(row)] == width_;
    return bitmap->second.set == width_;
}

RowCoverage::Partial RowCoverage::PartialRows() const {
    Partial partial;
    const auto height = static_cast<std::int32_t>(coveredFromStart_.size());
    for (std::int32_t row = 0; row < height; ++row) {
        // The count stays 0 for a row whose first write began past column 0; only its bitmap shows
        // it was touched.
        const bool touched = coveredFromStart_[static_cast<std::size_t>(row)] > 0 || outOfOrder_.count(row) != 0;
        if (!touched || Full(row)) continue;
        if (partial.count++ == 0) partial.first = row;
    }
    return partial;
}

}  // namespace kzhost
