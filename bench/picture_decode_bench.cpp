// kz_picture_bench: kzhost's picture decode, natively, on one thread.
//   kz_picture_bench PICTURE [--benchmark_...]
// times the file opened and decoded from its bytes in memory (through a
// MemorySource, in the pieces kzhost reads a file in); the row-filter
// benchmarks time UnfilterPngRow against the scalar reference on 4000-pixel
// rows of noise.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "host/pictures/picture_codec.h"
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
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
