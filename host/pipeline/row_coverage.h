#pragma once
// Which columns of each result row the plug-in has written, so that a row
// written only in part is told from a finished one. Plain C++.
//
// A plug-in writes a row whole, or in pieces from left to right: each row
// keeps only how far from column 0 it is covered, 4 bytes a row. A row
// written out of that order gets a bitmap of its own, one bit a column.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kzhost {

class RowCoverage {
public:
    RowCoverage(std::int32_t width, std::int32_t height);

    // Columns `first`..`last` of `row` were written; all three are inside
    // the picture and first <= last. Returns whether the row now has every
    // column.
    bool Add(std::int32_t row, std::int32_t first, std::int32_t last);

    // Rows that received at least one column but not all of them: how many,
    // and the first (-1 when none).
    struct Partial {
        std::int64_t count = 0;
        std::int32_t first = -1;
    };
    Partial PartialRows() const;

private:
    bool Full(std::int32_t row) const;

    std::int32_t width_;
    std::vector<std::int32_t> coveredFromStart_;
    struct Bitmap {
        std::vector<std::uint64_t> bits;  // one bit a column
        std::int32_t set = 0;             // how many of them are set
    };
    std::unordered_map<std::int32_t, Bitmap> outOfOrder_;
};

}  // namespace kzhost
