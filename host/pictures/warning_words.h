#pragma once
// Every warning about a picture that is still filtered, as a kind: the
// site names its kind and the line's fields (fault_fields.h), and one
// table, PictureWarningWords, holds the words of each kind in English and
// Japanese. A reason within a line ({why}) is
// one of the kinds below; {fault} is a check's own words for the damage it
// found (CheckIccProfile, CheckExifBlock). Plain C++.
#include <string>

#include "host/pictures/fault_fields.h"
#include "host/pictures/message_language.h"

namespace kzhost {

enum class PictureWarning {
    // One warning's kind said again and again, counted (picture_warnings.h)
    Counted,
    // Damaged pieces of a picture file, left out as it is read
    PngChunkLeftOut,
    PngChunksLeftOut,
    PngTransparencyLeftOut,
    PngTransparenciesLeftOut,
    BmpProfileLeftOut,
    BmpProfileOutsideFile,
    BmpProfileDamaged,
    BmpProfileShortHeader,
    JpegProfileDamaged,
    JpegExifLeftOut,
    JpegExifDamaged,
    // Why a damaged piece is left out, told within the lines above
    LargerThanKept,
    PngProfileNoName,
    PngProfileEndsAfterName,
    PngProfileUnknownCompression,
    PngProfileLengthTooShort,
    PngProfileTooLarge,
    PngProfileDamaged,
    PngProfileShorter,
    PngProfileLonger,
    PngProfileDataDamaged,
    PngProfileNoMemory,
    PngChunkWrongLength,
    PngUnknownIntent,
    PngImpossibleGamma,
    PngImpossibleChromaticity,
    PngImpossibleResolution,
    PngUnknownUnit,
    PngNoExif,
    PngExifDamaged,
    PngBadChecksum,
    JpegProfilePartMissing,
    JpegExifNoTiffHeader,
    JpegExifNoMemory,
    // What a check found damaged in a profile or an EXIF block, told as
    // {fault} within the lines above (CheckIccProfile, CheckExifBlock)
    ExifIfd0Outside,
    ExifExifIfdOutside,
    ExifGpsIfdOutside,
    ExifInteropIfdOutside,
    ExifIfd1Outside,
    ExifIfd0ValueOutside,
    ExifExifIfdValueOutside,
    ExifGpsIfdValueOutside,
    ExifInteropIfdValueOutside,
    ExifIfd1ValueOutside,
    ExifLinksTwice,
    ExifDirectoriesOverlap,
    ExifNoTiffHeader,
    ProfilePartNumberedWrongly,
    ProfilePartsDisagree,
    ProfileLargerThanKept,
    ProfilePartTwice,
    ProfilePartEmpty,
    ProfileOtherLength,
    ProfileNoMemory,
    ProfileNoSignature,
    // What a result's format cannot hold
    AlphaDropped,
    JpegResultExifTooLarge,
    JpegResultProfileTooLarge,
    JpegResultDensityPerMetre,
    JpegResultDensityRatio,
    BmpResultProfilePast4GB,
};

// The kinds number 0 to kPictureWarningCount - 1, in the order above.
constexpr int kPictureWarningCount = static_cast<int>(PictureWarning::BmpResultProfilePast4GB) + 1;

// The kind's words, its fields as {name}.
MessageTexts PictureWarningTexts(PictureWarning warning);
// The kind's words in `language`, or in the messages' language.
const char* PictureWarningWords(PictureWarning warning, Language language);
const char* PictureWarningWords(PictureWarning warning);
// The kind's line with its fields filled in.
std::string PictureWarningText(PictureWarning warning, const FaultFields& fields);

}  // namespace kzhost
