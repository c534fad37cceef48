#pragma once
// The WorkerPool of kzhost's batch: worker processes (host/system's
// WorkerProcess) in one job object, each with a thread that reads its
// answers into one queue of events, and one that keeps what it writes on
// its error pipe.
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "host/batch/batch_coordinator.h"
#include "host/system/worker_process.h"

namespace kzhost {

class ProcessPool final : public WorkerPool {
public:
    explicit ProcessPool(WorkerSetup setup);
    // Every worker still running is ended, and its threads joined.
    ~ProcessPool() override;

    int Start() override;
    void Send(int worker, const WorkerJob& job) override;
    void Send(int worker, Verdict verdict) override;
    void Release(int worker) override;
    WorkerEvent Next() override;

private:
    struct Worker;
    void Push(WorkerEvent event);

    WorkerSetup setup_;
    WorkerJobObject job_;
    std::map<int, std::unique_ptr<Worker>> workers_;
    int nextId_ = 0;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<WorkerEvent> events_;
};

}  // namespace kzhost
