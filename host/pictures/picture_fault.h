#pragma once
// Every fault a picture file or a result can have, as a kind: a throw site
// names its kind and the message's fields (fault_fields.h), and one table,
// PictureFaultWords, holds the words of each kind in English and Japanese,
// so that tests assert kinds. Plain C++.
#include <string>

#include "host/pictures/fault_fields.h"
#include "host/pictures/message_language.h"

namespace kzhost {

enum class PictureFault {
    // The file as a whole
    FileEmpty,
    FileEndsInPngSignature,
    FileNotAPicture,
    FileChanged,
    // The picture's size, against the limits
    SizeHoldsNoPixel,
    WiderThanInterface,
    HigherThanInterface,
    AboveMaxPixels,
    // A PNG file's chunks
    PngChunkBadCrc,
    PngEndsBeforeIend,
    PngEndsInChunkHeader,
    PngChunkNameInvalid,
    PngChunkLengthOutOfRange,
    PngEndsInChunk,
    PngHeaderNotFirst,
    PngHeaderWrongLength,
    PngHeaderImpossibleSize,
    PngUnknownColourType,
    PngBitDepthNotAllowed,
    PngUnknownCompression,
    PngUnknownFilterMethod,
    PngUnknownInterlace,
    PngEndHoldsData,
    PngDataSplit,
    PngSecondHeader,
    PngPaletteOutOfPlace,
    PngGreyWithPalette,
    PngPaletteWrongLength,
    PngTransparencyOutOfPlace,
    PngTransparencyBeforePalette,
    PngTransparencyWrongLength,
    PngUnknownCriticalChunk,
    PngNoPictureData,
    PngPaletteMissing,
    // A PNG file's picture data and its zlib stream
    PngColourNotInPalette,
    PngUnknownRowFilter,
    PngDataFarTooShort,
    InflateCut,
    InflateHeaderCheck,
    InflateNotDeflate,
    InflateWindowTooLarge,
    InflatePresetDictionary,
    InflateDamaged,
    InflateBrokenBlock,
    InflateNoSuchCode,
    InflateMatchBeforeStart,
    InflateTooShort,
    InflateTooLong,
    InflateNoChecksum,
    InflateBadChecksum,
    InflateTrailingData,
    InflateNoMemory,
    // A PNG result and the result stream
    PngWrittenRowFilter,
    PngWrittenUnreadable,
    PngCompressFailedLibdeflate,
    PngCompressFailedZlib,
    PngSideTooLarge,
    ResultNotReadBack,
    GreyRowsDoNotUnpack,
    // A BMP file
    BmpEndsInHeader,
    BmpHeaderKind,
    BmpImpossibleSize,
    BmpPlanesNotOne,
    BmpUnknownCompression,
    BmpUnknownBitsPerPixel,
    BmpRunLengthBits,
    BmpRunLengthTopDown,
    BmpMasksForBits,
    BmpEndsInMasks,
    BmpMaskNotOneRun,
    BmpMasksEmpty,
    BmpMaskOutside16Bits,
    BmpPaletteTooLarge,
    BmpEndsInPalette,
    BmpPixelsInHeader,
    BmpColourNotInPalette,
    BmpEndsAfterRows,
    BmpRunLengthEnds,
    BmpRunPastRow,
    BmpRunPastPicture,
    // A BMP result
    BmpTooLarge,
    BmpWrittenUnreadable,
    // A JPEG file (libjpeg's faults in kzhost's words)
    JpegAboveDecoderPixels,
    JpegDataFarTooShort,
    JpegTooManyScans,
    JpegScanPixelsTooMany,
    JpegComponentUncoded,
    JpegEndsInSegment,
    JpegEndsEarly,
    JpegScanEndsEarly,
    JpegBadHuffmanCode,
    JpegBadArithmeticCode,
    JpegStrayBytes,
    JpegMarkerWhereRestart,
    JpegProgressionOutOfOrder,
    JpegComponentCount,
    JpegScanHeaderDamaged,
    JpegLossless,
    JpegReservedFrame,
    JpegHierarchical,
    JpegSampleBits,
    JpegNoHeight,
    JpegZeroWidth,
    JpegAboveLibjpegSide,
    JpegBadSampling,
    JpegSecondFrame,
    JpegScanBeforeFrame,
    JpegNoFrame,
    JpegNoScan,
    JpegUndefinedHuffmanTable,
    JpegConditioningTableDamaged,
    JpegHuffmanTableDamaged,
    JpegUndefinedQuantizationTable,
    JpegQuantizationTableDamaged,
    JpegFrameWrongLength,
    JpegSegmentWrongLength,
    JpegDecodeNoMemory,
    JpegDamaged,
    // A JPEG result
    JpegSideTooLarge,
    JpegQualityOutOfRange,
    JpegSegmentTooLarge,
    JpegEncodeNoMemory,
    JpegEncoderFailed,
};

// The kinds number 0 to kPictureFaultCount - 1, in the order above.
constexpr int kPictureFaultCount = static_cast<int>(PictureFault::JpegEncoderFailed) + 1;

// The kind's words, its fields as {name}.
MessageTexts PictureFaultTexts(PictureFault fault);
// The kind's words in `language`, or in the messages' language.
const char* PictureFaultWords(PictureFault fault, Language language);
const char* PictureFaultWords(PictureFault fault);
// The kind's message with its fields filled in.
std::string PictureFaultText(PictureFault fault, const FaultFields& fields);

}  // namespace kzhost
