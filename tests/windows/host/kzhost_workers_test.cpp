// A batch on worker processes: a plug-in's fault costs the picture it
// filtered, faults in a row stop the batch, what the user sees is what one
// process says, and no worker outlives kzhost however it ends.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "windows/host/kzhost_process.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "windows/plugin_module.h"

namespace {

const std::string kPlugin = ProgramFolder() + "KZ_EDGE.dll";

// The kzhost.exe processes whose parent is `parent`: its workers (wine
// gives a process's number again soon, so other programs whose parent
// once had it are left out by their name).
std::vector<DWORD> ChildrenOf(DWORD parent) {
    std::vector<DWORD> children;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return children;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ParentProcessID == parent && entry.th32ProcessID != parent &&
            lstrcmpiW(entry.szExeFile, L"kzhost.exe") == 0) {
            children.push_back(entry.th32ProcessID);
        }
    }
    CloseHandle(snapshot);
    return children;
}

// Whether every process in `processes` has ended, waiting up to 20 s.
bool AllEnded(const std::vector<DWORD>& processes) {
    for (const DWORD id : processes) {
        const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
        if (process == nullptr) continue;  // gone already
        const DWORD waited = WaitForSingleObject(process, 20000);
        CloseHandle(process);
        if (waited != WAIT_OBJECT_0) return false;
    }
    return true;
}

// Pictures 10, 13, 11 and 12 pixels wide: the crashon13 double crashes on
// the second.
std::vector<std::string> FourPictures(const ScratchFolder& folder) {
    std::vector<std::string> names;
    int index = 0;
    for (int width : {10, 13, 11, 12}) {
        const std::string name = folder / ("p" + std::to_string(++index) + ".png");
        WriteBytes(name, EncodePicture(PatternPicture(width, 7), "png"));
        names.push_back(name);
    }
    return names;
}

TEST(KzhostWorkers, ACrashCostsOnlyThePictureItFiltered) {
    const std::string plugin = ProgramFolder() + "kzhost_double_crashon13.dll";
    const struct {
        const char* jobs;  // "" for the default
        const char* summary;
        std::vector<std::string> written;
    } cases[] = {
        {"", "3 of 4 pictures filtered", {"p1.png", "p3.png", "p4.png"}},
        {"2", "3 of 4 pictures filtered", {"p1.png", "p3.png", "p4.png"}},
        {"4", "3 of 4 pictures filtered", {"p1.png", "p3.png", "p4.png"}},
        // In one process the crash ends the batch, as it always has.
        {"1", "1 of 4 pictures filtered", {"p1.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("--jobs ") + c.jobs);
        ScratchFolder folder;
        std::vector<std::string> arguments = {"run", plugin};
        for (const std::string& name : FourPictures(folder)) arguments.push_back(name);
        arguments.insert(arguments.end(), {"--out-dir", folder / "out"});
        if (*c.jobs != '\0') arguments.insert(arguments.end(), {"--jobs", c.jobs});
        KzhostProcess kzhost(arguments);
        const DWORD id = kzhost.processId();
        const KzhostOutcome outcome = kzhost.Wait();
        EXPECT_EQ(outcome.exitCode, 1u);
        EXPECT_EQ(outcome.err.rfind("kzhost: the plug-in kzhost_double_crashon13.dll crashed (access violation at ", 0),
                  0u)
            << outcome.err;
        EXPECT_NE(outcome.err.find(") while filtering " + (folder / "p2.png") + "; nothing written\n"), std::string::npos)
            << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
        const std::string last = outcome.out.substr(outcome.out.rfind('\n', outcome.out.size() - 2) + 1);
        EXPECT_EQ(last, std::string(c.summary) + " into " + (folder / "out") + ", 1 failed" +
                            (std::string(c.jobs) == "1" ? ", 2 not done" : "") + "\n")
            << outcome.out;
        // No temp file beside the results, and every result as it is alone.
        EXPECT_EQ(NamesIn(folder / "out\\"), c.written);
        for (const std::string& name : c.written) {
            EXPECT_EQ(DecodePictureFile(folder / ("out\\" + name)), DecodePictureFile(folder / name)) << name;
        }
        EXPECT_TRUE(AllEnded(ChildrenOf(id))) << "a worker outlived kzhost";
    }
}

TEST(KzhostWorkers, FaultsInARowStopTheBatch) {
    // Every picture faults: a crash, an end of the process, an end of the
    // thread, a hang. After three in a row the rest are not done, and the
    // folder made for the batch goes, as nothing was written.
    for (const char* double_ : {"access", "exitprocess", "exitthread", "progressthread"}) {
        SCOPED_TRACE(double_);
        ScratchFolder folder;
        std::vector<std::string> arguments = {"run", ProgramFolder() + "kzhost_double_" + double_ + ".dll"};
        for (int i = 1; i <= 5; ++i) {
            arguments.push_back(folder / ("p" + std::to_string(i) + ".png"));
            WriteBytes(arguments.back(), EncodePicture(PatternPicture(9, 4), "png"));
        }
        arguments.insert(arguments.end(), {"--out-dir", folder / "out", "--jobs", "2"});
        const KzhostOutcome outcome = RunKzhost(arguments);
        EXPECT_EQ(outcome.exitCode, 1u);
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = outcome.err.find('\n', at)) != std::string::npos; at = end + 1) {
            lines.push_back(outcome.err.substr(at, end - at));
        }
        ASSERT_EQ(lines.size(), 4u) << outcome.err;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(lines[i].rfind(std::string("kzhost: the plug-in kzhost_double_") + double_ + ".dll ", 0), 0u)
                << lines[i];
            EXPECT_NE(lines[i].find(" while filtering " + (folder / ("p" + std::to_string(i + 1) + ".png")) +
                                    "; nothing written"),
                      std::string::npos)
                << lines[i];
        }
        EXPECT_EQ(lines[3], "kzhost: the plug-in failed 3 pictures in a row, each ending its worker process: the "
                            "batch stops");
        EXPECT_EQ(outcome.out, "0 of 5 pictures filtered into " + (folder / "out") + ", 3 failed, 2 not done\n");
        EXPECT_FALSE(Exists(folder / "out"));
    }
}

// "in 12 ms" as "in N ms": the one part of the lines that differs by run.
std::string Masked(const std::string& text) { return std::regex_replace(text, std::regex("[0-9]+ ms"), "N ms"); }

TEST(KzhostWorkers, WhatTheUserSeesIsWhatOneProcessSays) {
    // Good pictures, a damaged one, a missing one, a pattern that matches
    // nothing, over the workers and in one process: the same lines (the
    // times masked), results, bytes and exit status.
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 0);
    std::vector<std::string> inputs;
    for (int i = 0; i < 9; ++i) {
        const std::string name = folder / ("in\\p" + std::to_string(i) + (i % 3 == 1 ? ".bmp" : ".png"));
        if (i == 0) MakeFolder(folder / "in");
        WriteBytes(name, EncodePicture(PatternPicture(20 + i * 7, 9 + i), i % 3 == 1 ? "bmp" : "png"));
        inputs.push_back(name);
    }
    std::vector<std::uint8_t> damaged = EncodePicture(PatternPicture(40, 30), "png");
    damaged.resize(damaged.size() / 2);
    WriteBytes(folder / "in\\damaged.png", damaged);
    inputs.insert(inputs.begin() + 3, folder / "in\\damaged.png");
    inputs.insert(inputs.begin() + 6, folder / "in\\missing.png");
    inputs.push_back(folder / "in\\nothing*.png");
    std::vector<KzhostOutcome> outcomes;
    std::vector<std::vector<std::vector<std::uint8_t>>> results;
    for (const char* jobs : {"1", "", "3"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        const std::string out = folder / ("out" + std::string(jobs));
        std::vector<std::string> arguments = {"run", kPlugin};
        arguments.insert(arguments.end(), inputs.begin(), inputs.end());
        arguments.insert(arguments.end(), {"--out-dir", out, "--settings-dir", folder.Path(), "--timings"});
        if (*jobs != '\0') arguments.insert(arguments.end(), {"--jobs", jobs});
        outcomes.push_back(RunKzhost(arguments));
        outcomes.back().out = Masked(outcomes.back().out);
        // The folder's name differs by run: one name for all.
        for (std::string* text : {&outcomes.back().out, &outcomes.back().err}) {
            for (std::size_t at; (at = text->find(out + "\\")) != std::string::npos;) text->replace(at, out.size(), "OUT");
            for (std::size_t at; (at = text->find(out + ",")) != std::string::npos;) text->replace(at, out.size(), "OUT");
        }
        std::vector<std::vector<std::uint8_t>> bytes;
        const std::vector<std::string> names = NamesIn(out + "\\");
        EXPECT_EQ(names.size(), 9u);
        for (const std::string& name : names) bytes.push_back(ReadBytes(out + "\\" + name));
        results.push_back(bytes);
    }
    EXPECT_EQ(outcomes[0].exitCode, 1u);
    EXPECT_NE(outcomes[0].out.find("9 of 12 pictures filtered into OUT, 3 failed\n"), std::string::npos)
        << outcomes[0].out;
    for (std::size_t i = 1; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i].exitCode, outcomes[0].exitCode);
        EXPECT_EQ(outcomes[i].out, outcomes[0].out);
        EXPECT_EQ(outcomes[i].err, outcomes[0].err);
        EXPECT_EQ(results[i], results[0]);
    }
}

TEST(KzhostWorkers, AKilledKzhostLeavesNoWorkerAndNoTempFile) {
    // The progressthread double holds each picture for the hang watch's
    // seconds: kzhost is killed while its workers hold their pictures.
    ScratchFolder folder;
    std::vector<std::string> arguments = {"run", ProgramFolder() + "kzhost_double_progressthread.dll"};
    for (int i = 1; i <= 4; ++i) {
        arguments.push_back(folder / ("p" + std::to_string(i) + ".png"));
        WriteBytes(arguments.back(), EncodePicture(PatternPicture(9, 4), "png"));
    }
    arguments.insert(arguments.end(), {"--out-dir", folder / "out", "--jobs", "2"});
    KzhostProcess kzhost(arguments);
    std::vector<DWORD> workers;
    for (int i = 0; i < 200 && workers.size() < 2; ++i) {
        Sleep(50);
        workers = ChildrenOf(kzhost.processId());
    }
    ASSERT_EQ(workers.size(), 2u) << "the workers started";
    Sleep(500);  // each holds its picture's pending output
    ASSERT_TRUE(TerminateProcess(kzhost.process(), 9));
    EXPECT_TRUE(AllEnded(workers)) << "a worker outlived kzhost";
    EXPECT_EQ(NamesIn(folder / "out\\"), std::vector<std::string>{});
}

}  // namespace
