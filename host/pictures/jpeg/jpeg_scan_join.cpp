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

std::vector<std::uint8_t> JpegPieceForResult(const std::vector<std::uint8_t>& piece, bool first,
                                             std::uint16_t height, std::uint64_t firstRun) {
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
    if (piece.size() < scan + 2 || piece[piece.size() - 2] != kMarker || piece[piece.size() - 1] != kEoi) {
        Malformed("no end");
    }
    const std::size_t end = piece.size() - 2;

    std::vector<std::uint8_t> out;
    out.reserve((first ? scan : 0) + end - scan + 2);
    if (first) {
        out.assign(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(scan));
        out[frame + 5] = static_cast<std::uint8_t>(height >> 8);
        out[frame + 6] = static_cast<std::uint8_t>(height & 0xFF);
    }
    if (firstRun > 0) {
        out.push_back(kMarker);
        out.push_back(static_cast<std::uint8_t>(kRst0 + ((firstRun - 1) & 7)));
    }
    const std::size_t from = out.size();
    out.insert(out.end(), piece.begin() + static_cast<std::ptrdiff_t>(scan), piece.begin() + static_cast<std::ptrdiff_t>(end));
    // In scan data a 0xFF is a stuffed 0xFF 0x00 or a marker: only restart
    // markers here, the k-th of the piece ending its run k.
    std::uint64_t run = firstRun;
    std::uint8_t* const last = out.data() + out.size() - 1;  // a marker's first byte is before it
    for (std::uint8_t* at = out.data() + from; at < last; at += 2) {
        at = static_cast<std::uint8_t*>(std::memchr(at, kMarker, static_cast<std::size_t>(last - at)));
        if (at == nullptr) break;
        if (at[1] >= kRst0 && at[1] < kRst0 + 8) at[1] = static_cast<std::uint8_t>(kRst0 + (run++ & 7));
    }
    return out;
}

}  // namespace kzhost
