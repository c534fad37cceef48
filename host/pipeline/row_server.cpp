#include "host/pipeline/row_server.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "host/pipeline/plugin_activity.h"

namespace kzhost {
namespace {

// The run being served, for the callbacks of whichever thread the plug-in
// calls from; one call at a time, and the run is set and cleared under the
// same lock.
std::mutex serving;
RowServer* current = nullptr;

std::size_t Offset(const SourceRows& picture, std::int32_t row, std::int32_t column) {
    return (static_cast<std::size_t>(row) * static_cast<std::size_t>(picture.width) +
            static_cast<std::size_t>(column)) * 3;
}

}  // namespace

RowServer::RowServer(const SourceRows& source, ResultStream& stream)
    : source_(source), stream_(stream), width_(source.width), height_(source.height),
      complete_(static_cast<std::size_t>(source.height), false),
      written_(static_cast<std::size_t>(source.height), false), coverage_(source.width, source.height) {}

RowProc* RowServer::readerCell() {
    static RowProc cell = &ReadRow;
    return &cell;
}

RowProc* RowServer::writerCell() {
    static RowProc cell = &WriteRow;
    return &cell;
}

RowServer::ActiveRun::ActiveRun(RowServer& server) {
    const std::lock_guard<std::mutex> lock(serving);
    previous_ = std::exchange(current, &server);
}

// Under the lock: a callback still running on a plug-in's thread after
// FilterProc returned ends before the run's server goes, and a later one
// finds no run.
RowServer::ActiveRun::~ActiveRun() {
    const std::lock_guard<std::mutex> lock(serving);
    current = previous_;
}

bool RowServer::Accept(std::int32_t width, std::int32_t height, std::int32_t row, std::int32_t firstColumn,
                       std::int32_t lastColumn, const void* pixels) {
    if (pixels == nullptr || row < 0 || row >= height) {
        ++refusedCalls_;
        return false;
    }
    if (firstColumn < 0 || firstColumn > lastColumn || lastColumn >= width) {
        ++refusedColumnCalls_;
        return false;
    }
    return true;
}

std::int32_t RowServer::ReadRow(std::int32_t row, std::int32_t firstColumn, std::int32_t lastColumn,
                                void* pixels, std::int32_t) noexcept {
    const PluginCallback call;  // counted, waits included, whether or not it finds a run
    const std::lock_guard<std::mutex> lock(serving);
    RowServer* server = current;
    if (server == nullptr || !server->Accept(server->width_, server->height_, row, firstColumn, lastColumn, pixels)) {
        return 0;
    }
    if (server->written_[static_cast<std::size_t>(row)]) ++server->readsAfterWrite_;
    const std::size_t bytes = static_cast<std::size_t>(lastColumn - firstColumn + 1) * 3;
    RowGate* gate = server->source_.gate;
    if (gate != nullptr && !gate->WaitForRow(row)) {
        std::memset(pixels, 0, bytes);
        return 1;
    }
    std::memcpy(pixels, server->source_.pixels + Offset(server->source_, row, firstColumn), bytes);
    return 1;
}

std::int32_t RowServer::WriteRow(std::int32_t row, std::int32_t firstColumn, std::int32_t lastColumn,
                                 void* pixels, std::int32_t) noexcept {
    const PluginCallback call;  // counted, waits included, whether or not it finds a run
    const std::lock_guard<std::mutex> lock(serving);
    RowServer* server = current;
    if (server == nullptr ||
        !server->Accept(server->width_, server->height_, row, firstColumn, lastColumn, pixels)) {
        return 0;
    }
    const std::size_t bytes = static_cast<std::size_t>(lastColumn - firstColumn + 1) * 3;
    // In place, the decode of the row below may still read this row (a
    // PNG row is unfiltered against the one above it).
    if (RowGate* gate = server->source_.gate) gate->WaitForRow(std::min(row + 1, server->height_ - 1));
    std::uint8_t* to = server->stream_.Row(row);
    if (to == nullptr) {
        if (server->lateWrites_++ == 0) server->firstLateRow_ = row;
        return 0;
    }
    std::memcpy(to + static_cast<std::size_t>(firstColumn) * 3, pixels, bytes);
    // A row goes to the encoder once every column of it has come, whole or
    // in pieces.
    if (server->coverage_.Add(row, firstColumn, lastColumn) && !server->complete_[static_cast<std::size_t>(row)]) {
        server->complete_[static_cast<std::size_t>(row)] = true;
        server->stream_.RowComplete(row);
    }
    if (!server->written_[static_cast<std::size_t>(row)]) {
        server->written_[static_cast<std::size_t>(row)] = true;
        ++server->rowsWritten_;
    }
    return 1;
}

}  // namespace kzhost
