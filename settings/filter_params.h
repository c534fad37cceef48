#pragma once
// The filter parameter record. The settings file is this record's 64-byte
// image, so its layout is fixed: sixteen little-endian signed 32-bit fields.
#include <cstddef>
#include <cstdint>

struct FilterParams {
    // Column by column: index i is the neighbour at horizontal offset
    // i / 3 - 1 and vertical offset i % 3 - 1 (-1 = left or above).
    std::int32_t weights[9];
    std::int32_t bias;        // added after the division
    std::int32_t divisor;     // 0: no division
    std::int32_t useByte2;    // note the order: offset 44 governs the last byte
    std::int32_t useByte1;
    std::int32_t useByte0;
    std::int32_t direction;   // 0: first contour kernel, anything else: negated
    std::int32_t achromatic;  // nonzero: the filtered row is turned grey
};

static_assert(sizeof(FilterParams) == 64, "the settings file is 64 bytes");
static_assert(offsetof(FilterParams, weights) == 0, "layout");
static_assert(offsetof(FilterParams, bias) == 36, "layout");
static_assert(offsetof(FilterParams, divisor) == 40, "layout");
static_assert(offsetof(FilterParams, useByte2) == 44, "layout");
static_assert(offsetof(FilterParams, useByte1) == 48, "layout");
static_assert(offsetof(FilterParams, useByte0) == 52, "layout");
static_assert(offsetof(FilterParams, direction) == 56, "layout");
static_assert(offsetof(FilterParams, achromatic) == 60, "layout");
