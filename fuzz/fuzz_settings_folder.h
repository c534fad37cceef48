#pragma once
// One private folder per fuzzing process that holds the settings file, and
// the settings file laws as plain expectations on the 64-byte record.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/require.h"
#include "settings/filter_params.h"

namespace fuzz_settings {

// The record the fuzzers load, run and save with, as the plug-in's exports
// hand over the module's record.
inline FilterParams params = {};

class Folder {
public:
    static Folder& Get() {
        static Folder folder;
        return folder;
    }
    // With the trailing separator, as a host passes it.
    const std::string& dir() const { return dir_; }
    const std::string& file() const { return file_; }

    // Leaves nothing named kz_edge.dat behind.
    void Clear() const {
        ::unlink(file_.c_str());
        ::rmdir(file_.c_str());
    }
    void WriteFile(const std::uint8_t* bytes, std::size_t size) const {
        Clear();
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        fuzz::Require(fd >= 0, "cannot create the settings file");
        fuzz::Require(::write(fd, bytes, size) == static_cast<ssize_t>(size),
                              "cannot write the settings file");
        ::close(fd);
    }
    void MakeDirectoryInItsPlace() const {
        Clear();
        fuzz::Require(::mkdir(file_.c_str(), 0755) == 0, "cannot make the directory");
    }
    std::vector<std::uint8_t> ReadFile() const {
        std::vector<std::uint8_t> bytes;
        const int fd = ::open(file_.c_str(), O_RDONLY);
        if (fd < 0) return bytes;
        std::uint8_t chunk[256];
        for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) {
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        ::close(fd);
        return bytes;
    }

private:
    Folder() {
        char pattern[] = "/tmp/kz_fuzz_XXXXXX";
        fuzz::Require(::mkdtemp(pattern) != nullptr, "no temporary folder");
        dir_ = std::string(pattern) + "/";
        file_ = dir_ + "kz_edge.dat";
    }
    ~Folder() {
        Clear();
        ::rmdir(dir_.c_str());
    }
    std::string dir_;
    std::string file_;
};

// The same folder named by a string of `length` bytes (at least the folder's
// own): "./" steps, and one more separator for an odd remainder.
inline std::string DirOfLength(const std::string& dir, std::size_t length) {
    std::string padded = dir;
    while (padded.size() + 2 <= length) padded += "./";
    if (padded.size() < length) padded += "/";
    return padded;
}

inline std::vector<std::uint8_t> Bytes(const FilterParams& record) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(&record);
    return {begin, begin + sizeof record};
}

// What loading makes of `before`: the delivered bytes replace the record's
// leading bytes; an unopenable file sets direction and achromatic to 1.
inline FilterParams AfterLoad(const FilterParams& before, bool opens,
                              const std::uint8_t* file, std::size_t fileBytes) {
    FilterParams after = before;
    if (!opens) {
        after.direction = 1;
        after.achromatic = 1;
    } else {
        std::memcpy(&after, file, fileBytes < sizeof after ? fileBytes : sizeof after);
    }
    return after;
}

// What a run leaves in the record it loaded: the contour kernel of its
// direction, bias 0, divisor 1, all three byte switches on.
inline FilterParams AfterRun(const FilterParams& loaded) {
    FilterParams after = loaded;
    const std::int32_t s = loaded.direction == 0 ? 1 : -1;
    const std::int32_t kernel[9] = {0, 2 * s, 0, 2 * s, -8 * s, 2 * s, 0, 2 * s, 0};
    std::memcpy(after.weights, kernel, sizeof kernel);
    after.bias = 0;
    after.divisor = 1;
    after.useByte2 = after.useByte1 = after.useByte0 = 1;
    return after;
}

inline void RequireRecord(const FilterParams& expected, const char* what) {
    fuzz::Require(std::memcmp(&params, &expected, sizeof expected) == 0, what);
}

}  // namespace fuzz_settings
