#pragma once
// kzhost's worker processes, as the batch starts them: kzhost.exe itself,
// started with a word the help does not list and a handle number, no
// window of its own, talking over anonymous pipes. The worker reads its
// messages on its standard input and writes its answers to the pipe whose
// handle its command line names; its stdout and stderr go to a third pipe,
// the error pipe, which holds the one line a plug-in's fault leaves as the
// worker ends. Every worker is put in a job object that ends its
// processes when its last handle closes: however kzhost ends, no worker
// outlives it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/system/win32_handles.h"

namespace kzhost {

// The word that makes kzhost a worker: its first argument, then the handle.
constexpr wchar_t kWorkerWord[] = L"--worker";

// The job object that kzhost's workers run in.
class WorkerJobObject {
public:
    // Throws a HostError (WorkerNotStarted) when it cannot be made.
    WorkerJobObject();
    HANDLE get() const { return job_.get(); }

private:
    UniqueProcess job_;  // a kernel handle, null when empty, as a process's
};

class WorkerProcess {
public:
    // Starts kzhost.exe as a worker in `job`. Throws a HostError
    // (WorkerNotStarted).
    explicit WorkerProcess(const WorkerJobObject& job);
    ~WorkerProcess();
    WorkerProcess(const WorkerProcess&) = delete;
    WorkerProcess& operator=(const WorkerProcess&) = delete;

    // Writes the bytes to its input: false when it has gone.
    bool Send(const std::vector<std::uint8_t>& bytes);
    // Fills `data` from its answers: false at their end (it has ended or
    // closed them).
    bool Read(std::uint8_t* data, std::size_t size);
    // Its error pipe read to the end: all the worker wrote there. Returns
    // once the worker has ended.
    std::string ReadErrors();
    // Its input closed: it ends once its job is done.
    void CloseInput();
    // Waits for its end: its exit status.
    std::uint32_t WaitForEnd();
    // Ends it at once.
    void Kill();

private:
    UniqueProcess process_;
    UniqueFileHandle input_;    // our end of its standard input
    UniqueFileHandle answers_;  // our end of its answers
    UniqueFileHandle errors_;   // our end of its error pipe
};

// In a worker: its messages from standard input, its answers to the handle
// its command line names (`handleText`, in decimal).
class WorkerChannel {
public:
    explicit WorkerChannel(const std::wstring& handleText);
    // Fills `data`: false at the end of its input (kzhost closed it or ended).
    bool Read(std::uint8_t* data, std::size_t size);
    // False when kzhost is gone.
    bool Write(const std::vector<std::uint8_t>& bytes);

private:
    HANDLE input_;
    UniqueFileHandle answers_;
};

}  // namespace kzhost
