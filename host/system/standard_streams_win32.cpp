/*
 * Moves whole pictures through the process's standard handles in chunks of 1 MiB. The constructor
 * gathers all input into bytes_, and Read then serves ranges from that memory without touching the
 * handle again. Output goes from a finished file through one reused buffer. Failed reads and
 * writes leave as a HostError with the system's text.
 */
#include "host/system/standard_streams.h"

#include <windows.h>

#include <cstring>

#include "host/system/host_error.h"
#include "host/system/system_error.h"
#include "host/system/win32_handles.h"

namespace kzhost {
namespace {

constexpr DWORD kChunkBytes = 1u << 20;
constexpr const char* kInputName = "standard input";
constexpr const char* kOutputName = "standard output";

}  // namespace

StandardInput::StandardInput() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE) {
        ThrowSystemError(HostFault::ReadFailed, {{"file", kInputName}}, ERROR_INVALID_HANDLE);
    }
    for (;;) {
        const std::size_t had = bytes_.size();
        bytes_.resize(had + kChunkBytes);
        DWORD done = 0;
        const BOOL read = ReadFile(input, bytes_.data() + had, kChunkBytes, &done, nullptr);
        // Trimmed before the result is looked at, so that bytes_ keeps no zero padding: 10 bytes
        // held and 300 read leave 310.
        bytes_.resize(had + done);
        if (!read) {
            const DWORD error = GetLastError();
            // A pipe whose writer has gone: its end.
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
            ThrowSystemError(HostFault::ReadFailed, {{"file", kInputName}}, error);
        }
        if (done == 0) break;
    }
}

void StandardInput::Read(std::uint64_t offset, std::uint8_t* data, std::size_t size) {
    // Subtracting, not adding, keeps a huge offset from wrapping past the check. With 100 bytes
    // held, offset 90 and size 20 fail, as 20 > 10.
    if (offset > bytes_.size() || size > bytes_.size() - offset) {
        ThrowSystemError(HostFault::ReadFailed, {{"file", kInputName}}, ERROR_HANDLE_EOF);
    }
    if (size > 0) std::memcpy(data, bytes_.data() + offset, size);
}

void CopyToStandardOutput(const std::wstring& path) {
    UniqueFileHandle file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) ThrowSystemError(HostFault::ReadFailed, {{"file", kOutputName}}, GetLastError());
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    std::vector<std::uint8_t> chunk(kChunkBytes);
    for (;;) {
        DWORD done = 0;
        if (!ReadFile(file.get(), chunk.data(), kChunkBytes, &done, nullptr)) {
            ThrowSystemError(HostFault::ReadFailed, {{"file", kOutputName}}, GetLastError());
        }
        if (done == 0) return;
        DWORD written = 0;
        // A write may take fewer bytes than asked, so the next one starts where it stopped; one
        // that takes none must fail, or the loop would not end.
        for (DWORD at = 0; at < done; at += written) {
            if (!WriteFile(output, chunk.data() + at, done - at, &written, nullptr) || written == 0) {
                ThrowSystemError(HostFault::WriteFailed, {{"file", kOutputName}}, GetLastError());
            }
        }
    }
}

}  // namespace kzhost
