// kzhost's JPEG on Windows, as a user runs it: each kind of JPEG in
// tests/data/jpeg comes out as the contour of the pixels ImageMagick (on
// libjpeg) made of it, kept there as NAME.png; an arithmetic-coded file as
// the Huffman-coded one; damaged files are named; and results are written
// as JPEG by OUT's extension or --format, at --quality.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <stb_image_write.h>

#include "windows/host/kzhost_process.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "windows/plugin_module.h"

namespace {

// The tests run kzhost as a separate process on pictures in a scratch folder, then judge it by its
// exit code, its stderr text and the files it leaves. Inputs come from the test data, from
// libjpeg's own encoder or from generated pixels, so each expected contour is computed here from
// known pixels instead of from kzhost's output. Settings are written before a run, which is
// pointed at them with --settings-dir. Exit code 0 stands for success, 1 for a batch in which some
// picture failed and 2 for bad usage. Batch tests also compare the output folder's whole listing,
// so a file too many fails as well.
std::string Plugin() { return ProgramFolder() + "KZ_EDGE.dll"; }

// The picture as a JPEG by libjpeg's encoder (the one kzhost is built
// with), 4:2:0, Huffman- or arithmetic-coded.
std::vector<std::uint8_t> LibjpegFile(const RgbPicture& picture, bool arithmetic) {
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, which already reports
    // through it. The standard one ends the process on a fatal error, so an encoder failure stops
    // the whole test program rather than returning an empty file.
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    // A null buffer and a size of 0 make jpeg_mem_dest allocate the memory itself and grow it as
    // needed. The caller owns the result.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(picture.width);
    c.image_height = static_cast<JDIMENSION>(picture.height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. They also set arith_code, so
    // the choice of coding has to come after this call or it would be lost.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 85, TRUE);
    c.arith_code = arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // Rows are packed without padding: at width 97, row 2 starts at byte 2 * 97 * 3 = 582. The
        // cast is only there because libjpeg's row type is not const; the encoder reads the
        // samples. jpeg_write_scanlines advances next_scanline, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(picture.bytes.data() + c.next_scanline * picture.width * 3);
        jpeg_write_scanlines(&c, &row, 1);
    }
    // Finishing flushes the last bytes and stores the final buffer address and size, so both may
    // be read only after this.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    // The buffer came from libjpeg's malloc and jpeg_destroy_compress does not release it, hence
    // free here, once the bytes are copied.
    std::free(buffer);
    return out;
}

// The components of a baseline JPEG's frame (SOF0); 0 when there is none.
int FrameComponents(const std::vector<std::uint8_t>& jpeg) {
    // The walk starts after the two-byte start marker. A segment's big-endian length counts its
    // own two bytes but not the marker's, so a JFIF segment at 2 with length 16 leads to 2 + 2 +
    // 16 = 20. The bound keeps at + 9 readable, which also covers the length bytes. The walk ends
    // at the first position that does not hold 0xFF.
    for (std::size_t at = 2; at + 9 < jpeg.size() && jpeg[at] == 0xFF;
         at += 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3])) {
        // After the marker come length (2 bytes), precision (1), height (2) and width (2), which
        // puts the component count at offset 9. A progressive frame has another marker, so it
        // yields 0.
        if (jpeg[at + 1] == 0xC0) return jpeg[at + 9];
    }
    return 0;
}

// The largest difference of any one channel value, from 0 to 255. Only the length both pictures
// share is compared, and empty input gives 0, so callers check the dimensions first.
int MaxError(const RgbPicture& a, const RgbPicture& b) {
    int most = 0;
    for (std::size_t i = 0; i < a.bytes.size() && i < b.bytes.size(); ++i) {
        most = std::max(most, std::abs(a.bytes[i] - b.bytes[i]));
    }
    return most;
}

TEST(KzhostRunJpeg, EachKindGivesTheContourOfLibjpegsPixels) {
    ASSERT_NE(TestDataFolder(), "") << "KZ_TEST_DATA_DIR names tests/data";
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 0);
    for (const std::string name : {"444", "422", "420", "grey", "progressive", "cmyk"}) {
        SCOPED_TRACE(name);
        const RgbPicture reference = DecodePictureFile(TestDataFolder() + "jpeg/" + name + ".png");
        // Checked before the reference serves as the expectation. 83 is 5 * 16 + 3, so the right
        // edge falls inside a block, whether blocks are 8 or 16 pixels wide.
        ASSERT_EQ(reference.width, 83);
        const std::string out = folder / (name + ".png");
        const KzhostOutcome outcome =
            RunKzhost({"run", Plugin(), TestDataFolder() + "jpeg/" + name + ".jpg", out, "--settings-dir", folder.Path()});
        // A fatal assertion leaves the whole test, so the kinds after a failing one are not tried.
        ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
        EXPECT_EQ(DecodePictureFile(out), ExpectedContour(reference, 0, false));
    }
}

// In a batch after a sound picture (whose memory the next decode could
// show), each damaged file is named with its reason and written nowhere.
TEST(KzhostRunJpeg, DamagedFilesInABatchAreNamedAndNotWritten) {
    ASSERT_NE(TestDataFolder(), "") << "KZ_TEST_DATA_DIR names tests/data";
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 0);
    const struct {
        const char* name;
        const char* reason;
    } damaged[] = {
        {"uncoded-component-baseline", "the JPEG picture data is damaged (no scan codes its colour component 2 of 3)"},
        {"uncoded-component-progressive", "the JPEG picture data is damaged (no scan codes its colour component 2 of 3)"},
        {"scan-cut-at-10-percent", "the JPEG picture data is damaged (a scan ends before its last block)"},
        {"scan-cut-at-50-percent", "the JPEG picture data is damaged (a scan ends before its last block)"},
        {"501-scans", "the JPEG file has more than 500 scans, more than any encoder makes (a damaged or hostile file)"},
    };
    std::vector<std::string> arguments = {"run", Plugin(), TestDataFolder() + "jpeg/444.jpg"};
    for (const auto& d : damaged) arguments.push_back(TestDataFolder() + "jpeg/" + d.name + ".jpg");
    for (const std::string& option : std::vector<std::string>{"--out-dir", folder / "out", "--settings-dir", folder.Path()}) {
        arguments.push_back(option);
    }
    const KzhostOutcome outcome = RunKzhost(arguments);
    // One unreadable picture is enough for exit code 1, even though 444.jpg succeeds.
    EXPECT_EQ(outcome.exitCode, 1u);
    for (const auto& d : damaged) {
        EXPECT_NE(outcome.err.find(std::string(d.name) + ".jpg is not a picture that can be read (" + d.reason + ")"),
                  std::string::npos) << outcome.err;
    }
    EXPECT_EQ(NamesIn(folder / "out\\"), std::vector<std::string>{"444.png"});
}

// The same coefficients coded either way: the same result, to the bit.
// An arithmetic-coded file cut short is refused as a Huffman-coded one is.
TEST(KzhostRunJpeg, AnArithmeticCodedFileGivesTheHuffmanCodedFilesResult) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 1, 0);
    // Neither side is a multiple of 16 (97 = 6 * 16 + 1, 75 = 4 * 16 + 11), so the 4:2:0 files
    // have partly filled blocks at the right and bottom edges.
    const RgbPicture picture = PatternPicture(97, 75);
    const std::vector<std::uint8_t> arithmetic = LibjpegFile(picture, true);
    WriteBytes(folder / "huffman.jpg", LibjpegFile(picture, false));
    WriteBytes(folder / "arithmetic.jpg", arithmetic);
    WriteBytes(folder / "cut.jpg", std::vector<std::uint8_t>(arithmetic.begin(), arithmetic.begin() + arithmetic.size() / 2));
    const KzhostOutcome outcome = RunKzhost({"run", Plugin(), folder / "huffman.jpg", folder / "arithmetic.jpg",
                                             folder / "cut.jpg", "--out-dir", folder / "out", "--settings-dir",
                                             folder.Path()});
    EXPECT_EQ(outcome.exitCode, 1u) << outcome.err;
    EXPECT_NE(outcome.err.find("cut.jpg is not a picture that can be read (the JPEG data ends before the picture is "
                               "complete)"),
              std::string::npos)
        << outcome.err;
    EXPECT_EQ(NamesIn(folder / "out\\"), (std::vector<std::string>{"arithmetic.png", "huffman.png"}));
    const std::vector<std::uint8_t> result = ReadBytes(folder / "out\\huffman.png");
    // Two empty reads would compare equal below, so the first has to hold something.
    ASSERT_FALSE(result.empty());
    EXPECT_EQ(ReadBytes(folder / "out\\arithmetic.png"), result);
}

// Stray bytes before the end marker, however few, each one counted: the
// ones libjpeg's decoder took ahead into its bit buffer too.
TEST(KzhostRunJpeg, StrayBytesBeforeTheEndMarkerAreRefusedAndCountedInFull) {
    ASSERT_NE(TestDataFolder(), "") << "KZ_TEST_DATA_DIR names tests/data";
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 0);
    const std::vector<std::uint8_t> sequential = LibjpegFile(PatternPicture(97, 75), false);
    const std::vector<std::uint8_t> progressive = ReadBytes(TestDataFolder() + "jpeg/progressive.jpg");
    ASSERT_FALSE(progressive.empty());
    // The same bytes as the "one", "five" and "six" files have before the insertion. Its success
    // shows that the stray bytes alone cause their refusal.
    WriteBytes(folder / "sound.jpg", sequential);
    std::vector<std::string> arguments = {"run", Plugin(), folder / "sound.jpg"};
    const struct {
        const char* name;
        const std::vector<std::uint8_t>& file;
        std::size_t count;
    } stray[] = {{"one", sequential, 1}, {"five", sequential, 5}, {"six", sequential, 6}, {"five-progressive", progressive, 5}};
    for (const auto& s : stray) {
        std::vector<std::uint8_t> file = s.file;
        // The last two bytes are the end marker FFD9, so the insertion lands just before it. 0x5A
        // is not 0xFF and cannot be taken for the start of a marker.
        file.insert(file.end() - 2, s.count, 0x5A);
        WriteBytes(folder / (std::string(s.name) + ".jpg"), file);
        arguments.push_back(folder / (std::string(s.name) + ".jpg"));
    }
    for (const std::string& option : std::vector<std::string>{"--out-dir", folder / "out", "--settings-dir", folder.Path()}) {
        arguments.push_back(option);
    }
    const KzhostOutcome outcome = RunKzhost(arguments);
    EXPECT_EQ(outcome.exitCode, 1u);
    for (const auto& s : stray) {
        EXPECT_NE(outcome.err.find(std::string(s.name) + ".jpg is not a picture that can be read (the JPEG data is damaged (" +
                                   std::to_string(s.count) + " stray bytes before the marker FFD9))"),
                  std::string::npos)
            << outcome.err;
    }
    EXPECT_EQ(NamesIn(folder / "out\\"), std::vector<std::string>{"sound.png"});
}

// OUT.jpg in any case, or --format jpg or jpeg in a batch: a JPEG of the
// contour, closer and larger at a higher quality; a grey result as one
// component; a picture's alpha dropped with a warning.
TEST(KzhostRunJpeg, ResultsAreWrittenAsJpegByExtensionOrFormat) {
    ScratchFolder folder;
    const RgbPicture picture = PatternPicture(90, 70);
    WriteBytes(folder / "in.png", EncodePicture(picture, "png"));
    const RgbPicture contour = ExpectedContour(picture, 0, false);
    WriteSettings(folder.Path(), 0, 0);
    std::size_t lastSize = 0;
    // One more than the largest possible error of 255, so the first quality passes the comparison.
    // The qualities have to stay in ascending order, since each round is measured against the one
    // before.
    int lastError = 256;
    for (const std::string quality : {"40", "92", "100"}) {
        SCOPED_TRACE(quality);
        const std::string out = folder / ("q" + quality + ".JPG");
        const KzhostOutcome outcome =
            RunKzhost({"run", Plugin(), folder / "in.png", out, "--quality", quality, "--settings-dir", folder.Path()});
        ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
        const std::vector<std::uint8_t> jpeg = ReadBytes(out);
        EXPECT_EQ(FrameComponents(jpeg), 3);
        const RgbPicture back = DecodePictureBytes(jpeg);
        // Checked ahead of MaxError, which does not notice a difference in size.
        ASSERT_EQ(back.width, 90);
        const int error = MaxError(back, contour);
        EXPECT_GT(jpeg.size(), lastSize);
        EXPECT_LT(error, lastError);
        lastSize = jpeg.size();
        lastError = error;
    }
    EXPECT_LE(lastError, 12);  // quality 100 rounds in the DCT and the colour conversion alone

    // The plug-in's grey output, in a batch with an alpha picture.
    WriteSettings(folder.Path(), 0, 1);
    std::vector<std::uint8_t> rgba;
    for (std::size_t i = 0; i < picture.bytes.size(); i += 3) {
        rgba.insert(rgba.end(), picture.bytes.begin() + static_cast<std::ptrdiff_t>(i),
                    picture.bytes.begin() + static_cast<std::ptrdiff_t>(i + 3));
        // The alpha runs 0, 3, 6 and so on up to 255, then wraps (258 becomes 2), so the picture
        // is plainly not opaque.
        rgba.push_back(static_cast<std::uint8_t>(i));
    }
    std::vector<std::uint8_t> alphaPng;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(context);
            // Appending keeps the file whole however many pieces stb hands over.
            out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &alphaPng, picture.width, picture.height, 4, rgba.data(), picture.width * 4);
    WriteBytes(folder / "alpha.png", alphaPng);
    const KzhostOutcome batch = RunKzhost({"run", Plugin(), folder / "in.png", folder / "alpha.png", "--out-dir",
                                           folder / "out", "--format", "JPEG", "--settings-dir", folder.Path()});
    // The dropped alpha is a warning only and leaves the exit code at 0.
    ASSERT_EQ(batch.exitCode, 0u) << batch.err;
    EXPECT_EQ(NamesIn(folder / "out\\"), (std::vector<std::string>{"alpha.jpg", "in.jpg"}));
    EXPECT_EQ(FrameComponents(ReadBytes(folder / "out\\in.jpg")), 1);
    EXPECT_NE(batch.err.find("alpha.png: warning: its alpha (transparency) is dropped: JPEG has none"), std::string::npos)
        << batch.err;
    EXPECT_EQ(batch.err.find("in.png: warning"), std::string::npos) << batch.err;
}

TEST(KzhostRunJpeg, QualityOutsideOneToOneHundredOrWithoutAJpegResultIsBadUsage) {
    ScratchFolder folder;
    // A readable input, so that a refusal can only come from the arguments.
    WriteBytes(folder / "in.png", EncodePicture(FixturePicture(), "png"));
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{folder / "out.jpg", "--quality", "0"}, "--quality takes a whole number from 1 to 100, not '0'"},
        {{folder / "out.jpg", "--quality", "101"}, "--quality takes a whole number from 1 to 100, not '101'"},
        {{folder / "out.jpeg", "--quality=good"}, "--quality takes a whole number from 1 to 100, not 'good'"},
        {{folder / "out.png", "--quality", "80"}, "--quality goes with JPEG results"},
        {{"--out-dir", folder / "out", "--format", "bmp", "--quality", "80"}, "--quality goes with JPEG results"},
        {{folder / "out.gif"}, "OUT must end in .png, .bmp, .jpg or .jpeg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments = {"run", Plugin(), folder / "in.png"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const KzhostOutcome outcome = RunKzhost(arguments);
        EXPECT_EQ(outcome.exitCode, 2u);
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
    // Bad usage leaves no trace: neither an OUT file nor the --out-dir folder appears beside the
    // input.
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"in.png"});
}

}  // namespace
