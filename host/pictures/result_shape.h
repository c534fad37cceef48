#pragma once
// What a result stream makes (result_stream.h) and where its bytes go: the
// result's format and size, its alpha, the sink, and the stream's threads
// and strips. Plain C++.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/pictures/picture_metadata.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

struct ResultShape {
    OutputFormat format = OutputFormat::Png;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // One byte per pixel for the whole picture, kept by the caller until
    // Finish returns; nullptr when the result has no alpha.
    const std::uint8_t* alpha = nullptr;
    // What the result carries beside its pixels (the input's), kept by the
    // caller until Finish returns; nullptr: nothing.
    const PictureMetadata* metadata = nullptr;
    // JPEG only: libjpeg's quality, kMinJpegQuality to kMaxJpegQuality.
    int jpegQuality = kDefaultJpegQuality;
};

// Where the encoded bytes go: PNG and JPEG in order through `write`, BMP (whose rows
// are stored bottom-up) through `writeAt`, at offsets from the file's start.
// `restart` empties the file, the next `write` going to its start: a result
// begun as greyscale whose later rows are not grey is written again in
// colour (result_stream.h). `read` gives back `size` bytes written at
// `offset` (false when the file holds fewer), before a restart, so that the
// grey strips are read back from the file instead of kept; a sink without
// it has them kept, one byte a pixel.
struct ResultSink {
    std::function<void(const std::uint8_t* data, std::size_t size)> write;
    std::function<void(std::uint64_t offset, const std::uint8_t* data, std::size_t size)> writeAt;
    std::function<void()> restart;
    std::function<bool(std::uint64_t offset, std::uint8_t* data, std::size_t size)> read;
};

// A sink that gathers the file in `file`, which outlives it.
inline ResultSink MemorySink(std::vector<std::uint8_t>& file) {
    ResultSink sink;
    sink.write = [&file](const std::uint8_t* data, std::size_t size) { file.insert(file.end(), data, data + size); };
    sink.writeAt = [&file](std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
        if (file.size() < offset + size) file.resize(static_cast<std::size_t>(offset + size));
        std::copy(data, data + size, file.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    sink.restart = [&file] { file.clear(); };
    sink.read = [&file](std::uint64_t offset, std::uint8_t* data, std::size_t size) {
        if (offset > file.size() || file.size() - offset < size) return false;
        std::copy(file.begin() + static_cast<std::ptrdiff_t>(offset),
                  file.begin() + static_cast<std::ptrdiff_t>(offset + size), data);
        return true;
    };
    return sink;
}

// Result bytes per strip unless told otherwise: about a megabyte.
constexpr std::uint64_t kDefaultStripBytes = std::uint64_t{1} << 20;

struct ResultStreamOptions {
    int threads = 1;                              // 1: encoded on the caller's thread
    std::uint64_t stripBytes = kDefaultStripBytes;  // result bytes per strip, rounded to whole rows
};

}  // namespace kzhost
