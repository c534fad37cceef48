// kz_bench: how fast the filter is on one core, against what bounds it.
// A seeded random 4000 x 3000 picture; the row convolution over the whole
// picture for each path, kernel and grey setting; whole runs through an
// in-memory host; and the anchors: memcpy of the picture, the run's copy
// floor, and OpenCV's filter2D on one thread with the same kernel and
// replicated borders (checked equal to a run of ours before timing).
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "bench/copy_floor.h"
#include "bench/summary_reporter.h"
#include "filter/convolve_row.h"
#include "filter/convolve_row_simd.h"
#include "filter/cpu_features.h"
#include "filter/filter_run.h"
#include "run_host/run_host.h"
#include "run_host/settings_folder.h"

namespace {

using run_host::Host;
using run_host::Picture;

// Row pointers, loop bounds and the OpenCV matrices all use these sizes; at three bytes a pixel
// the picture is 36,000,000 bytes.
constexpr std::int32_t kWidth = 4000;
constexpr std::int32_t kHeight = 3000;
constexpr int kRepetitions = 5;

// Uniformly random bytes from a fixed seed.
Picture SeededPicture(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    Picture picture{width, height, std::vector<std::uint8_t>(3 * static_cast<std::size_t>(width) * height)};
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < picture.bytes.size(); i += 4) {
        const std::uint32_t r = rng();
        const std::size_t n = std::min<std::size_t>(4, picture.bytes.size() - i);
        std::memcpy(picture.bytes.data() + i, &r, n);
    }
    return picture;
}

// Built on the first call and shared from then on, so the fixed seed gives each benchmark the same
// input.
const Picture& Source() {
    static const Picture picture = SeededPicture(kWidth, kHeight, 20240601u);
    return picture;
}

// One output buffer that the row, memcpy and OpenCV benchmarks overwrite in turn; whole runs and
// the copy floor go through a Host instead.
Picture& Result() {
    static Picture picture{kWidth, kHeight, std::vector<std::uint8_t>(Source().bytes.size())};
    return picture;
}

// The stride comes from kWidth, not from the picture, so this fits pictures of exactly that width.
std::uint8_t* RowOf(Picture& picture, std::int32_t y) { return picture.bytes.data() + 3 * std::size_t{kWidth} * y; }
const std::uint8_t* RowOf(const Picture& picture, std::int32_t y) {
    return picture.bytes.data() + 3 * std::size_t{kWidth} * y;
}

// The direction has to be in the record before SetContourKernel, which is given nothing else to
// choose the weights by.
FilterParams ContourRecord(std::int32_t direction) {
    FilterParams record{};
    record.direction = direction;
    SetContourKernel(record);
    return record;
}

std::string KernelName(std::int32_t direction) { return direction == 0 ? "k0" : "k1"; }
std::string GreyName(bool grey) { return grey ? "grey" : "plain"; }

// Call after the timing loop, when the iteration count is complete; each iteration counts as one
// whole picture.
void SetPictureBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(Source().bytes.size()));
}

// The row convolution over every row, neighbours clamped as a run clamps them.
template <typename RowFn>
void ConvolvePicture(const RowFn& row) {
    const Picture& source = Source();
    Picture& result = Result();
    // At y = 0 the row above is row 0 itself, and at y = 2999 the row below is row 2999. The
    // result is a separate buffer, so no source row changes before its neighbours have used it.
    for (std::int32_t y = 0; y < kHeight; ++y) {
        row(RowOf(result, y), RowOf(source, std::max(y - 1, 0)), RowOf(source, y),
            RowOf(source, std::min(y + 1, kHeight - 1)));
    }
}

void ScalarRows(benchmark::State& state, std::int32_t direction, bool grey) {
    const FilterParams record = ContourRecord(direction);
    // One allocation holds the three padded rows end to end, and sits outside the loop so that it
    // is not timed.
    std::vector<std::uint8_t> padded(3 * static_cast<std::size_t>(PaddedRowBytes(kWidth)));
    std::uint8_t* pp = padded.data();
    std::uint8_t* pc = pp + PaddedRowBytes(kWidth);
    std::uint8_t* pn = pc + PaddedRowBytes(kWidth);
    for (auto _ : state) {
        ConvolvePicture([&](std::uint8_t* out, const std::uint8_t* prev, const std::uint8_t* cur,
                            const std::uint8_t* next) {
            ConvolveRowScalar(out, prev, cur, next, pp, pc, pn, kWidth, &record);
            // Grey is a second pass over the finished row here, while the vector paths take it as
            // a flag in the same call.
            if (grey) MakeRowAchromatic(out, kWidth);
        });
        // Makes the compiler treat the written pixels as used, so it cannot drop the work being
        // timed.
        benchmark::ClobberMemory();
    }
    SetPictureBytes(state);
}

using PlusRowFn = void (*)(std::uint8_t*, const std::uint8_t*, const std::uint8_t*,
                           const std::uint8_t*, std::int32_t, const PlusKernel&, bool,
                           std::uint8_t*);

void VectorRows(benchmark::State& state, PlusRowFn path, bool needsAvx2, std::int32_t direction,
                bool grey) {
    // Has to come before any call of path: AVX2 instructions fault on a processor without them.
    // The benchmark is then reported as an error and the others can still run.
    if (needsAvx2 && !CpuHasAvx2()) {
        state.SkipWithError("this processor lacks AVX2");
        return;
    }
    PlusKernel kernel{};
    if (!MakePlusKernel(ContourRecord(direction), &kernel)) {
        state.SkipWithError("contour kernel not covered");
        return;
    }
    for (auto _ : state) {
        ConvolvePicture([&](std::uint8_t* out, const std::uint8_t* prev, const std::uint8_t* cur,
                            const std::uint8_t* next) {
            path(out, prev, cur, next, kWidth, kernel, grey, nullptr);
        });
        benchmark::ClobberMemory();
    }
    SetPictureBytes(state);
}

// Whole runs through the test host, which then serves rows without
// recording them.
void WholeRun(benchmark::State& state, std::int32_t direction, bool grey) {
    const run_host::SettingsFolder settings;
    if (!settings.Write(direction, grey ? 1 : 0)) std::abort();
    const std::string dir = settings.dir();
    Host host(Source(), Host::Writes::kApart, Host::Watch::kServeOnly);
    FilterParams record{};
    for (auto _ : state) {
        host.Run(record, dir.c_str());
        benchmark::ClobberMemory();
    }
    SetPictureBytes(state);
}

void CopyFloor(benchmark::State& state) {
    Host host(Source(), Host::Writes::kApart, Host::Watch::kServeOnly);
    for (auto _ : state) {
        CopyFloorRun(host);
        benchmark::ClobberMemory();
    }
    SetPictureBytes(state);
}

void Memcpy(benchmark::State& state) {
    for (auto _ : state) {
        std::memcpy(Result().bytes.data(), Source().bytes.data(), Source().bytes.size());
        benchmark::ClobberMemory();
    }
    SetPictureBytes(state);
}

// Our weights run column by column: weights[i] sits at horizontal offset
// i / 3 - 1 and vertical offset i % 3 - 1.
cv::Mat OpenCvKernel(std::int32_t direction) {
    const FilterParams record = ContourRecord(direction);
    cv::Mat kernel(3, 3, CV_32F);
    // Mat::at takes row then column. For i = 5 that is row 2, column 1: the weight for the pixel
    // directly below the centre. filter2D correlates and does not flip the kernel, so the weights
    // go in unmirrored.
    for (int i = 0; i < 9; ++i) kernel.at<float>(i % 3, i / 3) = static_cast<float>(record.weights[i]);
    return kernel;
}

cv::Mat SourceMat() {
    return cv::Mat(kHeight, kWidth, CV_8UC3, const_cast<std::uint8_t*>(Source().bytes.data()));
}

void OpenCvFilter(benchmark::State& state, std::int32_t direction) {
    const cv::Mat source = SourceMat();
    const cv::Mat kernel = OpenCvKernel(direction);
    // Already has the size and type filter2D needs, so the output lands in Result() and no new
    // matrix is allocated for it.
    cv::Mat result(kHeight, kWidth, CV_8UC3, Result().bytes.data());
    for (auto _ : state) {
        // Depth -1 keeps eight-bit output, the (-1, -1) anchor means the kernel's centre, and
        // replicated borders match the clamped rows of ConvolvePicture.
        cv::filter2D(source, result, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
        benchmark::ClobberMemory();
    }
    SetPictureBytes(state);
}

// A run of ours and filter2D must agree byte for byte, or the anchor says nothing.
bool OursEqualsOpenCv(std::int32_t direction) {
    const run_host::SettingsFolder settings;
    // Grey is off because filter2D has no such step to compare with.
    if (!settings.Write(direction, 0)) return false;
    Host ours(Source(), Host::Writes::kApart, Host::Watch::kServeOnly);
    FilterParams record{};
    if (ours.Run(record, settings.dir().c_str()) != 1) return false;
    cv::Mat theirs;
    cv::filter2D(SourceMat(), theirs, -1, OpenCvKernel(direction), cv::Point(-1, -1), 0,
                 cv::BORDER_REPLICATE);
    const std::vector<std::uint8_t>& bytes = ours.Result().bytes;
    // The order matters: a continuous matrix of the same byte count is established before memcmp
    // reads both buffers in one go.
    return theirs.isContinuous() && theirs.total() * theirs.elemSize() == bytes.size() &&
           std::memcmp(theirs.data, bytes.data(), bytes.size()) == 0;
}

// MinTime applies to each repetition, so five of them take about 1.5 s or more per benchmark. Wall
// time is what counts, and the reporter receives the aggregates, not the single repetitions.
benchmark::internal::Benchmark* Timed(benchmark::internal::Benchmark* b) {
    return b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(0.3)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
}

struct Target {
    const char* what;
    double value;
    bool met;
};

void PrintTargets(std::ostream& out, const SummaryReporter& r) {
    auto ms = [&](const std::string& name) { return r.Milliseconds(name); };
    const double copy = ms("memcpy"), floor = ms("copy_floor");
    const double avx = ms("row/avx2/k0/plain"), avxGrey = ms("row/avx2/k0/grey");
    const double sse = ms("row/sse2/k0/plain"), cv0 = ms("opencv/k0");
    const double run = std::max(ms("run/k0/plain"), ms("run/k0/grey"));
    // Speed-ups divide OpenCV's time by ours and want a large value; costs divide ours by the
    // anchor and want a small one. OpenCV at 50 ms against our 8 ms gives 6.25 and meets 5; 9 ms
    // against a 6 ms memcpy gives 1.5, which still meets 1.5.
    const Target targets[] = {
        {"AVX2 rows, no grey: OpenCV ÷ ours ≥ 5", cv0 / avx, cv0 / avx >= 5},
        {"AVX2 rows, no grey: ÷ memcpy ≤ 1.5", avx / copy, avx / copy <= 1.5},
        {"AVX2 rows, grey: ÷ memcpy ≤ 2", avxGrey / copy, avxGrey / copy <= 2},
        {"whole run (slower of grey/plain): ÷ copy floor ≤ 1.5", run / floor, run / floor <= 1.5},
        {"SSE2 rows, no grey: OpenCV ÷ ours ≥ 3", cv0 / sse, cv0 / sse >= 3},
    };
    out << "\nTargets (kernel 0):\n";
    for (const Target& t : targets) {
        char line[160];
        const bool ran = t.value > 0;
        std::snprintf(line, sizeof line, "  %-56s %6.2f  %s\n", t.what, ran ? t.value : 0.0,
                      !ran ? "not measured" : t.met ? "met" : "NOT met");
        out << line;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Goes before the equality check and the benchmarks, since OpenCV may otherwise spread
    // filter2D over several threads and the comparison is for one.
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    // Source() is first called here, so the picture is generated before anything is timed.
    std::printf("picture %d x %d, %zu bytes; AVX2 %s\n", kWidth, kHeight, Source().bytes.size(),
                CpuHasAvx2() ? "available" : "not available");
    for (const std::int32_t direction : {0, 1}) {
        if (!OursEqualsOpenCv(direction)) {
            std::fprintf(stderr, "kernel %d: our run differs from cv::filter2D\n", direction);
            return 2;
        }
    }
    std::printf("check: a run of ours equals cv::filter2D (BORDER_REPLICATE) for both kernels\n");

    std::vector<SummaryFigure> figures;
    Timed(benchmark::RegisterBenchmark("memcpy", Memcpy));
    Timed(benchmark::RegisterBenchmark("copy_floor", CopyFloor));
    for (const std::int32_t d : {0, 1}) {
        const std::string name = "opencv/" + KernelName(d);
        Timed(benchmark::RegisterBenchmark(name.c_str(), OpenCvFilter, d));
        figures.push_back({name, "", false});
    }
    for (const std::int32_t d : {0, 1}) {
        // Two kernels by two grey settings by four paths make 16 benchmarks. The OpenCV anchor
        // exists per kernel only, so grey figures are paired with the same filter2D time as plain
        // ones.
        for (const bool grey : {false, true}) {
            const std::string suffix = "/" + KernelName(d) + "/" + GreyName(grey);
            const std::string anchor = "opencv/" + KernelName(d);
            Timed(benchmark::RegisterBenchmark(("row/scalar" + suffix).c_str(), ScalarRows, d, grey));
            Timed(benchmark::RegisterBenchmark(("row/sse2" + suffix).c_str(), VectorRows,
                                               ConvolvePlusRowSse2, false, d, grey));
            Timed(benchmark::RegisterBenchmark(("row/avx2" + suffix).c_str(), VectorRows,
                                               ConvolvePlusRowAvx2, true, d, grey));
            Timed(benchmark::RegisterBenchmark(("run" + suffix).c_str(), WholeRun, d, grey));
            for (const char* path : {"row/scalar", "row/sse2", "row/avx2"}) {
                // The names repeat the registered ones, such as row/avx2/k0/plain, and
                // PrintTargets spells some of them out again, so a rename has to reach all three
                // places.
                figures.push_back({path + suffix, anchor, false});
            }
            figures.push_back({"run" + suffix, anchor, true});
        }
    }
    figures.push_back({"copy_floor", "", true});
    figures.push_back({"memcpy", "", false});

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::cout << "\nSummary (medians of " << kRepetitions << " repetitions, " << kWidth << " x "
              << kHeight << " picture, one thread):\n";
    // Comes after the benchmarks have run, because the reporter gathers its times from them.
    reporter.PrintSummary(std::cout, figures, "memcpy", "copy_floor");
    PrintTargets(std::cout, reporter);
    return 0;
}
