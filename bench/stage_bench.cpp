// kz_stage_bench: each stage of kzhost's main job (a PNG in, the filter,
// a PNG out), natively on one thread, through kzhost's own code beside the
// best library for the same stage, then a table of the medians and the
// bound they give for the whole job.
//   kz_stage_bench PICTURE.png RESULT.png [DEFAULTS_RESULT.png] [--benchmark_...]
// PICTURE is the job's input (8-bit RGB), RESULT its direction-0 result and
// DEFAULTS_RESULT the result with the plug-in's defaults (direction 1,
// grey), both as kzhost wrote them: the encoders code those rows. Every
// inflater's bytes are checked equal before anything is timed. ISA-L is
// measured where the build found it (KZ_HAVE_ISAL).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libdeflate.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#ifdef KZ_HAVE_ISAL
#include <isa-l/igzip_lib.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/summary_reporter.h"
#include "filter/convolve_row.h"
#include "filter/filter_run.h"
#include "host/pictures/picture_codec.h"
#include "host/pictures/png/png_inflate.h"
#include "host/pictures/png/png_row_filter.h"
#include "host/pictures/png/png_strip_coder.h"
#include "host/pictures/strip_schedule.h"

namespace {

constexpr int kRepetitions = 5;
// kzhost reads a file in pieces of this size, and codes strips of about it.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
// The file written by the write stages: the size of the 12-megapixel result.
constexpr std::size_t kWriteBytes = 15'500'000;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "kz_stage_bench: %s\n", what.c_str());
    std::exit(1);
}

std::vector<std::uint8_t> ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) Fail("cannot read " + name);
    return bytes;
}

std::uint32_t Be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The input PNG's picture data: the IDAT chunks' bytes, each chunk a piece
// as kzhost's reader hands them on, and the size the rows inflate to.
struct PngStream {
    std::uint32_t width = 0, height = 0;
    std::size_t rowBytes = 0;  // without the filter byte
    std::vector<std::uint8_t> zlib;
    std::vector<std::pair<std::size_t, std::size_t>> pieces;  // offset, size in `zlib`
    std::size_t inflatedBytes() const { return height * (rowBytes + 1); }
};

PngStream ReadPngStream(const std::string& name) {
    const std::vector<std::uint8_t> file = ReadFile(name);
    PngStream png;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t size = Be32(&file[at]);
        if (at + 12 + size > file.size()) Fail(name + ": a chunk runs past the end");
        const std::uint8_t* type = &file[at + 4];
        const std::uint8_t* data = &file[at + 8];
        if (std::memcmp(type, "IHDR", 4) == 0) {
            png.width = Be32(data);
            png.height = Be32(data + 4);
            if (data[8] != 8 || data[9] != 2 || data[12] != 0) Fail(name + ": not 8-bit RGB without interlace");
            png.rowBytes = std::size_t{png.width} * 3;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // kzhost reads at most a piece at a time.
            for (std::size_t done = 0; done < size; done += kPieceBytes) {
                png.pieces.emplace_back(png.zlib.size() + done, std::min(kPieceBytes, size - done));
            }
            png.zlib.insert(png.zlib.end(), data, data + size);
        }
        at += 12 + size;
    }
    if (png.rowBytes == 0 || png.zlib.empty()) Fail(name + ": no IHDR or IDAT");
    return png;
}

struct Inputs {
    PngStream png;
    std::vector<std::uint8_t> inflated;  // the rows with their filter bytes
    kzhost::Picture picture;             // the rows unfiltered
    std::map<std::string, kzhost::Picture> results;
};
Inputs inputs;

// Pages touched once, so that no stage but the first touch pays for faults.
std::vector<std::uint8_t> Touched(std::size_t bytes) { return std::vector<std::uint8_t>(bytes, 1); }

void SetBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

// ---- inflate -------------------------------------------------------------

// The inflater hands out its next bytes either in place (Take, a pointer
// valid until the next call) or copied (Read); the benchmark builds with
// either. Timed: what the decode does with a row before it unfilters it.
template <typename Inflater>
auto NextRow(Inflater& inflater, std::uint8_t* out, std::size_t count, bool copy, int)
    -> decltype(inflater.Take(count), void()) {
    const std::uint8_t* row = inflater.Take(count);
    if (copy) std::memcpy(out, row, count);
    benchmark::DoNotOptimize(row);
}
template <typename Inflater>
void NextRow(Inflater& inflater, std::uint8_t* out, std::size_t count, bool, long) {
    inflater.Read(out, count);
}

// kzhost's inflater over the input's IDAT pieces, a row at a time, as the
// decode takes them; `copy`: the rows kept in `out`.
void InflateRows(std::uint8_t* out, bool copy) {
    const PngStream& png = inputs.png;
    std::size_t next = 0;
    kzhost::PngInflater inflater([&](const std::uint8_t*& data) -> std::size_t {
        if (next == png.pieces.size()) return 0;
        data = png.zlib.data() + png.pieces[next].first;
        return png.pieces[next++].second;
    });
    for (std::size_t y = 0; y < png.height; ++y) {
        NextRow(inflater, out + y * (png.rowBytes + 1), png.rowBytes + 1, copy, 0);
    }
    inflater.Finish();
}

void InflateKzhost(benchmark::State& state) {
    std::vector<std::uint8_t> out = Touched(inputs.png.inflatedBytes());
    for (auto _ : state) {
        InflateRows(out.data(), false);
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state, out.size());
}

bool ZlibOneCall(std::vector<std::uint8_t>& out) {
    uLongf size = out.size();
    return uncompress(out.data(), &size, inputs.png.zlib.data(), inputs.png.zlib.size()) == Z_OK && size == out.size();
}

bool LibdeflateOneCall(libdeflate_decompressor* d, std::vector<std::uint8_t>& out) {
    std::size_t size = 0;
    return libdeflate_zlib_decompress(d, inputs.png.zlib.data(), inputs.png.zlib.size(), out.data(), out.size(),
                                      &size) == LIBDEFLATE_SUCCESS &&
           size == out.size();
}

#ifdef KZ_HAVE_ISAL
bool IsalOneCall(std::vector<std::uint8_t>& out) {
    inflate_state state;
    isal_inflate_init(&state);
    state.crc_flag = ISAL_ZLIB;
    state.next_in = inputs.png.zlib.data();
    state.avail_in = static_cast<std::uint32_t>(inputs.png.zlib.size());
    state.next_out = out.data();
    state.avail_out = static_cast<std::uint32_t>(out.size());
    return isal_inflate_stateless(&state) == ISAL_DECOMP_OK && state.total_out == out.size();
}
#endif

void InflateZlib(benchmark::State& state) {
    std::vector<std::uint8_t> out = Touched(inputs.png.inflatedBytes());
    for (auto _ : state) {
        if (!ZlibOneCall(out)) Fail("zlib's uncompress failed");
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state, out.size());
}

void InflateLibdeflate(benchmark::State& state) {
    std::vector<std::uint8_t> out = Touched(inputs.png.inflatedBytes());
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    for (auto _ : state) {
        if (!LibdeflateOneCall(d, out)) Fail("libdeflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    libdeflate_free_decompressor(d);
    SetBytes(state, out.size());
}

#ifdef KZ_HAVE_ISAL
void InflateIsal(benchmark::State& state) {
    std::vector<std::uint8_t> out = Touched(inputs.png.inflatedBytes());
    for (auto _ : state) {
        if (!IsalOneCall(out)) Fail("ISA-L's isal_inflate_stateless failed");
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state, out.size());
}
#endif

// Every inflater gives the same bytes, or the comparison says nothing.
void CheckInflaters() {
    const PngStream& png = inputs.png;
    inputs.inflated.assign(png.inflatedBytes(), 0);
    InflateRows(inputs.inflated.data(), true);
    std::vector<std::uint8_t> other(inputs.inflated.size());
    if (!ZlibOneCall(other) || other != inputs.inflated) Fail("zlib's bytes differ from kzhost's");
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::fill(other.begin(), other.end(), 0);
    if (!LibdeflateOneCall(d, other) || other != inputs.inflated) Fail("libdeflate's bytes differ from kzhost's");
    libdeflate_free_decompressor(d);
#ifdef KZ_HAVE_ISAL
    std::fill(other.begin(), other.end(), 0);
    if (!IsalOneCall(other) || other != inputs.inflated) Fail("ISA-L's bytes differ from kzhost's");
#endif
}

// ---- undo the row filters ------------------------------------------------

template <bool Scalar>
void Unfilter(benchmark::State& state) {
    const PngStream& png = inputs.png;
    kzhost::Picture& out = inputs.picture;
    const std::vector<std::uint8_t> zero(png.rowBytes, 0);
    for (auto _ : state) {
        for (std::uint32_t y = 0; y < png.height; ++y) {
            const std::uint8_t* in = inputs.inflated.data() + y * (png.rowBytes + 1);
            const auto type = static_cast<kzhost::PngFilterType>(in[0]);
            const std::uint8_t* prior = y > 0 ? out.row(static_cast<std::int32_t>(y - 1)) : zero.data();
            std::uint8_t* row = out.row(static_cast<std::int32_t>(y));
            if (Scalar) {
                kzhost::UnfilterPngRowScalar(type, in + 1, prior, row, png.rowBytes, 3);
            } else {
                kzhost::UnfilterPngRow(type, in + 1, prior, row, png.rowBytes, 3);
            }
        }
        benchmark::DoNotOptimize(out.pixels.data());
    }
    SetBytes(state, out.pixels.size());
}

// ---- first touch of a fresh picture --------------------------------------

// A fresh mapping written once, as the decode writes the picture it has
// just taken; `huge` asks for 2 MiB pages first. The floor: the same write
// to pages already there.
void FirstTouch(benchmark::State& state, bool huge) {
    const std::size_t bytes = inputs.picture.pixels.size();
    for (auto _ : state) {
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) Fail("mmap failed");
        if (huge) madvise(block, bytes, MADV_HUGEPAGE);
        std::memset(block, 1, bytes);
        benchmark::DoNotOptimize(block);
        munmap(block, bytes);
    }
    SetBytes(state, bytes);
}

void TouchedWrite(benchmark::State& state) {
    std::vector<std::uint8_t> block = Touched(inputs.picture.pixels.size());
    for (auto _ : state) {
        std::memset(block.data(), 1, block.size());
        benchmark::DoNotOptimize(block.data());
    }
    SetBytes(state, block.size());
}

// ---- the plug-in's rows --------------------------------------------------

void Convolve(benchmark::State& state, std::int32_t direction, bool grey) {
    const kzhost::Picture& source = inputs.picture;
    kzhost::Picture result = kzhost::Picture::Blank(source.width, source.height);
    std::vector<std::uint8_t> padded(3 * static_cast<std::size_t>(PaddedRowBytes(source.width)));
    std::uint8_t* pp = padded.data();
    std::uint8_t* pc = pp + PaddedRowBytes(source.width);
    std::uint8_t* pn = pc + PaddedRowBytes(source.width);
    FilterParams record{};
    record.direction = direction;
    SetContourKernel(record);
    const std::int32_t last = source.height - 1;
    for (auto _ : state) {
        for (std::int32_t y = 0; y <= last; ++y) {
            const std::uint8_t* prev = source.row(std::max(y - 1, 0));
            const std::uint8_t* next = source.row(std::min(y + 1, last));
            if (grey) {
                ConvolveRowAchromatic(result.row(y), prev, source.row(y), next, pp, pc, pn, source.width, &record);
            } else {
                ConvolveRow(result.row(y), prev, source.row(y), next, pp, pc, pn, source.width, &record);
            }
        }
        benchmark::DoNotOptimize(result.pixels.data());
    }
    SetBytes(state, source.pixels.size());
}

// ---- encode the result ---------------------------------------------------

// The result's samples as its file holds them: one byte a pixel when every
// pixel is grey (R = G = B), as kzhost writes such a result, else R, G, B.
struct FileSamples {
    std::vector<std::uint8_t> bytes;
    std::size_t bpp = 3;
    std::size_t length = 0;  // bytes a row
    std::int32_t height = 0;
};

FileSamples SamplesOf(const kzhost::Picture& result) {
    FileSamples samples;
    samples.height = result.height;
    const std::size_t pixels = result.pixels.size() / 3;
    bool grey = true;
    for (std::size_t i = 0; i < pixels && grey; ++i) {
        grey = result.pixels[i * 3] == result.pixels[i * 3 + 1] && result.pixels[i * 3] == result.pixels[i * 3 + 2];
    }
    if (grey) {
        samples.bpp = 1;
        samples.bytes.resize(pixels);
        for (std::size_t i = 0; i < pixels; ++i) samples.bytes[i] = result.pixels[i * 3];
    } else {
        samples.bytes.assign(result.pixels.begin(), result.pixels.end());
    }
    samples.length = static_cast<std::size_t>(result.width) * samples.bpp;
    return samples;
}

// kzhost's strip coder over strips of about 1 MiB of rows, one after
// another on this thread, on the samples its file holds.
void EncodeKzhost(benchmark::State& state, const kzhost::Picture* result) {
    const FileSamples samples = SamplesOf(*result);
    const std::int32_t stripRows = kzhost::StripSchedule::RowsPerStrip(result->rowBytes(), kPieceBytes);
    std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(result->height));
    for (std::int32_t y = 0; y < result->height; ++y) {
        rows[static_cast<std::size_t>(y)] = samples.bytes.data() + static_cast<std::size_t>(y) * samples.length;
    }
    std::size_t coded = 0;
    for (auto _ : state) {
        coded = 0;
        for (std::int32_t first = 0; first < result->height; first += stripRows) {
            const std::int32_t count = std::min(stripRows, result->height - first);
            const kzhost::PngStripRows strip{rows.data() + first, static_cast<std::size_t>(count),
                                             first > 0 ? rows[static_cast<std::size_t>(first - 1)] : nullptr,
                                             samples.length, samples.bpp};
            coded += kzhost::CodePngStrip(strip, first + count == result->height).deflate.size();
        }
    }
    state.counters["bytes"] = static_cast<double>(coded);
    SetBytes(state, result->pixels.size());
}

// The result's rows as its file holds them, with filter byte 0 (no
// filter), as the libraries take them in one call (made before the timing,
// which favours them).
std::vector<std::uint8_t> Unfiltered(const kzhost::Picture& result) {
    const FileSamples samples = SamplesOf(result);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(result.height) * (samples.length + 1));
    for (std::int32_t y = 0; y < result.height; ++y) {
        const std::uint8_t* row = samples.bytes.data() + static_cast<std::size_t>(y) * samples.length;
        bytes.push_back(0);
        bytes.insert(bytes.end(), row, row + samples.length);
    }
    return bytes;
}

void EncodeZlib(benchmark::State& state, const kzhost::Picture* result, int strategy) {
    const std::vector<std::uint8_t> in = Unfiltered(*result);
    std::vector<std::uint8_t> out(compressBound(in.size()));
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, strategy) != Z_OK) Fail("deflateInit2 failed");
    std::size_t coded = 0;
    for (auto _ : state) {
        deflateReset(&stream);
        stream.next_in = const_cast<Bytef*>(in.data());
        stream.avail_in = static_cast<uInt>(in.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        if (deflate(&stream, Z_FINISH) != Z_STREAM_END) Fail("zlib's deflate failed");
        coded = stream.total_out;
    }
    deflateEnd(&stream);
    state.counters["bytes"] = static_cast<double>(coded);
    SetBytes(state, result->pixels.size());
}

void EncodeLibdeflate(benchmark::State& state, const kzhost::Picture* result) {
    const std::vector<std::uint8_t> in = Unfiltered(*result);
    libdeflate_compressor* c = libdeflate_alloc_compressor(1);
    std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(c, in.size()));
    std::size_t coded = 0;
    for (auto _ : state) {
        coded = libdeflate_zlib_compress(c, in.data(), in.size(), out.data(), out.size());
        if (coded == 0) Fail("libdeflate's compress failed");
    }
    libdeflate_free_compressor(c);
    state.counters["bytes"] = static_cast<double>(coded);
    SetBytes(state, result->pixels.size());
}

#ifdef KZ_HAVE_ISAL
void EncodeIsal(benchmark::State& state, const kzhost::Picture* result) {
    const std::vector<std::uint8_t> in = Unfiltered(*result);
    std::vector<std::uint8_t> out(in.size() + in.size() / 8 + 1024);
    std::vector<std::uint8_t> level(ISAL_DEF_LVL1_DEFAULT);
    isal_zstream stream;
    std::size_t coded = 0;
    for (auto _ : state) {
        isal_deflate_init(&stream);
        stream.level = 1;
        stream.level_buf = level.data();
        stream.level_buf_size = static_cast<std::uint32_t>(level.size());
        stream.gzip_flag = IGZIP_ZLIB;
        stream.end_of_stream = 1;
        stream.flush = NO_FLUSH;
        stream.next_in = const_cast<std::uint8_t*>(in.data());
        stream.avail_in = static_cast<std::uint32_t>(in.size());
        stream.next_out = out.data();
        stream.avail_out = static_cast<std::uint32_t>(out.size());
        if (isal_deflate(&stream) != COMP_OK || stream.internal_state.state != ZSTATE_END) Fail("isal_deflate failed");
        coded = stream.total_out;
    }
    state.counters["bytes"] = static_cast<double>(coded);
    SetBytes(state, result->pixels.size());
}
#endif

// ---- write the file ------------------------------------------------------

// A new file of kWriteBytes in the working folder, written in pieces of
// 1 MiB and closed; `flush`: and taken to the disk (what FlushFileBuffers
// asks on Windows) before it is closed.
void WriteFile(benchmark::State& state, bool flush) {
    const std::vector<std::uint8_t> bytes(kWriteBytes, 7);
    const char* name = "kz_stage_bench.write";
    for (auto _ : state) {
        const int file = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0) Fail("cannot create kz_stage_bench.write");
        for (std::size_t done = 0; done < bytes.size(); done += kPieceBytes) {
            const std::size_t n = std::min(kPieceBytes, bytes.size() - done);
            if (write(file, bytes.data() + done, n) != static_cast<ssize_t>(n)) Fail("write failed");
        }
        if (flush && fdatasync(file) != 0) Fail("fdatasync failed");
        close(file);
        state.PauseTiming();
        unlink(name);
        state.ResumeTiming();
    }
    SetBytes(state, bytes.size());
}

// ---- the table -----------------------------------------------------------

// The console report and the medians, with the encoders' sizes.
class StageReporter : public SummaryReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        SummaryReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto found = run.counters.find("bytes");
            if (run.aggregate_name == "median" && found != run.counters.end()) {
                bytes_[run.run_name.function_name] = found->second.value;
            }
        }
    }
    // ", N bytes" for an encoder, else empty.
    std::string Bytes(const std::string& name) const {
        const auto found = bytes_.find(name);
        if (found == bytes_.end()) return "";
        char text[40];
        std::snprintf(text, sizeof text, ", %.0f bytes", found->second);
        return text;
    }

private:
    std::map<std::string, double> bytes_;
};

// One stage: kzhost's figure and the libraries', by benchmark name.
struct Stage {
    std::string name;
    std::string kzhost;
    std::vector<std::string> libraries;
    bool sequential;  // cannot be spread over cores
};

std::string Cell(double ms) {
    if (ms <= 0) return "–";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}

// The table, then the bound of the whole job: the best of each stage summed
// on one core; on 8 cores each sequential stage is a chain of rows that
// other cores can overlap at best, so the bound is the longest of them or
// the sum over 8, whichever is larger.
void PrintTable(const StageReporter& reporter, const std::vector<Stage>& stages, const std::string& job,
                std::ostream& out) {
    out << "\n| Stage (" << job << ", one thread) | kzhost | best other measured | kzhost ÷ best |\n"
        << "|---|---:|---|---:|\n";
    double total = 0, sequential = 0;
    for (const Stage& stage : stages) {
        const double ours = reporter.Milliseconds(stage.kzhost);
        std::string bestName;
        double best = -1;
        for (const std::string& library : stage.libraries) {
            const double ms = reporter.Milliseconds(library);
            if (ms > 0 && (best < 0 || ms < best)) best = ms, bestName = library;
        }
        char ratio[32] = "–";
        if (ours > 0 && best > 0) std::snprintf(ratio, sizeof ratio, "%.2f×", ours / best);
        out << "| " << stage.name << " | " << Cell(ours) << reporter.Bytes(stage.kzhost) << " | "
            << (best > 0 ? Cell(best) + reporter.Bytes(bestName) + " (" + bestName + ")" : "–") << " | " << ratio
            << " |\n";
        const double fastest = best > 0 && (ours <= 0 || best < ours) ? best : ours;
        if (fastest > 0) total += fastest;
        if (stage.sequential && fastest > 0) sequential = std::max(sequential, fastest);
    }
    char line[200];
    std::snprintf(line, sizeof line, "\nbound %s 1 core: %.1f ms; 8 cores: %.1f ms\n", job.c_str(), total,
                  std::max(sequential, total / 8));
    out << line;
    // For scripts/bench-mainjob.sh.
    std::snprintf(line, sizeof line, "KZ_BOUND %s %.4f %.4f\n", job.c_str(), total / 1e3,
                  std::max(sequential, total / 8) / 1e3);
    out << line;
}

template <typename F>
void Add(const std::string& name, F f) {
    benchmark::RegisterBenchmark(name.c_str(), f)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 3) Fail("usage: kz_stage_bench PICTURE.png RESULT.png [DEFAULTS_RESULT.png] [--benchmark_...]");
    inputs.png = ReadPngStream(argv[1]);
    CheckInflaters();
    inputs.picture = kzhost::Picture::Blank(static_cast<std::int32_t>(inputs.png.width),
                                            static_cast<std::int32_t>(inputs.png.height));
    const kzhost::DecodeLimits limits;
    const char* jobs[] = {"direction 0", "defaults"};
    for (int i = 2; i < argc && i < 4; ++i) {
        const std::vector<std::uint8_t> file = ReadFile(argv[i]);
        inputs.results[jobs[i - 2]] =
            kzhost::OpenPicture(kzhost::MemorySource(file.data(), file.size()), file.size(), limits)->Decode({}).colour;
    }

    Add("inflate/kzhost", InflateKzhost);
    Add("inflate/zlib", InflateZlib);
    Add("inflate/libdeflate", InflateLibdeflate);
#ifdef KZ_HAVE_ISAL
    Add("inflate/isal", InflateIsal);
#endif
    Add("unfilter/kzhost", Unfilter<false>);
    Add("unfilter/scalar", Unfilter<true>);
    Add("touch/fresh", [](benchmark::State& s) { FirstTouch(s, false); });
    Add("touch/fresh-huge", [](benchmark::State& s) { FirstTouch(s, true); });
    Add("touch/touched", TouchedWrite);
    Add("filter/k0", [](benchmark::State& s) { Convolve(s, 0, false); });
    Add("filter/k1-grey", [](benchmark::State& s) { Convolve(s, 1, true); });
    std::vector<std::string> coders;
    for (const auto& [job, result] : inputs.results) {
        const kzhost::Picture* picture = &result;
        const std::string tag = job == "defaults" ? "encode-defaults/" : "encode/";
        Add(tag + "kzhost", [picture](benchmark::State& s) { EncodeKzhost(s, picture); });
        Add(tag + "zlib-1", [picture](benchmark::State& s) { EncodeZlib(s, picture, Z_DEFAULT_STRATEGY); });
        Add(tag + "zlib-huffman", [picture](benchmark::State& s) { EncodeZlib(s, picture, Z_HUFFMAN_ONLY); });
        Add(tag + "libdeflate-1", [picture](benchmark::State& s) { EncodeLibdeflate(s, picture); });
#ifdef KZ_HAVE_ISAL
        Add(tag + "isal-1", [picture](benchmark::State& s) { EncodeIsal(s, picture); });
#endif
    }
    Add("write/no-flush", [](benchmark::State& s) { WriteFile(s, false); });
    Add("write/flush", [](benchmark::State& s) { WriteFile(s, true); });

    StageReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::vector<std::string> inflaters = {"inflate/zlib", "inflate/libdeflate"};
#ifdef KZ_HAVE_ISAL
    inflaters.push_back("inflate/isal");
#endif
    for (const std::string job : {"direction 0", "defaults"}) {
        if (inputs.results.count(job) == 0) continue;
        const std::string tag = job == "defaults" ? "encode-defaults/" : "encode/";
        std::vector<std::string> encoders = {tag + "zlib-1", tag + "zlib-huffman", tag + "libdeflate-1"};
#ifdef KZ_HAVE_ISAL
        encoders.push_back(tag + "isal-1");
#endif
        const std::vector<Stage> stages = {
            {"inflate the IDAT stream", "inflate/kzhost", inflaters, true},
            {"undo the row filters", "unfilter/kzhost", {"unfilter/scalar"}, true},
            {"first touch of the fresh picture", "touch/fresh", {"touch/fresh-huge"}, false},
            {"the plug-in's rows", job == "defaults" ? "filter/k1-grey" : "filter/k0", {}, true},
            {"encode the result", tag + "kzhost", encoders, false},
            {"write 15.5 MB (no flush)", "write/no-flush", {}, false},
        };
        PrintTable(reporter, stages, job, std::cout);
    }
    std::cout << "\nwrite 15.5 MB with fdatasync: " << Cell(reporter.Milliseconds("write/flush"))
              << "; a write to pages already there: " << Cell(reporter.Milliseconds("touch/touched")) << "\n";
    benchmark::Shutdown();
    return 0;
}
