// kzhost's output as the Win32 layer commits it: over an existing file, or,
// for a name chosen as free (a dropped picture's result), never over one
// that has appeared since.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/system/host_error.h"
#include "host/system/pending_output.h"
#include "windows/host/test_files.h"

namespace {

const std::uint8_t kResult[] = {'r', 'e', 's', 'u', 'l', 't'};

TEST(PendingOutput, ACommitReplacesOrKeepsAFileThatAppearedMeanwhile) {
    const struct {
        const char* name;
        kzhost::Existing existing;
        bool committed;
    } cases[] = {
        {"replace", kzhost::Existing::Replace, true},
        {"keep", kzhost::Existing::Keep, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        {
            kzhost::PendingOutput pending(Wide(folder / "out.png"), c.existing);
            pending.Write(kResult, sizeof kResult);
            WriteBytes(folder / "out.png", std::string("made meanwhile"));
            if (c.committed) {
                pending.Commit();
            } else {
                try {
                    pending.Commit();
                    ADD_FAILURE() << "the file that appeared was replaced";
                } catch (const kzhost::HostError& error) {
                    EXPECT_NE(std::string(error.what()).find("appeared meanwhile; it is left as it is"),
                              std::string::npos)
                        << error.what();
                }
            }
        }
        EXPECT_EQ(ReadText(folder / "out.png"), c.committed ? "result" : "made meanwhile");
        EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"out.png"}) << "a temporary file was left";
    }
}

TEST(PendingOutput, KeepCommitsUnderANameStillFree) {
    ScratchFolder folder;
    {
        kzhost::PendingOutput pending(Wide(folder / "new.png"), kzhost::Existing::Keep);
        pending.Write(kResult, sizeof kResult);
        pending.Commit();
    }
    EXPECT_EQ(ReadText(folder / "new.png"), "result");
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"new.png"}) << "a temporary file was left";
}

// What was written reads back at its offset, before a restart, and the
// writes go on at the file's end after a read: a grey result read back
// before the file starts again in colour.
TEST(PendingOutput, WhatWasWrittenReadsBackAndWritesGoOnAtTheEnd) {
    ScratchFolder folder;
    {
        kzhost::PendingOutput pending(Wide(folder / "out.png"));
        pending.Write(kResult, sizeof kResult);
        std::uint8_t back[3] = {};
        ASSERT_TRUE(pending.ReadAt(1, back, sizeof back));
        EXPECT_EQ(std::string(back, back + 3), "esu");
        EXPECT_FALSE(pending.ReadAt(4, back, sizeof back)) << "past the end";
        pending.Write(kResult, 2);
        pending.Commit();
    }
    EXPECT_EQ(ReadText(folder / "out.png"), "resultre");
}

}  // namespace
