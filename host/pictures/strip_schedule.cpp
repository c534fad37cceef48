/*
 * Decides when a strip of rows is fixed and may be handed on. Complete counts finished rows per
 * strip and releases a strip once it and its neighbours are whole, marking it gone; Open then
 * refuses rows that a gone strip relies on. The last strip is not released here, whatever is
 * complete.
 */
#include "host/pictures/strip_schedule.h"

#include <algorithm>

namespace kzhost {

std::int32_t StripSchedule::RowsPerStrip(std::uint64_t rowBytes, std::uint64_t stripBytes) {
    // Whole rows only: 1048576 bytes at 3000 a row give 349. The clamp keeps at least one row and
    // makes the narrowing cast fit.
    const std::uint64_t rows = rowBytes == 0 ? 1 : stripBytes / rowBytes;
    return static_cast<std::int32_t>(
        std::max<std::uint64_t>(1, std::min<std::uint64_t>(rows, static_cast<std::uint64_t>(kMostStripRows))));
}

StripSchedule::StripSchedule(std::int32_t height, std::int32_t stripRows)
    : height_(std::max<std::int32_t>(0, height)), stripRows_(std::max<std::int32_t>(1, stripRows)),
      rowComplete_(static_cast<std::size_t>(height_), false) {
    // Rounds up, in 64 bits so the sum cannot overflow: 10 rows by 4 make 3 strips, the last of 2
    // rows.
    const std::size_t strips = static_cast<std::size_t>((static_cast<std::int64_t>(height_) + stripRows_ - 1) / stripRows_);
    complete_.assign(strips, 0);
    gone_.assign(strips, false);
}

std::int32_t StripSchedule::EndRow(std::size_t strip) const {
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(height_, static_cast<std::int64_t>(FirstRow(strip)) + stripRows_));
}

bool StripSchedule::Open(std::int32_t y) const {
    const std::size_t strip = StripOf(y);
    if (gone_[strip]) return false;
    // A strip's last row is also the row above the next strip, so it closes as soon as either
    // goes.
    const bool lastOfStrip = y == EndRow(strip) - 1;
    return !(lastOfStrip && strip + 1 < strips() && gone_[strip + 1]);
}

bool StripSchedule::Ready(std::size_t strip) const {
    const auto whole = [&](std::size_t s) { return complete_[s] == RowsOf(s); };
    return !gone_[strip] && whole(strip) && (strip == 0 || whole(strip - 1)) && strip + 1 < strips() &&
           whole(strip + 1);
}

StripSchedule::Release StripSchedule::Complete(std::int32_t y) {
    Release release;
    const std::size_t strip = StripOf(y);
    // A row told twice must count once, or complete_ would overshoot RowsOf and the strip would
    // not test whole.
    if (rowComplete_[static_cast<std::size_t>(y)] || gone_[strip]) return release;
    rowComplete_[static_cast<std::size_t>(y)] = true;
    ++complete_[strip];
    // Row y completes its strip, which may release it and the strips above
    // and below it that waited for it. Those ready lie together: either
    // neighbour ready needs this strip whole, and then, not gone, it is
    // ready too.
    const std::size_t from = strip > 0 ? strip - 1 : strip;
    const std::size_t to = std::min(strips(), strip + 2);
    // With three strips, 0 and 2 whole, completing 1 releases 0 and 1.
    for (std::size_t s = from; s < to; ++s) {
        if (!Ready(s)) continue;
        if (release.count == 0) release.first = s;
        ++release.count;
    }
    for (std::size_t s = release.first; s < release.first + release.count; ++s) gone_[s] = true;
    return release;
}

}  // namespace kzhost
