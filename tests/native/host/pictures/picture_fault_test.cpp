// The picture faults' table: every kind's words, each with the sample
// fields filled in, exactly as users read them; and the formatter that
// fills them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/pictures/picture_fault.h"
#include "host/pictures/picture_types.h"

namespace {

using kzhost::PictureFault;

// One set of fields for every kind: each takes the ones it names.
const kzhost::FaultFields kSample = {
    {"width", "7"},
    {"height", "3"},
    {"most", "65500"},
    {"size", "7 \u00D7 3 pixels (21 pixels)"},
    {"chunk", "IDAT"},
    {"colourType", "5"},
    {"depth", "3"},
    {"filter", "9"},
    {"bytes", "12"},
    {"compression", "RLE8"},
    {"bits", "4"},
    {"mask", "red"},
    {"rows", "2"},
    {"marker", "FFD9"},
    {"restart", "3"},
    {"components", "2"},
    {"component", "1"},
    {"scans", "9"},
    {"pixels", "1 megapixels"},
    {"work", "9 megapixels"},
    {"libjpeg", "Bogus message code 9"},
    {"least", "1"},
    {"quality", "0"},
};

// The table is a second, written-out copy of the words, with the fields already filled in, so a
// changed wording has to be changed here too. A new kind needs an entry at the same place as in
// the enum, and a field in kSample if its words name one that is not there yet; without it the
// bare name in braces stays in the text and the comparison fails. Each entry is held against the
// enum's value, against PictureFaultText and against a PictureError made from the same kind and
// fields.
TEST(PictureFaults, EachKindHasItsWords) {
    // The array takes its length from its entries, so a forgotten kind shows as a wrong count and
    // not as an empty entry at the end. The sample values need not make sense together: "most" is
    // 65500 wherever a limit is named, be it of pixels, scans, bytes or quality, so the quality
    // fault reads "from 1 to 65500, not 0" out of least, most and quality. Numbers that kSample
    // does not hold, such as the 715.8 megapixels or BMP's 4294967295, do not come from the fields
    // given here.
    const struct {
        // Its value is also the entry's index: the enum has to count up from 0 without gaps for
        // the loop below to accept it.
        PictureFault kind;
        // The whole message, compared letter by letter, so a moved comma or a lost space fails.
        // Text around a field belongs to the words and not to the value: the restart field is just
        // "3", and the message says RST3. The multiplication sign is written as an escape, as in
        // kSample, so it does not depend on the encoding in which this source is saved.
        const char* text;
    } table[] = {
        {PictureFault::FileEmpty, "the file is empty"},
        {PictureFault::FileEndsInPngSignature, "the file ends inside the PNG signature"},
        {PictureFault::FileNotAPicture, "the file is not a PNG, BMP or JPEG picture"},
        {PictureFault::FileChanged, "the file changed while it was read"},
        {PictureFault::SizeHoldsNoPixel, "the picture is 7 \u00D7 3 pixels, which holds no pixel"},
        {PictureFault::WiderThanInterface,
         "the picture is 7 pixels wide, above the 65500 that the plug-in interface takes"},
        {PictureFault::HigherThanInterface,
         "the picture is 3 pixels high, above the 65500 that the plug-in interface takes"},
        {PictureFault::AboveMaxPixels,
         "the picture is 7 \u00D7 3 pixels (21 pixels), above the limit of 65500 (--max-pixels)"},
        {PictureFault::PngChunkBadCrc, "the PNG chunk IDAT has a bad checksum (CRC)"},
        {PictureFault::PngEndsBeforeIend, "the PNG file ends before its last chunk (IEND)"},
        {PictureFault::PngEndsInChunkHeader, "the PNG file ends inside a chunk header"},
        {PictureFault::PngChunkNameInvalid, "the PNG chunk list is damaged (a chunk has no valid name)"},
        {PictureFault::PngChunkLengthOutOfRange, "the PNG chunk IDAT is damaged (its length is out of range)"},
        {PictureFault::PngEndsInChunk, "the PNG file ends inside the chunk IDAT"},
        {PictureFault::PngHeaderNotFirst, "the PNG file does not start with its header chunk (IHDR)"},
        {PictureFault::PngHeaderWrongLength, "the PNG header chunk (IHDR) has the wrong length"},
        {PictureFault::PngHeaderImpossibleSize, "the PNG header gives an impossible size (7 \u00D7 3)"},
        {PictureFault::PngUnknownColourType, "the PNG header gives an unknown colour type (5)"},
        {PictureFault::PngBitDepthNotAllowed,
         "the PNG header gives a bit depth (3) that its colour type does not allow"},
        {PictureFault::PngUnknownCompression, "the PNG header gives an unknown compression method"},
        {PictureFault::PngUnknownFilterMethod, "the PNG header gives an unknown filter method"},
        {PictureFault::PngUnknownInterlace, "the PNG header gives an unknown interlace method"},
        {PictureFault::PngEndHoldsData, "the PNG end chunk (IEND) is damaged (it holds data)"},
        {PictureFault::PngDataSplit, "the PNG picture data (IDAT) is split by other chunks"},
        {PictureFault::PngSecondHeader, "the PNG file has a second header chunk (IHDR)"},
        {PictureFault::PngPaletteOutOfPlace, "the PNG palette (PLTE) is out of place"},
        {PictureFault::PngGreyWithPalette, "the greyscale PNG has a palette (PLTE)"},
        {PictureFault::PngPaletteWrongLength, "the PNG palette (PLTE) has a wrong length"},
        {PictureFault::PngTransparencyOutOfPlace, "the PNG transparency chunk (tRNS) is out of place"},
        {PictureFault::PngTransparencyBeforePalette,
         "the PNG transparency chunk (tRNS) is out of place (before the palette, PLTE)"},
        {PictureFault::PngTransparencyWrongLength, "the PNG transparency chunk (tRNS) has a wrong length"},
        {PictureFault::PngUnknownCriticalChunk,
         "the PNG file has a chunk IDAT that is needed to read the picture and that kzhost does not know"},
        {PictureFault::PngNoPictureData, "the PNG file holds no picture data (IDAT)"},
        {PictureFault::PngPaletteMissing, "the PNG palette (PLTE) is missing"},
        {PictureFault::PngColourNotInPalette, "the PNG picture uses a colour that its palette (PLTE) does not hold"},
        {PictureFault::PngUnknownRowFilter, "the PNG picture data is damaged (unknown row filter 9)"},
        {PictureFault::PngDataFarTooShort,
         "the PNG picture data is far too short for its size (7 \u00D7 3 pixels (21 pixels))"},
        {PictureFault::InflateCut, "the compressed PNG data ends before the picture is complete"},
        {PictureFault::InflateHeaderCheck, "the compressed PNG data is damaged (its zlib header fails its check)"},
        {PictureFault::InflateNotDeflate,
         "the compressed PNG data is damaged (its zlib header names a method other than deflate)"},
        {PictureFault::InflateWindowTooLarge,
         "the compressed PNG data is damaged (its zlib header asks for a window above 32 KiB)"},
        {PictureFault::InflatePresetDictionary,
         "the compressed PNG data is damaged (it asks for a preset dictionary, which PNG does not allow)"},
        {PictureFault::InflateDamaged, "the compressed PNG data is damaged"},
        {PictureFault::InflateBrokenBlock, "the compressed PNG data is damaged (a broken block header)"},
        {PictureFault::InflateNoSuchCode, "the compressed PNG data is damaged (a code that stands for nothing)"},
        {PictureFault::InflateMatchBeforeStart,
         "the compressed PNG data is damaged (a match that reaches back before the data's start)"},
        {PictureFault::InflateTooShort, "the PNG picture data is shorter than its size (IDAT too short)"},
        {PictureFault::InflateTooLong, "the PNG picture data is longer than its size (IDAT too long)"},
        {PictureFault::InflateNoChecksum, "the compressed PNG data is damaged (no checksum)"},
        {PictureFault::InflateBadChecksum, "the compressed PNG data is damaged (its adler32 checksum is wrong)"},
        {PictureFault::InflateTrailingData, "the PNG file has data after the end of its compressed picture data"},
        {PictureFault::InflateNoMemory, "not enough memory to inflate the PNG data"},
        {PictureFault::PngWrittenRowFilter, "the PNG written has a row of filter type 9"},
        {PictureFault::PngWrittenUnreadable, "the PNG written cannot be read back"},
        {PictureFault::PngCompressFailedLibdeflate, "libdeflate failed to compress the PNG data"},
        {PictureFault::PngCompressFailedZlib, "zlib failed to compress the PNG data"},
        {PictureFault::PngSideTooLarge,
         "a PNG file holds at most 65500 pixels a side; the result is 7 \u00D7 3 pixels (21 pixels)"},
        {PictureFault::ResultNotReadBack, "this result cannot be read back from its file"},
        {PictureFault::GreyRowsDoNotUnpack, "the grey rows kept do not unpack"},
        {PictureFault::BmpEndsInHeader, "the file ends inside the BMP header"},
        {PictureFault::BmpHeaderKind, "the BMP header is of a kind kzhost does not read (12 bytes)"},
        {PictureFault::BmpImpossibleSize, "the BMP header gives an impossible size (7 \u00D7 3)"},
        {PictureFault::BmpPlanesNotOne, "the BMP header is damaged (planes is not 1)"},
        {PictureFault::BmpUnknownCompression, "the BMP file uses a compression kzhost does not read (RLE8)"},
        {PictureFault::BmpUnknownBitsPerPixel, "the BMP file has 4 bits per pixel, which kzhost does not read"},
        {PictureFault::BmpRunLengthBits, "the BMP header is damaged (RLE8 compression with 4 bits per pixel)"},
        {PictureFault::BmpRunLengthTopDown,
         "the BMP header is damaged (a run-length compressed picture cannot be top-down)"},
        {PictureFault::BmpMasksForBits, "the BMP file gives colour masks for 4-bit pixels"},
        {PictureFault::BmpEndsInMasks, "the file ends inside the BMP colour masks"},
        {PictureFault::BmpMaskNotOneRun, "the BMP header's red mask is not one run of bits"},
        {PictureFault::BmpMasksEmpty, "the BMP header's colour masks are empty"},
        {PictureFault::BmpMaskOutside16Bits, "the BMP header's red mask lies outside the 16-bit pixel"},
        {PictureFault::BmpPaletteTooLarge, "the BMP palette has more colours than its pixels can name"},
        {PictureFault::BmpEndsInPalette, "the file ends inside the BMP palette"},
        {PictureFault::BmpPixelsInHeader, "the BMP header puts the pixels inside the header"},
        {PictureFault::BmpColourNotInPalette, "the BMP picture uses a colour that its palette does not hold"},
        {PictureFault::BmpEndsAfterRows, "the BMP file ends after 2 of its 3 rows"},
        {PictureFault::BmpRunLengthEnds, "the BMP file ends inside its run-length data (no end-of-picture marker)"},
        {PictureFault::BmpRunPastRow, "the BMP run-length data is damaged (a run goes past the end of its row)"},
        {PictureFault::BmpRunPastPicture, "the BMP run-length data is damaged (it goes past the last row)"},
        {PictureFault::BmpTooLarge,
         "the result, 7 \u00D7 3 pixels (21 pixels), takes 12 bytes as BMP, above the 4294967295 that a BMP "
         "file holds; write PNG instead"},
        {PictureFault::BmpWrittenUnreadable, "the BMP written cannot be read back"},
        {PictureFault::JpegAboveDecoderPixels,
         "the picture is 7 \u00D7 3 pixels (21 pixels), above the 715.8 megapixels that kzhost's JPEG decoder "
         "takes"},
        {PictureFault::JpegDataFarTooShort,
         "the JPEG picture data is far too short for its size (7 \u00D7 3 pixels (21 pixels))"},
        {PictureFault::JpegTooManyScans,
         "the JPEG file has more than 65500 scans, more than any encoder makes (a damaged or hostile file)"},
        {PictureFault::JpegScanPixelsTooMany,
         "the JPEG file's 9 scans of its 1 megapixels make 9 megapixels to decode, above the 65500 (scans "
         "\u00D7 pixels) that kzhost decodes: no encoder makes so many scans of so large a picture (a damaged "
         "or hostile file)"},
        {PictureFault::JpegComponentUncoded,
         "the JPEG picture data is damaged (no scan codes its colour component 1 of 2)"},
        {PictureFault::JpegEndsInSegment, "the JPEG data ends inside the segment FFD9"},
        {PictureFault::JpegEndsEarly, "the JPEG data ends before the picture is complete"},
        {PictureFault::JpegScanEndsEarly, "the JPEG picture data is damaged (a scan ends before its last block)"},
        {PictureFault::JpegBadHuffmanCode, "the JPEG picture data is damaged (a bad Huffman code)"},
        {PictureFault::JpegBadArithmeticCode, "the JPEG picture data is damaged (a bad arithmetic code)"},
        {PictureFault::JpegStrayBytes, "the JPEG data is damaged (12 stray bytes before the marker FFD9)"},
        {PictureFault::JpegMarkerWhereRestart, "the JPEG picture data is damaged (the marker FFD9 where RST3 belongs)"},
        {PictureFault::JpegProgressionOutOfOrder,
         "the JPEG picture data is damaged (its progressive scans are out of order)"},
        {PictureFault::JpegComponentCount, "the JPEG file has 2 colour components, which kzhost does not read"},
        {PictureFault::JpegScanHeaderDamaged, "the JPEG scan header (FFDA) is damaged"},
        {PictureFault::JpegLossless, "the JPEG file is lossless-coded, which kzhost does not read"},
        {PictureFault::JpegReservedFrame,
         "the JPEG file has a frame of the reserved kind FFC8, which kzhost does not read"},
        {PictureFault::JpegHierarchical, "the JPEG file is hierarchical (differential), which kzhost does not read"},
        {PictureFault::JpegSampleBits, "the JPEG file has 4-bit samples; kzhost reads 8-bit JPEG only"},
        {PictureFault::JpegNoHeight, "the JPEG frame header gives no height (DNL), which kzhost does not read"},
        {PictureFault::JpegZeroWidth, "the JPEG frame header gives a width of 0"},
        {PictureFault::JpegAboveLibjpegSide,
         "the picture is 7 \u00D7 3 pixels (21 pixels), above the 65500 pixels per side that libjpeg decodes"},
        {PictureFault::JpegBadSampling, "the JPEG frame header gives an invalid sampling"},
        {PictureFault::JpegSecondFrame, "the JPEG file has a second frame header"},
        {PictureFault::JpegScanBeforeFrame, "the JPEG file has a scan before its frame header"},
        {PictureFault::JpegNoFrame, "the JPEG file has no frame header"},
        {PictureFault::JpegNoScan, "the JPEG file holds no picture data (no scan)"},
        {PictureFault::JpegUndefinedHuffmanTable, "the JPEG scan uses a Huffman table that the file does not define"},
        {PictureFault::JpegConditioningTableDamaged, "the JPEG arithmetic-coding conditioning table (FFCC) is damaged"},
        {PictureFault::JpegHuffmanTableDamaged, "the JPEG Huffman table (FFC4) is damaged"},
        {PictureFault::JpegUndefinedQuantizationTable,
         "the JPEG frame uses a quantization table that the file does not define"},
        {PictureFault::JpegQuantizationTableDamaged, "the JPEG quantization table (FFDB) is damaged"},
        {PictureFault::JpegFrameWrongLength, "the JPEG frame header (FFD9) has the wrong length"},
        {PictureFault::JpegSegmentWrongLength, "the JPEG segment FFD9 has the wrong length"},
        {PictureFault::JpegDecodeNoMemory, "there is not enough memory to decode the JPEG picture"},
        {PictureFault::JpegDamaged, "the JPEG file is damaged (libjpeg: Bogus message code 9)"},
        {PictureFault::JpegSideTooLarge,
         "a JPEG file holds at most 65500 pixels a side; the result is 7 \u00D7 3 pixels (21 pixels)"},
        {PictureFault::JpegQualityOutOfRange, "the JPEG quality must be from 1 to 65500, not 0"},
        {PictureFault::JpegSegmentTooLarge, "a JPEG marker segment holds at most 65500 bytes, not 12"},
        {PictureFault::JpegEncodeNoMemory, "there is not enough memory to encode the JPEG picture"},
        {PictureFault::JpegEncoderFailed, "the JPEG encoder failed (libjpeg: Bogus message code 9)"},
    };
    // Every kind is in the table once, in the order of the enum.
    ASSERT_EQ(std::size(table), static_cast<std::size_t>(kzhost::kPictureFaultCount));
    // Holds the expected texts seen so far. As each one is also compared with what
    // PictureFaultText gives, no repeat here means no repeat among the real messages, with these
    // fields. Two kinds whose words differed only in the field they name would meet here if the
    // fields had equal values, as height, depth and restart do, which are all "3".
    std::set<std::string> texts;
    // The checks inside are EXPECT and not ASSERT, so one wrong message does not hide those after
    // it: a single run lists every entry that differs.
    for (std::size_t i = 0; i < std::size(table); ++i) {
        // With the count already asserted, this makes the table complete: as many entries as
        // kinds, each at its own value, leave no room for a gap or a repeat. An entry put in too
        // early shifts those after it, so a whole run of entries fails up to the place where it
        // belongs; the first one reported is where to look.
        EXPECT_EQ(static_cast<std::size_t>(table[i].kind), i) << table[i].text;
        // Every kind gets the whole of kSample, though its words name few of the fields or none:
        // "the file is empty" uses none, while the message for too many scans times pixels takes
        // scans, pixels, work and most. Fields that are not named must leave no trace in the text.
        EXPECT_EQ(kzhost::PictureFaultText(table[i].kind, kSample), table[i].text);
        // Made directly and not thrown, as only what it carries is tested. It gets the kind and
        // the fields, never the finished text, so the words have to be filled in by the error
        // itself.
        const kzhost::PictureError error(table[i].kind, kSample);
        // what() gives a C string, as does the table: EXPECT_STREQ compares the letters, where
        // EXPECT_EQ on two such pointers would compare their addresses.
        EXPECT_STREQ(error.what(), table[i].text);
        // The error carries its kind beside its words, so code that catches it can tell one fault
        // from another without comparing text, and a wording can change without breaking that
        // code.
        EXPECT_EQ(error.kind(), table[i].kind);
        // insert gives a pair whose second part is false when the text was already in the set. The
        // failure names the words; the later of the two entries is the one that reports it.
        EXPECT_TRUE(texts.insert(table[i].text).second) << "two kinds with the words " << table[i].text;
    }
}

// The formatter alone, with words made up for the purpose, so that a failure here points at the
// filling and not at the wording of a fault. If the table's test fails together with this one,
// look here first. The values are given as numbers and as text, since a field takes either.
TEST(PictureFaults, TheFormatterFillsEachNamedField) {
    // The empty case on both sides: without a brace in the words and without a field in the list,
    // the text comes back unchanged.
    EXPECT_EQ(kzhost::FillFields("no fields", {}), "no fields");
    // Fields are found by name and not by position: b stands first in the list, though the words
    // name a first. Every place that names a field is filled, not just the first, so "one" comes
    // twice. The number 2 is written out in decimal digits.
    EXPECT_EQ(kzhost::FillFields("{a} and {b}, {a} again", {{"b", 2}, {"a", "one"}}), "one and 2, one again");
    // A field the words do not name is not used; a name without its field
    // stays in sight.
    EXPECT_EQ(kzhost::FillFields("{a} of {c}", {{"a", 1}, {"b", 2}}), "1 of {c}");
    // A brace that is never closed starts no name, so the rest is kept as plain text up to its
    // end. The field a is given, but the word "a" in front of the brace is not in braces and stays
    // as well.
    EXPECT_EQ(kzhost::FillFields("a { without its end", {{"a", 1}}), "a { without its end");
    // A value is put in as it is, braces and all: never read as words.
    EXPECT_EQ(kzhost::FillFields("the chunk {chunk}", {{"chunk", "{chunk}"}}), "the chunk {chunk}");
    // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit number holds: a field
    // that narrowed its value on the way would print 0. The fault for a result too large for BMP
    // depends on this, as the byte counts it reports lie above 4294967295. The type is spelled out
    // so that the field is given 64 bits on every platform, whatever the width of its int and
    // long.
    EXPECT_EQ(kzhost::FillFields("{n} bytes", {{"n", std::uint64_t{4294967296}}}), "4294967296 bytes");
}

}  // namespace
