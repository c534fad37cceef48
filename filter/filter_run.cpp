#include "filter/filter_run.h"

#include "filter/convolve_row.h"
#include "settings/settings_file.h"

namespace {

constexpr std::int32_t kContourKernel[9] = {0, 2, 0, 2, -8, 2, 0, 2, 0};

std::int32_t ClampRow(std::int64_t row, std::int32_t height) {
    return static_cast<std::int32_t>(row < 0 ? 0 : row > height - 1 ? height - 1 : row);
}

void Transfer(RowProc* cell, std::int32_t row, std::int32_t width, std::uint8_t* pixels) {
    // Called through the cell at every use, as the host may expect.
    (*cell)(row, 0, width - 1, pixels, kRowReserved);
}

}  // namespace

void SetContourKernel(FilterParams& record) {
    const std::int32_t sign = record.direction == 0 ? 1 : -1;
    for (int i = 0; i < 9; ++i) record.weights[i] = sign * kContourKernel[i];
    record.bias = 0;
    record.divisor = 1;
    record.useByte2 = 1;
    record.useByte1 = 1;
    record.useByte0 = 1;
}

void MakeRowAchromatic(std::uint8_t* row, std::int32_t width) {
    for (std::int64_t x = 0; x < width; ++x) {
        std::uint8_t* pixel = row + 3 * x;
        const auto grey = static_cast<std::uint8_t>((pixel[0] + pixel[1] + pixel[2]) / 3);
        pixel[0] = pixel[1] = pixel[2] = grey;
    }
}

std::int32_t RunFilter(FilterParams& record, const FilterImage* image, RowProc* writeRow,
                       RowProc* readRow, const char* settingsDir,
                       const RunEnvironment& environment) {
    LoadSettings(record, settingsDir);
    SetContourKernel(record);

    // Read once: a descriptor changed during the run cannot move the rows
    // past the scratch block.
    const std::int32_t width = image->width;
    const std::int32_t height = image->height;
    if (width <= 0 || height <= 0) return 0;

    auto* block = static_cast<std::uint8_t*>(
        environment.acquireBlock(environment.context, ScratchBlockBytes(width)));
    if (block == nullptr) return 0;

    const std::size_t rowStride = static_cast<std::size_t>(ScratchRowBytes(width));
    std::uint8_t* rows[kScratchRows];
    for (int r = 0; r < kScratchRows; ++r) rows[r] = block + r * rowStride;
    std::uint8_t* const previous = rows[0];
    std::uint8_t* const current = rows[1];
    std::uint8_t* const next = rows[2];
    std::uint8_t* const output = rows[6];

    Transfer(readRow, ClampRow(-1, height), width, previous);
    for (std::int32_t i = 0; i < height; ++i) {
        if (i % 5 == 0) {
            environment.sendProgress(environment.context, kProgressStep,
                                     ProgressPercent(i, height));
        }
        Transfer(readRow, ClampRow(i, height), width, current);
        Transfer(readRow, ClampRow(static_cast<std::int64_t>(i) + 1, height), width, next);
        // Grey, and the copy that makes this row the previous row of the
        // next step (never read again from the host), are fused with the
        // convolution where a vector path allows.
        ConvolveRowAndAdvance(output, previous, current, next, rows[3], rows[4], rows[5], width,
                              &record, record.achromatic != 0);
        Transfer(writeRow, i, width, output);
    }

    environment.releaseBlock(environment.context, block);
    environment.sendProgress(environment.context, kProgressEnd, 0);
    return 1;
}
