// kz_encode_bench: kzhost's result encoder, natively.
//   kz_encode_bench PICTURE... [--benchmark_...]
// times each picture (decoded once first) encoded as PNG and as JPEG (at the
// default quality) through the result stream, on one thread and on eight,
// with the file's size as a counter:
// the results of a run (a grey edge picture, a colour one, a photo) show
// what the strip coder's choices cost and give.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "host/pictures/picture_codec.h"
#include "host/pictures/picture_encode.h"

namespace {

kzhost::PictureFile Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return kzhost::OpenPicture(kzhost::MemorySource(file.data(), file.size()), file.size(), kzhost::DecodeLimits())
        ->Decode({});
}

void Encode(benchmark::State& state, const kzhost::PictureFile* picture, kzhost::OutputFormat format) {
    kzhost::EncodeOptions options;
    options.threads = static_cast<int>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> file = kzhost::EncodePictureFile(*picture, format, {}, options);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(picture->colour.pixels.size()));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kz_encode_bench PICTURE... [--benchmark_...]\n");
        return 2;
    }
    std::vector<kzhost::PictureFile> pictures;
    pictures.reserve(static_cast<std::size_t>(argc - 1));
    for (int i = 1; i < argc; ++i) {
        pictures.push_back(Load(argv[i]));
        for (const auto& [name, format] : {std::pair<const char*, kzhost::OutputFormat>{"png", kzhost::OutputFormat::Png},
                                           {"jpeg", kzhost::OutputFormat::Jpeg}}) {
            benchmark::RegisterBenchmark((std::string(name) + "/" + argv[i]).c_str(), Encode, &pictures.back(), format)
                ->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
