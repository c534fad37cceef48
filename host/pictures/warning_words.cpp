// The table of a warning's words: each kind once, its variable parts as
// named fields. The words are what users and the tests see: keep them as
// they are.
#include "host/pictures/warning_words.h"

namespace kzhost {

const char* PictureWarningWords(PictureWarning warning) {
    switch (warning) {
        case PictureWarning::Counted: return "{count} {many}";
        // Damaged pieces of a picture file
        case PictureWarning::PngChunkLeftOut: return "the PNG chunk {chunk} {why} and is left out";
        case PictureWarning::PngChunksLeftOut: return "damaged {chunk} chunks are left out; the first {why}";
        case PictureWarning::PngTransparencyLeftOut:
            return "the PNG transparency chunk (tRNS) has a bad checksum (CRC) and is left out; the picture is read "
                   "as opaque";
        case PictureWarning::PngTransparenciesLeftOut:
            return "damaged PNG transparency chunks (tRNS) are left out; the first has a bad checksum (CRC); the "
                   "picture is read as opaque";
        case PictureWarning::BmpProfileLeftOut: return "the BMP colour profile {why} and is left out";
        case PictureWarning::BmpProfileOutsideFile: return "lies outside the file";
        case PictureWarning::BmpProfileDamaged: return "is damaged ({fault})";
        case PictureWarning::BmpProfileShortHeader: return "it is shorter than a profile's header";
        case PictureWarning::JpegProfileDamaged:
            return "the JPEG colour profile (APP2) is damaged ({fault}) and is left out";
        case PictureWarning::JpegExifLeftOut: return "the JPEG EXIF block (APP1) {why} and is left out";
        case PictureWarning::JpegExifDamaged: return "the JPEG EXIF block (APP1) is damaged ({fault}) and is left out";
        // Why a damaged piece is left out
        case PictureWarning::LargerThanKept: return "is larger than kzhost keeps ({bytes} bytes)";
        case PictureWarning::PngProfileNoName: return "has no valid profile name";
        case PictureWarning::PngProfileEndsAfterName: return "ends after its profile name";
        case PictureWarning::PngProfileUnknownCompression: return "names an unknown compression method";
        case PictureWarning::PngProfileLengthTooShort:
            return "holds a damaged colour profile (its header gives too short a length)";
        case PictureWarning::PngProfileTooLarge:
            return "holds a colour profile of {bytes} bytes, above the {most} that kzhost keeps,";
        case PictureWarning::PngProfileDamaged: return "holds a damaged colour profile ({fault})";
        case PictureWarning::PngProfileShorter: return "holds a damaged colour profile (shorter than its header gives)";
        case PictureWarning::PngProfileLonger: return "holds a damaged colour profile (longer than its header gives)";
        case PictureWarning::PngProfileDataDamaged:
            return "holds a damaged colour profile (its compressed data is damaged)";
        case PictureWarning::PngProfileNoMemory: return "could not be inflated (no memory)";
        case PictureWarning::PngChunkWrongLength: return "has a wrong length";
        case PictureWarning::PngUnknownIntent: return "gives an unknown rendering intent";
        case PictureWarning::PngImpossibleGamma: return "gives an impossible gamma";
        case PictureWarning::PngImpossibleChromaticity: return "gives an impossible chromaticity";
        case PictureWarning::PngImpossibleResolution: return "gives an impossible resolution";
        case PictureWarning::PngUnknownUnit: return "gives an unknown unit";
        case PictureWarning::PngNoExif: return "holds no EXIF block (no TIFF header)";
        case PictureWarning::PngExifDamaged: return "holds a damaged EXIF block ({fault})";
        case PictureWarning::PngBadChecksum: return "has a bad checksum (CRC)";
        case PictureWarning::JpegProfilePartMissing: return "a part is missing";
        case PictureWarning::JpegExifNoTiffHeader: return "has no TIFF header";
        case PictureWarning::JpegExifNoMemory: return "does not fit in memory";
        // What a result's format cannot hold
        case PictureWarning::AlphaDropped: return "its alpha (transparency) is dropped: {format} has none";
        case PictureWarning::JpegResultExifTooLarge:
            return "its EXIF block ({bytes} bytes) is left out: a JPEG holds at most {most} bytes of it";
        case PictureWarning::JpegResultProfileTooLarge:
            return "its colour profile ({bytes} bytes) is left out: a JPEG holds at most {most} bytes of one";
        case PictureWarning::JpegResultDensityPerMetre:
            return "its resolution ({x} x {y} pixels per metre) is left out: a JPEG's JFIF density cannot give it";
        case PictureWarning::JpegResultDensityRatio:
            return "its resolution ({x} x {y}, a ratio alone) is left out: a JPEG's JFIF density cannot give it";
        case PictureWarning::BmpResultProfilePast4GB:
            return "its colour profile ({bytes} bytes) is left out of a colour BMP: it would take the file past 4 GB";
    }
    return "";
}

std::string PictureWarningText(PictureWarning warning, const FaultFields& fields) {
    return FillFields(PictureWarningWords(warning), fields);
}

}  // namespace kzhost
