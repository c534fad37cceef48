// The filter run through a recording host: its output against the
// whole-picture reference, the order and arguments of every row call and
// message, the settings it takes from the file, and the pictures and
// environments it must refuse or survive.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "contour_reference.h"
#include "filter/filter_run.h"
#include "native/recording_host.h"
#include "settings/filter_params.h"

namespace {

// The record the runs filter with, kept from run to run as the module keeps
// its own.
FilterParams params = {};

using contour_reference::Picture;
using Kind = HostEvent::Kind;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// A fresh directory for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kz_run_XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The form the host passes: with its trailing separator.
    std::string SettingsDir() const { return path_ + "/"; }

    // The 64-byte record image, direction at offset 56 and grey at 60. The
    // rest holds a kernel, bias, divisor and switches that the run must
    // overwrite.
    void WriteSettings(std::int32_t direction, std::int32_t achromatic) const {
        const std::int32_t image[16] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 77, 3, 0, 0, 0, direction, achromatic};
        std::ofstream file(SettingsDir() + "kz_edge.dat", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(image), sizeof image);
    }

private:
    std::string path_;
};

std::int32_t RunThrough(RecordingHost& host, RecordingEnvironment& environment, const TempDir& dir) {
    const std::string settingsDir = dir.SettingsDir();
    return RunFilter(params, &host.image, &host.writeCell, &host.readCell, settingsDir.c_str(),
                     environment.Get());
}

Picture FromPixels(int width, int height, std::vector<std::uint8_t> bytes) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.bytes = std::move(bytes);
    return picture;
}

Picture Uniform(int width, int height, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < width * height; ++i) bytes.insert(bytes.end(), {b0, b1, b2});
    return FromPixels(width, height, std::move(bytes));
}

// Half of the pictures are noise (sums mostly clamp), half a gentle slope
// with small noise (sums mostly inside 0..255).
Picture RandomPicture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 3);
    const bool gentle = seed % 2 == 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned noise = random();
        bytes[i] = static_cast<std::uint8_t>(gentle ? 100 + (i / 3) % 40 + noise % 24 : noise % 256);
    }
    return FromPixels(width, height, std::move(bytes));
}

void ExpectContractKept(const RecordingHost& host, const RecordingEnvironment& environment,
                        int width, int height) {
    EXPECT_TRUE(host.faults.empty()) << host.faults.size() << " faults, first: "
                                     << (host.faults.empty() ? "" : host.faults.front());
    EXPECT_EQ(host.Values(Kind::kRead).size(), 1u + 2u * static_cast<unsigned>(height));
    EXPECT_EQ(host.Values(Kind::kWrite).size(), static_cast<unsigned>(height));
    ASSERT_FALSE(host.events.empty());
    EXPECT_EQ(host.events.back().kind, Kind::kEnd);
    EXPECT_EQ(host.Values(Kind::kEnd).size(), 1u);
    EXPECT_EQ(environment.acquireCalls, 1);
    EXPECT_EQ(environment.requestedBytes, (static_cast<std::uint64_t>(width) + 25) * 28);
    EXPECT_EQ(environment.releaseCalls, 1);
    EXPECT_EQ(environment.releasedBlock, environment.handedOut);
}

TEST(FilterRun, MatchesTheWholePictureReference) {
    struct Shape {
        int width, height;
    };
    const Shape shapes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 5}, {7, 3}, {13, 11}, {31, 17}, {4, 64}, {70, 4}};
    unsigned seed = 1;
    for (const Shape& shape : shapes) {
        for (const std::int32_t direction : {0, 1, -3}) {
            for (const std::int32_t achromatic : {0, 1, -2}) {
                SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                             ", direction " + std::to_string(direction) + ", grey " +
                             std::to_string(achromatic) + ", seed " + std::to_string(seed));
                const Picture picture = RandomPicture(shape.width, shape.height, seed++);
                TempDir dir;
                dir.WriteSettings(direction, achromatic);
                RecordingHost host(picture);
                RecordingEnvironment environment(host);
                EXPECT_EQ(RunThrough(host, environment, dir), 1);
                ExpectContractKept(host, environment, shape.width, shape.height);
                EXPECT_EQ(host.Result().bytes,
                          contour_reference::Contour(picture, direction, achromatic != 0).bytes);
                EXPECT_EQ(host.source.bytes, picture.bytes) << "the source picture changed";
            }
        }
    }
}

TEST(FilterRun, HeightThreeCallOrder) {
    TempDir dir;
    dir.WriteSettings(0, 0);
    RecordingHost host(RandomPicture(2, 3, 7));
    RecordingEnvironment environment(host);
    EXPECT_EQ(RunThrough(host, environment, dir), 1);
    EXPECT_EQ(host.Trace(), (std::vector<std::string>{"read 0", "progress 0", "read 0", "read 1",
                                                      "write 0", "read 1", "read 2", "write 1",
                                                      "read 2", "read 2", "write 2", "end"}));
    EXPECT_TRUE(host.faults.empty());
}

TEST(FilterRun, RowsMoveThroughTheSevenRowsOfTheBlockInOrder) {
    // Rows of (width + 25) x 4 bytes: R0 previous, R1 current, R2 next, R6
    // output.
    const std::ptrdiff_t stride = (5 + 25) * 4;
    TempDir dir;
    dir.WriteSettings(0, 1);
    RecordingHost host(RandomPicture(5, 3, 8));
    RecordingEnvironment environment(host);
    EXPECT_EQ(RunThrough(host, environment, dir), 1);
    std::vector<std::string> placed;
    for (const HostEvent& event : host.events) {
        if (event.kind == Kind::kRead || event.kind == Kind::kWrite) {
            placed.push_back(DescribeEvent(event) + " R" +
                             (event.blockOffset % stride == 0 ? std::to_string(event.blockOffset / stride)
                                                              : "?" + std::to_string(event.blockOffset)));
        }
    }
    EXPECT_EQ(placed, (std::vector<std::string>{"read 0 R0", "read 0 R1", "read 1 R2", "write 0 R6",
                                                "read 1 R1", "read 2 R2", "write 1 R6",
                                                "read 2 R1", "read 2 R2", "write 2 R6"}));
}

TEST(FilterRun, ProgressEveryFifthRowInPerCentOfTheHeight) {
    struct Case {
        int height;
        std::vector<std::int32_t> percents;
    };
    std::vector<std::int32_t> tall;  // 480 rows: 96 messages
    for (std::int32_t percent = 0; percent <= 23; ++percent) tall.push_back(percent);
    for (std::int32_t row = 120; row < 480; row += 5) tall.push_back(row * 100 / 480);
    const Case cases[] = {
        {1, {0}}, {5, {0}}, {6, {0, 83}}, {10, {0, 50}}, {11, {0, 45, 90}}, {480, tall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("height " + std::to_string(c.height));
        TempDir dir;
        dir.WriteSettings(1, 0);
        RecordingHost host(RandomPicture(1, c.height, 3));
        RecordingEnvironment environment(host);
        EXPECT_EQ(RunThrough(host, environment, dir), 1);
        EXPECT_EQ(host.Values(Kind::kProgress), c.percents);
        ExpectContractKept(host, environment, 1, c.height);
        // Each message comes just before the reads of its row.
        std::int32_t writes = 0;
        for (std::size_t i = 0; i < host.events.size(); ++i) {
            if (host.events[i].kind == Kind::kWrite) ++writes;
            if (host.events[i].kind == Kind::kProgress) {
                EXPECT_EQ(writes % 5, 0) << "message after " << writes << " rows";
                ASSERT_LT(i + 1, host.events.size());
                EXPECT_EQ(host.events[i + 1].kind, Kind::kRead);
                EXPECT_EQ(host.events[i + 1].value, writes);
            }
        }
    }
    ASSERT_EQ(tall.size(), 96u);
    EXPECT_EQ(tall[24], 25);
    EXPECT_EQ(tall.back(), 98);
}

TEST(FilterRun, WritingIntoTheReadPictureGivesTheSameResult) {
    for (const std::int32_t direction : {0, 1}) {
        SCOPED_TRACE("direction " + std::to_string(direction));
        const Picture picture = RandomPicture(11, 9, 40 + direction);
        TempDir dir;
        dir.WriteSettings(direction, 0);
        RecordingHost separate(picture);
        RecordingEnvironment separateEnvironment(separate);
        EXPECT_EQ(RunThrough(separate, separateEnvironment, dir), 1);
        RecordingHost inPlace(picture, true);
        RecordingEnvironment inPlaceEnvironment(inPlace);
        EXPECT_EQ(RunThrough(inPlace, inPlaceEnvironment, dir), 1);
        ExpectContractKept(inPlace, inPlaceEnvironment, 11, 9);
        EXPECT_EQ(inPlace.Result().bytes, separate.Result().bytes);
        EXPECT_EQ(inPlace.Result().bytes, contour_reference::Contour(picture, direction, false).bytes);
    }
}

TEST(FilterRun, WithoutASettingsFileTheNegatedKernelAndGreyApply) {
    TempDir dir;  // empty
    const Picture picture = RandomPicture(6, 5, 12);
    params = FilterParams{};
    RecordingHost host(picture);
    RecordingEnvironment environment(host);
    EXPECT_EQ(RunThrough(host, environment, dir), 1);
    ExpectContractKept(host, environment, 6, 5);
    EXPECT_EQ(host.Result().bytes, contour_reference::Contour(picture, 1, true).bytes);
    EXPECT_EQ(params.direction, 1);
    EXPECT_EQ(params.achromatic, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.SettingsDir() + "kz_edge.dat")) << "a run writes no file";
}

// Literal pictures whose results are worked out by hand.
struct LiteralCase {
    const char* name;
    std::int32_t direction;
    std::int32_t achromatic;
    Picture picture;
    std::vector<std::uint8_t> expected;
};

Picture WhiteWithBlackAt(int width, int height, int x, int y) {
    Picture picture = Uniform(width, height, 255, 255, 255);
    for (int c = 0; c < 3; ++c) picture.bytes[(y * width + x) * 3 + c] = 0;
    return picture;
}

// Grey bytes of a width x height picture, 255 at the listed pixels.
std::vector<std::uint8_t> BrightAt(int width, int height, std::vector<std::pair<int, int>> pixels) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 3, 0);
    for (const auto& [x, y] : pixels) {
        for (int c = 0; c < 3; ++c) bytes[(y * width + x) * 3 + c] = 255;
    }
    return bytes;
}

TEST(FilterRun, HandWorkedPictures) {
    const Picture row = FromPixels(3, 1, {10, 20, 30, 50, 60, 70, 20, 0, 255});
    const Picture greyProbe = FromPixels(3, 1, {0, 0, 0, 100, 0, 1, 0, 0, 1});
    const LiteralCase cases[] = {
        // 2 x 4 x 255 - 8 x 0 = 2040 at the black pixel; its four direct
        // neighbours 2 x 3 x 255 - 8 x 255 = -510.
        {"black pixel on white, direction 0", 0, 0, WhiteWithBlackAt(6, 5, 3, 2),
         BrightAt(6, 5, {{3, 2}})},
        {"black pixel on white, direction 1", 1, 0, WhiteWithBlackAt(6, 5, 3, 2),
         BrightAt(6, 5, {{3, 1}, {3, 3}, {2, 2}, {4, 2}})},
        {"black pixel on white, grey changes nothing", 1, 1, WhiteWithBlackAt(6, 5, 3, 2),
         BrightAt(6, 5, {{3, 1}, {3, 3}, {2, 2}, {4, 2}})},
        {"uniform picture, direction 0", 0, 0, Uniform(5, 4, 37, 200, 255), BrightAt(5, 4, {})},
        {"uniform picture, direction 1", 1, 1, Uniform(5, 4, 37, 200, 255), BrightAt(5, 4, {})},
        // Height 1: above and below are the row itself, so 2l + 2r - 4c.
        {"height 1, direction 0", 0, 0, row, {80, 80, 80, 0, 0, 255, 60, 120, 0}},
        {"height 1, direction 1", 1, 0, row, {0, 0, 0, 140, 200, 0, 0, 0, 255}},
        // The middle pixel filters to (255, 0, 2): 257 / 3 truncates to 85.
        {"filtered (255, 0, 2) before grey", 1, 0, greyProbe, {0, 0, 0, 255, 0, 2, 0, 0, 0}},
        {"filtered (255, 0, 2) greys to 85", 1, 1, greyProbe, {0, 0, 0, 85, 85, 85, 0, 0, 0}},
    };
    for (const LiteralCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.WriteSettings(c.direction, c.achromatic);
        RecordingHost host(c.picture);
        RecordingEnvironment environment(host);
        EXPECT_EQ(RunThrough(host, environment, dir), 1);
        ExpectContractKept(host, environment, c.picture.width, c.picture.height);
        EXPECT_EQ(host.Result().bytes, c.expected);
    }
}

TEST(FilterRun, EmptyOrNegativePicturesDoNothing) {
    struct Shape {
        std::int32_t width, height;
    };
    const Shape shapes[] = {{0, 5}, {5, 0}, {0, 0}, {-1, 5}, {5, -1}, {-1, -1},
                            {kMin, 3}, {3, kMin}, {kMin, kMin}, {kMax, 0}, {0, kMax}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        TempDir dir;
        dir.WriteSettings(0, 1);
        RecordingHost host(Picture{});
        host.image.width = shape.width;
        host.image.height = shape.height;
        RecordingEnvironment environment(host);
        EXPECT_EQ(RunThrough(host, environment, dir), 0);
        EXPECT_TRUE(host.events.empty()) << "first event: " << host.Trace().front();
        EXPECT_EQ(environment.acquireCalls, 0);
        EXPECT_EQ(environment.releaseCalls, 0);
    }
}

void ExpectContourKernelInParams(std::int32_t direction) {
    const std::int32_t s = direction == 0 ? 1 : -1;
    const std::vector<std::int32_t> expected = {0, 2 * s, 0, 2 * s, -8 * s, 2 * s, 0, 2 * s, 0};
    EXPECT_EQ(std::vector<std::int32_t>(params.weights, params.weights + 9), expected);
    EXPECT_EQ(params.bias, 0);
    EXPECT_EQ(params.divisor, 1);
    EXPECT_EQ(params.useByte2, 1);
    EXPECT_EQ(params.useByte1, 1);
    EXPECT_EQ(params.useByte0, 1);
    EXPECT_EQ(params.direction, direction);
}

TEST(FilterRun, NoScratchMemoryReturnsZeroButLeavesTheKernel) {
    for (const std::int32_t direction : {0, 1}) {
        SCOPED_TRACE("direction " + std::to_string(direction));
        TempDir dir;
        dir.WriteSettings(direction, 1);
        const Picture picture = RandomPicture(4, 4, 9);
        RecordingHost host(picture);
        RecordingEnvironment environment(host, /*failAcquire=*/true);
        EXPECT_EQ(RunThrough(host, environment, dir), 0);
        EXPECT_TRUE(host.events.empty()) << "first event: " << host.Trace().front();
        EXPECT_EQ(environment.acquireCalls, 1);
        EXPECT_EQ(environment.requestedBytes, 29u * 28u);
        EXPECT_EQ(environment.releaseCalls, 0);
        EXPECT_EQ(host.source.bytes, picture.bytes);
        ExpectContourKernelInParams(direction);
    }
}

TEST(FilterRun, TheKernelItUsedStaysInParams) {
    for (const std::int32_t direction : {0, 1, kMin}) {
        SCOPED_TRACE("direction " + std::to_string(direction));
        TempDir dir;
        dir.WriteSettings(direction, 0);
        RecordingHost host(RandomPicture(3, 2, 5));
        RecordingEnvironment environment(host);
        EXPECT_EQ(RunThrough(host, environment, dir), 1);
        ExpectContourKernelInParams(direction);
    }
}

TEST(FilterRun, UsesTheSizeReadAtTheStartWhenTheHostChangesIt) {
    struct Change {
        const char* name;
        std::int32_t width, height;
    };
    // Bounded heights: a run that took a grown height would go on for that
    // many rows.
    const Change changes[] = {{"grown", 5000, 40},   {"shrunk", 1, 1},
                              {"emptied", 0, 0},     {"negative", -7, -3},
                              {"widest", kMax, 12},  {"most negative", kMin, kMin}};
    for (const Change& change : changes) {
        for (const bool fromFirstCall : {true, false}) {
            SCOPED_TRACE(std::string(change.name) + (fromFirstCall ? " at the first call" : " midway"));
            const Picture picture = RandomPicture(7, 12, 21);
            TempDir dir;
            dir.WriteSettings(0, 0);
            RecordingHost host(picture);
            host.duringRowCall = [&change, fromFirstCall](RecordingHost& h) {
                if (fromFirstCall || h.events.size() == 9) {
                    h.image.width = change.width;
                    h.image.height = change.height;
                }
            };
            RecordingEnvironment environment(host);
            EXPECT_EQ(RunThrough(host, environment, dir), 1);
            ExpectContractKept(host, environment, 7, 12);
            EXPECT_EQ(host.Result().bytes, contour_reference::Contour(picture, 0, false).bytes);
        }
    }
}

TEST(FilterRunArithmetic, ProgressPercentStaysInRangeForAnyHeight) {
    struct Case {
        std::int32_t row, height, percent;
    };
    const Case cases[] = {
        {0, 1, 0},
        {5, 10, 50},
        {475, 480, 98},
        // Past 21,474,840 rows, row x 100 leaves 32 bits.
        {21474840, 21474841, 99},
        {21474845, 30000000, 71},
        {kMax / 2, kMax, 49},
        {kMax - 1, kMax, 99},
        {kMax - 5, kMax, 99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressPercent(c.row, c.height), c.percent) << c.row << " of " << c.height;
    }
}

TEST(FilterRunArithmetic, ScratchBlockIsSevenRowsOfWidthPlus25Words) {
    struct Case {
        std::int32_t width;
        std::uint64_t bytes;
    };
    const Case cases[] = {{1, 728}, {640, 18620}, {76695819, 2147483632},
                          {76695820, 2147483660}, {kMax, 60129542816}};
    for (const Case& c : cases) EXPECT_EQ(ScratchBlockBytes(c.width), c.bytes) << c.width;
}

TEST(FilterRunArithmetic, MakeRowAchromaticTruncatesTheMean) {
    std::vector<std::uint8_t> row = {255, 0, 2, 1, 1, 0, 255, 255, 255, 0, 0, 0, 10, 20, 31};
    std::vector<std::uint8_t> exact(row.size() + 3, 0x5A);
    std::copy(row.begin(), row.end(), exact.begin());
    MakeRowAchromatic(exact.data(), 5);
    EXPECT_EQ(exact, (std::vector<std::uint8_t>{85, 85, 85, 0, 0, 0, 255, 255, 255, 0, 0, 0,
                                                20, 20, 20, 0x5A, 0x5A, 0x5A}));
}

}  // namespace
