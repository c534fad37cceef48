// The table of a picture fault's words: each kind once, its variable parts
// as named fields. The words are what users and the tests see: keep them
// as they are.
#include "host/pictures/picture_fault.h"

namespace kzhost {

const char* PictureFaultWords(PictureFault fault) {
    switch (fault) {
        // The file as a whole
        case PictureFault::FileEmpty: return "the file is empty";
        case PictureFault::FileEndsInPngSignature: return "the file ends inside the PNG signature";
        case PictureFault::FileNotAPicture: return "the file is not a PNG, BMP or JPEG picture";
        case PictureFault::FileChanged: return "the file changed while it was read";
        // The picture's size, against the limits
        case PictureFault::SizeHoldsNoPixel:
            return "the picture is {width} \u00D7 {height} pixels, which holds no pixel";
        case PictureFault::WiderThanInterface:
            return "the picture is {width} pixels wide, above the {most} that the plug-in interface takes";
        case PictureFault::HigherThanInterface:
            return "the picture is {height} pixels high, above the {most} that the plug-in interface takes";
        case PictureFault::AboveMaxPixels: return "the picture is {size}, above the limit of {most} (--max-pixels)";
        // A PNG file's chunks
        case PictureFault::PngChunkBadCrc: return "the PNG chunk {chunk} has a bad checksum (CRC)";
        case PictureFault::PngEndsBeforeIend: return "the PNG file ends before its last chunk (IEND)";
        case PictureFault::PngEndsInChunkHeader: return "the PNG file ends inside a chunk header";
        case PictureFault::PngChunkNameInvalid: return "the PNG chunk list is damaged (a chunk has no valid name)";
        case PictureFault::PngChunkLengthOutOfRange:
            return "the PNG chunk {chunk} is damaged (its length is out of range)";
        case PictureFault::PngEndsInChunk: return "the PNG file ends inside the chunk {chunk}";
        case PictureFault::PngHeaderNotFirst: return "the PNG file does not start with its header chunk (IHDR)";
        case PictureFault::PngHeaderWrongLength: return "the PNG header chunk (IHDR) has the wrong length";
        case PictureFault::PngHeaderImpossibleSize:
            return "the PNG header gives an impossible size ({width} \u00D7 {height})";
        case PictureFault::PngUnknownColourType: return "the PNG header gives an unknown colour type ({colourType})";
        case PictureFault::PngBitDepthNotAllowed:
            return "the PNG header gives a bit depth ({depth}) that its colour type does not allow";
        case PictureFault::PngUnknownCompression: return "the PNG header gives an unknown compression method";
        case PictureFault::PngUnknownFilterMethod: return "the PNG header gives an unknown filter method";
        case PictureFault::PngUnknownInterlace: return "the PNG header gives an unknown interlace method";
        case PictureFault::PngEndHoldsData: return "the PNG end chunk (IEND) is damaged (it holds data)";
        case PictureFault::PngDataSplit: return "the PNG picture data (IDAT) is split by other chunks";
        case PictureFault::PngSecondHeader: return "the PNG file has a second header chunk (IHDR)";
        case PictureFault::PngPaletteOutOfPlace: return "the PNG palette (PLTE) is out of place";
        case PictureFault::PngGreyWithPalette: return "the greyscale PNG has a palette (PLTE)";
        case PictureFault::PngPaletteWrongLength: return "the PNG palette (PLTE) has a wrong length";
        case PictureFault::PngTransparencyOutOfPlace: return "the PNG transparency chunk (tRNS) is out of place";
        case PictureFault::PngTransparencyBeforePalette:
            return "the PNG transparency chunk (tRNS) is out of place (before the palette, PLTE)";
        case PictureFault::PngTransparencyWrongLength: return "the PNG transparency chunk (tRNS) has a wrong length";
        case PictureFault::PngUnknownCriticalChunk:
            return "the PNG file has a chunk {chunk} that is needed to read the picture and that kzhost does not "
                   "know";
        case PictureFault::PngNoPictureData: return "the PNG file holds no picture data (IDAT)";
        case PictureFault::PngPaletteMissing: return "the PNG palette (PLTE) is missing";
        // A PNG file's picture data and its zlib stream
        case PictureFault::PngColourNotInPalette:
            return "the PNG picture uses a colour that its palette (PLTE) does not hold";
        case PictureFault::PngUnknownRowFilter: return "the PNG picture data is damaged (unknown row filter {filter})";
        case PictureFault::PngDataFarTooShort: return "the PNG picture data is far too short for its size ({size})";
        case PictureFault::InflateCut: return "the compressed PNG data ends before the picture is complete";
        case PictureFault::InflateHeaderCheck:
            return "the compressed PNG data is damaged (its zlib header fails its check)";
        case PictureFault::InflateNotDeflate:
            return "the compressed PNG data is damaged (its zlib header names a method other than deflate)";
        case PictureFault::InflateWindowTooLarge:
            return "the compressed PNG data is damaged (its zlib header asks for a window above 32 KiB)";
        case PictureFault::InflatePresetDictionary:
            return "the compressed PNG data is damaged (it asks for a preset dictionary, which PNG does not allow)";
        case PictureFault::InflateDamaged: return "the compressed PNG data is damaged";
        case PictureFault::InflateBrokenBlock: return "the compressed PNG data is damaged (a broken block header)";
        case PictureFault::InflateNoSuchCode:
            return "the compressed PNG data is damaged (a code that stands for nothing)";
        case PictureFault::InflateMatchBeforeStart:
            return "the compressed PNG data is damaged (a match that reaches back before the data's start)";
        case PictureFault::InflateTooShort: return "the PNG picture data is shorter than its size (IDAT too short)";
        case PictureFault::InflateTooLong: return "the PNG picture data is longer than its size (IDAT too long)";
        case PictureFault::InflateNoChecksum: return "the compressed PNG data is damaged (no checksum)";
        case PictureFault::InflateBadChecksum:
            return "the compressed PNG data is damaged (its adler32 checksum is wrong)";
        case PictureFault::InflateTrailingData:
            return "the PNG file has data after the end of its compressed picture data";
        case PictureFault::InflateNoMemory: return "not enough memory to inflate the PNG data";
        // A PNG result and the result stream
        case PictureFault::PngWrittenRowFilter: return "the PNG written has a row of filter type {filter}";
        case PictureFault::PngWrittenUnreadable: return "the PNG written cannot be read back";
        case PictureFault::PngCompressFailedLibdeflate: return "libdeflate failed to compress the PNG data";
        case PictureFault::PngCompressFailedZlib: return "zlib failed to compress the PNG data";
        case PictureFault::PngSideTooLarge:
            return "a PNG file holds at most {most} pixels a side; the result is {size}";
        case PictureFault::ResultNotReadBack: return "this result cannot be read back from its file";
        case PictureFault::GreyRowsDoNotUnpack: return "the grey rows kept do not unpack";
        // A BMP file
        case PictureFault::BmpEndsInHeader: return "the file ends inside the BMP header";
        case PictureFault::BmpHeaderKind: return "the BMP header is of a kind kzhost does not read ({bytes} bytes)";
        case PictureFault::BmpImpossibleSize:
            return "the BMP header gives an impossible size ({width} \u00D7 {height})";
        case PictureFault::BmpPlanesNotOne: return "the BMP header is damaged (planes is not 1)";
        case PictureFault::BmpUnknownCompression:
            return "the BMP file uses a compression kzhost does not read ({compression})";
        case PictureFault::BmpUnknownBitsPerPixel:
            return "the BMP file has {bits} bits per pixel, which kzhost does not read";
        case PictureFault::BmpRunLengthBits:
            return "the BMP header is damaged ({compression} compression with {bits} bits per pixel)";
        case PictureFault::BmpRunLengthTopDown:
            return "the BMP header is damaged (a run-length compressed picture cannot be top-down)";
        case PictureFault::BmpMasksForBits: return "the BMP file gives colour masks for {bits}-bit pixels";
        case PictureFault::BmpEndsInMasks: return "the file ends inside the BMP colour masks";
        case PictureFault::BmpMaskNotOneRun: return "the BMP header's {mask} mask is not one run of bits";
        case PictureFault::BmpMasksEmpty: return "the BMP header's colour masks are empty";
        case PictureFault::BmpMaskOutside16Bits: return "the BMP header's {mask} mask lies outside the 16-bit pixel";
        case PictureFault::BmpPaletteTooLarge: return "the BMP palette has more colours than its pixels can name";
        case PictureFault::BmpEndsInPalette: return "the file ends inside the BMP palette";
        case PictureFault::BmpPixelsInHeader: return "the BMP header puts the pixels inside the header";
        case PictureFault::BmpColourNotInPalette: return "the BMP picture uses a colour that its palette does not hold";
        case PictureFault::BmpEndsAfterRows: return "the BMP file ends after {rows} of its {height} rows";
        case PictureFault::BmpRunLengthEnds:
            return "the BMP file ends inside its run-length data (no end-of-picture marker)";
        case PictureFault::BmpRunPastRow:
            return "the BMP run-length data is damaged (a run goes past the end of its row)";
        case PictureFault::BmpRunPastPicture: return "the BMP run-length data is damaged (it goes past the last row)";
        // A BMP result
        case PictureFault::BmpTooLarge:
            return "the result, {size}, takes {bytes} bytes as BMP, above the 4294967295 that a BMP file holds; "
                   "write PNG instead";
        case PictureFault::BmpWrittenUnreadable: return "the BMP written cannot be read back";
        // A JPEG file (libjpeg's faults in kzhost's words)
        case PictureFault::JpegAboveDecoderPixels:
            return "the picture is {size}, above the 715.8 megapixels that kzhost's JPEG decoder takes";
        case PictureFault::JpegDataFarTooShort: return "the JPEG picture data is far too short for its size ({size})";
        case PictureFault::JpegTooManyScans:
            return "the JPEG file has more than {most} scans, more than any encoder makes (a damaged or hostile "
                   "file)";
        case PictureFault::JpegScanPixelsTooMany:
            return "the JPEG file's {scans} scans of its {pixels} make {work} to decode, above the {most} (scans "
                   "\u00D7 pixels) that kzhost decodes: no encoder makes so many scans of so large a picture (a "
                   "damaged or hostile file)";
        case PictureFault::JpegComponentUncoded:
            return "the JPEG picture data is damaged (no scan codes its colour component {component} of "
                   "{components})";
        case PictureFault::JpegEndsInSegment: return "the JPEG data ends inside the segment {marker}";
        case PictureFault::JpegEndsEarly: return "the JPEG data ends before the picture is complete";
        case PictureFault::JpegScanEndsEarly:
            return "the JPEG picture data is damaged (a scan ends before its last block)";
        case PictureFault::JpegBadHuffmanCode: return "the JPEG picture data is damaged (a bad Huffman code)";
        case PictureFault::JpegBadArithmeticCode: return "the JPEG picture data is damaged (a bad arithmetic code)";
        case PictureFault::JpegStrayBytes:
            return "the JPEG data is damaged ({bytes} stray bytes before the marker {marker})";
        case PictureFault::JpegMarkerWhereRestart:
            return "the JPEG picture data is damaged (the marker {marker} where RST{restart} belongs)";
        case PictureFault::JpegProgressionOutOfOrder:
            return "the JPEG picture data is damaged (its progressive scans are out of order)";
        case PictureFault::JpegComponentCount:
            return "the JPEG file has {components} colour components, which kzhost does not read";
        case PictureFault::JpegScanHeaderDamaged: return "the JPEG scan header (FFDA) is damaged";
        case PictureFault::JpegLossless: return "the JPEG file is lossless-coded, which kzhost does not read";
        case PictureFault::JpegReservedFrame:
            return "the JPEG file has a frame of the reserved kind FFC8, which kzhost does not read";
        case PictureFault::JpegHierarchical:
            return "the JPEG file is hierarchical (differential), which kzhost does not read";
        case PictureFault::JpegSampleBits: return "the JPEG file has {bits}-bit samples; kzhost reads 8-bit JPEG only";
        case PictureFault::JpegNoHeight:
            return "the JPEG frame header gives no height (DNL), which kzhost does not read";
        case PictureFault::JpegZeroWidth: return "the JPEG frame header gives a width of 0";
        case PictureFault::JpegAboveLibjpegSide:
            return "the picture is {size}, above the {most} pixels per side that libjpeg decodes";
        case PictureFault::JpegBadSampling: return "the JPEG frame header gives an invalid sampling";
        case PictureFault::JpegSecondFrame: return "the JPEG file has a second frame header";
        case PictureFault::JpegScanBeforeFrame: return "the JPEG file has a scan before its frame header";
        case PictureFault::JpegNoFrame: return "the JPEG file has no frame header";
        case PictureFault::JpegNoScan: return "the JPEG file holds no picture data (no scan)";
        case PictureFault::JpegUndefinedHuffmanTable:
            return "the JPEG scan uses a Huffman table that the file does not define";
        case PictureFault::JpegConditioningTableDamaged:
            return "the JPEG arithmetic-coding conditioning table (FFCC) is damaged";
        case PictureFault::JpegHuffmanTableDamaged: return "the JPEG Huffman table (FFC4) is damaged";
        case PictureFault::JpegUndefinedQuantizationTable:
            return "the JPEG frame uses a quantization table that the file does not define";
        case PictureFault::JpegQuantizationTableDamaged: return "the JPEG quantization table (FFDB) is damaged";
        case PictureFault::JpegFrameWrongLength: return "the JPEG frame header ({marker}) has the wrong length";
        case PictureFault::JpegSegmentWrongLength: return "the JPEG segment {marker} has the wrong length";
        case PictureFault::JpegDecodeNoMemory: return "there is not enough memory to decode the JPEG picture";
        case PictureFault::JpegDamaged: return "the JPEG file is damaged (libjpeg: {libjpeg})";
        // A JPEG result
        case PictureFault::JpegSideTooLarge:
            return "a JPEG file holds at most {most} pixels a side; the result is {size}";
        case PictureFault::JpegQualityOutOfRange:
            return "the JPEG quality must be from {least} to {most}, not {quality}";
        case PictureFault::JpegSegmentTooLarge: return "a JPEG marker segment holds at most {most} bytes, not {bytes}";
        case PictureFault::JpegEncodeNoMemory: return "there is not enough memory to encode the JPEG picture";
        case PictureFault::JpegEncoderFailed: return "the JPEG encoder failed (libjpeg: {libjpeg})";
    }
    return "the picture file is damaged";
}

std::string PictureFaultText(PictureFault fault, const FaultFields& fields) {
    return FillFields(PictureFaultWords(fault), fields);
}

}  // namespace kzhost
