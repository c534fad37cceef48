#pragma once
// The run's contract as a host sees it: the result against the whole-picture
// reference, the order and arguments of every row call and message, the
// settings the run takes from the file, and the pictures it must refuse or
// survive. Written once, run by the native tests (RunFilter with the test
// host's own environment) and by the Windows tests (FilterProc through the
// built DLL's export), each supplying a side that says how to run:
//
//   static constexpr const char* kName;     // how the run is reached
//   static constexpr bool kHostBlock;       // the scratch block comes from the host
//   void Ready();                           // asserts what the side needs
//   std::int32_t Run(run_host::Host&);      // one run over the host
//   bool WriteSettings(const std::vector<std::uint8_t>&);  // the settings file's bytes
//   bool HasSettingsFile() const;
//   FilterParams* Record();                 // the record the runs keep, or null where unseen
//   void ExpectNothingLeft(const std::function<void()>& run);  // no block outlives the run
//
// and instantiating INSTANTIATE_TYPED_TEST_SUITE_P(Prefix, RunContract, Side,
// run_cases::SideName).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "contour_reference.h"
#include "run_host/run_host.h"
#include "run_host/settings_folder.h"
#include "settings/filter_params.h"

namespace run_cases {

using contour_reference::Picture;
using run_host::Host;
using Kind = run_host::Event::Kind;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct SideName {
    template <typename Side>
    static std::string GetName(int) {
        return Side::kName;
    }
};

inline Picture FromPixels(int width, int height, std::vector<std::uint8_t> bytes) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.bytes = std::move(bytes);
    return picture;
}

inline Picture Uniform(int width, int height, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < width * height; ++i) bytes.insert(bytes.end(), {b0, b1, b2});
    return FromPixels(width, height, std::move(bytes));
}

// Half of the pictures are noise (sums mostly clamp), half a gentle slope
// with small noise (sums mostly inside 0..255).
inline Picture RandomPicture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 3);
    const bool gentle = seed % 2 == 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned noise = random();
        bytes[i] = static_cast<std::uint8_t>(gentle ? 100 + (i / 3) % 40 + noise % 24 : noise % 256);
    }
    return FromPixels(width, height, std::move(bytes));
}

inline Picture WhiteWithBlackAt(int width, int height, int x, int y) {
    Picture picture = Uniform(width, height, 255, 255, 255);
    for (int c = 0; c < 3; ++c) picture.bytes[(y * width + x) * 3 + c] = 0;
    return picture;
}

// Grey bytes of a width x height picture, 255 at the listed pixels.
inline std::vector<std::uint8_t> BrightAt(int width, int height, std::vector<std::pair<int, int>> pixels) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 3, 0);
    for (const auto& [x, y] : pixels) {
        for (int c = 0; c < 3; ++c) bytes[(y * width + x) * 3 + c] = 255;
    }
    return bytes;
}

inline std::string FirstOf(const std::vector<std::string>& lines) { return lines.empty() ? "" : lines.front(); }

template <typename Side>
class RunContract : public ::testing::Test {
protected:
    void SetUp() override { side.Ready(); }

    std::int32_t Run(Host& host) { return side.Run(host); }

    void WriteSettings(std::int32_t direction, std::int32_t achromatic) {
        ASSERT_TRUE(side.WriteSettings(run_host::SettingsImage(direction, achromatic)));
    }

    // Every rule kept, and the complete run's steps in their order.
    void ExpectContractKept(const Host& host, int width, int height) {
        EXPECT_TRUE(host.faults.empty()) << host.faults.size() << " faults, first: " << FirstOf(host.faults);
        EXPECT_EQ(host.events, run_host::CompleteRun(width, height, Side::kHostBlock));
    }

    Side side;
};

TYPED_TEST_SUITE_P(RunContract);

TYPED_TEST_P(RunContract, MatchesTheWholePictureReference) {
    struct Shape {
        int width, height;
    };
    const Shape shapes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 5}, {7, 3}, {13, 11}, {31, 17}, {4, 64}, {70, 4}};
    unsigned seed = 1;
    for (const Shape& shape : shapes) {
        for (const std::int32_t direction : {0, 1, -3, 9}) {
            for (const std::int32_t achromatic : {0, 1, -2}) {
                SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                             ", direction " + std::to_string(direction) + ", grey " +
                             std::to_string(achromatic) + ", seed " + std::to_string(seed));
                const Picture picture = RandomPicture(shape.width, shape.height, seed++);
                ASSERT_NO_FATAL_FAILURE(this->WriteSettings(direction, achromatic));
                Host host(picture);
                EXPECT_EQ(this->Run(host), 1);
                this->ExpectContractKept(host, shape.width, shape.height);
                EXPECT_EQ(host.Result().bytes,
                          contour_reference::Contour(picture, direction, achromatic != 0).bytes);
                EXPECT_EQ(host.source.bytes, picture.bytes) << "the host's picture is left to the writer";
            }
        }
    }
}

TYPED_TEST_P(RunContract, HeightThreeCallAndMessageOrder) {
    ASSERT_NO_FATAL_FAILURE(this->WriteSettings(0, 0));
    Host host(RandomPicture(4, 3, 7));
    EXPECT_EQ(this->Run(host), 1);
    EXPECT_EQ(host.Trace(), (std::vector<std::string>{"read 0", "progress 0", "read 0", "read 1",
                                                      "write 0", "read 1", "read 2", "write 1",
                                                      "read 2", "read 2", "write 2", "end"}));
    EXPECT_TRUE(host.faults.empty()) << "first fault: " << FirstOf(host.faults);
}

TYPED_TEST_P(RunContract, RowsMoveThroughTheSevenRowsOfTheBlockInOrder) {
    // Rows of (width + 25) x 4 bytes: R0 previous, R1 current, R2 next, R6
    // output.
    const std::ptrdiff_t stride = (5 + 25) * 4;
    ASSERT_NO_FATAL_FAILURE(this->WriteSettings(0, 1));
    Host host(RandomPicture(5, 3, 8));
    EXPECT_EQ(this->Run(host), 1);
    std::vector<std::string> placed;
    for (const run_host::Event& event : host.events) {
        if (event.kind == Kind::kRead || event.kind == Kind::kWrite) {
            placed.push_back(Describe(event) + " R" +
                             (event.blockOffset % stride == 0 ? std::to_string(event.blockOffset / stride)
                                                              : "?" + std::to_string(event.blockOffset)));
        }
    }
    EXPECT_EQ(placed, (std::vector<std::string>{"read 0 R0", "read 0 R1", "read 1 R2", "write 0 R6",
                                                "read 1 R1", "read 2 R2", "write 1 R6",
                                                "read 2 R1", "read 2 R2", "write 2 R6"}));
    EXPECT_TRUE(host.faults.empty()) << "first fault: " << FirstOf(host.faults);
}

// Per cent of the height before every fifth row; the complete run's steps
// put each message just before the reads of its row.
TYPED_TEST_P(RunContract, ProgressEveryFifthRowInPerCentOfTheHeight) {
    struct Case {
        int height;
        std::vector<std::int64_t> percents;
    };
    std::vector<std::int64_t> tall;  // 480 rows: 96 messages
    for (std::int64_t percent = 0; percent <= 23; ++percent) tall.push_back(percent);
    for (std::int64_t row = 120; row < 480; row += 5) tall.push_back(row * 100 / 480);
    ASSERT_EQ(tall.size(), 96u);
    EXPECT_EQ(tall[24], 25);
    EXPECT_EQ(tall.back(), 98);
    const Case cases[] = {
        {1, {0}}, {5, {0}}, {6, {0, 83}}, {10, {0, 50}}, {11, {0, 45, 90}}, {480, tall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("height " + std::to_string(c.height));
        ASSERT_NO_FATAL_FAILURE(this->WriteSettings(1, 0));
        Host host(RandomPicture(3, c.height, 3));
        EXPECT_EQ(this->Run(host), 1);
        EXPECT_EQ(host.Values(Kind::kProgress), c.percents);
        this->ExpectContractKept(host, 3, c.height);
    }
}

TYPED_TEST_P(RunContract, WritingIntoTheReadPictureGivesTheSameResult) {
    for (const std::int32_t direction : {0, 1}) {
        SCOPED_TRACE("direction " + std::to_string(direction));
        const Picture picture = RandomPicture(11, 9, 40 + direction);
        ASSERT_NO_FATAL_FAILURE(this->WriteSettings(direction, 0));
        Host separate(picture);
        EXPECT_EQ(this->Run(separate), 1);
        Host inPlace(picture, Host::Writes::kInPlace);
        EXPECT_EQ(this->Run(inPlace), 1);
        this->ExpectContractKept(inPlace, 11, 9);
        EXPECT_EQ(inPlace.Result().bytes, separate.Result().bytes);
        EXPECT_EQ(inPlace.Result().bytes, contour_reference::Contour(picture, direction, false).bytes);
    }
}

TYPED_TEST_P(RunContract, WithoutASettingsFileTheNegatedKernelAndGreyApply) {
    const Picture picture = RandomPicture(6, 5, 12);
    if (FilterParams* record = this->side.Record()) *record = FilterParams{};
    Host host(picture);
    EXPECT_EQ(this->Run(host), 1);
    this->ExpectContractKept(host, 6, 5);
    EXPECT_EQ(host.Result().bytes, contour_reference::Contour(picture, 1, true).bytes);
    if (const FilterParams* record = this->side.Record()) {
        EXPECT_EQ(record->direction, 1);
        EXPECT_EQ(record->achromatic, 1);
    }
    EXPECT_FALSE(this->side.HasSettingsFile()) << "a run writes no settings file";
}

// The module keeps one record: a file that ends before the direction (56
// bytes) leaves direction and grey as the last run loaded them.
TYPED_TEST_P(RunContract, ASettingsFileThatEndsBeforeTheDirectionKeepsTheLastRunsSettings) {
    const Picture picture = RandomPicture(5, 4, 14);
    ASSERT_NO_FATAL_FAILURE(this->WriteSettings(7, 2));
    const std::vector<std::uint8_t> negatedGrey = contour_reference::Contour(picture, 7, true).bytes;
    Host first(picture);
    EXPECT_EQ(this->Run(first), 1);
    this->ExpectContractKept(first, 5, 4);
    EXPECT_EQ(first.Result().bytes, negatedGrey);

    ASSERT_TRUE(this->side.WriteSettings(std::vector<std::uint8_t>(56, 0)));
    Host second(picture);
    EXPECT_EQ(this->Run(second), 1);
    this->ExpectContractKept(second, 5, 4);
    EXPECT_EQ(second.Result().bytes, negatedGrey) << "direction 7 and grey 2 carried from the last run";
}

// Literal pictures whose results are worked out by hand.
TYPED_TEST_P(RunContract, HandWorkedPictures) {
    struct Case {
        const char* name;
        std::int32_t direction;
        std::int32_t achromatic;
        Picture picture;
        std::vector<std::uint8_t> expected;
    };
    const Picture row = FromPixels(3, 1, {10, 20, 30, 50, 60, 70, 20, 0, 255});
    const Picture greyProbe = FromPixels(3, 1, {0, 0, 0, 100, 0, 1, 0, 0, 1});
    const Case cases[] = {
        // 2 x 4 x 255 - 8 x 0 = 2040 at the black pixel; its four direct
        // neighbours 2 x 3 x 255 - 8 x 255 = -510.
        {"black pixel on white, direction 0", 0, 0, WhiteWithBlackAt(6, 5, 3, 2), BrightAt(6, 5, {{3, 2}})},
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(this->WriteSettings(c.direction, c.achromatic));
        Host host(c.picture);
        EXPECT_EQ(this->Run(host), 1);
        this->ExpectContractKept(host, c.picture.width, c.picture.height);
        EXPECT_EQ(host.Result().bytes, c.expected);
    }
}

// Nothing at all: no block asked for or left behind, no row call, no
// message.
TYPED_TEST_P(RunContract, EmptyOrNegativePicturesDoNothing) {
    struct Shape {
        std::int32_t width, height;
    };
    const Shape shapes[] = {{0, 5},    {5, 0},    {0, 0},       {-1, 5},   {5, -1},  {-1, -1},   {kMin, 3},
                            {3, kMin}, {kMin, kMin}, {kMax, 0}, {kMax, -1}, {0, kMax}, {kMin, kMax}};
    ASSERT_NO_FATAL_FAILURE(this->WriteSettings(0, 1));
    // A run first: what a first use sets up once is then in place.
    Host first(RandomPicture(5, 4, 2));
    EXPECT_EQ(this->Run(first), 1);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        Host host(Picture{});
        host.image.width = shape.width;
        host.image.height = shape.height;
        this->side.ExpectNothingLeft([&] { EXPECT_EQ(this->Run(host), 0); });
        EXPECT_TRUE(host.events.empty()) << "first event: " << Describe(host.events.front());
        EXPECT_TRUE(host.faults.empty()) << "first fault: " << FirstOf(host.faults);
    }
}

TYPED_TEST_P(RunContract, UsesTheSizeReadAtTheStartWhenTheHostChangesIt) {
    struct Change {
        const char* name;
        std::int32_t width, height;
    };
    // Bounded heights: a run that took a grown height would go on for that
    // many rows.
    const Change changes[] = {{"grown", 5000, 40},  {"shrunk", 1, 1},     {"emptied", 0, 0},
                              {"negative", -7, -3}, {"widest", kMax, 12}, {"most negative", kMin, kMin}};
    const Picture picture = RandomPicture(7, 12, 21);
    ASSERT_NO_FATAL_FAILURE(this->WriteSettings(0, 0));
    for (const Change& change : changes) {
        for (const bool fromFirstCall : {true, false}) {
            SCOPED_TRACE(std::string(change.name) + (fromFirstCall ? " at the first call" : " midway"));
            Host host(picture);
            // Midway: at the eighth row call, the read of row 2 as the current row.
            host.duringRowCall = [&change, fromFirstCall, calls = 0](Host& h) mutable {
                if (fromFirstCall || ++calls == 8) {
                    h.image.width = change.width;
                    h.image.height = change.height;
                }
            };
            EXPECT_EQ(this->Run(host), 1);
            EXPECT_EQ(host.image.width, change.width) << "the host changed its descriptor";
            EXPECT_EQ(host.image.height, change.height);
            this->ExpectContractKept(host, 7, 12);
            EXPECT_EQ(host.Result().bytes, contour_reference::Contour(picture, 0, false).bytes);
        }
    }
}

REGISTER_TYPED_TEST_SUITE_P(RunContract, MatchesTheWholePictureReference, HeightThreeCallAndMessageOrder,
                            RowsMoveThroughTheSevenRowsOfTheBlockInOrder,
                            ProgressEveryFifthRowInPerCentOfTheHeight,
                            WritingIntoTheReadPictureGivesTheSameResult,
                            WithoutASettingsFileTheNegatedKernelAndGreyApply,
                            ASettingsFileThatEndsBeforeTheDirectionKeepsTheLastRunsSettings, HandWorkedPictures,
                            EmptyOrNegativePicturesDoNothing, UsesTheSizeReadAtTheStartWhenTheHostChangesIt);

}  // namespace run_cases
