/*
 * Runs the worker processes behind one blocking queue. Start gives each worker two threads: one
 * collects its error pipe, the other turns its answers into events and, once they stop, pushes an
 * ended event as the worker's last. Next takes events in arrival order, whichever worker they come
 * from. Only the queue is guarded by the mutex; the threads never touch the map of workers.
 */
#include "host/batch/process_pool.h"

#include <thread>

#include "host/system/host_error.h"

namespace kzhost {

struct ProcessPool::Worker {
    explicit Worker(const WorkerJobObject& job) : process(job) {}
    WorkerProcess process;
    std::thread answers;
    std::thread errors;
    std::string errorText;
};

ProcessPool::ProcessPool(WorkerSetup setup) : setup_(std::move(setup)) {}

ProcessPool::~ProcessPool() {
    for (auto& [id, worker] : workers_) {
        worker->process.CloseInput();
        worker->process.Kill();
    }
    // Joined only after every worker was told to end. The answers thread joins its errors thread
    // itself.
    for (auto& [id, worker] : workers_) {
        if (worker->answers.joinable()) worker->answers.join();
    }
}

int ProcessPool::Start() {
    const int id = nextId_++;
    auto worker = std::make_unique<Worker>(job_);
    // The threads keep this reference; moving the unique_ptr into the map leaves the Worker where
    // it is.
    Worker& w = *worker;
    w.errors = std::thread([&w] { w.errorText = w.process.ReadErrors(); });
    w.answers = std::thread([this, id, &w] {
        WorkerEvent event;
        event.worker = id;
        try {
            while (auto message =
                       ReadFrame([&w](std::uint8_t* data, std::size_t size) { return w.process.Read(data, size); })) {
                event.outcome = OutcomeOf(*message);
                Push(event);
            }
        } catch (const MessageError&) {
            // A worker that says what cannot be read is ended, as one that
            // crashed: its picture fails.
            w.process.Kill();
        }
        // Until this join, the errors thread may still be writing errorText.
        w.errors.join();
        event.ended = true;
        event.exitStatus = w.process.WaitForEnd();
        event.lastLine = LastKzhostLine(w.errorText);
        event.outcome = PictureOutcome();
        Push(event);
    });
    workers_[id] = std::move(worker);
    workers_[id]->process.Send(Frame(setup_));
    return id;
}

void ProcessPool::Send(int worker, const WorkerJob& job) { workers_.at(worker)->process.Send(Frame(job)); }

void ProcessPool::Send(int worker, Verdict verdict) { workers_.at(worker)->process.Send(Frame(verdict)); }

void ProcessPool::Release(int worker) { workers_.at(worker)->process.CloseInput(); }

WorkerEvent ProcessPool::Next() {
    std::unique_lock<std::mutex> lock(mutex_);
    arrived_.wait(lock, [&] { return !events_.empty(); });
    WorkerEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
}

void ProcessPool::Push(WorkerEvent event) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(std::move(event));
    }
    // Notified after the lock is released, so the woken thread need not wait for it.
    arrived_.notify_one();
}

}  // namespace kzhost
