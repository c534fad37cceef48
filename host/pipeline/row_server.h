#pragma once
// The host's row callbacks: the reader serves rows of the source picture,
// the writer hands result rows to the result stream, which encodes each
// strip of them once complete (for an in-place run the stream's rows are
// the source's own). Plain C++.
//
// RowProc carries no context argument, so the two callbacks find the run
// they serve through the process's "current run", set by ActiveRun for the
// length of one FilterProc call; kzhost runs one filter at a time. A
// plug-in may call back from any thread: the calls are served one at a
// time.
//
// The source may still be decoding on another thread (RowGate): a read
// waits for its row to be decoded, and a write for its row and the one
// below, since the result rows of an in-place run are the source's own (and
// a PNG row is decoded against the one above it) and the encoder reads the
// source's alpha beside them. A row the decode failed to make reads as
// zeros; that run's result is never kept.
#include <cstdint>
#include <vector>

#include "host/pictures/picture.h"
#include "host/pictures/result_stream.h"
#include "host/pipeline/row_coverage.h"
#include "interface/host_contract.h"

namespace kzhost {

// The rows of a source picture as they are decoded.
class RowGate {
public:
    virtual ~RowGate() = default;
    // Waits for row `row` (inside the picture): true once it holds its final
    // pixels, false when it never will (the decode failed).
    virtual bool WaitForRow(std::int32_t row) = 0;
};

// A source picture's rows, 3 bytes a pixel, and the gate they are decoded
// behind (nullptr: all of them are).
struct SourceRows {
    std::int32_t width = 0;
    std::int32_t height = 0;
    const std::uint8_t* pixels = nullptr;
    RowGate* gate = nullptr;
};

class RowServer {
public:
    // The result rows go to `stream`; a row counts as complete once every
    // column of it has come, whole or in pieces.
    RowServer(const SourceRows& source, ResultStream& stream);
    RowServer(const RowServer&) = delete;
    RowServer& operator=(const RowServer&) = delete;

    // The cells, holding the callbacks' addresses, that FilterProc takes:
    // the same two for every run, kept for the process's life, so that a
    // plug-in's thread that calls through them after its run finds no run
    // and is refused.
    static RowProc* readerCell();
    static RowProc* writerCell();

    // After the run: how many distinct rows were written, and which of them
    // did not get every column; how many calls were refused for naming a
    // row outside the picture (or no pixels), and how many for columns
    // outside the row; and how many rows were read after they had been
    // written (harmful to an in-place run only).
    std::int32_t rowsWritten() const { return rowsWritten_; }
    RowCoverage::Partial partialRows() const { return coverage_.PartialRows(); }
    std::int64_t refusedCalls() const { return refusedCalls_; }
    std::int64_t refusedColumnCalls() const { return refusedColumnCalls_; }
    std::int64_t readsAfterWrite() const { return readsAfterWrite_; }
    // Rows written again after they had gone to the encoder (refused), and
    // the first of them.
    std::int64_t lateWrites() const { return lateWrites_; }
    std::int32_t firstLateRow() const { return firstLateRow_; }

    // Makes `server` the current run for one scope.
    class ActiveRun {
    public:
        explicit ActiveRun(RowServer& server);
        ~ActiveRun();
        ActiveRun(const ActiveRun&) = delete;
        ActiveRun& operator=(const ActiveRun&) = delete;

    private:
        RowServer* previous_;
    };

private:
    static std::int32_t ReadRow(std::int32_t row, std::int32_t firstColumn, std::int32_t lastColumn,
                                void* pixels, std::int32_t reserved) noexcept;
    static std::int32_t WriteRow(std::int32_t row, std::int32_t firstColumn, std::int32_t lastColumn,
                                 void* pixels, std::int32_t reserved) noexcept;
    // Whether the call names columns and a row inside `picture`.
    bool Accept(std::int32_t width, std::int32_t height, std::int32_t row, std::int32_t firstColumn,
                std::int32_t lastColumn, const void* pixels);

    SourceRows source_;
    ResultStream& stream_;
    std::int32_t width_, height_;
    std::vector<bool> complete_;  // handed to the stream as complete
    std::int64_t lateWrites_ = 0;
    std::int32_t firstLateRow_ = -1;
    std::vector<bool> written_;
    RowCoverage coverage_;
    std::int32_t rowsWritten_ = 0;
    std::int64_t refusedCalls_ = 0;
    std::int64_t refusedColumnCalls_ = 0;
    std::int64_t readsAfterWrite_ = 0;
};

}  // namespace kzhost
