/*
 * Starts a copy of this program as a worker and carries raw bytes between the two. Construction
 * makes three pipes, starts the process suspended, puts it in the job and only then lets it run.
 * The parent then uses Send, Read and ReadErrors, ends the input with CloseInput and takes the
 * status with WaitForEnd, while WorkerChannel is the worker's side. No message boundaries are kept
 * here, so both sides must know how many bytes come next.
 */
#include "host/system/worker_process.h"

#include <windows.h>

#include <cwchar>

#include "host/system/host_error.h"
#include "host/system/system_error.h"
#include "host/system/scope_exit.h"

namespace kzhost {
namespace {

// The reason comes from the calling thread's last error, whichever system call set it last.
[[noreturn]] void NotStarted(const std::string& what) {
    throw HostError(HostFault::WorkerNotStarted, {{"reason", what + ": " + LastErrorText()}});
}

std::wstring ThisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) NotStarted("its program's name");
        // A name cut short returns the full buffer size, so only a smaller length is a whole name:
        // 300 characters fail at 260 and fit at 520.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// A pipe whose one end the worker inherits: `childReads` says which.
struct Pipe {
    UniqueFileHandle ours;
    UniqueFileHandle theirs;  // inheritable
};

// Both ends start out not inheritable and only the worker's is marked. A worker that inherited our
// end of its input would hold a writer to it and never see it end.
Pipe MakePipe(bool childReads) {
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, nullptr, 0)) NotStarted("a pipe");
    Pipe pipe;
    pipe.ours.reset(childReads ? write : read);
    pipe.theirs.reset(childReads ? read : write);
    if (!SetHandleInformation(pipe.theirs.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) NotStarted("a pipe");
    return pipe;
}

// A pipe may hand over less than asked, so this loops until `size` bytes are in. On false, `data`
// may be partly filled; a size of 0 succeeds without reading.
bool ReadAll(HANDLE handle, std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        DWORD done = 0;
        const DWORD ask = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        if (!ReadFile(handle, data, ask, &done, nullptr) || done == 0) return false;
        data += done;
        size -= done;
    }
    return true;
}

bool WriteAll(HANDLE handle, const std::vector<std::uint8_t>& bytes) {
    const std::uint8_t* data = bytes.data();
    std::size_t size = bytes.size();
    while (size > 0) {
        DWORD done = 0;
        // The count must fit a DWORD, so one call asks for at most 1 GiB; 3 GiB takes at least
        // three.
        const DWORD ask = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        if (!WriteFile(handle, data, ask, &done, nullptr) || done == 0) return false;
        data += done;
        size -= done;
    }
    return true;
}

}  // namespace

// Null attributes make the handle not inheritable. A worker holding a copy would keep the job open
// after kzhost is gone.
WorkerJobObject::WorkerJobObject() : job_(CreateJobObjectW(nullptr, nullptr)) {
    if (!job_) NotStarted("a job object");
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job_.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        NotStarted("a job object's limits");
    }
}

WorkerProcess::WorkerProcess(const WorkerJobObject& job) {
    Pipe input = MakePipe(true);
    Pipe answers = MakePipe(false);
    Pipe errors = MakePipe(false);
    // An inherited handle has the same value in the child, so its number is enough to name it
    // there.
    std::wstring line = L"\"" + ThisProgram() + L"\" " + kWorkerWord + L" " +
                        std::to_wstring(reinterpret_cast<std::uintptr_t>(answers.theirs.get()));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.theirs.get();
    startup.hStdOutput = errors.theirs.get();
    startup.hStdError = errors.theirs.get();
    PROCESS_INFORMATION info = {};
    // Suspended until it is in the job, so that nothing it starts escapes.
    // No console at all: no window, no Ctrl-C of its own, and under wine no
    // console host process, which would inherit the worker's pipes and
    // keep them open past its end.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | DETACHED_PROCESS | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup,
                        &info)) {
        NotStarted("CreateProcess");
    }
    process_.reset(info.hProcess);
    const UniqueThread thread(info.hThread);
    if (!AssignProcessToJobObject(job.get(), info.hProcess)) {
        // A constructor that throws does not run the destructor, so the suspended process has to
        // be ended here; process_ by itself closes just the handle.
        TerminateProcess(info.hProcess, kExitFailure);
        NotStarted("its job object");
    }
    ResumeThread(info.hThread);
    // Our ends move into the members; the worker's ends close with the local pipes on return. Kept
    // open here, they would stop our reads from ever reaching the end of a pipe.
    input_ = std::move(input.ours);
    answers_ = std::move(answers.ours);
    errors_ = std::move(errors.ours);
}

WorkerProcess::~WorkerProcess() {
    // A wait of 0 returns at once, and WAIT_TIMEOUT means that it still runs.
    if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) Kill();
}

bool WorkerProcess::Send(const std::vector<std::uint8_t>& bytes) { return input_ && WriteAll(input_.get(), bytes); }

bool WorkerProcess::Read(std::uint8_t* data, std::size_t size) { return ReadAll(answers_.get(), data, size); }

std::string WorkerProcess::ReadErrors() {
    std::string text;
    char buffer[4096];
    DWORD done = 0;
    while (ReadFile(errors_.get(), buffer, sizeof buffer, &done, nullptr) && done > 0) {
        // Only the last lines matter; a chatty plug-in keeps no more.
        if (text.size() > (1u << 20)) text.erase(0, text.size() - (64u << 10));
        // Text past 1 MiB is first cut to its last 64 KiB, so it peaks at 1 MiB plus one buffer.
        text.append(buffer, done);
    }
    return text;
}

void WorkerProcess::CloseInput() { input_.reset(); }

// There is no time limit: a worker blocked on a full pipe does not end until that pipe is read or
// the worker is killed.
std::uint32_t WorkerProcess::WaitForEnd() {
    WaitForSingleObject(process_.get(), INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process_.get(), &status);
    return status;
}

void WorkerProcess::Kill() { TerminateProcess(process_.get(), kExitFailure); }

// Turns the decimal number back into the inherited handle. answers_ owns it and closes it with the
// channel; input_ is only borrowed and stays open.
WorkerChannel::WorkerChannel(const std::wstring& handleText)
    : input_(GetStdHandle(STD_INPUT_HANDLE)),
      answers_(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::wcstoull(handleText.c_str(), nullptr, 10)))) {
    // Not passed on to anything the plug-in starts: kzhost reads each pipe
    // to its end.
    SetHandleInformation(answers_.get(), HANDLE_FLAG_INHERIT, 0);
    for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        SetHandleInformation(GetStdHandle(which), HANDLE_FLAG_INHERIT, 0);
    }
}

bool WorkerChannel::Read(std::uint8_t* data, std::size_t size) { return ReadAll(input_, data, size); }

bool WorkerChannel::Write(const std::vector<std::uint8_t>& bytes) { return WriteAll(answers_.get(), bytes); }

}  // namespace kzhost
