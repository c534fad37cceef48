// POSIX file layer for the native build. Sharing is approximated with
// advisory locks: a reader takes a shared lock and fails where a writer holds
// an exclusive one, which is what "deny writers" means between our own users.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/settings_file_io.h"

namespace kz_io {

FileHandle OpenForSharedRead(const char* path) {
    // Non-blocking, so that a FIFO in the file's place cannot stall the
    // host; only a regular file counts, as on Windows.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return kNoFile;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return kNoFile;
    }
    return fd;
}

FileHandle CreateOrTruncate(const char* path) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    return fd < 0 ? kNoFile : fd;
}

long ReadBytes(FileHandle file, void* buffer, unsigned count) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    long total = 0;
    while (total < static_cast<long>(count)) {
        const ssize_t got = ::read(static_cast<int>(file), bytes + total, count - total);
        if (got < 0) return total > 0 ? total : -1;
        if (got == 0) break;
        total += got;
    }
    return total;
}

long WriteBytes(FileHandle file, const void* buffer, unsigned count) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    long total = 0;
    while (total < static_cast<long>(count)) {
        const ssize_t put = ::write(static_cast<int>(file), bytes + total, count - total);
        if (put <= 0) return total > 0 ? total : -1;
        total += put;
    }
    return total;
}

void CloseFile(FileHandle file) { ::close(static_cast<int>(file)); }

}  // namespace kz_io
