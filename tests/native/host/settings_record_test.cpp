// The KZ_EDGE settings record as kzhost settings loads and stores it: what
// a freshly loaded plug-in holds after reading the same file.
#include <gtest/gtest.h>

#include <vector>

#include "host/settings_record.h"

namespace kzhost {
namespace {

// Bytes 1, 2, 3 and so on, none of them zero up to a size of 255, so a byte from the file cannot
// be mistaken for a zero filled in.
std::vector<std::uint8_t> Counting(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
    return bytes;
}

TEST(KzhostSettingsRecord, LoadsAsThePluginDoes) {
    const LoadedSettings none = LoadLikeThePlugin(std::nullopt);
    EXPECT_FALSE(none.fromFile);
    EXPECT_EQ(none.record.direction, 1);
    EXPECT_EQ(none.record.achromatic, 1);
    EXPECT_EQ(none.record.weights[0], 0);

    // A file that is there but empty differs from no file: direction becomes 0 here, not the 1
    // above.
    const LoadedSettings empty = LoadLikeThePlugin(std::vector<std::uint8_t>{});
    EXPECT_TRUE(empty.fromFile);
    EXPECT_EQ(RecordImage(empty.record), std::vector<std::uint8_t>(64, 0)) << "no default for a file that opens";

    const std::vector<std::uint8_t> twenty = Counting(20);
    std::vector<std::uint8_t> expected = twenty;
    // The 20 bytes fill the start of the 64-byte record; the other 44 are zero, not defaults.
    expected.resize(64, 0);
    EXPECT_EQ(RecordImage(LoadLikeThePlugin(twenty).record), expected);

    const std::vector<std::uint8_t> longer = Counting(100);
    EXPECT_EQ(RecordImage(LoadLikeThePlugin(longer).record),
              std::vector<std::uint8_t>(longer.begin(), longer.begin() + 64));
}

TEST(KzhostSettingsRecord, DescribesWhatARunDoesWithTheStoredValues) {
    EXPECT_EQ(DescribeDirection(0).rfind("direction 0 (", 0), 0u);
    EXPECT_EQ(DescribeDirection(1).rfind("direction 1 (", 0), 0u);
    // A stored value other than 0 and 1 is told as what it counts as, with the stored number after
    // it: -7 counts as direction 1.
    EXPECT_EQ(DescribeDirection(-7), DescribeDirection(1) + ", stored as -7");
    EXPECT_EQ(DescribeAchromatic(0), "grey off");
    EXPECT_EQ(DescribeAchromatic(1), "grey on");
    EXPECT_EQ(DescribeAchromatic(2147483647), "grey on, stored as 2147483647");
}

}  // namespace
}  // namespace kzhost
