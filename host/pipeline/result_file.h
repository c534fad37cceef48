#pragma once
// The file the result is written to as it is encoded: on Windows the
// pending output (host/system's PendingOutput, which the host commits after
// the run), natively a file of the test's. Called from one thread at a
// time: the result stream's writer.
#include <cstddef>
#include <cstdint>

namespace kzhost {

class ResultFile {
public:
    virtual ~ResultFile() = default;
    // In order, from the file's start; or at `offset` (rows stored
    // bottom-up), never both for one file.
    virtual void Write(const std::uint8_t* data, std::size_t size) = 0;
    virtual void WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) = 0;
    // Reads back `size` bytes written at `offset`: false when the file
    // holds fewer.
    virtual bool ReadAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) = 0;
    // Starts the file again, empty (a grey result that met colour).
    virtual void Restart() = 0;
};

}  // namespace kzhost
