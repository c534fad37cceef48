#include "host/batch/batch_coordinator.h"

#include <algorithm>
#include <deque>

namespace kzhost {
namespace {

// A picture's outcome as it stands.
struct Held {
    PictureOutcome outcome;
    bool final = false;    // told in full (not waiting for the verdict or the commit)
    bool fault = false;    // its worker ended with it
    bool verdictSent = false;
    int worker = -1;       // holding it, while not final
};

class Coordinator {
public:
    Coordinator(std::size_t count, int workers, WorkerPool& pool, BatchSide& side)
        : count_(count), most_(std::max(workers, 1)), pool_(pool), side_(side) {}

    BatchCounts Run() {
        for (;;) {
            HandOut();
            if (TellInTurn()) break;
            Take(pool_.Next());
        }
        counts_.notDone = static_cast<int>(count_ - told_) - counts_.toldAfterStop;
        return counts_;
    }

private:
    // Starts workers up to what the pictures left need, and gives each
    // free one the next picture.
    void HandOut() {
        while (next_ < count_) {
            if (auto outcome = side_.SettledHere(next_)) {
                Held held;
                held.outcome = std::move(*outcome);
                held.outcome.index = static_cast<std::uint32_t>(next_);
                held.final = true;
                held_[next_++] = std::move(held);
                continue;
            }
            if (free_.empty()) {
                if (static_cast<int>(busy_.size()) >= most_) return;
                free_.push_back(pool_.Start());
            }
            const int worker = free_.front();
            free_.pop_front();
            Held held;
            held.worker = worker;
            held_[next_] = held;
            busy_[worker] = next_;
            pool_.Send(worker, side_.JobFor(next_));
            ++next_;
        }
        // No picture left to hand out: the free workers may end.
        for (const int worker : free_) pool_.Release(worker);
        free_.clear();
    }

    // Tells the pictures whose turn has come and whose outcome is known;
    // sends the verdict to the one in turn that waits for it. True when the
    // batch is over: every picture told, or stopped after faults.
    bool TellInTurn() {
        while (told_ < count_) {
            side_.Turn(told_);
            const auto found = held_.find(told_);
            if (found == held_.end()) return false;  // not handed out yet
            Held& held = found->second;
            if (!held.final && !held.outcome.awaitsVerdict) return false;  // still running
            if (!held.final) {
                if (held.verdictSent) return false;  // committing
                if (auto line = side_.WrittenEarlier(told_)) {
                    held.outcome.lines = {*line};
                    held.outcome.result = PictureResult::Failed;
                    pool_.Send(held.worker, Verdict::Refuse);
                    Free(held.worker);
                    held.final = true;
                } else {
                    pool_.Send(held.worker, Verdict::Commit);
                    held.verdictSent = true;
                    return false;
                }
            } else if (held.outcome.result == PictureResult::Failed && held.outcome.outputChecked && !held.fault) {
                // The check comes before the input is read: its line stands
                // for whatever the run met.
                if (auto line = side_.WrittenEarlier(told_)) held.outcome.lines = {*line};
            }
            for (const OutputLine& line : held.outcome.lines) side_.Write(line);
            switch (held.outcome.result) {
            case PictureResult::Filtered: ++counts_.filtered; break;
            case PictureResult::Failed: ++counts_.failed; break;
            case PictureResult::Skipped: ++counts_.skipped; break;
            }
            faultsInARow_ = held.fault ? faultsInARow_ + 1 : 0;
            held_.erase(told_);
            ++told_;
            if (faultsInARow_ >= kFaultsInARow && told_ < count_) {
                side_.Write(side_.Stopped());
                TellCommittedAfterTheStop();
                return true;
            }
        }
        return true;
    }

    // The pictures after the stop whose results were committed before their
    // turn are told and counted as filtered; the rest are not done.
    void TellCommittedAfterTheStop() {
        for (auto& [index, held] : held_) {
            if (index < told_ || !held.final || !held.verdictSent ||
                held.outcome.result != PictureResult::Filtered) {
                continue;
            }
            for (const OutputLine& line : held.outcome.lines) side_.Write(line);
            ++counts_.filtered;
            ++counts_.toldAfterStop;
        }
    }

    void Take(const WorkerEvent& event) {
        const auto busy = busy_.find(event.worker);
        if (event.ended) {
            // A worker is sent its picture as it starts: one that ends with
            // none was released, or is simply not used again.
            free_.erase(std::remove(free_.begin(), free_.end(), event.worker), free_.end());
            if (busy == busy_.end()) return;
            Held& held = held_[busy->second];
            held.outcome.index = static_cast<std::uint32_t>(busy->second);
            held.outcome.lines = {event.lastLine.empty() ? side_.WorkerEnded(busy->second, event.exitStatus)
                                                         : OutputLine{LineStream::Err, event.lastLine}};
            held.outcome.result = PictureResult::Failed;
            held.outcome.awaitsVerdict = false;
            held.final = true;
            held.fault = true;
            held.worker = -1;
            busy_.erase(busy);
            return;
        }
        if (busy == busy_.end()) throw MessageError("an outcome from a worker with no picture");
        Held& held = held_[busy->second];
        if (event.outcome.index != busy->second) throw MessageError("an outcome of another picture");
        if (held.verdictSent) {
            // The committed picture's lines follow the run's.
            held.outcome.lines.insert(held.outcome.lines.end(), event.outcome.lines.begin(), event.outcome.lines.end());
            held.outcome.result = event.outcome.result;
            held.outcome.awaitsVerdict = false;
            held.outcome.outputChecked = false;  // checked as the verdict was given
            held.final = true;
            if (held.outcome.result == PictureResult::Filtered) side_.Committed(busy->second);
            Free(event.worker);
            return;
        }
        held.outcome = event.outcome;
        if (!held.outcome.awaitsVerdict) {
            held.final = true;
            Free(event.worker);
            return;
        }
        // Every picture before it not yet told: one that failed is still to
        // be checked against the batch's results in its turn.
        std::vector<std::size_t> earlier;
        for (std::size_t i = told_; i < busy->second; ++i) earlier.push_back(i);
        if (busy->second != told_ && side_.MayCommitEarly(busy->second, earlier)) {
            pool_.Send(event.worker, Verdict::Commit);
            held.verdictSent = true;
        }
    }

    void Free(int worker) {
        busy_.erase(worker);
        free_.push_back(worker);
    }

    std::size_t count_;
    int most_;
    WorkerPool& pool_;
    BatchSide& side_;
    std::size_t next_ = 0;  // the next picture to hand out
    std::size_t told_ = 0;  // the next picture to tell
    std::map<std::size_t, Held> held_;
    std::map<int, std::size_t> busy_;  // worker → its picture
    std::deque<int> free_;
    int faultsInARow_ = 0;
    BatchCounts counts_;
};

}  // namespace

std::string LastKzhostLine(const std::string& errors) {
    std::string last;
    for (std::size_t at = 0; at < errors.size();) {
        std::size_t end = errors.find('\n', at);
        end = end == std::string::npos ? errors.size() : end + 1;
        if (errors.compare(at, 8, "kzhost: ") == 0) last = errors.substr(at, end - at);
        at = end;
    }
    if (!last.empty() && last.back() != '\n') last += '\n';
    return last;
}

BatchCounts RunOnWorkers(std::size_t count, int workers, WorkerPool& pool, BatchSide& side) {
    return Coordinator(count, workers, pool, side).Run();
}

}  // namespace kzhost
