// The coordinator of a batch on workers, driven through a fake pool whose
// workers finish the latest picture first: the lines still come in the
// pictures' order, a worker that ends with a picture fails it alone and is
// replaced, faults in a row stop the batch, and a result is committed only
// in its turn, after the check against the batch's earlier results.
#include "host/batch/batch_coordinator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace kzhost {
namespace {

// What a picture does in its worker.
enum class Does { Filter, Fail, Crash, Die };

class FakePool final : public WorkerPool {
public:
    explicit FakePool(std::vector<Does> does) : does_(std::move(does)) {}

    int Start() override {
        ++starts;
        workers_[next_] = {};
        return next_++;
    }
    void Send(int worker, const WorkerJob& job) override {
        Worker& w = Live(worker);
        if (w.picture >= 0) throw std::logic_error("a job for a busy worker");
        w.picture = static_cast<int>(job.index);
        w.stage = Stage::Running;
    }
    void Send(int worker, Verdict verdict) override {
        Worker& w = Live(worker);
        if (w.stage != Stage::AwaitsVerdict) throw std::logic_error("a verdict unasked for");
        verdicts.push_back({w.picture, verdict});
        if (verdict == Verdict::Commit) {
            w.stage = Stage::Committing;
        } else {
            w.picture = -1;
            w.stage = Stage::Idle;
        }
    }
    void Release(int worker) override { Live(worker).released = true; }
    WorkerEvent Next() override {
        // The worker with the latest picture that can go on goes first.
        int chosen = -1;
        for (const auto& [id, w] : workers_) {
            const bool goes = w.stage == Stage::Running || w.stage == Stage::Committing;
            if (goes && (chosen < 0 || w.picture > workers_[chosen].picture)) chosen = id;
        }
        if (chosen < 0) {
            for (const auto& [id, w] : workers_) {
                if (w.released && w.picture < 0) chosen = id;
            }
            if (chosen < 0) throw std::logic_error("the coordinator waits for a worker with nothing to do");
            workers_.erase(chosen);
            WorkerEvent event;
            event.worker = chosen;
            event.ended = true;
            return event;
        }
        Worker& w = workers_[chosen];
        const auto index = static_cast<std::uint32_t>(w.picture);
        WorkerEvent event;
        event.worker = chosen;
        event.outcome.index = index;
        const std::string name = std::to_string(index);
        switch (does_[index]) {
        case Does::Filter:
            if (w.stage == Stage::Running) {
                event.outcome.lines = {{LineStream::Err, "warning " + name + "\n"}};
                event.outcome.result = PictureResult::Filtered;
                event.outcome.outputChecked = true;
                event.outcome.awaitsVerdict = true;
                w.stage = Stage::AwaitsVerdict;
            } else {
                event.outcome.lines = {{LineStream::Out, "filtered " + name + "\n"}};
                event.outcome.result = PictureResult::Filtered;
                w.stage = Stage::Idle;
                w.picture = -1;
            }
            break;
        case Does::Fail:
            event.outcome.lines = {{LineStream::Err, "failed " + name + "\n"}};
            event.outcome.outputChecked = true;
            w.stage = Stage::Idle;
            w.picture = -1;
            break;
        case Does::Crash:
        case Does::Die:
            event.ended = true;
            event.exitStatus = 9;
            if (does_[index] == Does::Crash) event.lastLine = "crashed " + name + "\n";
            workers_.erase(chosen);
            break;
        }
        return event;
    }

    int starts = 0;
    std::vector<std::pair<int, Verdict>> verdicts;

private:
    enum class Stage { Idle, Running, AwaitsVerdict, Committing };
    struct Worker {
        int picture = -1;
        Stage stage = Stage::Idle;
        bool released = false;
    };
    Worker& Live(int worker) {
        const auto found = workers_.find(worker);
        if (found == workers_.end()) throw std::logic_error("a message to a worker that ended");
        return found->second;
    }
    std::vector<Does> does_;
    std::map<int, Worker> workers_;
    int next_ = 0;
};

class FakeSide final : public BatchSide {
public:
    std::set<std::size_t> settledHere;    // fail here, as a job whose name was wrong
    std::set<std::size_t> writtenEarlier; // whose output is a result written earlier
    bool early = false;                   // every result may be committed before its turn
    std::vector<std::vector<std::size_t>> earlierAsked;
    std::string text;                     // every line, "out:" or "err:" first
    std::vector<std::size_t> committed;

    std::optional<PictureOutcome> SettledHere(std::size_t index) override {
        if (!settledHere.count(index)) return std::nullopt;
        PictureOutcome outcome;
        outcome.lines = {{LineStream::Err, "no name " + std::to_string(index) + "\n"}};
        return outcome;
    }
    WorkerJob JobFor(std::size_t index) override {
        WorkerJob job;
        job.index = static_cast<std::uint32_t>(index);
        return job;
    }
    std::optional<OutputLine> WrittenEarlier(std::size_t index) override {
        if (!writtenEarlier.count(index)) return std::nullopt;
        return OutputLine{LineStream::Err, "written earlier " + std::to_string(index) + "\n"};
    }
    bool MayCommitEarly(std::size_t index, const std::vector<std::size_t>& earlier) override {
        earlierAsked.push_back(earlier);
        return early && !writtenEarlier.count(index);
    }
    void Committed(std::size_t index) override { committed.push_back(index); }
    OutputLine WorkerEnded(std::size_t index, std::uint32_t status) override {
        return {LineStream::Err, "ended " + std::to_string(index) + " with " + std::to_string(status) + "\n"};
    }
    OutputLine Stopped() override { return {LineStream::Err, "stopped\n"}; }
    void Turn(std::size_t) override {}
    void Write(const OutputLine& line) override {
        text += (line.stream == LineStream::Out ? "out:" : "err:") + line.text;
    }
};

TEST(BatchCoordinator, LinesComeInThePicturesOrderAndAFaultCostsOnePicture) {
    const std::vector<Does> does = {Does::Filter, Does::Crash, Does::Filter, Does::Fail, Does::Die, Does::Filter};
    for (int workers : {1, 2, 3, 8}) {
        SCOPED_TRACE(workers);
        FakePool pool(does);
        FakeSide side;
        side.settledHere = {2};
        const BatchCounts counts = RunOnWorkers(does.size(), workers, pool, side);
        EXPECT_EQ(side.text,
                  "err:warning 0\nout:filtered 0\n"
                  "err:crashed 1\n"
                  "err:no name 2\n"
                  "err:failed 3\n"
                  "err:ended 4 with 9\n"
                  "err:warning 5\nout:filtered 5\n");
        EXPECT_EQ(counts.filtered, 2);
        EXPECT_EQ(counts.failed, 4);
        EXPECT_EQ(counts.notDone, 0);
        EXPECT_EQ(side.committed, (std::vector<std::size_t>{0, 5}));
        // The two that ended were replaced, and no more were started than
        // the pictures given to workers need.
        EXPECT_LE(pool.starts, std::min(workers, 5) + 2);
        EXPECT_GE(pool.starts, 3) << "each worker that ended is replaced";
    }
}

TEST(BatchCoordinator, FaultsInARowStopTheBatchAndOtherPicturesBreakTheRow) {
    const struct {
        const char* name;
        std::vector<Does> does;
        const char* text;
        int failed;
        int notDone;
    } cases[] = {
        {"every picture crashes",
         std::vector<Does>(8, Does::Crash),
         "err:crashed 0\nerr:crashed 1\nerr:crashed 2\nerr:stopped\n", 3, 5},
        {"a picture between the crashes",
         {Does::Crash, Does::Crash, Does::Fail, Does::Crash, Does::Die, Does::Filter},
         "err:crashed 0\nerr:crashed 1\nerr:failed 2\nerr:crashed 3\nerr:ended 4 with 9\n"
         "err:warning 5\nout:filtered 5\n",
         5, 0},
        {"the last three crash: nothing is left to stop",
         {Does::Filter, Does::Crash, Does::Crash, Does::Crash},
         "err:warning 0\nout:filtered 0\nerr:crashed 1\nerr:crashed 2\nerr:crashed 3\n", 3, 0},
    };
    for (const auto& c : cases) {
        for (int workers : {1, 4}) {
            SCOPED_TRACE(std::string(c.name) + ", workers " + std::to_string(workers));
            FakePool pool(c.does);
            FakeSide side;
            const BatchCounts counts = RunOnWorkers(c.does.size(), workers, pool, side);
            EXPECT_EQ(side.text, c.text);
            EXPECT_EQ(counts.failed, c.failed);
            EXPECT_EQ(counts.notDone, c.notDone);
            EXPECT_LE(pool.starts, static_cast<int>(c.does.size()));
        }
    }
}

TEST(BatchCoordinator, AResultIsCommittedInItsTurnUnlessTheBatchWroteItEarlier) {
    // Picture 1 would replace an earlier result; picture 3 failed after its
    // output's checks, and its output is such a result too: the check's
    // line stands for what the run met, as when it comes first.
    const std::vector<Does> does = {Does::Filter, Does::Filter, Does::Filter, Does::Fail};
    FakePool pool(does);
    FakeSide side;
    side.writtenEarlier = {1, 3};
    const BatchCounts counts = RunOnWorkers(does.size(), 4, pool, side);
    EXPECT_EQ(side.text,
              "err:warning 0\nout:filtered 0\n"
              "err:written earlier 1\n"
              "err:warning 2\nout:filtered 2\n"
              "err:written earlier 3\n");
    EXPECT_EQ(counts.filtered, 2);
    EXPECT_EQ(counts.failed, 2);
    EXPECT_EQ(side.committed, (std::vector<std::size_t>{0, 2}));
    // The verdicts go in the pictures' order, each once its turn came.
    EXPECT_EQ(pool.verdicts, (std::vector<std::pair<int, Verdict>>{
                                 {0, Verdict::Commit}, {1, Verdict::Refuse}, {2, Verdict::Commit}}));
}

TEST(BatchCoordinator, ResultsCommittedBeforeTheirTurnAreStillToldInIt) {
    // The fake finishes the latest picture first: with early commits they
    // are committed latest first, and told in order all the same.
    const std::vector<Does> does = {Does::Filter, Does::Filter, Does::Fail, Does::Filter};
    FakePool pool(does);
    FakeSide side;
    side.early = true;
    side.writtenEarlier = {1};
    const BatchCounts counts = RunOnWorkers(does.size(), 4, pool, side);
    EXPECT_EQ(side.text,
              "err:warning 0\nout:filtered 0\n"
              "err:written earlier 1\n"
              "err:failed 2\n"
              "err:warning 3\nout:filtered 3\n");
    EXPECT_EQ(counts.filtered, 2);
    EXPECT_EQ(counts.failed, 2);
    EXPECT_EQ(side.committed, (std::vector<std::size_t>{3, 0}));
    // Picture 3, the first to finish, was asked about with every picture
    // before it still to come.
    ASSERT_FALSE(side.earlierAsked.empty());
    EXPECT_EQ(side.earlierAsked.front(), (std::vector<std::size_t>{0, 1, 2}));
}

TEST(BatchCoordinator, AStopTellsTheResultsAlreadyCommittedAfterIt) {
    // Pictures 3 to 5 finish first and are committed before their turn;
    // then pictures 0 to 2 crash. They are told after the stop, as written.
    const std::vector<Does> does = {Does::Crash, Does::Crash, Does::Crash, Does::Filter, Does::Filter, Does::Filter};
    FakePool pool(does);
    FakeSide side;
    side.early = true;
    const BatchCounts counts = RunOnWorkers(does.size(), 5, pool, side);
    EXPECT_EQ(side.text,
              "err:crashed 0\nerr:crashed 1\nerr:crashed 2\nerr:stopped\n"
              "err:warning 3\nout:filtered 3\nerr:warning 4\nout:filtered 4\nerr:warning 5\nout:filtered 5\n");
    EXPECT_EQ(counts.filtered, 3);
    EXPECT_EQ(counts.failed, 3);
    EXPECT_EQ(counts.notDone, 0);
}

TEST(BatchCoordinator, TheLastKzhostLineOfAnErrorPipeIsAFaultsReport) {
    const struct {
        const char* errors;
        const char* line;
    } cases[] = {
        {"", ""},
        {"stray text from the plug-in\n", ""},
        {"kzhost: the plug-in P crashed (x) while filtering a.png; nothing written\n",
         "kzhost: the plug-in P crashed (x) while filtering a.png; nothing written\n"},
        {"kzhost: first\nnoise\nkzhost: second", "kzhost: second\n"},
        {"noise kzhost: not at a line's start\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errors);
        EXPECT_EQ(LastKzhostLine(c.errors), c.line);
    }
}

}  // namespace
}  // namespace kzhost
