// The warnings' table: every kind's words, each with the sample fields
// filled in, exactly as users read them; and a warning said again and again
// is told once, with its count, in the table's words.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/pictures/picture_warnings.h"
#include "host/pictures/warning_words.h"

namespace {

using kzhost::PictureWarning;

// One set of fields for every kind: each takes the ones it names.
const kzhost::FaultFields kSample = {
    {"count", 312}, {"many", "damaged sRGB chunks are left out"}, {"chunk", "sRGB"}, {"why", "has a wrong length"},
    {"bytes", 70000}, {"fault", "its size is wrong"}, {"format", "JPEG"}, {"most", 65527}, {"x", 3}, {"y", 2},
};

// One set of sample fields serves every row: the loop asks PictureWarningText for each kind's
// words with kSample and compares them whole with the text written here. Counted, for instance,
// puts the count 312 before the words of "many" and gives "312 damaged sRGB chunks are left out".
// A changed word or comma in the table therefore needs the same change here, and a new kind needs
// a row at its own place in the order.
TEST(PictureWarnings, EachKindHasItsWords) {
    // The array takes its length from its rows, so a forgotten row shows as a wrong size in the
    // check before the loop.
    const struct {
        // Written out in each row although the row's index must equal it: the name keeps the table
        // readable, and the loop compares the two.
        PictureWarning kind;
        // The full words after filling in, with no field marks left. Many are clauses without a
        // subject, so "has a wrong length" is both a kind's own text and the sample's "why", which
        // PngChunkLeftOut sets between "the PNG chunk sRGB" and "and is left out".
        const char* text;
    } table[] = {
        {PictureWarning::Counted, "312 damaged sRGB chunks are left out"},
        {PictureWarning::PngChunkLeftOut, "the PNG chunk sRGB has a wrong length and is left out"},
        {PictureWarning::PngChunksLeftOut, "damaged sRGB chunks are left out; the first has a wrong length"},
        {PictureWarning::PngTransparencyLeftOut,
         "the PNG transparency chunk (tRNS) has a bad checksum (CRC) and is left out; the picture is read as "
         "opaque"},
        {PictureWarning::PngTransparenciesLeftOut,
         "damaged PNG transparency chunks (tRNS) are left out; the first has a bad checksum (CRC); the picture "
         "is read as opaque"},
        {PictureWarning::BmpProfileLeftOut, "the BMP colour profile has a wrong length and is left out"},
        {PictureWarning::BmpProfileOutsideFile, "lies outside the file"},
        {PictureWarning::BmpProfileDamaged, "is damaged (its size is wrong)"},
        {PictureWarning::BmpProfileShortHeader, "it is shorter than a profile's header"},
        {PictureWarning::JpegProfileDamaged,
         "the JPEG colour profile (APP2) is damaged (its size is wrong) and is left out"},
        {PictureWarning::JpegExifLeftOut, "the JPEG EXIF block (APP1) has a wrong length and is left out"},
        {PictureWarning::JpegExifDamaged, "the JPEG EXIF block (APP1) is damaged (its size is wrong) and is left out"},
        {PictureWarning::LargerThanKept, "is larger than kzhost keeps (70000 bytes)"},
        {PictureWarning::PngProfileNoName, "has no valid profile name"},
        {PictureWarning::PngProfileEndsAfterName, "ends after its profile name"},
        {PictureWarning::PngProfileUnknownCompression, "names an unknown compression method"},
        {PictureWarning::PngProfileLengthTooShort,
         "holds a damaged colour profile (its header gives too short a length)"},
        {PictureWarning::PngProfileTooLarge, "holds a colour profile of 70000 bytes, above the 65527 that kzhost keeps,"},
        {PictureWarning::PngProfileDamaged, "holds a damaged colour profile (its size is wrong)"},
        {PictureWarning::PngProfileShorter, "holds a damaged colour profile (shorter than its header gives)"},
        {PictureWarning::PngProfileLonger, "holds a damaged colour profile (longer than its header gives)"},
        {PictureWarning::PngProfileDataDamaged, "holds a damaged colour profile (its compressed data is damaged)"},
        {PictureWarning::PngProfileNoMemory, "could not be inflated (no memory)"},
        {PictureWarning::PngChunkWrongLength, "has a wrong length"},
        {PictureWarning::PngUnknownIntent, "gives an unknown rendering intent"},
        {PictureWarning::PngImpossibleGamma, "gives an impossible gamma"},
        {PictureWarning::PngImpossibleChromaticity, "gives an impossible chromaticity"},
        {PictureWarning::PngImpossibleResolution, "gives an impossible resolution"},
        {PictureWarning::PngUnknownUnit, "gives an unknown unit"},
        {PictureWarning::PngNoExif, "holds no EXIF block (no TIFF header)"},
        {PictureWarning::PngExifDamaged, "holds a damaged EXIF block (its size is wrong)"},
        {PictureWarning::PngBadChecksum, "has a bad checksum (CRC)"},
        {PictureWarning::JpegProfilePartMissing, "a part is missing"},
        {PictureWarning::JpegExifNoTiffHeader, "has no TIFF header"},
        {PictureWarning::JpegExifNoMemory, "does not fit in memory"},
        {PictureWarning::ExifIfd0Outside, "its IFD0 lies outside it"},
        {PictureWarning::ExifExifIfdOutside, "its Exif IFD lies outside it"},
        {PictureWarning::ExifGpsIfdOutside, "its GPS IFD lies outside it"},
        {PictureWarning::ExifInteropIfdOutside, "its interoperability IFD lies outside it"},
        {PictureWarning::ExifIfd1Outside, "its thumbnail's IFD1 lies outside it"},
        {PictureWarning::ExifIfd0ValueOutside, "a value of its IFD0 lies outside it"},
        {PictureWarning::ExifExifIfdValueOutside, "a value of its Exif IFD lies outside it"},
        {PictureWarning::ExifGpsIfdValueOutside, "a value of its GPS IFD lies outside it"},
        {PictureWarning::ExifInteropIfdValueOutside, "a value of its interoperability IFD lies outside it"},
        {PictureWarning::ExifIfd1ValueOutside, "a value of its thumbnail's IFD1 lies outside it"},
        {PictureWarning::ExifLinksTwice, "it links a directory twice"},
        {PictureWarning::ExifDirectoriesOverlap, "its directories overlap"},
        {PictureWarning::ExifNoTiffHeader, "it has no TIFF header"},
        {PictureWarning::ProfilePartNumberedWrongly, "a part is numbered wrongly"},
        {PictureWarning::ProfilePartsDisagree, "its parts disagree on their count"},
        {PictureWarning::ProfileLargerThanKept, "it is larger than kzhost keeps"},
        {PictureWarning::ProfilePartTwice, "a part comes twice"},
        {PictureWarning::ProfilePartEmpty, "a part is empty"},
        {PictureWarning::ProfileOtherLength, "its header gives another length"},
        {PictureWarning::ProfileNoMemory, "there is not enough memory for it"},
        {PictureWarning::ProfileNoSignature, "its header has no profile signature"},
        {PictureWarning::AlphaDropped, "its alpha (transparency) is dropped: JPEG has none"},
        {PictureWarning::JpegResultExifTooLarge,
         "its EXIF block (70000 bytes) is left out: a JPEG holds at most 65527 bytes of it"},
        {PictureWarning::JpegResultProfileTooLarge,
         "its colour profile (70000 bytes) is left out: a JPEG holds at most 65527 bytes of one"},
        {PictureWarning::JpegResultDensityPerMetre,
         "its resolution (3 x 2 pixels per metre) is left out: a JPEG's JFIF density cannot give it"},
        {PictureWarning::JpegResultDensityRatio,
         "its resolution (3 x 2, a ratio alone) is left out: a JPEG's JFIF density cannot give it"},
        {PictureWarning::BmpResultProfilePast4GB,
         "its colour profile (70000 bytes) is left out of a colour BMP: it would take the file past 4 GB"},
    };
    // Together with the index check in the loop, this proves that the rows cover the values from 0
    // to the count less one, each once. A wrong count ends the test here, before a shifted table
    // can report a failure for row after row.
    ASSERT_EQ(std::size(table), static_cast<std::size_t>(kzhost::kPictureWarningCount));
    // The expected texts of the rows passed so far, held as strings so that they are compared by
    // content and not by address.
    std::set<std::string> texts;
    for (std::size_t i = 0; i < std::size(table); ++i) {
        // Adds the row's index to any failure below; the comparison of the words has no message of
        // its own to tell which row it was.
        SCOPED_TRACE(i);
        // Counted must be 0, PngChunkLeftOut 1 and so on. A row put in at the wrong place fails
        // here along with the rows it shifts, but their words are still checked, since the next
        // line goes by the row's kind and not by its index.
        EXPECT_EQ(static_cast<std::size_t>(table[i].kind), i) << "the table follows the kinds' order";
        EXPECT_EQ(kzhost::PictureWarningText(table[i].kind, kSample), table[i].text);
        // insert gives false in second when the text is already in the set, so a row copied
        // without changing its words is caught even if both kinds really produce them.
        EXPECT_TRUE(texts.insert(table[i].text).second) << "two kinds with the words " << table[i].text;
    }
}

TEST(PictureWarnings, OneSaidAgainIsCountedInTheTablesWords) {
    kzhost::PictureWarnings warnings;
    // The braces stand for text that could look like a field to fill in; they must come out as
    // they went in.
    warnings.Add("tRNS", "one", "transparency chunks, {braces} and all");
    // The first two arguments repeat and the third differs, so the line shows which call's words
    // are kept: those of the first.
    warnings.Add("tRNS", "one", "not kept");
    const std::vector<std::string> lines = warnings.Lines();
    // Stops the test unless there is exactly one line, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    // The 2 counts both Add calls and is followed by the first call's third argument, the same
    // shape as the Counted row above; "one" does not appear once the warning has been repeated.
    EXPECT_EQ(lines[0], "2 transparency chunks, {braces} and all");
}

}  // namespace
