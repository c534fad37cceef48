#pragma once
// The picture's file as the run reads it, in pieces as it is decoded: on
// Windows an InputFile (host/system), natively a file of the test's.
#include <cstddef>
#include <cstdint>

namespace kzhost {

class SourceFile {
public:
    virtual ~SourceFile() = default;
    // Its length when it was opened.
    virtual std::uint64_t size() const = 0;
    // Exactly `size` bytes from `offset`; throws when it cannot.
    virtual void Read(std::uint64_t offset, std::uint8_t* data, std::size_t size) = 0;
    // Still the file that was opened, unwritten since.
    virtual bool Unchanged() const = 0;
};

}  // namespace kzhost
