// The strip schedule alone against a plain model of its rule, on arbitrary
// heights, strip sizes and orders of rows completed, told again and strips
// forced: a strip goes once its rows and the rows of the strips above and
// below it are complete (the last strip only when forced), once; a row is open until its strip has gone
// or, for the last row of a strip, the strip below has; a row of a strip
// gone counts for nothing.
//
// Input: byte 0 the height (1 to 64), byte 1 the rows per strip (1 to 8),
// then one step a byte (at most 256): bit 7 forces the strip of row (bits 0-6 modulo the
// height), else the row is complete.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/pictures/strip_schedule.h"
#include "fuzz/require.h"

namespace {

constexpr std::int32_t kMostHeight = 64;
constexpr std::int32_t kMostStripRows = 8;
// Enough to complete every row a few times over.
constexpr std::size_t kMostSteps = 4 * kMostHeight;


// The rule, written out from scratch at every step.
struct Model {
    std::int32_t height, stripRows;
    std::vector<bool> complete;  // counted: completed while its strip had not gone
    std::vector<bool> gone;

    Model(std::int32_t height, std::int32_t stripRows)
        : height(height), stripRows(stripRows), complete(static_cast<std::size_t>(height), false),
          gone(static_cast<std::size_t>((height + stripRows - 1) / stripRows), false) {}

    std::size_t StripOf(std::int32_t y) const { return static_cast<std::size_t>(y / stripRows); }
    bool Whole(std::size_t strip) const {
        const std::int32_t first = static_cast<std::int32_t>(strip) * stripRows;
        for (std::int32_t y = first; y < height && y < first + stripRows; ++y) {
            if (!complete[static_cast<std::size_t>(y)]) return false;
        }
        return true;
    }
    bool Open(std::int32_t y) const {
        const std::size_t strip = StripOf(y);
        const bool lastOfStrip = y + 1 == height || StripOf(y + 1) != strip;
        return !gone[strip] && !(lastOfStrip && strip + 1 < gone.size() && gone[strip + 1]);
    }
    // The strips that go now.
    std::vector<std::size_t> Complete(std::int32_t y) {
        if (gone[StripOf(y)]) return {};
        complete[static_cast<std::size_t>(y)] = true;
        std::vector<std::size_t> released;
        for (std::size_t s = 0; s < gone.size(); ++s) {
            if (!gone[s] && Whole(s) && (s == 0 || Whole(s - 1)) && s + 1 < gone.size() && Whole(s + 1)) {
                released.push_back(s);
            }
        }
        for (std::size_t s : released) gone[s] = true;
        return released;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::int32_t height = 1 + data[0] % kMostHeight;
    const std::int32_t stripRows = 1 + data[1] % kMostStripRows;
    kzhost::StripSchedule schedule(height, stripRows);
    Model model(height, stripRows);
    REQUIRE(schedule.strips() == model.gone.size());
    for (std::size_t s = 0; s < schedule.strips(); ++s) {
        REQUIRE(schedule.RowsOf(s) >= 1 && schedule.RowsOf(s) <= stripRows);
        REQUIRE(schedule.EndRow(s) == (s + 1 == schedule.strips() ? height : schedule.FirstRow(s + 1)));
    }
    for (std::size_t i = 2; i < size && i < 2 + kMostSteps; ++i) {
        const std::int32_t y = (data[i] & 0x7F) % height;
        if (data[i] & 0x80) {
            const std::size_t strip = schedule.StripOf(y);
            if (!schedule.Gone(strip)) schedule.Force(strip);
            model.gone[strip] = true;
        } else {
            const kzhost::StripSchedule::Release release = schedule.Complete(y);
            const std::vector<std::size_t> released = model.Complete(y);
            REQUIRE(release.count == released.size());
            for (std::size_t k = 0; k < released.size(); ++k) REQUIRE(release.first + k == released[k]);
        }
        for (std::int32_t row = 0; row < height; ++row) REQUIRE(schedule.Open(row) == model.Open(row));
        for (std::size_t s = 0; s < schedule.strips(); ++s) REQUIRE(schedule.Gone(s) == model.gone[s]);
    }
    return 0;
}
