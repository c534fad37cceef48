#pragma once
// A PNG file's picture data, the zlib stream that its IDAT chunks hold:
// inflated in pieces as the rows are taken, so that neither the stream nor
// the inflated data is held whole; or in one call, which words what is wrong
// with a damaged stream as kzhost always has. Plain C++.
#include <cstddef>
#include <cstdint>
#include <functional>

#include <zlib.h>

namespace kzhost {

// The zlib stream of `streamSize` bytes (the IDAT chunks' data joined) into
// exactly `size` bytes at `out`, or a PictureError that says what is wrong:
// the stream shorter or longer than `size`, damaged, cut before its end or
// its checksum, asking for a preset dictionary, a wrong checksum (adler32),
// or bytes after the stream.
void InflatePngData(const std::uint8_t* stream, std::size_t streamSize, std::uint8_t* out, std::size_t size);

// The stream's next piece: its bytes at `data` and their count, 0 at the
// stream's end.
using StreamPieces = std::function<std::size_t(const std::uint8_t*& data)>;

// The stream inflated in turn by Read, which the caller asks for exactly the
// size that the header gives; Finish then checks the stream's end. Each
// throws a PictureError for any of InflatePngData's faults, in words that
// may differ from InflatePngData's for a damaged stream: zlib and libdeflate
// find some damage at different points.
class PngInflater {
public:
    explicit PngInflater(StreamPieces pieces);
    ~PngInflater();
    PngInflater(const PngInflater&) = delete;
    PngInflater& operator=(const PngInflater&) = delete;

    // The next `count` inflated bytes.
    void Read(std::uint8_t* out, std::size_t count);
    // After the last byte: the stream ends there, with its checksum.
    void Finish();

private:
    bool TakeInput();
    std::size_t TakeBytes(std::uint8_t* out, std::size_t count);
    void Inflate(std::uint8_t* out, std::size_t count);

    StreamPieces pieces_;
    z_stream stream_;
    bool ended_ = false;  // the deflate stream's last block is done
    std::uint32_t adler_ = 1;
};

}  // namespace kzhost
