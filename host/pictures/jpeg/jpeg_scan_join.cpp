#include "host/pictures/jpeg/jpeg_scan_join.h"

#include <cstring>
#include <stdexcept>

namespace kzhost {
namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kSof0 = 0xC0;
constexpr std::uint8_t kSos = 0xDA;
constexpr std::uint8_t kRst0 = 0xD0;
constexpr std::uint8_t kEoi = 0xD9;

[[noreturn]] void Malformed(const char* what) { throw std::logic_error(std::string("JPEG piece: ") + what); }

}  // namespace

JpegPieceSpan JpegPieceForResult(std::vector<std::uint8_t>& piece, bool first, std::uint16_t height,
                                 std::uint64_t firstRun) {
    // The markers from SOI to the end of SOS, each with its length.
    std::size_t at = 2;
    std::size_t frame = 0;
    for (;;) {
        if (at + 4 > piece.size() || piece[at] != kMarker) Malformed("no scan");
        const std::size_t length = static_cast<std::size_t>(piece[at + 2]) << 8 | piece[at + 3];
        const std::uint8_t code = piece[at + 1];
        if (code == kSof0) frame = at;
        at += 2 + length;
        if (code == kSos) break;
    }
    const std::size_t scan = at;
    if (frame == 0 || frame + 9 > scan) Malformed("no frame");
    if (piece.size() < scan + 3 || piece[piece.size() - 2] != kMarker || piece[piece.size() - 1] != kEoi) {
        Malformed("no end");
    }
    JpegPieceSpan span;
    span.from = first ? 0 : scan;
    span.to = piece.size() - 2;
    if (first) {
        piece[frame + 5] = static_cast<std::uint8_t>(height >> 8);
        piece[frame + 6] = static_cast<std::uint8_t>(height & 0xFF);
    }
    if (firstRun > 0) span.restart = static_cast<std::uint8_t>(kRst0 + ((firstRun - 1) & 7));
    // In scan data a 0xFF is a stuffed 0xFF 0x00 or a marker: only restart
    // markers here, the k-th of the piece ending its run k.
    std::uint64_t run = firstRun;
    std::uint8_t* const last = piece.data() + span.to - 1;  // a marker's first byte is before it
    for (std::uint8_t* byte = piece.data() + scan; byte < last; byte += 2) {
        byte = static_cast<std::uint8_t*>(std::memchr(byte, kMarker, static_cast<std::size_t>(last - byte)));
        if (byte == nullptr) break;
        if (byte[1] >= kRst0 && byte[1] < kRst0 + 8) byte[1] = static_cast<std::uint8_t>(kRst0 + (run++ & 7));
    }
    return span;
}

}  // namespace kzhost
