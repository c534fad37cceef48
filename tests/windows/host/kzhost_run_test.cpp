// kzhost run through the real KZ_EDGE.dll: the written picture against the
// contour computed independently, for every setting, both ways of writing
// rows, several file formats and each way of naming the settings folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/host/kzhost_process.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "windows/plugin_module.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace {

std::string Plugin() { return ProgramFolder() + "KZ_EDGE.dll"; }

// One row of the settings table: direction and achromatic go into the settings file and into the
// expected contour alike, so both sides of the comparison follow the same case.
struct SettingsCase {
    const char* name;
    int direction;
    int achromatic;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class KzhostRunSettings : public ::testing::TestWithParam<SettingsCase> {};

// Runs the same input twice, without and with --in-place, and holds each result against one
// contour computed from the source in memory. Input and settings file are compared afterwards with
// what was there before, so a run that altered either fails here.
TEST_P(KzhostRunSettings, SeparateAndInPlaceRunsWriteTheContourOfTheUntouchedPicture) {
    const SettingsCase& c = GetParam();
    ScratchFolder folder;
    const RgbPicture source = FixturePicture();
    WriteBytes(folder / "in.png", EncodePicture(source, "png"));
    const std::vector<std::uint8_t> inBefore = ReadBytes(folder / "in.png");
    MakeFolder(folder / "settings");
    WriteSettings(folder / "settings\\", c.direction, c.achromatic);
    const RgbPicture expected = ExpectedContour(source, c.direction, c.achromatic != 0);

    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "separate");
        const std::string out = folder / (inPlace ? "in-place.png" : "separate.png");
        std::vector<std::string> arguments = {"run", Plugin(), folder / "in.png", out, "--settings-dir",
                                              folder / "settings\\"};
        if (inPlace) arguments.push_back("--in-place");
        const KzhostOutcome outcome = RunKzhost(arguments);
        ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
        // rfind with position 0 matches only at the start, so what follows the prefix is left
        // open. C3 97 is the multiplication sign in UTF-8; the literal is split because \x975
        // would be read as one escape.
        EXPECT_EQ(outcome.out.rfind("filtered 7\xC3\x97" "5 in ", 0), 0u) << outcome.out;
        // The bar is for a console only: nothing else reaches a file.
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(DecodePictureFile(out), expected);
    }
    EXPECT_EQ(DecodePictureFile(folder / "in-place.png"), DecodePictureFile(folder / "separate.png"));
    EXPECT_EQ(ReadBytes(folder / "in.png"), inBefore) << "IN changed";
    EXPECT_EQ(ReadText(folder / "settings\\kz_edge.dat"), SettingsRecord(c.direction, c.achromatic))
        << "a run does not save settings";
}

// The name also becomes the last part of the test's name, as in direction7_grey, so it must be
// unique and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Settings, KzhostRunSettings,
                         ::testing::Values(SettingsCase{"direction0", 0, 0}, SettingsCase{"direction0_grey", 0, 1},
                                           SettingsCase{"direction1", 1, 0}, SettingsCase{"direction7_grey", 7, 1}),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

TEST(KzhostRun, ReadsPngBmpAndJpegAndWritesPngOrBmpByExtension) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 0);
    for (const char* in : {"png", "bmp", "jpg"}) {
        // A JPEG's pixels are what libjpeg makes of it, kept beside the file.
        const bool jpeg = std::string(in) == "jpg";
        const std::vector<std::uint8_t> file =
            jpeg ? ReadBytes(TestDataFolder() + "jpeg/420.jpg") : EncodePicture(FixturePicture(), in);
        // For PNG and BMP the expected pixels come from decoding the very bytes the host is given.
        const RgbPicture expected = ExpectedContour(
            jpeg ? DecodePictureFile(TestDataFolder() + "jpeg/420.png") : DecodePictureBytes(file), 0, false);
        ASSERT_GT(expected.width, 0) << "KZ_TEST_DATA_DIR names tests/data";
        // The capital BMP checks that the extension is matched without regard to case.
        for (const char* out : {"png", "BMP"}) {
            SCOPED_TRACE(std::string(in) + " to " + out);
            const std::string inPath = folder / (std::string("in.") + in);
            const std::string outPath = folder / (std::string("out-") + in + "." + out);
            WriteBytes(inPath, file);
            const KzhostOutcome outcome = RunKzhost({"run", Plugin(), inPath, outPath, "--settings-dir", folder.Path()});
            ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
            const std::vector<std::uint8_t> written = ReadBytes(outPath);
            ASSERT_GE(written.size(), 2u);
            // The format follows the extension: PNG's signature or BMP's "BM".
            if (std::string(out) == "png") {
                EXPECT_EQ(written[1], 'P');
            } else {
                EXPECT_EQ(std::string(written.begin(), written.begin() + 2), "BM");
            }
            EXPECT_EQ(DecodePictureFile(outPath), expected);
        }
    }
}

// Each way of naming the settings folder, told apart by what the file there
// says (direction 0, colour) against the defaults (direction 1, grey) that a
// plug-in that misses the file falls back to.
TEST(KzhostRun, SettingsFolderDefaultsToThePluginsOwnAndGetsItsSeparator) {
    // Five runs use one plug-in copy and one input; only the options and the working folder
    // change. A match with fromFile or with defaults then shows which settings the plug-in used,
    // which works only while the two contours of the fixture differ.
    ScratchFolder folder;
    const RgbPicture source = FixturePicture();
    WriteBytes(folder / "in.png", EncodePicture(source, "png"));
    MakeFolder(folder / "plug");
    // The plug-in is copied so that its own folder is a scratch one, where a settings file can be
    // placed without touching the folder of the built programs.
    CopyInto(Plugin(), folder / "plug\\KZ_EDGE.dll");
    WriteSettings(folder / "plug\\", 0, 0);
    MakeFolder(folder / "cwd");
    WriteSettings(folder / "cwd\\", 0, 0);
    MakeFolder(folder / "empty");
    const RgbPicture fromFile = ExpectedContour(source, 0, false);
    const RgbPicture defaults = ExpectedContour(source, 1, true);

    const struct {
        const char* name;
        std::vector<std::string> options;
        std::string workingFolder;
        const RgbPicture& expected;
    } cases[] = {
        {"the plug-in's folder", {}, "", fromFile},
        {"a folder given without separator", {"--settings-dir", folder / "plug"}, "", fromFile},
        {"a folder given with forward slash", {"--settings-dir", folder / "plug/"}, "", fromFile},
        {"the empty string: the current folder", {"--settings-dir", ""}, folder / "cwd", fromFile},
        {"a folder without settings file", {"--settings-dir", folder / "empty\\"}, "", defaults},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"run", folder / "plug\\KZ_EDGE.dll", folder / "in.png", folder / "out.png"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const KzhostOutcome outcome = RunKzhost(arguments, c.workingFolder);
        ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
        EXPECT_EQ(DecodePictureFile(folder / "out.png"), c.expected);
    }
    // Joining plug and kz_edge.dat without a separator would give plugkz_edge.dat beside the
    // folder; no run may have created it.
    EXPECT_FALSE(Exists(folder / "plugkz_edge.dat"));
}

TEST(KzhostRun, ReplacesAnExistingOutAndLeavesNoTemporaryFile) {
    ScratchFolder folder;
    const RgbPicture source = FixturePicture();
    WriteBytes(folder / "in.png", EncodePicture(source, "png"));
    WriteSettings(folder.Path(), 1, 0);
    // These bytes are no picture, so a result that decodes can only come from the new run.
    WriteBytes(folder / "out.png", std::string("an older result"));
    const KzhostOutcome outcome =
        RunKzhost({"run", Plugin(), folder / "in.png", folder / "out.png", "--settings-dir", folder.Path()});
    ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
    EXPECT_EQ(DecodePictureFile(folder / "out.png"), ExpectedContour(source, 1, false));
    // The complete listing is compared, so a leftover temporary file under whatever name would
    // fail.
    EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"in.png", "kz_edge.dat", "out.png"}));
}

// What the filter does not touch comes out as it went in: the alpha of an
// RGBA picture, the greyness of a grey one.
TEST(KzhostRun, AlphaPassesThroughAndAGreyPictureStaysGrey) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 1, 0);
    const RgbPicture colour = FixturePicture();
    std::vector<std::uint8_t> rgba;
    for (std::size_t i = 0; i < colour.bytes.size(); i += 3) {
        rgba.insert(rgba.end(), colour.bytes.begin() + static_cast<std::ptrdiff_t>(i),
                    colour.bytes.begin() + static_cast<std::ptrdiff_t>(i) + 3);
        // i is 3 times the pixel index, so the alpha is 15 times the index modulo 256: 0, 15, 30,
        // up to 255 at pixel 17, then 14. As 15 is odd, values repeat only after 256 pixels, and
        // the fixture has 35.
        rgba.push_back(static_cast<std::uint8_t>(i * 5));  // every alpha differs
    }
    std::vector<std::uint8_t> grey;
    for (std::size_t i = 0; i < colour.bytes.size(); i += 3) grey.push_back(colour.bytes[i]);
    // stb hands over the encoded file through a callback; the vector comes in as context because a
    // lambda that captures cannot become the plain function pointer stb takes.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    std::vector<std::uint8_t> rgbaFile, greyFile;
    stbi_write_png_to_func(append, &rgbaFile, colour.width, colour.height, 4, rgba.data(), colour.width * 4);
    stbi_write_png_to_func(append, &greyFile, colour.width, colour.height, 1, grey.data(), colour.width);
    WriteBytes(folder / "rgba.png", rgbaFile);
    WriteBytes(folder / "grey.png", greyFile);

    for (const char* out : {"rgba-out.png", "rgba-out.bmp"}) {
        SCOPED_TRACE(out);
        const KzhostOutcome outcome =
            RunKzhost({"run", Plugin(), folder / "rgba.png", folder / out, "--settings-dir", folder.Path()});
        ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
        const std::vector<std::uint8_t> written = ReadBytes(folder / out);
        int width = 0, height = 0, channels = 0;
        // The last argument asks for four bytes a pixel whatever the file holds, while channels
        // reports what the file itself has; so the check for 4 proves that alpha was written.
        stbi_uc* pixels = stbi_load_from_memory(written.data(), static_cast<int>(written.size()), &width, &height,
                                                &channels, 4);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(channels, 4);
        const std::vector<std::uint8_t> back(pixels, pixels + width * height * 4);
        stbi_image_free(pixels);
        // The contour is expected from the colours alone: alpha must have no part in it.
        const RgbPicture expected = ExpectedContour(colour, 1, false);
        for (std::size_t p = 0; p < back.size() / 4; ++p) {
            EXPECT_EQ(back[p * 4 + 3], rgba[p * 4 + 3]) << "alpha of pixel " << p;
            for (int c = 0; c < 3; ++c) EXPECT_EQ(back[p * 4 + c], expected.bytes[p * 3 + c]) << "pixel " << p;
        }
    }

    const KzhostOutcome outcome =
        RunKzhost({"run", Plugin(), folder / "grey.png", folder / "grey-out.png", "--settings-dir", folder.Path()});
    ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
    const std::vector<std::uint8_t> written = ReadBytes(folder / "grey-out.png");
    int width = 0, height = 0, channels = 0;
    ASSERT_TRUE(stbi_info_from_memory(written.data(), static_cast<int>(written.size()), &width, &height, &channels));
    EXPECT_EQ(channels, 1) << "a grey picture is written grey";
    // A grey value v stands for R = G = B = v, so the expected contour is computed from the
    // picture with each value tripled, to match a decoded result of three bytes a pixel.
    RgbPicture greyAsRgb{colour.width, colour.height, {}};
    for (std::uint8_t v : grey) greyAsRgb.bytes.insert(greyAsRgb.bytes.end(), {v, v, v});
    EXPECT_EQ(DecodePictureBytes(written), ExpectedContour(greyAsRgb, 1, false));
}

// A row may be written again until it is encoded, once the strip below it
// is complete too: the last row written twice before any other is taken,
// the second time, and so is each row written twice in turn (1500 × 900:
// the first strip's last row is row 232), for a colour picture into PNG
// and BMP, a grey one into a grey PNG and one grey but for its last row
// into PNG and BMP, in one strip and in several.
TEST(KzhostRun, ARowWrittenAgainBeforeTheRowsAroundItAreCompleteIsTaken) {
    // Each plug-in run here copies its input, so the expected result is the source picture itself
    // and no settings folder is named. The result must be right in its pixels and in its channel
    // count, which shows whether it was stored grey or in colour.
    ScratchFolder folder;
    for (const char* name : {"lastrowtwice", "rowtwice"}) {
        SCOPED_TRACE(name);
        const std::string plugin = ProgramFolder() + "kzhost_double_" + name + ".dll";
        auto append = [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(context);
            out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        };
        // The 4 x 4 picture and the 7 x 5 fixture fit in one strip. The large one has 4500 bytes a
        // row, so 233 rows, 0 to 232, take 1,048,500 bytes, just under 1 MiB; 900 rows make three
        // such strips and a fourth of 201 rows.
        for (const RgbPicture& picture : {PatternPicture(4, 4), FixturePicture(), PatternPicture(1500, 900)}) {
            const std::string size = std::to_string(picture.width) + "x" + std::to_string(picture.height);
            SCOPED_TRACE(size);
            std::vector<std::uint8_t> grey;
            RgbPicture greyAsRgb{picture.width, picture.height, {}};
            for (std::size_t i = 0; i < picture.bytes.size(); i += 3) {
                grey.push_back(picture.bytes[i]);
                greyAsRgb.bytes.insert(greyAsRgb.bytes.end(), 3, picture.bytes[i]);
            }
            std::vector<std::uint8_t> greyFile;
            stbi_write_png_to_func(append, &greyFile, picture.width, picture.height, 1, grey.data(), picture.width);
            // Grey but for one pixel of the last row: the result, begun grey,
            // starts again in colour at its end, its grey strips read back
            // from the file.
            RgbPicture nearlyGrey = greyAsRgb;
            // Counted from the end, the last pixel's bytes are red at 3, green at 2 and blue at 1.
            // Flipping this one bit moves green 32 away from red and blue, whatever its value, so
            // the pixel is surely not grey.
            nearlyGrey.bytes[nearlyGrey.bytes.size() - 2] ^= 0x20;
            WriteBytes(folder / (size + ".png"), EncodePicture(picture, "png"));
            WriteBytes(folder / (size + "-grey.png"), greyFile);
            WriteBytes(folder / (size + "-nearly-grey.png"), EncodePicture(nearlyGrey, "png"));
            // A file name carries the picture's size, so the three sizes do not overwrite one
            // another in the shared folder. channels is 1 only for the input that is grey
            // throughout.
            const struct {
                std::string in, out;
                const RgbPicture& expected;
                int channels;
            } runs[] = {{size + ".png", size + "-out.png", picture, 3},
                        {size + ".png", size + "-out.bmp", picture, 3},
                        {size + "-grey.png", size + "-grey-out.png", greyAsRgb, 1},
                        {size + "-nearly-grey.png", size + "-nearly-grey-out.png", nearlyGrey, 3},
                        {size + "-nearly-grey.png", size + "-nearly-grey-out.bmp", nearlyGrey, 3}};
            for (const auto& run : runs) {
                SCOPED_TRACE(run.out);
                const KzhostOutcome outcome = RunKzhost({"run", plugin, folder / run.in, folder / run.out});
                ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
                EXPECT_EQ(outcome.err, "");
                const std::vector<std::uint8_t> written = ReadBytes(folder / run.out);
                int width = 0, height = 0, channels = 0;
                // This reports the file's own channel count without decoding the pixels, before
                // DecodePictureBytes gives them as RGB.
                ASSERT_TRUE(stbi_info_from_memory(written.data(), static_cast<int>(written.size()), &width, &height, &channels));
                EXPECT_EQ(channels, run.channels);
                EXPECT_EQ(DecodePictureBytes(written), run.expected);  // the double copies every row
            }
        }
    }
}

// The whole output is compared, newline included. The title is three characters of three UTF-8
// bytes each, so a title written in another code page would fail, as would extra text on stdout or
// stderr.
TEST(KzhostTitle, PrintsTheTitleAsUtf8AndTheTwoIntegers) {
    const KzhostOutcome outcome = RunKzhost({"title", Plugin()});
    EXPECT_EQ(outcome.exitCode, 0u) << outcome.err;
    EXPECT_EQ(outcome.out, "\xE8\xBC\xAA\xE9\x83\xAD\xE7\xB7\x9A 1 10\n");  // 輪郭線
    EXPECT_EQ(outcome.err, "");
}

}  // namespace
