/*
 * Walks a JPEG file's markers and rejects what the decoder cannot take before any pixel is
 * decoded. jr_Walk hands frame headers, Huffman tables and scan headers to the jr_ checks and
 * gathers the results in a jr_Layout. ReadJpegInfo stops that walk at the frame header, while
 * DecodeJpeg takes it to the end marker, weighs the scan data against the claimed size, and only
 * then allocates, decodes and orients the picture. What the checks refuse leaves as a
 * PictureError.
 */
#include "host/pictures/jpeg_reader.h"

#include <algorithm>
#include <climits>
#include <string>

#include "host/pictures/exif_orientation.h"
#include "host/pictures/picture_bytes.h"
#include "host/pictures/picture_size.h"
#include "host/pictures/stb_jpeg.h"

namespace kzhost {
namespace {

// Width and height are as stored in the file, before the orientation is applied.
struct jr_Frame {
    bool found = false;
    int marker = 0;
    std::int64_t width = 0, height = 0;
    int components = 0;
    int h1 = 1, v1 = 1, hMax = 1, vMax = 1;  // the first component's sampling, and the largest
};

struct jr_Layout {
    jr_Frame frame;
    int orientation = 1;
    bool scan = false;
    std::uint64_t scanBytes = 0;  // entropy-coded bytes of every scan
};

// The shift binds before the mask, so 0xC4 gives 12 and 4, hence "FFC4".
std::string jr_Hex(int marker) {
    static const char kDigits[] = "0123456789ABCDEF";
    return std::string("FF") + kDigits[marker >> 4 & 15] + kDigits[marker & 15];
}

// `p` is the segment's payload, past its length bytes. jr_Walk keeps C4, C8 and CC away from here,
// so the default case sees only the arithmetic-coded frame types.
jr_Frame jr_ParseFrame(int marker, const std::uint8_t* p, std::size_t length) {
    switch (marker) {
        case 0xC0: case 0xC1: case 0xC2: break;
        case 0xC3: throw PictureError("the JPEG file is lossless-coded, which kzhost does not read");
        case 0xC5: case 0xC6: case 0xC7:
            throw PictureError("the JPEG file is hierarchical (differential), which kzhost does not read");
        default: throw PictureError("the JPEG file is arithmetic-coded, which kzhost does not read");
    }
    // Six fixed bytes come first: the sample precision, the height and width in two bytes each,
    // and the component count. They must be there before they are read.
    if (length < 6) throw PictureError("the JPEG frame header (" + jr_Hex(marker) + ") is damaged");
    jr_Frame f;
    f.found = true;
    f.marker = marker;
    if (p[0] != 8) {
        throw PictureError("the JPEG file has " + std::to_string(p[0]) + "-bit samples; kzhost reads 8-bit JPEG only");
    }
    f.height = Be16(p + 1);
    f.width = Be16(p + 3);
    f.components = p[5];
    if (f.height == 0) throw PictureError("the JPEG frame header gives no height (DNL), which kzhost does not read");
    if (f.width == 0) throw PictureError("the JPEG frame header gives a width of 0");
    if (f.components != 1 && f.components != 3 && f.components != 4) {
        throw PictureError("the JPEG file has " + std::to_string(f.components) + " colour components, which kzhost does not read");
    }
    // Each component has 3 bytes, so 3 components need exactly 15. This keeps the loop below
    // inside the payload.
    if (length != 6 + static_cast<std::size_t>(f.components) * 3) {
        throw PictureError("the JPEG frame header (" + jr_Hex(marker) + ") has the wrong length");
    }
    // Cleared so that the maxima come from the file alone. Each accepted factor is at least 1, so
    // neither stays 0, and DecodeJpeg can divide by them.
    f.hMax = f.vMax = 0;
    for (int c = 0; c < f.components; ++c) {
        // The high four bits are the horizontal factor and the low four the vertical: 0x21 gives 2
        // and 1.
        const int hs = p[6 + c * 3 + 1] >> 4, vs = p[6 + c * 3 + 1] & 15;
        if (hs < 1 || hs > 4 || vs < 1 || vs > 4) throw PictureError("the JPEG frame header gives an invalid sampling");
        if (c == 0) {
            f.h1 = hs;
            f.v1 = vs;
        }
        f.hMax = std::max(f.hMax, hs);
        f.vMax = std::max(f.vMax, vs);
    }
    return f;
}

// Each table's class and slot in range and at most 256 codes: the decoder
// trusts that (more codes overrun its tables).
void jr_CheckHuffmanTables(const std::uint8_t* p, std::size_t length, bool (&defined)[2][4]) {
    std::size_t at = 0;
    while (at < length) {
        // One byte of class and slot, then 16 counts, one for each code length.
        if (length - at < 17) throw PictureError("the JPEG Huffman table (FFC4) is damaged");
        if ((p[at] >> 4) > 1 || (p[at] & 15) > 3) throw PictureError("the JPEG Huffman table (FFC4) is damaged");
        defined[p[at] >> 4][p[at] & 15] = true;
        std::size_t codes = 0;
        for (int i = 1; i <= 16; ++i) codes += p[at + static_cast<std::size_t>(i)];
        // The counts' sum is the number of symbol bytes that follow. The check above leaves at
        // least 17 bytes, so the subtraction cannot wrap.
        if (codes > 256 || length - at - 17 < codes) throw PictureError("the JPEG Huffman table (FFC4) is damaged");
        // One segment may hold several tables; one with 12 codes takes 29 bytes.
        at += 17 + codes;
    }
}

// A scan may use only the Huffman tables defined before it (the decoder
// would read tables it never filled).
void jr_CheckScanTables(const std::uint8_t* p, std::size_t length, bool progressive, const bool (&defined)[2][4]) {
    // A count byte, 2 bytes per component and 3 closing bytes: 10 for three components. The length
    // is tested first, so that p[0] exists.
    if (length < 1 || length != 4 + static_cast<std::size_t>(p[0]) * 2 || p[0] < 1 || p[0] > 4) {
        throw PictureError("the JPEG scan header (FFDA) is damaged");
    }
    const std::size_t n = p[0];
    const int start = p[1 + n * 2], high = p[3 + n * 2] >> 4;
    // A progressive scan needs a DC table only in the first DC pass, as refinement passes read
    // plain bits; scans starting above coefficient 0 need an AC table. Sequential scans need both.
    const bool needsDc = !progressive || (start == 0 && high == 0);
    const bool needsAc = !progressive || start > 0;
    for (std::size_t c = 0; c < n; ++c) {
        const int dc = p[2 + c * 2] >> 4, ac = p[2 + c * 2] & 15;
        // The slot is compared with 3 before it indexes `defined`, which has four slots per class.
        if ((needsDc && (dc > 3 || !defined[0][dc])) || (needsAc && (ac > 3 || !defined[1][ac]))) {
            throw PictureError("the JPEG scan uses a Huffman table that the file does not define");
        }
    }
}

// Walks the markers from SOI. With `headerOnly`, stops at the frame header;
// else goes through every scan to EOI.
jr_Layout jr_Walk(const std::uint8_t* data, std::size_t size, bool headerOnly) {
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8) throw PictureError("the file ends inside the JPEG signature");
    jr_Layout layout;
    std::size_t at = 2;
    bool exifSeen = false;
    // Filled as the walk goes, so each scan is checked against the tables that came before it.
    bool huffman[2][4] = {};
    for (;;) {
        if (at >= size) throw PictureError("the JPEG data ends before the picture is complete");
        if (data[at] != 0xFF) throw PictureError("the JPEG data is damaged (a marker is missing)");
        while (at < size && data[at] == 0xFF) ++at;  // fill bytes
        // The fill bytes may have run to the end of the data, so the bound is tested again before
        // the marker code is read.
        if (at >= size) throw PictureError("the JPEG data ends before the picture is complete");
        const int marker = data[at++];
        if (marker == 0xD9) break;  // EOI
        if (marker == 0xD8 || marker == 0x00) throw PictureError("the JPEG data is damaged (misplaced marker " + jr_Hex(marker) + ")");
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no segment
        // `at` never passes `size`, so comparing what remains cannot wrap.
        if (size - at < 2) throw PictureError("the JPEG data ends inside the segment " + jr_Hex(marker));
        // The stored length counts its own two bytes, so 2 means an empty payload.
        const std::size_t length = Be16(data + at);
        if (length < 2) throw PictureError("the JPEG segment " + jr_Hex(marker) + " is damaged (its length is too small)");
        if (size - at < length) throw PictureError("the JPEG data ends inside the segment " + jr_Hex(marker));
        const std::uint8_t* payload = data + at + 2;
        const std::size_t payloadSize = length - 2;
        // Moved on before the segment is examined: after a scan header, `at` is then the first
        // byte of entropy-coded data.
        at += length;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (layout.frame.found) throw PictureError("the JPEG file has a second frame header");
            layout.frame = jr_ParseFrame(marker, payload, payloadSize);
            if (headerOnly) return layout;
        } else if (marker == 0xC4) {
            jr_CheckHuffmanTables(payload, payloadSize, huffman);
        } else if (marker == 0xCC) {
            throw PictureError("the JPEG file is arithmetic-coded, which kzhost does not read");
        } else if (marker == 0xE1 && !exifSeen && !layout.frame.found && payloadSize >= 6) {
            // Only before the frame header, where the size is read from.
            const int orientation = ReadExifOrientation(payload, payloadSize);
            // APP1 carries other data too, such as XMP. Such a block leaves exifSeen unset, so a
            // later EXIF block still counts.
            if (payload[0] == 'E' && payload[1] == 'x') {
                exifSeen = true;
                layout.orientation = orientation;
            }
        } else if (marker == 0xDA) {
            if (!layout.frame.found) throw PictureError("the JPEG file has a scan before its frame header");
            jr_CheckScanTables(payload, payloadSize, layout.frame.marker == 0xC2, huffman);
            layout.scan = true;
            // Entropy-coded data up to the next marker other than a stuffed
            // zero or a restart.
            const std::size_t start = at;
            // Stops on the marker's FF, which the outer loop expects to find. Testing at + 1 keeps
            // both reads within the data.
            while (at + 1 < size && !(data[at] == 0xFF && data[at + 1] != 0x00 && !(data[at + 1] >= 0xD0 && data[at + 1] <= 0xD7))) {
                ++at;
            }
            if (at + 1 >= size) throw PictureError("the JPEG data ends before the picture is complete");
            // Stuffed zeros and restart markers are counted too, so the sum is never below the
            // real amount of coded data.
            layout.scanBytes += at - start;
        }
    }
    if (!layout.frame.found) throw PictureError("the JPEG file has no frame header");
    if (!layout.scan) throw PictureError("the JPEG file holds no picture data (no scan)");
    return layout;
}

}  // namespace

bool LooksLikeJpeg(const std::uint8_t* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// The sides change places when the orientation calls for it: 4000 x 3000 stored is then reported
// as 3000 x 4000.
PictureInfo ReadJpegInfo(const std::uint8_t* data, std::size_t size) {
    const jr_Layout layout = jr_Walk(data, size, true);
    if (!layout.frame.found) throw PictureError("the JPEG file has no frame header");
    const bool swap = OrientationSwapsSides(layout.orientation);
    return PictureInfo{InputFormat::Jpeg, swap ? layout.frame.height : layout.frame.width,
                       swap ? layout.frame.width : layout.frame.height};
}

PictureFile DecodeJpeg(const std::uint8_t* data, std::size_t size, const ProgressFn& progress) {
    const jr_Layout layout = jr_Walk(data, size, false);
    const jr_Frame& f = layout.frame;
    // Both sides come from 16-bit fields, so the product is at most 4,294,836,225, which needs the
    // 64-bit type.
    const std::int64_t pixels = f.width * f.height;
    if (pixels > kMaxJpegPixels) {
        throw PictureError("the picture is " + DescribePictureSize(f.width, f.height) +
                           ", above the 715.8 megapixels that kzhost's JPEG decoder takes");
    }
    if (size > static_cast<std::size_t>(INT_MAX)) throw PictureError("the JPEG file is above 2 GB, which kzhost does not read");
    // Every 8 x 8 block of the first component takes at least one bit of
    // Huffman code, so a frame that claims more blocks is a header that lies.
    const std::int64_t columns = (f.width * f.h1 + f.hMax - 1) / f.hMax;
    const std::int64_t rows = (f.height * f.v1 + f.vMax - 1) / f.vMax;
    // Partial blocks count as whole ones. For 1920 x 1080 with the first component at full
    // resolution this is 240 x 135 = 32,400 blocks, so at least 4,050 bytes of scan data are
    // required below.
    const std::int64_t blocks = ((columns + 7) / 8) * ((rows + 7) / 8);
    if (static_cast<std::int64_t>(layout.scanBytes) < blocks / 8) {
        throw PictureError("the JPEG picture data is far too short for its size (" +
                           DescribePictureSize(f.width, f.height) + ")");
    }
    // Allocated only after the checks above, so a short file with a huge claimed size is refused
    // before it costs that memory.
    PictureFile picture;
    picture.colour = Picture::Blank(static_cast<std::int32_t>(f.width), static_cast<std::int32_t>(f.height));
    picture.grey = f.components == 1;
    if (progress) progress(0.0);
    bool outOfMemory = false;
    if (!StbDecodeJpeg(data, size, static_cast<int>(f.width), static_cast<int>(f.height), picture.colour.pixels.data(),
                       outOfMemory)) {
        if (outOfMemory) throw PictureError("there is not enough memory to decode the JPEG picture");
        throw PictureError("the JPEG picture data is damaged");
    }
    // Comes after the decode, which works with the stored width and height.
    ApplyOrientation(picture, layout.orientation);
    if (progress) progress(1.0);
    return picture;
}

}  // namespace kzhost
