// Which result rows the plug-in wrote in full: a row given only some of its
// columns, in any order of pieces, is told from a finished one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/pipeline/row_coverage.h"

namespace kzhost {
namespace {

struct Piece {
    std::int32_t row, first, last;
};

TEST(KzhostRowCoverage, PartialRowsWhateverTheOrderOfPieces) {
    constexpr std::int32_t kWidth = 130;  // three bitmap words, the last one in part
    const struct {
        const char* name;
        std::vector<Piece> pieces;
        std::int64_t partial;
        std::int32_t first;
    } cases[] = {
        {"whole rows", {{0, 0, 129}, {1, 0, 129}, {2, 0, 129}}, 0, -1},
        {"no writes at all", {}, 0, -1},
        {"column 0 only", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 3, 0},
        {"the left half", {{0, 0, 65}, {1, 0, 129}, {2, 0, 65}}, 2, 0},
        {"left to right in pieces", {{1, 0, 63}, {1, 64, 64}, {1, 65, 129}}, 0, -1},
        {"overlapping pieces", {{1, 0, 80}, {1, 40, 129}}, 0, -1},
        {"right to left in pieces", {{2, 100, 129}, {2, 64, 99}, {2, 1, 63}, {2, 0, 0}}, 0, -1},
        {"right to left, one column missing", {{2, 100, 129}, {2, 64, 98}, {2, 0, 63}}, 1, 2},
        {"the last column missing", {{1, 0, 128}}, 1, 1},
        {"a gap filled later", {{0, 0, 9}, {0, 20, 129}, {0, 10, 19}}, 0, -1},
        {"a gap never filled", {{0, 0, 9}, {0, 20, 129}, {1, 0, 129}}, 1, 0},
        {"the same column many times", {{2, 5, 5}, {2, 5, 5}, {2, 5, 5}}, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RowCoverage coverage(kWidth, 3);
        // Add tells when a row has every column: the moment the streamed
        // result may encode it.
        std::vector<bool> complete(3, false), touched(3, false);
        for (const Piece& piece : c.pieces) {
            EXPECT_FALSE(complete[piece.row]) << "row " << piece.row << " stays complete";
            complete[piece.row] = coverage.Add(piece.row, piece.first, piece.last);
            touched[piece.row] = true;
        }
        const RowCoverage::Partial partial = coverage.PartialRows();
        EXPECT_EQ(partial.count, c.partial);
        EXPECT_EQ(partial.first, c.first);
        std::int64_t incomplete = 0;
        for (int row = 0; row < 3; ++row) incomplete += touched[row] && !complete[row];
        EXPECT_EQ(incomplete, c.partial);
    }
}

}  // namespace
}  // namespace kzhost
