// kz_picture_bench: kzhost's picture decode, natively, on one thread.
//   kz_picture_bench PICTURE [--benchmark_...]
// times the file opened and decoded from its bytes in memory (through a
// MemorySource, in the pieces kzhost reads a file in), and for a PNG file
// (8-bit, not interlaced) the decode's stages apart: its picture data
// inflated by the reader's inflater (ISA-L) and, for comparison, by zlib,
// each in 1 MiB pieces; its rows unfiltered into a picture; and the first
// touch of a picture's fresh memory, zero-filled first or not. The
// row-filter benchmarks time UnfilterPngRow against the scalar reference
// on 4000-pixel rows of noise.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "host/pictures/picture_bytes.h"
#include "host/pictures/picture_codec.h"
#include "host/pictures/pixel_bytes.h"
#include "host/pictures/png/png_inflate.h"
#include "host/pictures/png/png_row_filter.h"

namespace {

// The picture file named on the command line.
std::vector<std::uint8_t> pictureFile;

void BM_DecodePicture(benchmark::State& state) {
    const kzhost::DecodeLimits limits;
    for (auto _ : state) {
        kzhost::PictureFile picture =
            kzhost::OpenPicture(kzhost::MemorySource(pictureFile.data(), pictureFile.size()), pictureFile.size(), limits)
                ->Decode({});
        benchmark::DoNotOptimize(picture.colour.pixels.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(pictureFile.size()));
}

// A PNG file's picture data and what its header says of the rows.
struct PngStream {
    std::vector<std::uint8_t> idat;  // the IDAT chunks' data, joined
    std::size_t rows = 0, length = 0, bpp = 0;
    std::size_t raw() const { return rows * (length + 1); }
};
PngStream pngStream;
std::vector<std::uint8_t> pngRaw;  // the picture data inflated, for the unfilter

constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// The stream and its rows from an 8-bit PNG file that is not interlaced;
// false for any other file.
bool ReadPngStream(const std::vector<std::uint8_t>& file, PngStream& out) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 33 || std::memcmp(file.data(), kSignature, 8) != 0) return false;
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    const std::uint8_t* header = file.data() + 16;
    if (header[8] != 8 || header[10] != 0 || header[12] != 0 || header[9] > 6 || channels[header[9]] == 0) return false;
    out.bpp = static_cast<std::size_t>(channels[header[9]]);
    out.length = kzhost::Be32(header) * out.bpp;
    out.rows = kzhost::Be32(header + 4);
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = kzhost::Be32(file.data() + at);
        if (std::memcmp(file.data() + at + 4, "IDAT", 4) == 0) {
            out.idat.insert(out.idat.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                            file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        }
        at += 12 + length;
    }
    return !out.idat.empty();
}

// The reader's inflater over the stream in 1 MiB pieces, a row at a time.
void BM_InflateIsal(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t at = 0;
        kzhost::PngInflater inflater([&at](const std::uint8_t*& data) {
            const std::size_t n = std::min(kPieceBytes, pngStream.idat.size() - at);
            data = pngStream.idat.data() + at;
            at += n;
            return n;
        });
        for (std::size_t y = 0; y < pngStream.rows; ++y) benchmark::DoNotOptimize(inflater.Take(pngStream.length + 1));
        inflater.Finish();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pngStream.raw()));
}

// zlib's inflate over the same stream, 1 MiB pieces in and out.
void BM_InflateZlib(benchmark::State& state) {
    std::vector<std::uint8_t> out(kPieceBytes);
    for (auto _ : state) {
        z_stream z{};
        if (inflateInit(&z) != Z_OK) state.SkipWithError("inflateInit");
        std::size_t at = 0, total = 0;
        int result = Z_OK;
        while (result == Z_OK) {
            if (z.avail_in == 0) {
                const std::size_t n = std::min(kPieceBytes, pngStream.idat.size() - at);
                z.next_in = pngStream.idat.data() + at;
                z.avail_in = static_cast<uInt>(n);
                at += n;
            }
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            result = inflate(&z, Z_NO_FLUSH);
            total += out.size() - z.avail_out;
        }
        inflateEnd(&z);
        if (result != Z_STREAM_END || total != pngStream.raw()) state.SkipWithError("zlib failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pngStream.raw()));
}

// The picture's rows unfiltered from the inflated data into a picture.
template <bool Scalar>
void BM_UnfilterPicture(benchmark::State& state) {
    const std::size_t length = pngStream.length;
    std::vector<std::uint8_t> picture(length * pngStream.rows), zeros(length, 0);
    for (auto _ : state) {
        for (std::size_t y = 0; y < pngStream.rows; ++y) {
            const std::uint8_t* raw = pngRaw.data() + y * (length + 1);
            const auto type = static_cast<kzhost::PngFilterType>(raw[0]);
            const std::uint8_t* prior = y > 0 ? picture.data() + (y - 1) * length : zeros.data();
            std::uint8_t* row = picture.data() + y * length;
            if (Scalar) {
                kzhost::UnfilterPngRowScalar(type, raw + 1, prior, row, length, pngStream.bpp);
            } else {
                kzhost::UnfilterPngRow(type, raw + 1, prior, row, length, pngStream.bpp);
            }
        }
        benchmark::DoNotOptimize(picture.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * picture.size()));
}

// A picture's fresh memory taken and written once, as a decode writes it:
// zero-filled first (a vector), or not (PixelBytes::Unwritten).
template <bool ZeroFilled>
void BM_FirstTouch(benchmark::State& state) {
    const std::size_t size = pngStream.length * pngStream.rows;
    for (auto _ : state) {
        if (ZeroFilled) {
            std::vector<std::uint8_t> pixels(size);
            std::memset(pixels.data(), 1, size);
            benchmark::DoNotOptimize(pixels.data());
        } else {
            kzhost::PixelBytes pixels = kzhost::PixelBytes::Unwritten(size);
            std::memset(pixels.data(), 1, size);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// 3000 rows of 4000 pixels at `bpp` bytes, each row undone with one type.
template <bool Scalar>
void BM_Unfilter(benchmark::State& state) {
    const auto type = static_cast<kzhost::PngFilterType>(state.range(0));
    const auto bpp = static_cast<std::size_t>(state.range(1));
    const std::size_t length = 4000 * bpp, rows = 3000;
    std::vector<std::uint8_t> data(length * rows);
    std::mt19937 random(1);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> out(data.size());
    for (auto _ : state) {
        for (std::size_t y = 0; y < rows; ++y) {
            const std::uint8_t* prior = y > 0 ? out.data() + (y - 1) * length : data.data();
            if (Scalar) {
                kzhost::UnfilterPngRowScalar(type, data.data() + y * length, prior, out.data() + y * length, length, bpp);
            } else {
                kzhost::UnfilterPngRow(type, data.data() + y * length, prior, out.data() + y * length, length, bpp);
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void FilterArgs(benchmark::internal::Benchmark* b) {
    for (int bpp : {3, 4}) {
        for (int type = 1; type <= 4; ++type) b->Args({type, bpp});
    }
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Unfilter, true)->Apply(FilterArgs)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Unfilter, false)->Apply(FilterArgs)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) {
        std::ifstream in(argv[1], std::ios::binary);
        pictureFile.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (pictureFile.empty()) {
            std::fprintf(stderr, "kz_picture_bench: cannot read %s\n", argv[1]);
            return 1;
        }
        benchmark::RegisterBenchmark(("BM_DecodePicture/" + std::string(argv[1])).c_str(), BM_DecodePicture)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2);
        if (ReadPngStream(pictureFile, pngStream)) {
            pngRaw.resize(pngStream.raw());
            uLongf size = static_cast<uLongf>(pngRaw.size());
            if (uncompress(pngRaw.data(), &size, pngStream.idat.data(), static_cast<uLong>(pngStream.idat.size())) != Z_OK ||
                size != pngRaw.size()) {
                std::fprintf(stderr, "kz_picture_bench: cannot inflate the picture data of %s\n", argv[1]);
                return 1;
            }
            for (const auto& stage : {std::make_pair("BM_InflateIsal", BM_InflateIsal),
                                      std::make_pair("BM_InflateZlib", BM_InflateZlib),
                                      std::make_pair("BM_UnfilterPicture", BM_UnfilterPicture<false>),
                                      std::make_pair("BM_UnfilterPictureScalar", BM_UnfilterPicture<true>),
                                      std::make_pair("BM_FirstTouchZeroFilled", BM_FirstTouch<true>),
                                      std::make_pair("BM_FirstTouchUnwritten", BM_FirstTouch<false>)}) {
                benchmark::RegisterBenchmark((std::string(stage.first) + "/" + argv[1]).c_str(), stage.second)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
