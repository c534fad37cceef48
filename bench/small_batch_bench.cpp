// kz_small_batch_bench: what each picture of a batch pays in one process,
// natively: the batch's files in memory, read ahead and run one after
// another through PictureRun with the plug-in's engine (RunFilter) as the
// filter call, into results in memory, as kzhost runs a batch without its
// Win32 ends (files, the filter thread, the progress window).
//   kz_small_batch_bench PICTURE [--pictures N] [--processors P] [--rounds R]
//                        [--direction D] [--grey 0|1]
// Prints the median time a picture of R rounds, and the result's bytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "filter/filter_run.h"
#include "host/pipeline/picture_run.h"
#include "host/pipeline/read_ahead.h"
#include "run_host/settings_folder.h"
#include "settings/filter_params.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace kzhost;

// An input picture held in memory, so that a run reads through the same SourceFile calls as for a
// real file but pays for no disk.
class MemoryFile final : public SourceFile {
public:
    explicit MemoryFile(const Bytes& bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    void Read(std::uint64_t offset, std::uint8_t* data, std::size_t size) override {
        // The offset is tested first because the subtraction is unsigned and would wrap if offset
        // were past the end. Comparing with what is left also avoids overflow in offset + size: of
        // 10 bytes, a read of 3 at offset 8 throws, since only 2 remain.
        if (offset > bytes_.size() || size > bytes_.size() - offset) throw std::runtime_error("read past the end");
        std::memcpy(data, bytes_.data() + offset, size);
    }
    bool Unchanged() const override { return true; }

private:
    // Not owned: the vector must outlive this object and keep its size. Here it is main's file,
    // which outlives every batch.
    const Bytes& bytes_;
};

class MemoryResult final : public ResultFile {
public:
    // Appends at the current end, wherever the last WriteAt went.
    void Write(const std::uint8_t* data, std::size_t size) override { bytes.insert(bytes.end(), data, data + size); }
    void WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
        // Grows the result only when the write passes its end, and any gap is filled with zeros.
        // With 10 bytes held, 4 bytes at offset 8 make it 12, and the first 8 stay as they were.
        if (bytes.size() < offset + size) bytes.resize(offset + size);
        std::memcpy(bytes.data() + offset, data, size);
    }
    bool ReadAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) override {
        // A range not wholly written yet gives false and leaves data untouched.
        if (offset + size > bytes.size()) return false;
        std::memcpy(data, bytes.data() + offset, size);
        return true;
    }
    void Restart() override { bytes.clear(); }
    Bytes bytes;
};

struct NoEvents final : RunEvents {
    void StageStarts(RunStage) override {}
    void StageProgress(double) override {}
    void Warning(const std::string&) override {}
};

// The block comes back zeroed, or null when memory runs out. Release must free it with free, as it
// comes from calloc.
void* Acquire(void*, std::uint64_t bytes) { return std::calloc(static_cast<std::size_t>(bytes), 1); }
void Release(void*, void* block) { std::free(block); }
void Send(void*, std::int32_t, std::int32_t) {}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kz_small_batch_bench PICTURE [--pictures N] [--processors P] [--rounds R] "
                             "[--direction D] [--grey 0|1]\n");
        return 2;
    }
    int pictures = 100, processors = 8, rounds = 5, direction = 0, grey = 0;
    // Options are taken in name and value pairs: a last name without a value is ignored, as is an
    // unknown name with its value. atoi turns text that is no number into 0.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (name == "--pictures") pictures = value;
        else if (name == "--processors") processors = value;
        else if (name == "--rounds") rounds = value;
        else if (name == "--direction") direction = value;
        else if (name == "--grey") grey = value;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that cannot be opened and one with no bytes both end up here.
    if (file.empty()) {
        std::fprintf(stderr, "kz_small_batch_bench: cannot read %s\n", argv[1]);
        return 1;
    }
    run_host::SettingsFolder folder;
    // Written once, before any timing; each filter call is then given this folder's path.
    folder.Write(direction, grey);
    const FilterCall filter = [&](FilterImage* image, RowProc* writeRow, RowProc* readRow) {
        // A fresh zeroed record for each call, so nothing carries over in it from one picture to
        // the next.
        FilterParams record = {};
        return RunFilter(record, image, writeRow, readRow, folder.dir().c_str(), {&Acquire, &Release, &Send, nullptr});
    };
    const std::size_t ahead = PicturesAheadFor(processors);
    std::vector<double> perPicture;
    std::size_t resultBytes = 0;
    for (int round = 0; round < rounds; ++round) {
        // The clock starts before the read-ahead exists, so its set-up and the wait for the first
        // picture are shared out over the round.
        const auto start = std::chrono::steady_clock::now();
        ReadAhead<InputPicture> batch(
            static_cast<std::size_t>(pictures),
            [&](std::size_t) {
                InputRequest request;
                request.name = "in";
                // Each open makes a new view of the same bytes; the picture file is not copied
                // here.
                request.open = [&]() -> std::unique_ptr<SourceFile> { return std::make_unique<MemoryFile>(file); };
                request.maxPixels = kDefaultMaxPixels;
                request.outName = "out";
                return std::make_unique<InputPicture>(std::move(request));
            },
            ahead);
        for (int i = 0; i < pictures; ++i) {
            RunPlan plan;
            plan.inName = "in";
            plan.outName = "out";
            plan.processors = processors;
            // The plan is told the same count that the read-ahead was built with.
            plan.decodingAhead = ahead;
            NoEvents events;
            MemoryResult result;
            // The picture is taken inside Run, so any wait for the read-ahead counts in the
            // measured time.
            PictureRun(plan, events).Run([&] { return batch.Take(static_cast<std::size_t>(i)); }, result, filter);
            resultBytes = result.bytes.size();
        }
        // Read while batch is still alive, so tearing it down is not timed.
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        perPicture.push_back(took.count() / pictures);
    }
    // The order gives the median and both extremes: with 5 rounds index 2 is the middle one, with
    // 4 it is the upper of the middle two.
    std::sort(perPicture.begin(), perPicture.end());
    std::printf("%d pictures, processors %d: %.1f us a picture (median of %d; %.1f..%.1f), result %zu bytes\n",
                pictures, processors, perPicture[perPicture.size() / 2], rounds, perPicture.front(), perPicture.back(),
                resultBytes);
    return 0;
}
