/*
 * Serves the plug-in's row callbacks: reads copy pixels out of the source picture, writes copy
 * them into the target. The callbacks get no object of their own, so they find the server through
 * a thread-local pointer that an ActiveRun sets for its lifetime. Both pass through Accept before
 * they touch a picture, and the server counts what was refused and written.
 */
#include "host/session/row_server.h"

#include <cstring>

namespace kzhost {
namespace {

// Set per thread: a callback on a thread without an ActiveRun finds null and returns 0.
thread_local RowServer* rs_current = nullptr;

// Rows are packed, three bytes to a pixel: in a picture 10 wide, row 2, column 4 starts at (2 * 10
// + 4) * 3 = 72.
std::size_t rs_Offset(const Picture& picture, std::int32_t row, std::int32_t column) {
    return (static_cast<std::size_t>(row) * static_cast<std::size_t>(picture.width) +
            static_cast<std::size_t>(column)) * 3;
}

}  // namespace

RowServer::RowServer(const Picture& source, Picture& target)
    : source_(source), target_(target), readerCell_(&ReadRow), writerCell_(&WriteRow),
      written_(static_cast<std::size_t>(target.height), false), coverage_(target.width, target.height) {}

// The previous server is kept and put back, so runs may nest if they end in reverse order.
RowServer::ActiveRun::ActiveRun(RowServer& server) : previous_(rs_current) { rs_current = &server; }
RowServer::ActiveRun::~ActiveRun() { rs_current = previous_; }

// Both columns are inclusive, so a picture 10 wide takes 9 as its last. A call wrong in both row
// and columns counts once, under refusedCalls_.
bool RowServer::Accept(const Picture& picture, std::int32_t row, std::int32_t firstColumn,
                       std::int32_t lastColumn, const void* pixels) {
    if (pixels == nullptr || row < 0 || row >= picture.height) {
        ++refusedCalls_;
        return false;
    }
    if (firstColumn < 0 || firstColumn > lastColumn || lastColumn >= picture.width) {
        ++refusedColumnCalls_;
        return false;
    }
    return true;
}

std::int32_t RowServer::ReadRow(std::int32_t row, std::int32_t firstColumn, std::int32_t lastColumn,
                                void* pixels, std::int32_t) noexcept {
    RowServer* server = rs_current;
    if (server == nullptr || !server->Accept(server->source_, row, firstColumn, lastColumn, pixels)) return 0;
    if (server->written_[static_cast<std::size_t>(row)]) ++server->readsAfterWrite_;
    // Inclusive ends need the + 1: columns 2 to 5 are four pixels, 12 bytes.
    const std::size_t bytes = static_cast<std::size_t>(lastColumn - firstColumn + 1) * 3;
    std::memcpy(pixels, server->source_.pixels.data() + rs_Offset(server->source_, row, firstColumn), bytes);
    return 1;
}

std::int32_t RowServer::WriteRow(std::int32_t row, std::int32_t firstColumn, std::int32_t lastColumn,
                                 void* pixels, std::int32_t) noexcept {
    RowServer* server = rs_current;
    if (server == nullptr || !server->Accept(server->target_, row, firstColumn, lastColumn, pixels)) return 0;
    const std::size_t bytes = static_cast<std::size_t>(lastColumn - firstColumn + 1) * 3;
    std::memcpy(server->target_.pixels.data() + rs_Offset(server->target_, row, firstColumn), pixels, bytes);
    server->coverage_.Add(row, firstColumn, lastColumn);
    // A row written in several pieces counts once here; coverage_ is told of each piece.
    if (!server->written_[static_cast<std::size_t>(row)]) {
        server->written_[static_cast<std::size_t>(row)] = true;
        ++server->rowsWritten_;
    }
    return 1;
}

}  // namespace kzhost
