#pragma once
// kzhost.exe started as a user starts it: a command line, stdout and stderr
// captured in files, and a bounded wait for its exit code.
#include <windows.h>

#include <string>
#include <vector>

struct KzhostOutcome {
    DWORD exitCode = 0;
    std::string out;  // stdout bytes
    std::string err;  // stderr bytes
};

class KzhostProcess {
public:
    // Starts bin\kzhost.exe (or another program beside the test, or one
    // at a full path) with `arguments` (UTF-8), quoted for the C runtime's
    // parser; `workingFolder` "" keeps the test's own. `creationFlags` go
    // to CreateProcessW (CREATE_NEW_CONSOLE: a console of its own, its
    // output still in files). Standard input is the file `inputPath`.
    explicit KzhostProcess(const std::vector<std::string>& arguments, const std::string& workingFolder = "",
                           const std::string& programName = "kzhost.exe", DWORD creationFlags = 0,
                           const std::string& inputPath = "NUL");
    ~KzhostProcess();
    KzhostProcess(const KzhostProcess&) = delete;
    KzhostProcess& operator=(const KzhostProcess&) = delete;

    DWORD processId() const { return info_.dwProcessId; }
    HANDLE process() const { return info_.hProcess; }
    // Waits up to `timeoutMs`; a process still running then is terminated and
    // reported with exit code 0xDEAD.
    KzhostOutcome Wait(DWORD timeoutMs = 60000);

private:
    PROCESS_INFORMATION info_ = {};
    std::string outPath_;
    std::string errPath_;
};

// Starts kzhost and waits for it.
KzhostOutcome RunKzhost(const std::vector<std::string>& arguments, const std::string& workingFolder = "");

// The C runtime's quoting of one argument.
std::string QuoteArgument(const std::string& argument);
