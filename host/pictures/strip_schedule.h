#pragma once
// When the strips of a result go to their coder. The rows are grouped in
// strips of whole rows; a PNG strip filters its first row against the row
// above it (the last row of the strip before), so that row must be fixed
// before the strip is coded. Hence one rule, kept here alone and the same
// for every format:
//
//   a strip goes to the coder once its rows and the rows of the strips
//   above and below it are complete (the first strip has none above), the
//   last strip at the end of the result (as does any strip still there);
//   from then on its rows are fixed, and so is the row above it.
//
// So a row may be written again (and taken) until it is encoded: until its
// strip has gone, or, for the last row of a strip, the strip below has gone;
// neither goes before the strip below is complete, and the last strip's
// rows stay open until the result's end. A fixed row may not be written
// again. Plain C++, no threads, no pixels: the result stream keeps the rows
// and asks here.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kzhost {

class StripSchedule {
public:
    // The most rows a strip holds, whatever its size in bytes.
    static constexpr std::int32_t kMostStripRows = std::int32_t{1} << 30;
    // Whole rows of `rowBytes` in about `stripBytes`: at least one.
    static std::int32_t RowsPerStrip(std::uint64_t rowBytes, std::uint64_t stripBytes);

    StripSchedule(std::int32_t height, std::int32_t stripRows);

    std::size_t strips() const { return complete_.size(); }
    std::size_t StripOf(std::int32_t y) const { return static_cast<std::size_t>(y / stripRows_); }
    std::int32_t FirstRow(std::size_t strip) const { return static_cast<std::int32_t>(strip) * stripRows_; }
    // One past the strip's last row.
    std::int32_t EndRow(std::size_t strip) const;
    std::int32_t RowsOf(std::size_t strip) const { return EndRow(strip) - FirstRow(strip); }

    // Whether row y may still change: neither its strip nor (for the last
    // row of a strip) the strip below it has gone to the coder.
    bool Open(std::int32_t y) const;
    bool Gone(std::size_t strip) const { return gone_[strip]; }

    // The strips that go to the coder now, [first, first + count): none or
    // up to three (row y's strip and the strips above and below it; never
    // the last strip).
    struct Release {
        std::size_t first = 0, count = 0;
    };
    // Row y holds its final pixels; a row counts once, however often it is
    // told. The strips released are marked gone.
    Release Complete(std::int32_t y);
    // The strip goes now, whatever its rows (the end of the result: rows
    // never completed go as they are); marked gone.
    void Force(std::size_t strip) { gone_[strip] = true; }

private:
    bool Ready(std::size_t strip) const;

    std::int32_t height_;
    std::int32_t stripRows_;
    std::vector<bool> rowComplete_;
    std::vector<std::int32_t> complete_;  // rows complete, per strip
    std::vector<bool> gone_;
};

}  // namespace kzhost
