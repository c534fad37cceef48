// The run faults' table: every kind's words, each with the sample fields
// filled in, exactly as users read them; a RunError keeps its kind and
// fields.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/pipeline/run_error.h"

namespace {

using kzhost::RunFault;

// One set of fields for every kind: each takes the ones it names.
const kzhost::FaultFields kSample = {
    {"file", "a.png"}, {"fault", "the PNG chunk IDAT is cut short"}, {"system", "resource unavailable"},
    {"calls", 3},      {"written", 7},  {"height", 9}, {"row", 4}, {"count", 2},
};

// A row's position is the number of its kind, so a new kind needs its row at the same place as in
// the enum. Not every number in the words comes from kSample: RowWrittenInPart says 1 row although
// the sample count is 2, because its singular words are fixed, while RowsWrittenInPart shows the
// 2.
TEST(RunFaults, EachKindHasItsWords) {
    const struct {
        RunFault kind;
        const char* text;
    } table[] = {
        {RunFault::TooLarge, "a.png is too large to filter (the PNG chunk IDAT is cut short)"},
        {RunFault::NotAPicture, "a.png is not a picture that can be read (the PNG chunk IDAT is cut short)"},
        {RunFault::ChangedWhileRead, "a.png changed while it was read; nothing written"},
        {RunFault::DecodeThreadNotStarted,
         "cannot read a.png: the thread to decode it could not be started (resource unavailable)"},
        {RunFault::NeverRead, "a.png was never read"},
        {RunFault::WriteFailed, "cannot write a.png: the PNG chunk IDAT is cut short"},
        {RunFault::PluginRunFailed, "a.png: the plug-in's run failed (FilterProc returned 0); nothing written"},
        {RunFault::RowsOutside,
         "a.png: the plug-in asked for rows outside the picture (3 calls refused); nothing written"},
        {RunFault::ColumnsOutside,
         "a.png: the plug-in asked for columns outside the row (3 calls refused); nothing written"},
        {RunFault::RowsMissing, "a.png: the plug-in wrote 7 of 9 rows; nothing written"},
        {RunFault::RowWrittenLate,
         "a.png: the plug-in wrote row 4 again after it was complete and encoded (3 calls refused); nothing "
         "written"},
        {RunFault::RowWrittenInPart,
         "a.png: the plug-in wrote only part of row 4 (1 row not written in full); nothing written"},
        {RunFault::RowsWrittenInPart,
         "a.png: the plug-in wrote only part of row 4 (2 rows not written in full); nothing written"},
        {RunFault::ReadAfterWrite,
         "a.png: the plug-in read rows after writing them, which spoils an in-place run; nothing written"},
    };
    // A wrong length ends the test here, before the loop. The loop visits rows, not kinds, so a
    // kind without a row would otherwise go unnoticed.
    ASSERT_EQ(std::size(table), static_cast<std::size_t>(kzhost::kRunFaultCount));
    std::set<std::string> texts;
    for (std::size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(static_cast<std::size_t>(table[i].kind), i) << "the table follows the kinds' order";
        EXPECT_EQ(kzhost::RunFaultText(table[i].kind, kSample), table[i].text);
        // insert's second is false when the set already holds the same characters, so two kinds
        // that users could not tell apart fail here.
        EXPECT_TRUE(texts.insert(table[i].text).second) << "two kinds with the words " << table[i].text;
    }
}

TEST(RunFaults, AnErrorKeepsItsKindAndFields) {
    // The two numbers go in as integers and are read back below as text; the words take them the
    // same way, so 1 and 2 give "1 of 2 rows".
    const kzhost::RunError error(RunFault::RowsMissing, {{"file", "b.bmp"}, {"written", 1}, {"height", 2}});
    EXPECT_STREQ(error.what(), "b.bmp: the plug-in wrote 1 of 2 rows; nothing written");
    EXPECT_EQ(error.kind(), RunFault::RowsMissing);
    // Indexing follows, so a wrong size has to stop the test rather than only be reported.
    ASSERT_EQ(error.fields().size(), 3u);
    EXPECT_STREQ(error.fields()[1].name, "written");
    EXPECT_EQ(error.fields()[1].value, "1");
}

}  // namespace
