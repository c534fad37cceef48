// A row written again: one rule for every kind of result (PNG and BMP, in
// colour and written grey) and every size. A row may be written again until
// it is encoded; it is fixed once its strip has gone to the coder or, for
// the last row of a strip, once the strip below has gone. A strip goes once
// its rows and the rows of the strips above and below it are complete; the
// last strip at the end. So a strip's last row may be written again until
// the strip below is complete, a one-strip picture takes any row again until
// the end, and so does a plug-in that writes each row twice in turn.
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
    {"4 x 4, one strip: any row again until the end", 4, 4, 4,
     {{3, true}, {3, false}, {0, false}, {1, false}, {2, true}, {0, true}, {3, true}, {2, false}}, "++++++++"},
    {"one row: again until the end", 5, 1, 4, {{0, true}, {0, false}}, "++"},
    // Read i, write i, write i, read i + 1: every write taken.
    {"strips of 2 (0-1, 2-3, 4-5): each row written twice in turn", 4, 6, 2,
     {{0, true}, {0, false}, {1, true}, {1, false}, {2, true}, {2, false}, {3, true}, {3, false}, {4, true},
      {4, false}, {5, true}, {5, false}},
     "++++++++++++"},
    // Strip 0 goes once strip 1 is complete; strip 1 once strip 2 is.
    {"strips of 2: a strip's last row again until the strip below is complete", 4, 6, 2,
     {{0, false}, {1, true}, {2, false}, {1, false}, {3, true}, {1, true}, {0, true}, {3, false}, {4, false},
      {3, true}, {5, false}, {3, false}, {2, true}, {5, true}, {4, true}},
     "+++++--++++--++"},
    // Strip 0 and strip 1 go once strip 0 is complete: rows 2 and 0 are
    // fixed; the last strip stays open.
    {"strips of 2: the strip below complete before the one above", 4, 6, 2,
     {{2, false}, {3, false}, {4, false}, {5, false}, {3, true}, {2, true}, {2, false}, {0, false}, {1, false},
      {2, true}, {0, true}, {5, true}},
     "+++++++++--+"},
    {"strips of 2: bottom up", 4, 6, 2,
     {{5, false}, {4, false}, {5, true}, {4, true}, {3, false}, {5, false}, {4, false}, {2, false}, {4, true},
      {3, true}, {2, true}, {1, false}, {0, false}, {2, false}},
     "+++++++++++++-"},
    // Row 1 is fixed once rows 0 to 2 are complete.
    {"strips of 1: a row fixed once the rows above and below it are complete", 3, 3, 1,
     {{1, true}, {2, false}, {1, false}, {0, false}, {1, false}}, "++++-"},
    // Strip 1 goes with strips 0 and 2 complete: rows 3 to 5 are fixed, the
    // short last strip (row 6) is not.
    {"strips of 3, 7 rows: the short last strip", 5, 7, 3,
     {{6, true}, {3, false}, {4, false}, {5, false}, {6, false}, {5, true}, {4, true}, {0, false}, {1, false},
      {2, false}, {2, true}, {4, false}, {6, true}},
     "++++++++++--+"},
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

TEST(RowWrittenAgain, IsTakenUntilItIsEncodedForEveryKind) {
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
