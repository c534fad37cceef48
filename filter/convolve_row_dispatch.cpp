// The one place that chooses a convolution path. The instruction set is
// decided once, on first use; each row then takes the vector path when the
// record is one it computes exactly, and the scalar reference otherwise.
// KZ_FORCE_SSE2 pins the baseline (a test build of the plug-in uses it).
#include <cstring>

#include "filter/convolve_row.h"
#include "filter/convolve_row_simd.h"
#include "filter/cpu_features.h"
#include "filter/filter_run.h"

namespace {

using PlusRowPath = void (*)(std::uint8_t*, const std::uint8_t*, const std::uint8_t*,
                             const std::uint8_t*, std::int32_t, const PlusKernel&, bool,
                             std::uint8_t*);

PlusRowPath ChoosePath() {
#if defined(KZ_FORCE_SSE2)
    return ConvolvePlusRowSse2;
#else
    return CpuHasAvx2() ? ConvolvePlusRowAvx2 : ConvolvePlusRowSse2;
#endif
}

// Chosen when the module loads, not through a guarded local static: in the
// DLL the guard runs on the statically linked thread library, whose handles
// for it are never closed, so every load, run and unload cost two handles.
const PlusRowPath ChosenPath = ChoosePath();

PlusRowPath Path() { return ChosenPath; }

// Every entry: the vector path fuses the grey step and the copy of the
// current row into its pass; the scalar reference greys the finished row and
// the row is copied after it.
void Convolve(std::uint8_t* out, const std::uint8_t* prevRow, const std::uint8_t* curRow,
                 const std::uint8_t* nextRow, std::uint8_t* paddedPrev, std::uint8_t* paddedCur,
                 std::uint8_t* paddedNext, std::int32_t width, const FilterParams* params,
                 bool achromatic, std::uint8_t* keep) {
    PlusKernel kernel;
    if (MakePlusKernel(*params, &kernel)) {
        Path()(out, prevRow, curRow, nextRow, width, kernel, achromatic, keep);
        return;
    }
    ConvolveRowScalar(out, prevRow, curRow, nextRow, paddedPrev, paddedCur,
                      paddedNext, width, params);
    if (achromatic) MakeRowAchromatic(out, width);
    if (keep != nullptr && width > 0) std::memcpy(keep, curRow, 3 * static_cast<std::size_t>(width));
}

}  // namespace

void ConvolveRow(std::uint8_t* out, const std::uint8_t* prevRow,
                 const std::uint8_t* curRow, const std::uint8_t* nextRow,
                 std::uint8_t* paddedPrev, std::uint8_t* paddedCur,
                 std::uint8_t* paddedNext, std::int32_t width,
                 const FilterParams* params) {
    Convolve(out, prevRow, curRow, nextRow, paddedPrev, paddedCur, paddedNext, width,
                params, false, nullptr);
}

void ConvolveRowAchromatic(std::uint8_t* out, const std::uint8_t* prevRow,
                           const std::uint8_t* curRow, const std::uint8_t* nextRow,
                           std::uint8_t* paddedPrev, std::uint8_t* paddedCur,
                           std::uint8_t* paddedNext, std::int32_t width,
                           const FilterParams* params) {
    Convolve(out, prevRow, curRow, nextRow, paddedPrev, paddedCur, paddedNext, width,
                params, true, nullptr);
}

void ConvolveRowAndAdvance(std::uint8_t* out, std::uint8_t* prevRow, const std::uint8_t* curRow,
                           const std::uint8_t* nextRow, std::uint8_t* paddedPrev,
                           std::uint8_t* paddedCur, std::uint8_t* paddedNext, std::int32_t width,
                           const FilterParams* params, bool achromatic) {
    Convolve(out, prevRow, curRow, nextRow, paddedPrev, paddedCur, paddedNext, width,
                params, achromatic, prevRow);
}
