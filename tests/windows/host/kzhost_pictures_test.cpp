// kzhost run on pictures that other readers read: a PNG whose damaged tRNS
// (and damaged iCCP) is left out with one line on stderr each, and one
// line for 100,000 damaged iCCP chunks, a
// run-length compressed BMP whose skipped pixels stay transparent in a PNG
// result, and a result written grey, or begun grey and written again in
// colour, as PNG and BMP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/host/kzhost_process.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "windows/plugin_module.h"

namespace {

// A 6 x 4 palette PNG whose iCCP and tRNS chunks have bad CRCs.
const std::vector<std::uint8_t> kDamagedTrnsPng = {
  0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
  0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x04,
  0x08, 0x03, 0x00, 0x00, 0x00, 0x9a, 0xda, 0xbe, 0x71, 0x00, 0x00, 0x00,
  0x0e, 0x69, 0x43, 0x43, 0x50, 0x78, 0x00, 0x00, 0x78, 0x9c, 0x4b, 0x4c,
  0x4a, 0x06, 0x00, 0x02, 0x4d, 0x01, 0x27, 0xc3, 0xed, 0x20, 0x2d, 0x00,
  0x00, 0x00, 0x09, 0x50, 0x4c, 0x54, 0x45, 0xc8, 0x00, 0x00, 0x00, 0xc8,
  0x00, 0x00, 0x00, 0xc8, 0xcc, 0xa6, 0xa1, 0x08, 0x00, 0x00, 0x00, 0x02,
  0x74, 0x52, 0x4e, 0x53, 0x00, 0x80, 0x9b, 0x2b, 0x4e, 0x4d, 0x00, 0x00,
  0x00, 0x13, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x60, 0x64,
  0x42, 0x20, 0x06, 0x08, 0x83, 0x01, 0xc2, 0x05, 0x00, 0x01, 0x68, 0x00,
  0x19, 0x95, 0x24, 0xb2, 0x2f, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e,
  0x44, 0xae, 0x42, 0x60, 0x82
};

// An 8 x 4 RLE8 BMP: runs, an absolute run, ends of line and a delta that
// skips pixels.
const std::vector<std::uint8_t> kRle8Bmp = {
  0x42, 0x4d, 0x5c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46, 0x00,
  0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x04, 0x00,
  0x00, 0x00, 0x01, 0x00, 0x08, 0x00, 0x01, 0x00, 0x00, 0x00, 0x16, 0x00,
  0x00, 0x00, 0x13, 0x0b, 0x00, 0x00, 0x13, 0x0b, 0x00, 0x00, 0x04, 0x00,
  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1e, 0x14,
  0x0a, 0x00, 0x3c, 0x28, 0x14, 0x00, 0x5a, 0x3c, 0x1e, 0x00, 0x05, 0x01,
  0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x02, 0x02, 0x01,
  0x02, 0x03, 0x00, 0x00, 0x08, 0x02, 0x00, 0x01
};

std::string Plugin() { return ProgramFolder() + "KZ_EDGE.dll"; }

// IHDR's colour type: 2 RGB, 6 RGBA.
int PngColourType(const std::vector<std::uint8_t>& png) { return png.size() > 25 ? png[25] : -1; }

TEST(KzhostRunPictures, ADamagedTransparencyChunkIsLeftOutWithOneLineOnStderr) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 0);
    const std::string in = folder / "in.png";
    WriteBytes(in, kDamagedTrnsPng);
    const KzhostOutcome outcome = RunKzhost({"run", Plugin(), in, folder / "out.png", "--settings-dir", folder.Path()});
    ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
    EXPECT_NE(outcome.err.find("kzhost: " + in +
                               ": warning: the PNG transparency chunk (tRNS) has a bad checksum (CRC) and is left "
                               "out; the picture is read as opaque\n"),
              std::string::npos)
        << outcome.err;
    // The damaged profile too, on a line of its own.
    EXPECT_NE(outcome.err.find("kzhost: " + in + ": warning: the PNG chunk iCCP has a bad checksum (CRC) and is left out\n"),
              std::string::npos)
        << outcome.err;
    const std::vector<std::uint8_t> written = ReadBytes(folder / "out.png");
    EXPECT_EQ(PngColourType(written), 2);
    EXPECT_EQ(DecodePictureFile(folder / "out.png"), ExpectedContour(DecodePictureBytes(kDamagedTrnsPng), 0, false));
}

// The same file with its damaged iCCP chunk 100,000 times: the warnings of
// a kind are counted into one line, not printed one by one.
TEST(KzhostRunPictures, AFloodOfDamagedChunksIsOneLineWithItsCount) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 0);
    const std::string in = folder / "in.png";
    std::vector<std::uint8_t> png = kDamagedTrnsPng;
    const auto iccp = png.begin() + 33;  // its length field; 12 + 14 bytes
    const std::vector<std::uint8_t> chunk(iccp, iccp + 26);
    ASSERT_EQ(std::string(chunk.begin() + 4, chunk.begin() + 8), "iCCP");
    for (int i = 1; i < 100000; ++i) png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    WriteBytes(in, png);
    const KzhostOutcome outcome = RunKzhost({"run", Plugin(), in, folder / "out.png", "--settings-dir", folder.Path()});
    ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
    const std::string counted =
        "kzhost: " + in + ": warning: 100000 damaged iCCP chunks are left out; the first has a bad checksum (CRC)\n";
    EXPECT_NE(outcome.err.find(counted), std::string::npos) << outcome.err.substr(0, 2000);
    std::size_t lines = 0;
    for (std::size_t at = outcome.err.find(": warning: "); at != std::string::npos; at = outcome.err.find(": warning: ", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 2u);  // the tRNS line and the counted one
    EXPECT_EQ(DecodePictureFile(folder / "out.png"), ExpectedContour(DecodePictureBytes(kDamagedTrnsPng), 0, false));
}

TEST(KzhostRunPictures, RleBmpIsReadAndItsSkippedPixelsStayTransparent) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 0);
    const std::string in = folder / "in.bmp";
    WriteBytes(in, kRle8Bmp);
    const KzhostOutcome outcome = RunKzhost({"run", Plugin(), in, folder / "out.png", "--settings-dir", folder.Path()});
    ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
    EXPECT_EQ(outcome.err.find("warning"), std::string::npos) << outcome.err;
    EXPECT_EQ(PngColourType(ReadBytes(folder / "out.png")), 6);
}

// A colour picture whose rows above `colourFrom` are grey (R = G = B): its
// result (direction 0, no grey) is grey there. Several strips of about a
// megabyte, so that the colour rows come after grey strips went to the file.
RgbPicture GreyAbove(int colourFrom) {
    RgbPicture picture = PatternPicture(700, 1600);
    for (int y = 0; y < colourFrom && y < picture.height; ++y) {
        std::uint8_t* row = picture.bytes.data() + static_cast<std::size_t>(y) * 700 * 3;
        for (int x = 0; x < 700; ++x) row[x * 3 + 1] = row[x * 3 + 2] = row[x * 3];
    }
    return picture;
}

TEST(KzhostRunPictures, AGreyResultIsWrittenGreyAndOneThatTurnsColourIsWrittenAgainInColour) {
    const struct {
        const char* extension;
        int colourFrom;  // the first colour row of the picture (its height: none)
        int layout;      // PNG's colour type (byte 25) or BMP's bits a pixel (byte 28)
    } cases[] = {{"png", 1600, 0}, {"png", 1300, 2}, {"png", 1599, 2}, {"bmp", 1600, 8}, {"bmp", 1300, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.extension) + " colour from row " + std::to_string(c.colourFrom));
        ScratchFolder folder;
        WriteSettings(folder.Path(), 0, 0);
        const RgbPicture source = GreyAbove(c.colourFrom);
        const std::string in = folder / "in.png";
        WriteBytes(in, EncodePicture(source, "png"));
        std::vector<std::uint8_t> files[2];
        for (int t = 0; t < 2; ++t) {
            const std::string out = folder / ("out" + std::to_string(t) + "." + c.extension);
            const KzhostOutcome outcome = RunKzhost(
                {"run", Plugin(), in, out, "--settings-dir", folder.Path(), "--threads", t == 0 ? "1" : "4"});
            ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
            files[t] = ReadBytes(out);
            ASSERT_GT(files[t].size(), 28u);
            EXPECT_EQ(files[t][std::string(c.extension) == "png" ? 25 : 28], c.layout);
            EXPECT_EQ(DecodePictureFile(out), ExpectedContour(source, 0, false));
        }
        EXPECT_EQ(files[0], files[1]);
    }
}

}  // namespace
