// ISA-L inflates the deflate data in pieces and checks the adler32 after
// it (twice zlib's speed); the zlib header before it is checked here, and
// every fault is told here, each in one place.
#include "host/pictures/png/png_inflate.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>

namespace kzhost {
namespace {

// What ISA-L found wrong in the deflate data, as the kind that words it.
PictureFault DamageKind(int found) {
    switch (found) {
        case ISAL_INVALID_BLOCK: return PictureFault::InflateBrokenBlock;
        case ISAL_INVALID_SYMBOL: return PictureFault::InflateNoSuchCode;
        case ISAL_INVALID_LOOKBACK: return PictureFault::InflateMatchBeforeStart;
        default: return PictureFault::InflateDamaged;
    }
}

// ISA-L counts bytes in 32 bits: a larger room is handed over in steps.
constexpr std::size_t kMostRoom = std::size_t{1} << 30;

// The zlib header's two bytes (CMF, FLG), checked as zlib checks them.
void CheckZlibHeader(const std::uint8_t* header) {
    const unsigned cmf = header[0], flg = header[1];
    if ((cmf * 256 + flg) % 31 != 0) throw InflateError(InflateFault::HeaderCheck);
    if ((cmf & 15) != 8) throw InflateError(InflateFault::NotDeflate);
    if ((cmf >> 4) > 7) throw InflateError(InflateFault::WindowTooLarge);
    if ((flg & 0x20) != 0) throw InflateError(InflateFault::PresetDictionary);
}

}  // namespace

PictureFault InflateFaultKind(InflateFault fault) {
    switch (fault) {
        case InflateFault::Cut: return PictureFault::InflateCut;
        case InflateFault::HeaderCheck: return PictureFault::InflateHeaderCheck;
        case InflateFault::NotDeflate: return PictureFault::InflateNotDeflate;
        case InflateFault::WindowTooLarge: return PictureFault::InflateWindowTooLarge;
        case InflateFault::PresetDictionary: return PictureFault::InflatePresetDictionary;
        case InflateFault::Damaged: return PictureFault::InflateDamaged;
        case InflateFault::TooShort: return PictureFault::InflateTooShort;
        case InflateFault::TooLong: return PictureFault::InflateTooLong;
        case InflateFault::NoChecksum: return PictureFault::InflateNoChecksum;
        case InflateFault::BadChecksum: return PictureFault::InflateBadChecksum;
        case InflateFault::TrailingData: return PictureFault::InflateTrailingData;
        case InflateFault::NoMemory: return PictureFault::InflateNoMemory;
    }
    return PictureFault::InflateDamaged;
}

InflateError::InflateError(InflateFault fault, PictureFault kind) : PictureError(kind), fault_(fault) {}

InflateError::InflateError(InflateFault fault) : InflateError(fault, InflateFaultKind(fault)) {}

// ISA-L's state (87 KiB: on the heap), and the inflated bytes not yet
// taken, held[start, end).
struct PngInflater::State {
    inflate_state isal;
    std::unique_ptr<std::uint8_t[]> held;
    std::size_t capacity = 0, start = 0, end = 0;
    int found = ISAL_DECOMP_OK;  // a fault ISA-L found ahead of what is taken
    bool inputEnded = false;     // the pieces are all given

    // Every byte of the deflate data is out: its checksum is next, or done.
    bool DeflateEnded() const {
        return isal.block_state == ISAL_BLOCK_FINISH || isal.block_state == ISAL_CHECKSUM_CHECK;
    }
};

PngInflater::PngInflater(StreamPieces pieces) : pieces_(std::move(pieces)), state_(new (std::nothrow) State) {
    if (!state_) throw InflateError(InflateFault::NoMemory);
    isal_inflate_init(&state_->isal);
    // Raw deflate, the adler32 after it checked: the header is read here.
    state_->isal.crc_flag = ISAL_ZLIB_NO_HDR_VER;
    std::uint8_t header[2];
    if (TakeBytes(header, 2) < 2) throw InflateError(InflateFault::Cut);
    CheckZlibHeader(header);
}

PngInflater::~PngInflater() = default;

bool PngInflater::TakeInput() {
    State& s = *state_;
    if (s.isal.avail_in > 0) return true;
    if (s.inputEnded) return false;
    const std::uint8_t* data = nullptr;
    const std::size_t n = pieces_(data);
    if (n == 0) {
        s.inputEnded = true;
        return false;
    }
    s.isal.next_in = const_cast<std::uint8_t*>(data);  // only read
    s.isal.avail_in = static_cast<std::uint32_t>(n);   // a piece is a chunk's, within 2 GiB
    return true;
}

std::size_t PngInflater::TakeBytes(std::uint8_t* out, std::size_t count) {
    State& s = *state_;
    std::size_t got = 0;
    while (got < count && TakeInput()) {
        const std::size_t n = std::min<std::size_t>(count - got, s.isal.avail_in);
        std::memcpy(out + got, s.isal.next_in, n);
        s.isal.next_in += n;
        s.isal.avail_in -= static_cast<std::uint32_t>(n);
        got += n;
    }
    return got;
}

// One call of ISA-L into the room after the held bytes. False when it could
// do nothing more: no input left, no byte out, its state as it was.
bool PngInflater::Inflate() {
    State& s = *state_;
    const bool input = TakeInput();
    std::uint8_t* out = s.held.get() + s.end;
    s.isal.next_out = out;
    s.isal.avail_out = static_cast<std::uint32_t>(std::min(s.capacity - s.end, kMostRoom));
    const auto before = s.isal.block_state;
    const int result = isal_inflate(&s.isal);
    const auto made = static_cast<std::size_t>(s.isal.next_out - out);
    s.end += made;
    if (result < 0) s.found = result;  // told once the bytes before it are taken
    return input || made > 0 || s.isal.block_state != before;
}

// At least `count` bytes held, from held[start]: the bytes held moved to the
// front, with room after them for a piece.
void PngInflater::Hold(std::size_t count) {
    State& s = *state_;
    if (s.end - s.start >= count) return;
    const std::size_t held = s.end - s.start;
    if (s.capacity < count + kInflatePieceBytes) {
        const std::size_t capacity = count + kInflatePieceBytes;
        std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[capacity]);
        if (!bytes) throw InflateError(InflateFault::NoMemory);
        if (held > 0) std::memcpy(bytes.get(), s.held.get() + s.start, held);
        s.held = std::move(bytes);
        s.capacity = capacity;
    } else if (held > 0 && s.start > 0) {
        std::memmove(s.held.get(), s.held.get() + s.start, held);
    }
    s.start = 0;
    s.end = held;
    while (s.end < count) {
        // The faults in the order the stream meets them: it ends, it is
        // damaged, it is cut.
        if (s.DeflateEnded()) throw InflateError(InflateFault::TooShort);
        if (s.found != ISAL_DECOMP_OK) ThrowFound();
        if (!Inflate()) throw InflateError(InflateFault::Cut);
    }
}

void PngInflater::ThrowFound() {
    const int found = state_->found;
    if (found == ISAL_INCORRECT_CHECKSUM) throw InflateError(InflateFault::BadChecksum);
    throw InflateError(InflateFault::Damaged, DamageKind(found));
}

const std::uint8_t* PngInflater::Take(std::size_t count) {
    Hold(count);
    const std::uint8_t* bytes = state_->held.get() + state_->start;
    state_->start += count;
    return bytes;
}

void PngInflater::Finish() {
    State& s = *state_;
    // One byte more, held already or still to come, is data too long.
    if (s.end == s.start) {
        try {
            Hold(1);
        } catch (const InflateError& error) {
            if (error.fault() != InflateFault::TooShort) throw;
        }
    }
    if (s.end > s.start) throw InflateError(InflateFault::TooLong);
    // The deflate data has ended: the checksum after it, then nothing.
    while (s.isal.block_state == ISAL_CHECKSUM_CHECK && s.found == ISAL_DECOMP_OK) {
        if (!Inflate()) throw InflateError(InflateFault::NoChecksum);
    }
    if (s.found != ISAL_DECOMP_OK) ThrowFound();
    // Bits ISA-L read past the checksum: fewer than 8 are the last byte's
    // padding before it, a whole byte is data after it.
    if (s.isal.read_in_length >= 8 || TakeInput()) throw InflateError(InflateFault::TrailingData);
}

}  // namespace kzhost
