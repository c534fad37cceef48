// The pictures in examples/: the sample is what its generator draws, and
// each committed result is, byte for byte, the file kzhost makes of the
// sample with the real DLL today (its encoder is deterministic), holding
// what the contour formula says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "windows/host/kzhost_process.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "windows/plugin_module.h"

namespace {

// An unset variable gives an empty string, which the tests turn into a clear failure. File names
// are appended directly, so the value must end in a separator.
std::string ExamplesFolder() {
    const char* folder = std::getenv("KZ_EXAMPLES_DIR");
    return folder != nullptr ? folder : "";
}

TEST(KzhostExamples, SampleIsWhatItsGeneratorDraws) {
    ASSERT_NE(ExamplesFolder(), "") << "KZ_EXAMPLES_DIR names the examples folder";
    ScratchFolder folder;
    // The third argument starts the generator instead of kzhost.exe. It draws into the scratch
    // folder, leaving the committed sample alone.
    const KzhostOutcome drawn = KzhostProcess({folder / "sample.png"}, "", "kz_make_sample.exe").Wait();
    ASSERT_EQ(drawn.exitCode, 0u) << drawn.err;
    const std::vector<std::uint8_t> committed = ReadBytes(ExamplesFolder() + "sample.png");
    // Two empty buffers would compare equal, so an empty sample is ruled out first.
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(ReadBytes(folder / "sample.png"), committed);
}

TEST(KzhostExamples, EachResultIsTheCurrentRunOfTheSample) {
    ASSERT_NE(ExamplesFolder(), "") << "KZ_EXAMPLES_DIR names the examples folder";
    const RgbPicture sample = DecodePictureFile(ExamplesFolder() + "sample.png");
    ASSERT_EQ(sample.width, 320);
    // Both directions, each in colour and in grey.
    const struct {
        const char* file;
        int direction;
        int achromatic;
    } results[] = {
        {"sample-direction0.png", 0, 0},
        {"sample-direction0-grey.png", 0, 1},
        {"sample-direction1.png", 1, 0},
        {"sample-direction1-grey.png", 1, 1},
    };
    for (const auto& r : results) {
        SCOPED_TRACE(r.file);
        ScratchFolder folder;
        // Stored before the run, in the folder that --settings-dir names below, so the settings
        // beside the DLL play no part.
        WriteSettings(folder.Path(), r.direction, r.achromatic);
        const KzhostOutcome outcome = RunKzhost({"run", ProgramFolder() + "KZ_EDGE.dll", ExamplesFolder() + "sample.png",
                                                 folder / "out.png", "--settings-dir", folder.Path()});
        ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
        const std::vector<std::uint8_t> committed = ReadBytes(ExamplesFolder() + r.file);
        ASSERT_FALSE(committed.empty());
        // Compares the encoded files, so a change in the encoder fails here even if the pixels
        // agree.
        EXPECT_EQ(ReadBytes(folder / "out.png"), committed)
            << "the committed result is not today's file: scripts/example.sh makes it again";
        // Checks the committed pixels against the formula, which the byte comparison cannot do: a
        // wrong filter would match its own wrong result.
        EXPECT_EQ(DecodePictureFile(ExamplesFolder() + r.file), ExpectedContour(sample, r.direction, r.achromatic != 0));
    }
}

}  // namespace
