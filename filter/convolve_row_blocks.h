#pragma once
// How a vector path walks a row. The middle of the row is computed straight
// from the source rows in whole blocks; the first pixel and the pixels after
// the last whole block go through small local copies in which the end pixels
// are repeated, as the padded rows of the reference repeat them. So no
// padded copy of a row is made and no byte outside the rows is touched.
// Shared by the files of the instruction sets; plain C++, no target code.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "filter/convolve_row_simd.h"

// Computes `blocks` blocks of `blockBytes` output bytes from `up`, `mid` and
// `down` at the same byte offsets. Reads up and down over the blocks' bytes
// and mid from 3 bytes before them to 3 bytes after them. Blocks that keep
// (DriveRow's keepingBlocks) also store the blocks' bytes of mid at `keep`,
// each vector of them only after up's bytes at the same offsets are read, so
// keep may be up itself; the others are given a null keep and ignore it.
using RowBlocks = void (*)(std::uint8_t* out, const std::uint8_t* up,
                           const std::uint8_t* mid, const std::uint8_t* down,
                           std::size_t blocks, const PlusKernel& kernel, std::uint8_t* keep);

namespace crb {

constexpr std::int64_t kBouncePixels = 64;
constexpr std::size_t kMaxBlockBytes = 96;
constexpr std::size_t kBounceBytes = 3 * kBouncePixels + kMaxBlockBytes;

// Pixels first .. first + count - 1 (count <= kBouncePixels) through local
// copies: whole blocks over them, zeros beyond, the results copied out.
inline void BouncePixels(RowBlocks blocks, std::size_t blockBytes, std::uint8_t* out,
                         const std::uint8_t* prevRow, const std::uint8_t* curRow,
                         const std::uint8_t* nextRow, std::int64_t width,
                         std::int64_t first, std::int64_t count, const PlusKernel& kernel) {
    std::uint8_t up[kBounceBytes];
    std::uint8_t down[kBounceBytes];
    std::uint8_t mid[kBounceBytes + 6];  // 3 bytes of the left neighbour first
    std::uint8_t result[kBounceBytes];
    const std::size_t bytes = 3 * static_cast<std::size_t>(count);
    const std::size_t blockCount = (bytes + blockBytes - 1) / blockBytes;
    const std::size_t span = blockCount * blockBytes;

    std::memcpy(up, prevRow + 3 * first, bytes);
    std::memcpy(down, nextRow + 3 * first, bytes);
    std::memset(up + bytes, 0, span - bytes);
    std::memset(down + bytes, 0, span - bytes);
    std::memset(mid + 3 + bytes + 3, 0, span - bytes);
    // The neighbours left of the first and right of the last pixel, each
    // repeated from the row's end where the row ends there.
    const std::int64_t left = std::max(first - 1, std::int64_t{0});
    const std::int64_t right = std::min(first + count, width - 1);
    std::memcpy(mid, curRow + 3 * left, 3);
    std::memcpy(mid + 3, curRow + 3 * first, bytes);
    std::memcpy(mid + 3 + bytes, curRow + 3 * right, 3);
    blocks(result, up, mid + 3, down, blockCount, kernel, nullptr);
    std::memcpy(out + 3 * first, result, bytes);
}

// Output offset, a whole number of pixels from 3 to 96 bytes, at which
// `out` + offset lies on a 32-byte boundary: aligned stores are cheaper, and
// a store split across cache lines is the costliest access of the loop.
inline std::size_t AlignedBodyStart(const std::uint8_t* out) {
    const auto misalignment = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(out) % 32);
    const std::size_t pixels = (32 - misalignment) % 32 * 11 % 32;  // 3 * 11 = 1 mod 32
    return 3 * (pixels == 0 ? 32 : pixels);
}

// The whole row: blocks over the middle, pixel 0 and the rest through
// BouncePixels. The middle starts at pixel 1 with as many blocks as reach the
// aligned start, then runs aligned as far as the right neighbours stay inside
// the row (a row too short for that starts at pixel 1 only). Where blocks
// overlap, and where the rest starts inside the last block's last pixel (a
// block size that is not a multiple of 3), bytes are written twice with the
// same values. With `keep` (prevRow itself, or a row of its own) the current
// row's bytes are copied there too: `keepingBlocks`, the same blocks that
// also store them, run over the aligned middle but its last block, whose
// bytes the rest may still read from prevRow; the bytes before and after
// them are copied last.
inline void DriveRow(RowBlocks blocks, RowBlocks keepingBlocks, std::size_t blockBytes,
                     std::uint8_t* out, const std::uint8_t* prevRow, const std::uint8_t* curRow,
                     const std::uint8_t* nextRow, std::int32_t width, const PlusKernel& kernel,
                     std::uint8_t* keep) {
    if (width <= 0) return;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    std::size_t start = AlignedBodyStart(out);
    if (rowBytes < start + blockBytes + 3) start = 3;
    std::size_t keptFrom = 0, keptTo = 0;  // what keepingBlocks copied
    std::int64_t rest = 0;
    if (rowBytes >= start + blockBytes + 3) {
        const std::size_t headBlocks = (start - 3 + blockBytes - 1) / blockBytes;
        if (headBlocks > 0) {
            blocks(out + 3, prevRow + 3, curRow + 3, nextRow + 3, headBlocks, kernel, nullptr);
        }
        const std::size_t bodyBlocks = (rowBytes - 3 - start) / blockBytes;
        const std::size_t keptBlocks = keep == nullptr ? 0 : bodyBlocks - 1;
        if (keptBlocks > 0) {
            keepingBlocks(out + start, prevRow + start, curRow + start, nextRow + start,
                          keptBlocks, kernel, keep + start);
            keptFrom = start;
            keptTo = start + keptBlocks * blockBytes;
        }
        const std::size_t last = start + keptBlocks * blockBytes;
        blocks(out + last, prevRow + last, curRow + last, nextRow + last, bodyBlocks - keptBlocks,
               kernel, nullptr);
        BouncePixels(blocks, blockBytes, out, prevRow, curRow, nextRow, width, 0, 1, kernel);
        rest = static_cast<std::int64_t>((start + bodyBlocks * blockBytes) / 3);
    }
    for (std::int64_t first = rest; first < width; first += kBouncePixels) {
        BouncePixels(blocks, blockBytes, out, prevRow, curRow, nextRow, width, first,
                     std::min(kBouncePixels, width - first), kernel);
    }
    if (keep != nullptr) {
        std::memcpy(keep, curRow, keptFrom);
        std::memcpy(keep + keptTo, curRow + keptTo, rowBytes - keptTo);
    }
}

}  // namespace crb
