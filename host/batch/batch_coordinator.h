#pragma once
// A batch's pictures handed to worker processes, their outcomes told in the
// pictures' order. Plain C++: the workers are behind WorkerPool, the
// batch's own side behind BatchSide, so that a test drives it with fakes.
//
// Each free worker takes the next picture in order; an outcome that
// arrives before its turn is held until the pictures before it are told.
// A result is committed in its turn, once kzhost has checked that it does
// not replace one the batch wrote earlier; or before its turn, when the
// batch's side can tell that no picture before it, committed later, could
// be written to the same file (the commits then need not wait for one
// another). A worker that ends with a
// picture (the plug-in crashed, ended the process or its thread, hung, or
// the worker was killed) fails that picture with the last line it wrote,
// or a line of kzhost's own; another worker takes its place. After
// kFaultsInARow such pictures in a row, the batch stops: the pictures
// after them are not done.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/batch/worker_messages.h"

namespace kzhost {

// Pictures in a row whose worker ended with them that stop a batch.
constexpr int kFaultsInARow = 3;

// What a worker said, or its end.
struct WorkerEvent {
    int worker = 0;
    bool ended = false;               // the worker process ended (then no outcome)
    PictureOutcome outcome;           // unless ended
    std::string lastLine;             // ended: the last line on its error pipe, with its end; "" for none
    std::uint32_t exitStatus = 0;     // ended
};

// The worker processes.
class WorkerPool {
public:
    virtual ~WorkerPool() = default;
    // Starts one with its setup sent; its id. Throws a HostError when it
    // cannot start.
    virtual int Start() = 0;
    virtual void Send(int worker, const WorkerJob& job) = 0;
    virtual void Send(int worker, Verdict verdict) = 0;
    // The worker has no more jobs: it ends once its last is done.
    virtual void Release(int worker) = 0;
    // The next event of any worker; blocks.
    virtual WorkerEvent Next() = 0;
};

// The batch's side: its jobs, its checks, its lines.
class BatchSide {
public:
    virtual ~BatchSide() = default;
    // Picture `index`'s outcome when it is known without a worker (a job
    // that failed before its input was read); nothing otherwise.
    virtual std::optional<PictureOutcome> SettledHere(std::size_t index) = 0;
    virtual WorkerJob JobFor(std::size_t index) = 0;
    // The line of a result that would replace one this batch wrote
    // earlier; nothing when it does not.
    virtual std::optional<OutputLine> WrittenEarlier(std::size_t index) = 0;
    // Whether picture `index`'s result may be committed now, before its
    // turn, with the pictures `earlier` (before it) not yet told: none of
    // their results can be the same file as its own, and it replaces no
    // result written so far.
    virtual bool MayCommitEarly(std::size_t index, const std::vector<std::size_t>& earlier) = 0;
    // Picture `index`'s result was committed.
    virtual void Committed(std::size_t index) = 0;
    // The line for picture `index` whose worker ended without one.
    virtual OutputLine WorkerEnded(std::size_t index, std::uint32_t exitStatus) = 0;
    // The line told as the batch stops after kFaultsInARow faults.
    virtual OutputLine Stopped() = 0;
    // Picture `index` (0-based) is the next to be told.
    virtual void Turn(std::size_t index) = 0;
    virtual void Write(const OutputLine& line) = 0;
};

struct BatchCounts {
    int filtered = 0;
    int failed = 0;
    int skipped = 0;
    int notDone = 0;
    int toldAfterStop = 0;  // committed before their turn, after the faults that stopped the batch
};

// The last line of a worker's error pipe that kzhost wrote there
// ("kzhost: ...", with its end), or "": a fault's report.
std::string LastKzhostLine(const std::string& errors);

// Runs the `count` pictures on at most `workers` workers (at least one).
BatchCounts RunOnWorkers(std::size_t count, int workers, WorkerPool& pool, BatchSide& side);

}  // namespace kzhost
