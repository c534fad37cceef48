#pragma once
// An EXIF block (a TIFF structure) checked before kzhost keeps it, and made
// to agree with the result it goes into: the orientation, resolution and
// pixel dimensions of a picture that kzhost turned upright, and no
// thumbnail (IFD1 and its JPEG data show the input, not the result). The
// block is changed in place, never moved about: a maker note may point
// anywhere in it. Plain C++.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kzhost {

// Where the pieces of a sound block are: each an entry's offset (its
// 12 bytes), 0 when the block has none.
struct ExifLayout {
    bool little = true;         // "II", else "MM"
    std::size_t orientation = 0;  // IFD0 0x0112
    std::size_t xResolution = 0, yResolution = 0;  // IFD0 0x011A, 0x011B
    std::size_t pixelX = 0, pixelY = 0;            // the Exif IFD's 0xA002, 0xA003
    std::size_t nextIfdField = 0;  // IFD0's link to IFD1 (the thumbnail's directory)
    std::size_t thumbnailIfd = 0;  // IFD1's offset
};

// Null when `tiff` is a sound block, with `layout` filled; else what is
// damaged, in a few words ("its IFD0 lies outside it"). Sound: a byte-order
// mark and 42; IFD0, the Exif, GPS and interoperability IFDs and IFD1
// within the block, each entry's value too (the thumbnail's data among
// them), no two directories sharing a byte and none linked twice. Reads
// nothing outside `size` bytes and takes no memory.
const char* CheckExifBlock(const std::uint8_t* tiff, std::size_t size, ExifLayout& layout) noexcept;

// IFD0's orientation, 1 to 8; 0 when it has none or one of no valid value.
int ExifBlockOrientation(const std::uint8_t* tiff, const ExifLayout& layout);

// `tiff`, a sound block, for a result: when `turned` (an orientation 2 to 8
// that kzhost applied) its orientation set to 1, and for 5 to 8 the X and Y
// resolutions and pixel dimensions swapped (each entry with its type, so a
// SHORT and a LONG swap too); in any case the thumbnail left out (IFD0's
// link cleared, the bytes of IFD1 and its data that nothing kept uses set
// to 0, and, where the thumbnail ends past all that is kept, as cameras
// write it, the block cut after the last kept byte). The result is sound
// again. False, and `tiff` unchanged, when it is not sound.
bool PrepareExifForResult(std::vector<std::uint8_t>& tiff, int turned);

}  // namespace kzhost
