#pragma once
// A PNG file's picture data, the zlib stream that its IDAT chunks hold,
// inflated in pieces as the rows are taken, so that neither the stream nor
// the inflated data is held whole; what is wrong with a damaged stream
// told as one fault of a few. Plain C++ on ISA-L's inflate.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "host/pictures/picture_types.h"

namespace kzhost {

// Deflate's densest code: a match of 258 bytes in 2 bits (a 1-bit length
// code and a 1-bit distance code), so one compressed byte gives at most
// 1032 bytes. Far fewer compressed bytes than the size needs is a header
// that lies.
constexpr std::uint64_t kInflateMostBytesPerByte = 1032;

// What is wrong with a picture data stream, in the order a reader finds it.
enum class InflateFault {
    Cut,               // the stream ends before the picture is complete
    HeaderCheck,       // the zlib header's check bits (FCHECK) are wrong
    NotDeflate,        // the zlib header names a method other than deflate
    WindowTooLarge,    // the zlib header asks for a window above 32 KiB
    PresetDictionary,  // the zlib header asks for a preset dictionary (FDICT)
    Damaged,           // the deflate data is no valid code
    TooShort,          // the stream ends before the picture's size
    TooLong,           // the stream holds more than the picture's size
    NoChecksum,        // the stream ends before its adler32
    BadChecksum,       // the adler32 is not the data's
    TrailingData,      // bytes after the adler32
    NoMemory,          // the inflater's memory could not be had
};

// The picture fault (picture_fault.h) whose words tell each fault.
PictureFault InflateFaultKind(InflateFault fault);

// A damaged picture data stream: its fault, and as its kind the fault's,
// or for a damaged deflate code what the inflater found wrong where it
// says (InflateBrokenBlock ...).
class InflateError : public PictureError {
public:
    explicit InflateError(InflateFault fault);
    InflateError(InflateFault fault, PictureFault kind);
    InflateFault fault() const { return fault_; }

private:
    InflateFault fault_;
};

// The stream's next piece: its bytes at `data` and their count, 0 at the
// stream's end.
using StreamPieces = std::function<std::size_t(const std::uint8_t*& data)>;

// The inflated bytes the inflater works ahead by: a few rows and more, each
// call of ISA-L given room enough to decode straight into it.
constexpr std::size_t kInflatePieceBytes = std::size_t{256} << 10;

// The stream inflated in turn by Take, which the caller asks for
// exactly the size that the header gives; Finish then checks the stream's
// end. Each throws an InflateError. The zlib header is checked on
// construction; ISA-L inflates the deflate data and checks the adler32.
// The inflater works ahead in pieces of kInflatePieceBytes; a fault found
// ahead is told only when the bytes before it are all taken, so that each
// damaged stream is told by the same fault, however it is read.
class PngInflater {
public:
    explicit PngInflater(StreamPieces pieces);
    ~PngInflater();
    PngInflater(const PngInflater&) = delete;
    PngInflater& operator=(const PngInflater&) = delete;

    // The next `count` inflated bytes in place, valid until the next call:
    // a row unfiltered straight from here costs no copy.
    const std::uint8_t* Take(std::size_t count);
    // After the last byte: the stream ends there, with its checksum and
    // nothing after it.
    void Finish();

private:
    struct State;

    bool TakeInput();
    std::size_t TakeBytes(std::uint8_t* out, std::size_t count);
    bool Inflate();
    void Hold(std::size_t count);
    [[noreturn]] void ThrowFound();

    StreamPieces pieces_;
    std::unique_ptr<State> state_;
};

}  // namespace kzhost
