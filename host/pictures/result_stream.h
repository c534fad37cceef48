#pragma once
// A result picture encoded while it is made. Its rows go into strips of
// about a megabyte; each strip, once complete, is encoded on a worker thread
// and the encoded strips go to the file in order, as they are made. Only the
// strips being filled or encoded are held, so a run takes about its input
// picture and a few megabytes per thread. Plain C++ threads.
//
// The rows may come in any order and each may be written several times
// until it is complete; a strip goes to the encoder once its rows and the
// row above it are complete. The file depends on the picture alone, never
// on the number of threads or the order the rows came in.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "host/pictures/picture_types.h"

namespace kzhost {

struct ResultShape {
    OutputFormat format = OutputFormat::Png;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // One byte per pixel for the whole picture, kept by the caller until
    // Finish returns; nullptr when the result has no alpha.
    const std::uint8_t* alpha = nullptr;
    // PNG only: written as greyscale, the R of every pixel (the caller has
    // made sure that R = G = B).
    bool grey = false;
};

// Where the encoded bytes go: PNG in order through `write`, BMP (whose rows
// are stored bottom-up) through `writeAt`, at offsets from the file's start.
struct ResultSink {
    std::function<void(const std::uint8_t* data, std::size_t size)> write;
    std::function<void(std::uint64_t offset, const std::uint8_t* data, std::size_t size)> writeAt;
};

struct ResultStreamOptions {
    int threads = 1;                       // 1: encoded on the caller's thread
    std::uint64_t stripBytes = 1u << 20;  // result bytes per strip, rounded to whole rows
};

// The encoder threads for a picture when the caller has not set them: the
// `available` processors, but no more than keeps the strips in flight on
// all threads within 12% of the picture's RGB size, and never fewer than
// three (or `available`, when that is fewer). An explicit number is used as
// it is; the file is the same for any.
int EncoderThreadsFor(std::int32_t width, std::int32_t height, int available);

class ResultStream {
public:
    // `rows`: the result's rows when they live in a picture of the caller's
    // (an in-place run, or a picture already made); nullptr: the stream
    // holds them itself. Throws a PictureError when the format cannot hold
    // a picture of this size, before anything is written.
    ResultStream(const ResultShape& shape, const ResultSink& sink, std::uint8_t* rows,
                 const ResultStreamOptions& options);
    ~ResultStream();
    ResultStream(const ResultStream&) = delete;
    ResultStream& operator=(const ResultStream&) = delete;

    // Where row y (3 bytes per pixel) goes; nullptr once the row's strip
    // has gone to the encoder, or the strip below it when the row is the
    // last of its strip: the row can no longer change. Neither
    // call throws: a failure (no memory) is kept for Finish, and the rows
    // after it go nowhere.
    std::uint8_t* Row(std::int32_t y) noexcept;
    // Row y holds its final pixels (called once per row).
    void RowComplete(std::int32_t y) noexcept;
    // Encodes what is left (rows never completed as they are), writes the
    // file's end and waits for the last byte; throws the first failure of
    // any strip or of the sink. `progress` runs on the caller's thread.
    void Finish(const ProgressFn& progress = {});

private:
    struct State;
    static void CompleteRow(State& s, std::int32_t y, std::unique_lock<std::mutex>& lock);
    std::unique_ptr<State> state_;
};

}  // namespace kzhost
