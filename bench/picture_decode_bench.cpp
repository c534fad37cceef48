// kz_picture_bench: kzhost's picture decode, natively, on one thread.
//   kz_picture_bench PICTURE [--benchmark_...]
// times DecodePictureFile on the file's bytes in memory; the row-filter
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

std::vector<std::uint8_t> pb_File;

void BM_DecodePicture(benchmark::State& state) {
    kzhost::DecodeLimits limits;
    for (auto _ : state) {
        kzhost::PictureFile picture = kzhost::DecodePictureFile(pb_File.data(), pb_File.size(), limits);
        benchmark::DoNotOptimize(picture.colour.pixels.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(pb_File.size()));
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

void pb_FilterArgs(benchmark::internal::Benchmark* b) {
    for (int bpp : {3, 4}) {
        for (int type = 1; type <= 4; ++type) b->Args({type, bpp});
    }
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Unfilter, true)->Apply(pb_FilterArgs)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Unfilter, false)->Apply(pb_FilterArgs)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) {
        std::ifstream in(argv[1], std::ios::binary);
        pb_File.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (pb_File.empty()) {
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
