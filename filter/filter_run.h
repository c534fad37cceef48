#pragma once
// The filter run: settings, kernel, and the picture streamed row by row
// through the host's callbacks. Plain C++; the platform supplies the scratch
// memory and the delivery of progress messages.
#include <cstdint>

#include "interface/host_contract.h"
#include "interface/run_arithmetic.h"
#include "settings/filter_params.h"

struct RunEnvironment {
    // A zero-filled block of `bytes`, or nullptr when none can be had.
    void* (*acquireBlock)(void* context, std::uint64_t bytes);
    void (*releaseBlock)(void* context, void* block);
    // Delivers a progress message synchronously; its result is ignored.
    void (*sendProgress)(void* context, std::int32_t code, std::int32_t percent);
    void* context;
};

// Writes the contour kernel chosen by record.direction, bias 0, divisor 1 and
// all three byte switches on.
void SetContourKernel(FilterParams& record);
// g = (byte 0 + byte 1 + byte 2) / 3 into all three bytes of every pixel.
void MakeRowAchromatic(std::uint8_t* row, std::int32_t width);

// The whole run over `image` with `record`: loads the settings into it, sets
// the contour kernel, and filters with it; the record keeps both afterwards.
// 1 when done; 0 when the picture is empty or no scratch memory could be
// had, in which case no row is read or written and no message is sent.
std::int32_t RunFilter(FilterParams& record, const FilterImage* image, RowProc* writeRow,
                       RowProc* readRow, const char* settingsDir,
                       const RunEnvironment& environment);
