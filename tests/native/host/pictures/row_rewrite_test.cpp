// A row written again: one rule for every kind of result (PNG and BMP, in
// colour and written grey) and every size. A row may be written
// again until it is fixed; it is fixed once its strip has gone to the coder
// or, for the last row of a strip, once the strip below has gone. A strip
// goes once its rows and the rows of the strip above it are complete. So a
// one-strip picture takes any row again until every row is complete, and
// the picture's last row is fixed with its strip alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/pictures/picture_encode.h"
#include "host/pictures/result_stream.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

// Each write completes its row: the wanted pixels, or others (grey for a
// grey picture) that a later write of the wanted ones replaces.
struct Write {
    std::int32_t row;
    bool other;
};

struct Order {
    const char* name;
    std::int32_t width, height, stripRows;
    std::vector<Write> writes;
    std::string taken;  // per write: '+' taken, '-' refused
};

const Order kOrders[] = {
    {"4 x 4, one strip: the last row twice before the others", 4, 4, 4,
     {{3, true}, {3, false}, {0, false}, {1, false}, {2, false}}, "+++++"},
    {"4 x 4, one strip: row 0 again after all rows", 4, 4, 4,
     {{0, false}, {1, false}, {2, false}, {3, false}, {0, true}}, "++++-"},
    {"4 x 4, one strip: rows again while another is missing", 4, 4, 4,
     {{0, true}, {1, true}, {3, true}, {0, false}, {1, false}, {3, false}, {2, false}, {3, true}}, "+++++++-"},
    {"one row: fixed once it is complete", 5, 1, 4, {{0, true}, {0, false}}, "+-"},
    {"strips of 2 (0-1, 2-3, 4-5): the last row twice first, then every other row", 4, 6, 2,
     {{5, true}, {5, false}, {0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {5, true}}, "+++++++-"},
    // Strip 2 goes (strip 1 complete): row 3 above it is fixed, row 2 is
    // not until strip 1 goes with strip 0.
    {"strips of 2: the strip below goes before the one above", 4, 6, 2,
     {{2, false}, {3, false}, {4, false}, {5, false}, {3, true}, {2, true}, {2, false}, {0, false}, {1, false},
      {2, true}, {0, true}},
     "++++-++++--"},
    // Strip 0 goes at once; strip 1 not until its rows are complete.
    {"strips of 2: top down, each row again after the next", 4, 6, 2,
     {{0, false}, {1, false}, {0, true}, {2, true}, {1, true}, {2, false}, {3, false}, {2, true}, {4, false},
      {3, true}, {5, false}, {5, true}},
     "++-+-++-+-+-"},
    // Strip 2 complete, strip 1 not: every row of both still open until
    // strip 1 is complete too.
    {"strips of 2: bottom up", 4, 6, 2,
     {{5, false}, {4, false}, {5, true}, {4, true}, {3, false}, {5, false}, {4, false}, {2, false}, {4, true},
      {3, true}, {2, true}, {1, false}, {0, false}, {2, false}},
     "++++++++--+++-"},
    {"strips of 1: a row fixed by the strip below going", 3, 3, 1,
     {{1, true}, {2, false}, {1, false}, {0, false}, {1, false}}, "++-+-"},
    // Strip 2 (row 6 alone) goes with strip 1 complete: row 5 above it is
    // fixed, row 4 is not until strip 1 goes.
    {"strips of 3, 7 rows: the short last strip", 5, 7, 3,
     {{6, true}, {3, false}, {4, false}, {5, false}, {6, false}, {5, true}, {4, true}, {0, false}, {1, false},
      {2, false}, {2, true}, {4, false}},
     "++++--++++--"},
};

struct Kind {
    const char* name;
    kzhost::OutputFormat format;
    bool grey;
};

const Kind kKinds[] = {{"PNG colour", kzhost::OutputFormat::Png, false},
                       {"PNG grey", kzhost::OutputFormat::Png, true},
                       {"BMP colour", kzhost::OutputFormat::Bmp, false},
                       {"BMP grey", kzhost::OutputFormat::Bmp, true}};

TEST(RowWrittenAgain, IsTakenUntilItsStripOrTheStripBelowHasGoneForEveryKind) {
    for (const Order& order : kOrders) {
        ASSERT_EQ(order.writes.size(), order.taken.size()) << order.name;
        for (const Kind& kind : kKinds) {
            const kzhost::PictureFile wanted = fixtures::Asymmetric(order.width, order.height, false, kind.grey);
            const std::size_t rowBytes = wanted.colour.rowBytes();
            for (int threads : {1, 3}) {
                for (bool own : {true, false}) {
                    const std::string what = std::string(order.name) + ", " + kind.name + ", threads " +
                                             std::to_string(threads) + (own ? ", own rows" : ", the caller's rows");
                    Bytes file;
                    kzhost::ResultShape shape;
                    shape.format = kind.format;
                    shape.width = order.width;
                    shape.height = order.height;
                    const kzhost::ResultSink sink = kzhost::MemorySink(file);
                    kzhost::ResultStreamOptions options;
                    options.threads = threads;
                    options.stripBytes = static_cast<std::uint64_t>(order.stripRows) * rowBytes;
                    kzhost::Picture rows = kzhost::Picture::Blank(order.width, order.height);
                    kzhost::ResultStream stream(shape, sink, own ? nullptr : rows.pixels.data(), options);
                    kzhost::PictureFile expected = wanted;
                    std::string taken;
                    for (const Write& write : order.writes) {
                        Bytes pixels(wanted.colour.row(write.row), wanted.colour.row(write.row) + rowBytes);
                        if (write.other) {
                            for (auto& b : pixels) b = static_cast<std::uint8_t>(b ^ 0x5A);  // grey stays grey
                        }
                        std::uint8_t* to = stream.Row(write.row);
                        taken += to != nullptr ? '+' : '-';
                        if (to == nullptr) continue;
                        std::memcpy(to, pixels.data(), rowBytes);
                        std::memcpy(expected.colour.row(write.row), pixels.data(), rowBytes);
                        stream.RowComplete(write.row);
                    }
                    stream.Finish();
                    EXPECT_EQ(taken, order.taken) << what;
                    // The file holds what the stream took, byte for byte the
                    // file of that picture made whole.
                    kzhost::EncodeOptions whole;
                    whole.stripBytes = options.stripBytes;
                    EXPECT_EQ(file, kzhost::EncodePictureFile(expected, kind.format, {}, whole)) << what;
                    const kzhost::PictureFile back = fixtures::Decode(file);
                    EXPECT_EQ(back.colour.pixels, expected.colour.pixels) << what;
                    // PNG's colour type 0 or 2, BMP's 8 or 24 bits a pixel.
                    const int layout = kind.format == kzhost::OutputFormat::Png ? file[25] : file[28];
                    EXPECT_EQ(layout, kind.format == kzhost::OutputFormat::Png ? (kind.grey ? 0 : 2) : (kind.grey ? 8 : 24)) << what;
                }
            }
        }
    }
}

}  // namespace
