// Differential target: one row through the dispatching entries (the run's
// step among them, which also leaves the current row in the previous one)
// and through each vector path the record allows, with and without that
// copy, against the scalar reference. Any difference aborts. Rows are heap
// blocks of exactly their size, so the sanitizer sees any access beyond
// them.
//
// Input: byte 0 picks the record (bits 0-1: 0 and 1 the two contour kernels,
// 2 a plus-shaped record from the record bytes, 3 the record bytes as they
// are) and bit 2 grey output; bytes 1-2 the width (little-endian, modulo
// 257: blocks of every vector width and every tail, kept small so that a
// run goes deep); bytes 3-66 the record bytes (zeros where the input is shorter);
// the rest fills the previous, current and next row in turn, repeated as
// needed (zeros when there is none).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "filter/convolve_row.h"
#include "filter/convolve_row_simd.h"
#include "filter/cpu_features.h"
#include "filter/filter_run.h"
#include "settings/filter_params.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kHeader = 3;
constexpr std::size_t kRecordBytes = sizeof(FilterParams);
constexpr std::int32_t kWidthLimit = 257;

std::int32_t Int32(const std::uint8_t* bytes) {
    std::int32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Plus-shaped from the record bytes: side and centre as signed bytes, a
// divisor of 0, 1, -1 or the raw value, the switches from bits, and the bias.
FilterParams PlusRecord(const std::uint8_t* bytes) {
    FilterParams record{};
    const auto side = static_cast<std::int8_t>(bytes[0]);
    const auto centre = static_cast<std::int8_t>(bytes[1]);
    record.weights[1] = record.weights[3] = record.weights[5] = record.weights[7] = side;
    record.weights[4] = centre;
    const std::int32_t divisors[4] = {0, 1, -1, Int32(bytes + 8)};
    record.divisor = divisors[bytes[2] & 3];
    // Mostly all three switches on, as the vector paths need.
    const std::uint8_t switches = bytes[3] & 0x80 ? bytes[3] : 7;
    record.useByte0 = switches & 1;
    record.useByte1 = switches & 2;
    record.useByte2 = switches & 4;
    record.bias = Int32(bytes + 4);
    return record;
}

void Require(const Bytes& got, const Bytes& expected, const char* path, std::int32_t width) {
    if (got == expected) return;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] != expected[i]) {
            std::fprintf(stderr, "%s differs from the reference at byte %zu of width %d: %u, not %u\n",
                         path, i, width, got[i], expected[i]);
            break;
        }
    }
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeader) return 0;
    const int mode = data[0] & 3;
    const bool achromatic = (data[0] & 4) != 0;
    const std::int32_t width = (data[1] | data[2] << 8) % kWidthLimit;

    std::uint8_t recordBytes[kRecordBytes] = {};
    const std::size_t recordAvailable = size - kHeader < kRecordBytes ? size - kHeader : kRecordBytes;
    std::memcpy(recordBytes, data + kHeader, recordAvailable);
    FilterParams record{};
    if (mode <= 1) {
        record.direction = mode;
        SetContourKernel(record);
    } else if (mode == 2) {
        record = PlusRecord(recordBytes);
    } else {
        std::memcpy(&record, recordBytes, kRecordBytes);
    }

    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    const std::uint8_t* pixels = data + kHeader + recordAvailable;
    const std::size_t pixelCount = size - kHeader - recordAvailable;
    Bytes rows[3] = {Bytes(rowBytes), Bytes(rowBytes), Bytes(rowBytes)};
    for (std::size_t i = 0; pixelCount > 0 && i < 3 * rowBytes; ++i) {
        rows[i / rowBytes][i % rowBytes] = pixels[i % pixelCount];
    }
    const Bytes& prev = rows[0];
    const Bytes& cur = rows[1];
    const Bytes& next = rows[2];

    const auto paddedBytes = static_cast<std::size_t>(PaddedRowBytes(width));
    Bytes paddedPrev(paddedBytes), paddedCur(paddedBytes), paddedNext(paddedBytes);
    Bytes expected(rowBytes);
    ConvolveRowScalar(expected.data(), prev.data(), cur.data(), next.data(), paddedPrev.data(),
                      paddedCur.data(), paddedNext.data(), width, &record);
    if (achromatic) MakeRowAchromatic(expected.data(), width);

    Bytes dispatched(rowBytes);
    (achromatic ? ConvolveRowAchromatic : ConvolveRow)(
        dispatched.data(), prev.data(), cur.data(), next.data(), paddedPrev.data(),
        paddedCur.data(), paddedNext.data(), width, &record);
    Require(dispatched, expected, achromatic ? "ConvolveRowAchromatic" : "ConvolveRow", width);

    Bytes stepped(rowBytes), previous(prev);
    ConvolveRowAndAdvance(stepped.data(), previous.data(), cur.data(), next.data(),
                          paddedPrev.data(), paddedCur.data(), paddedNext.data(), width, &record,
                          achromatic);
    Require(stepped, expected, "ConvolveRowAndAdvance", width);
    Require(previous, cur, "ConvolveRowAndAdvance's kept row", width);

    PlusKernel kernel{};
    if (MakePlusKernel(record, &kernel)) {
        using PlusRowFn = void (*)(std::uint8_t*, const std::uint8_t*, const std::uint8_t*,
                                   const std::uint8_t*, std::int32_t, const PlusKernel&, bool,
                                   std::uint8_t*);
        const struct {
            const char* name;
            const char* keptName;
            PlusRowFn convolve;
        } paths[] = {{"the SSE2 path", "the SSE2 path's kept row", ConvolvePlusRowSse2},
                     {"the AVX2 path", "the AVX2 path's kept row", ConvolvePlusRowAvx2}};
        for (const auto& path : paths) {
            if (path.convolve == ConvolvePlusRowAvx2 && !CpuHasAvx2()) continue;
            Bytes out(rowBytes);
            path.convolve(out.data(), prev.data(), cur.data(), next.data(), width, kernel,
                          achromatic, nullptr);
            Require(out, expected, path.name, width);
            // Kept in the previous row itself, as the run keeps it.
            Bytes keptOut(rowBytes), kept(prev);
            path.convolve(keptOut.data(), kept.data(), cur.data(), next.data(), width, kernel,
                          achromatic, kept.data());
            Require(keptOut, expected, path.name, width);
            Require(kept, cur, path.keptName, width);
        }
    }
    return 0;
}
