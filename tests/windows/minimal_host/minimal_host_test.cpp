// examples/minimal_host.c, the host in plain C, run as a user runs it with
// the real KZ_EDGE.dll: its result PPM against the contour formula for each
// settings file the page describes, and its title and progress lines. Each
// run is a fresh process, so the plug-in's record starts at zeros. Run
// under code pages 932 and 1252 (KZ_EXPECT_ACP): the title, converted from
// 932, comes out as the same UTF-8 under both.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "contour_reference.h"
#include "windows/host/kzhost_process.h"
#include "windows/host/test_files.h"
#include "windows/plugin_module.h"

namespace {

using contour_reference::Picture;

Picture Noise(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.bytes.resize(static_cast<std::size_t>(width) * height * 3);
    for (std::uint8_t& byte : picture.bytes) byte = static_cast<std::uint8_t>(random() % 256);
    return picture;
}

std::string Ppm(const Picture& picture) {
    return "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n" +
           std::string(picture.bytes.begin(), picture.bytes.end());
}

// The header exactly as the host writes it, then the bytes.
std::optional<Picture> FromPpm(const std::vector<std::uint8_t>& file) {
    Picture picture;
    int consumed = 0;
    const std::string text(file.begin(), file.end());
    if (std::sscanf(text.c_str(), "P6\n%d %d\n255\n%n", &picture.width, &picture.height, &consumed) != 2 ||
        consumed == 0) {
        return std::nullopt;
    }
    picture.bytes.assign(file.begin() + consumed, file.end());
    if (picture.bytes.size() != static_cast<std::size_t>(picture.width) * picture.height * 3) return std::nullopt;
    return picture;
}

TEST(MinimalCHost, FiltersAsTheFormulaSaysForEachSettingsFile) {
    if (const char* expected = std::getenv("KZ_EXPECT_ACP")) {
        ASSERT_EQ(GetACP(), static_cast<UINT>(std::strtoul(expected, nullptr, 10))) << "the locale did not take";
    }
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: no settings file
        int direction;
        bool achromatic;
    };
    const std::string negatedGrey = SettingsRecord(1, 1);
    const Case cases[] = {
        {"no file: direction 1 and grey", std::nullopt, 1, true},
        {"empty file on a fresh load: zeros", "", 0, false},
        {"file ending before the direction", std::string(56, '\0'), 0, false},
        {"file ending before the grey flag", negatedGrey.substr(0, 60), 1, false},
        {"direction 0", SettingsRecord(0, 0), 0, false},
        {"direction 0, grey", SettingsRecord(0, 1), 0, true},
        {"direction 1", SettingsRecord(1, 0), 1, false},
        {"direction 1, grey", negatedGrey, 1, true},
        {"any nonzero value", SettingsRecord(-3, 2), -3, true},
        {"bytes past the record", negatedGrey + std::string(8, '\0'), 1, true},
    };
    const Picture picture = Noise(13, 11, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        WriteBytes(folder / "in.ppm", Ppm(picture));
        if (c.file) WriteBytes(folder / "kz_edge.dat", *c.file);
        const KzhostOutcome outcome = KzhostProcess({ProgramFolder() + "KZ_EDGE.dll", folder / "in.ppm",
                                                     folder / "out.ppm", folder.Path()},
                                                    "", "minimal_host.exe")
                                          .Wait();
        ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
        // "輪郭線" in UTF-8 (output to a file, in text mode), 1 and 10; per
        // cents before rows 0, 5 and 10 of 11.
        EXPECT_EQ(outcome.out.rfind("\xE8\xBC\xAA\xE9\x83\xAD\xE7\xB7\x9A 1 10\r\n", 0), 0u) << outcome.out;
        EXPECT_NE(outcome.out.find("progress 0 45 90 end"), std::string::npos) << outcome.out;
        const std::optional<Picture> result = FromPpm(ReadBytes(folder / "out.ppm"));
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->width, picture.width);
        EXPECT_EQ(result->height, picture.height);
        EXPECT_EQ(result->bytes, contour_reference::Contour(picture, c.direction, c.achromatic).bytes);
    }
}

}  // namespace
