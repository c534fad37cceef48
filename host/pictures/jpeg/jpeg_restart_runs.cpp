/*
 * Derives pixel rows and MCUs of a restart run from one row count, McuRowsOfRun, so the two agree.
 */
#include "host/pictures/jpeg/jpeg_restart_runs.h"

#include <algorithm>

namespace kzhost {

// At least 1, as McuRowsOfRun divides by it.
std::int64_t JpegMcusAcross(std::int64_t width) { return std::max<std::int64_t>(1, (width + kJpegMcuRows - 1) / kJpegMcuRows); }

namespace {

std::int64_t McuRowsOfRun(std::int32_t width) {
    const std::int64_t across = JpegMcusAcross(width);
    // Rounded up: 1,000 pixels are 125 MCUs across, so 3 MCU rows, 375 MCUs.
    return (kLeastRestartMcus + across - 1) / across;
}

}  // namespace

std::int32_t JpegRestartRows(std::int32_t width) { return static_cast<std::int32_t>(McuRowsOfRun(width) * kJpegMcuRows); }

// At most kLeastRestartMcus + 8188 (65,500 pixels across) - 1 MCUs.
unsigned JpegRestartInterval(std::int32_t width) {
    return static_cast<unsigned>(McuRowsOfRun(width) * JpegMcusAcross(width));
}

}  // namespace kzhost
