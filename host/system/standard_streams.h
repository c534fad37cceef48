#pragma once
// Pictures through standard input and output: `run - -`. Standard input
// is read whole when the picture is opened (a pipe has no size to check
// first, nor any way back); a result for standard output is made in a file
// of its own (its writer may write at an offset and read back) and copied
// out whole once it is committed.
#include <cstdint>
#include <string>
#include <vector>

#include "host/pipeline/source_file.h"

namespace kzhost {

class StandardInput final : public SourceFile {
public:
    // Reads standard input to its end; throws a HostError when it cannot.
    StandardInput();
    std::uint64_t size() const override { return bytes_.size(); }
    void Read(std::uint64_t offset, std::uint8_t* data, std::size_t size) override;
    // What was read stays as it was.
    bool Unchanged() const override { return true; }

private:
    std::vector<std::uint8_t> bytes_;
};

// Copies the file at `path` to standard output, in binary; throws a
// HostError when it cannot.
void CopyToStandardOutput(const std::wstring& path);

}  // namespace kzhost
