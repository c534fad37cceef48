#pragma once
// A result picture encoded while it is made. Its rows go into strips of
// about a megabyte; each strip, once complete, is encoded on a worker thread
// and the encoded strips go to the file in order, as they are made. Only the
// strips being filled or encoded are held, so a run takes about its input
// picture and a few megabytes per thread. Plain C++ threads.
//
// The rows may come in any order and each may be written several times
// until it is fixed: a strip goes to the encoder once its rows and the rows
// of the strips above and below it are complete (the last strip at Finish),
// and then its rows and the row above it are fixed (strip_schedule.h). The
// file depends on the picture alone, never on the number of threads or the
// order the rows came in. A result that is all grey (R = G = B) is written
// greyscale: the file is begun so while every strip gone is grey, and
// started again in colour (ResultSink::restart) at the first strip that is
// not, the grey strips coded again first: read back from the file (PNG and
// BMP, through ResultSink::read), or kept at one byte a pixel (JPEG, or a
// sink without read); its bytes are those of a colour file written from the
// start. Made of parts: the strip schedule, a coder per format
// (result_coder.h) and the ordered workers (ordered_workers.h).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/pictures/picture_types.h"
#include "host/pictures/result_shape.h"

namespace kzhost {

// What the default encoder threads are held to: never fewer threads than
// this (unless fewer processors are available, or the picture's rows are
// so long that a strip of one row is more than a megabyte: then no more of
// them than hold this many megabytes, and at least one), and, beyond them,
// the strips one thread holds at most (the rows of the strips it has in
// flight, the strip it filters, its coded bytes and a coded strip waiting
// for the strips before it) within this share of the picture's RGB bytes.
constexpr int kEncoderThreadsAlways = 3;
constexpr std::uint64_t kStripsHeldPerEncoderThread = 5;
constexpr std::uint64_t kInFlightPercent = 12;

// The encoder threads for a picture when the caller has not set them: the
// `available` processors, but no more than keeps the strips in flight on
// all threads within 12% of the picture's RGB size, and never fewer than
// three (or `available`, when that is fewer; or, for rows of more than a
// megabyte, as many as three megabytes hold, at least one). An explicit
// number is used as it is; the file is the same for any.
int EncoderThreadsFor(std::int32_t width, std::int32_t height, int available);

// Row, RowComplete and Finish are called one at a time (the producer: one
// thread, or threads that take turns under a lock of the caller's).
class ResultStream {
public:
    // `rows`: the result's rows when they live in a picture of the caller's
    // (an in-place run, or a picture already made), kept until Finish
    // returns; nullptr: the stream holds them itself. Throws a PictureError
    // when the format cannot hold a picture of this size, before anything is
    // written.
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
    // Row y holds its final pixels (told once or more: it counts once).
    // Waits while the encoders have too many strips in flight.
    void RowComplete(std::int32_t y) noexcept;
    // Encodes what is left (rows never completed as they are), writes the
    // file's end and waits for the last byte; throws the first failure of
    // any strip or of the sink. `progress` runs on the caller's thread.
    void Finish(const ProgressFn& progress = {});

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kzhost
