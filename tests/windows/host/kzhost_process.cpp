/*
 * Runs a program as a child process whose standard input, output and error are files, and returns
 * its exit code with the text it wrote. The constructor quotes the arguments into one command
 * line, opens the files and starts the child. Wait lets the child finish, or terminates it at the
 * timeout, before it reads the output files. The destructor deletes those files, so the object
 * must live until Wait has returned.
 */
#include "windows/host/kzhost_process.h"

#include <stdexcept>

#include "windows/host/test_files.h"
#include "windows/plugin_module.h"

namespace {

HANDLE InheritableFile(const std::string& path, DWORD access, DWORD disposition) {
    // TRUE marks the handle inheritable; without it the child could not use it as a standard
    // stream.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The process id keeps test programs that run at once apart, the counter the names within one.
std::string UniqueName(const char* stem) {
    static LONG counter = 0;
    return ScratchRoot() + stem + "-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(InterlockedIncrement(&counter)) + ".txt";
}

}  // namespace

std::string QuoteArgument(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes double only before a quote, which is escaped itself.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');  // they precede the closing quote
    return quoted + "\"";
}

KzhostProcess::KzhostProcess(const std::vector<std::string>& arguments, const std::string& workingFolder,
                             const std::string& programName, DWORD creationFlags, const std::string& inputPath)
    : outPath_(UniqueName("out")), errPath_(UniqueName("err")) {
    // A colon as second character marks a drive path, such as D:\x.exe.
    const bool fullPath = programName.size() > 1 && programName[1] == ':';
    const std::string program = fullPath ? programName : ProgramFolder() + programName;
    std::string commandLine = QuoteArgument(program);
    for (const std::string& argument : arguments) commandLine += " " + QuoteArgument(argument);
    // The arguments are UTF-8: any name, whatever the code page.
    std::wstring wideLine = Wide(commandLine);
    const std::wstring wideFolder = Wide(workingFolder);

    HANDLE in = InheritableFile(inputPath, GENERIC_READ, OPEN_EXISTING);
    HANDLE out = InheritableFile(outPath_, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = InheritableFile(errPath_, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    // CreateProcessW may write into the command line, so it gets the writable buffer of wideLine.
    const BOOL started = CreateProcessW(Wide(program).c_str(), &wideLine[0], nullptr, nullptr, TRUE, creationFlags, nullptr,
                                        wideFolder.empty() ? nullptr : wideFolder.c_str(), &startup, &info_);
    for (HANDLE h : {in, out, err}) {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    if (!started) throw std::runtime_error("cannot start " + program + " (error " + std::to_string(GetLastError()) + ")");
}

KzhostProcess::~KzhostProcess() {
    if (info_.hProcess != nullptr) {
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 0xDEAD);
        // TerminateProcess returns before the process is gone, and its open handles would keep the
        // files from being deleted.
        WaitForSingleObject(info_.hProcess, 10000);
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
    }
    DeleteFileA(outPath_.c_str());
    DeleteFileA(errPath_.c_str());
}

KzhostOutcome KzhostProcess::Wait(DWORD timeoutMs) {
    KzhostOutcome outcome;
    if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(info_.hProcess, 0xDEAD);
        WaitForSingleObject(info_.hProcess, 10000);
    }
    GetExitCodeProcess(info_.hProcess, &outcome.exitCode);
    outcome.out = ReadText(outPath_);
    outcome.err = ReadText(errPath_);
    return outcome;
}

KzhostOutcome RunKzhost(const std::vector<std::string>& arguments, const std::string& workingFolder) {
    // The temporary lives to the end of this statement, so the outcome is complete before the
    // destructor deletes the files.
    return KzhostProcess(arguments, workingFolder).Wait();
}
