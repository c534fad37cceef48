// kz_grey_result_bench: a grey result written through the result stream as a
// run writes it, for its peak memory and time, natively.
//   kz_grey_result_bench grey|restart|colour OUT [WIDTH HEIGHT [THREADS [png|bmp|jpeg]]]
// holds an RGB picture (the run's input) and hands its rows top down to a
// stream that keeps its own rows, into the file OUT on disk: `grey` every
// pixel grey (the plug-in's defaults), `restart` grey but for one pixel of
// the last row (the file started again in colour at its very end),
// `colour` one colour pixel in the first row. Prints the stream's time
// (rows to Finish); the peak memory is /usr/bin/time -v's, to be read
// against the RGB picture's bytes (WIDTH × HEIGHT × 3).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/pictures/result_stream.h"

namespace {

// An edge picture's look: mostly zeros, thin lines of small values.
std::uint8_t EdgeValue(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return (h & 7u) == 0 ? static_cast<std::uint8_t>(h >> 24) : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s grey|restart|colour OUT [WIDTH HEIGHT [THREADS [png|bmp|jpeg]]]\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const std::int32_t width = argc > 4 ? std::atoi(argv[3]) : 8000;
    const std::int32_t height = argc > 4 ? std::atoi(argv[4]) : 6000;
    const int threads = argc > 5 ? std::atoi(argv[5]) : kzhost::EncoderThreadsFor(width, height, 8);
    const std::string format = argc > 6 ? argv[6] : "png";
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> input(rowBytes * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = input.data() + static_cast<std::size_t>(y) * rowBytes;
        for (std::int32_t x = 0; x < width; ++x) {
            row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = EdgeValue(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
        }
    }
    const std::int32_t colourRow = mode == "restart" ? height - 1 : mode == "colour" ? 0 : -1;
    if (colourRow >= 0) input[static_cast<std::size_t>(colourRow) * rowBytes + rowBytes / 2] ^= 0x40;

    std::FILE* file = std::fopen(argv[2], "w+b");
    if (file == nullptr) return 1;
    kzhost::ResultSink sink;
    sink.write = [file](const std::uint8_t* data, std::size_t size) { std::fwrite(data, 1, size, file); };
    sink.writeAt = [file](std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
        std::fseek(file, static_cast<long>(offset), SEEK_SET);
        std::fwrite(data, 1, size, file);
    };
    sink.read = [file](std::uint64_t offset, std::uint8_t* data, std::size_t size) {
        std::fflush(file);
        std::fseek(file, static_cast<long>(offset), SEEK_SET);
        const bool whole = std::fread(data, 1, size, file) == size;
        std::fseek(file, 0, SEEK_END);
        return whole;
    };
    sink.restart = [&file, &argv] { file = std::freopen(argv[2], "w+b", file); };

    kzhost::ResultShape shape;
    shape.format = format == "bmp" ? kzhost::OutputFormat::Bmp : format == "jpeg" ? kzhost::OutputFormat::Jpeg
                                                                                   : kzhost::OutputFormat::Png;
    shape.width = width;
    shape.height = height;
    kzhost::ResultStreamOptions options;
    options.threads = threads;
    const auto start = std::chrono::steady_clock::now();
    {
        kzhost::ResultStream stream(shape, sink, nullptr, options);
        for (std::int32_t y = 0; y < height; ++y) {
            std::memcpy(stream.Row(y), input.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
            stream.RowComplete(y);
        }
        stream.Finish();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fflush(file);
    std::fseek(file, 0, SEEK_END);
    std::printf("%s %s %d x %d, %d threads: %.3f s, %ld bytes, RGB %zu bytes\n", mode.c_str(), format.c_str(), width,
                height, threads, seconds, std::ftell(file), input.size());
    std::fclose(file);
    return 0;
}
