// Arbitrary settings files of any length, in folders named by strings on
// both sides of the 244-byte limit, each loaded, used by a small run and
// saved again, with the file laws checked at every step.
//
// Input: byte 0 chooses what stands at the file's place (bits 0-1: nothing,
// a file, a directory, a file locked by another writer) and the picture
// (bits 2-4: width - 1, bits 5-7: height - 1); byte 1 lengthens the folder's
// name by that many bytes; bytes 2-65 are the record before the load; the
// rest is the file's content, and also the picture's bytes.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "contour_reference.h"
#include "fuzz/fuzz_settings_folder.h"
#include "fuzz/require.h"
#include "run_host/run_host.h"
#include "settings/filter_params.h"
#include "settings/settings_file.h"

namespace {

using fuzz::Require;
using fuzz_settings::params;

enum class Place { Nothing, File, Directory, LockedFile };

struct Case {
    Place place;
    std::int32_t width;
    std::int32_t height;
    std::size_t dirLength;
    FilterParams before;
    const std::uint8_t* file;
    std::size_t fileBytes;
};

Case Decode(const std::uint8_t* data, std::size_t size, const std::string& dir) {
    Case c{};
    const std::uint8_t mode = size > 0 ? data[0] : 0;
    c.place = static_cast<Place>(mode & 3);
    c.width = 1 + ((mode >> 2) & 7);
    c.height = 1 + ((mode >> 5) & 7);
    c.dirLength = dir.size() + (size > 1 ? data[1] : 0);
    std::uint8_t record[64] = {};
    if (size > 2) std::memcpy(record, data + 2, size - 2 < 64 ? size - 2 : 64);
    std::memcpy(&c.before, record, sizeof record);
    c.file = size > 66 ? data + 66 : data;
    c.fileBytes = size > 66 ? size - 66 : 0;
    return c;
}

// The picture's bytes, the file's content over and over (grey 0x80 when the
// file is empty).
contour_reference::Picture PictureOf(const Case& c) {
    contour_reference::Picture picture;
    picture.width = c.width;
    picture.height = c.height;
    picture.bytes.resize(static_cast<std::size_t>(c.width) * c.height * 3, 0x80);
    for (std::size_t i = 0; c.fileBytes > 0 && i < picture.bytes.size(); ++i) {
        picture.bytes[i] = c.file[i % c.fileBytes];
    }
    return picture;
}

// Holds an exclusive lock as a writer elsewhere would, for one scope.
class OtherWriter {
public:
    explicit OtherWriter(const std::string& file, bool active)
        : fd_(active ? ::open(file.c_str(), O_RDWR) : -1) {
        if (active) Require(fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0, "cannot lock");
    }
    ~OtherWriter() {
        if (fd_ >= 0) ::close(fd_);
    }
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;

private:
    int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz_settings::Folder& folder = fuzz_settings::Folder::Get();
    const Case c = Decode(data, size, folder.dir());
    const std::string dir = fuzz_settings::DirOfLength(folder.dir(), c.dirLength);
    const bool pathFits = dir.size() <= 244;

    folder.Clear();
    if (c.place == Place::File || c.place == Place::LockedFile) folder.WriteFile(c.file, c.fileBytes);
    if (c.place == Place::Directory) folder.MakeDirectoryInItsPlace();
    const bool opens = pathFits && (c.place == Place::File);

    {
        const OtherWriter writer(folder.file(), c.place == Place::LockedFile);

        // The load replaces exactly what the file delivers, or applies the
        // defaults when there is no file to open.
        params = c.before;
        Require(LoadSettings(params, dir.c_str()) == 1, "LoadSettings result");
        const FilterParams loaded = fuzz_settings::AfterLoad(c.before, opens, c.file, c.fileBytes);
        fuzz_settings::RequireRecord(loaded, "record after load");

        // The run loads the same again and filters with what it found.
        const contour_reference::Picture source = PictureOf(c);
        run_host::Host host(source);
        Require(host.Run(params, dir.c_str()) == 1, "a small run did not complete");
        fuzz::RequireNoFault(host);
        Require(host.events == run_host::CompleteRun(c.width, c.height), "run order");
        const contour_reference::Picture expected =
            contour_reference::Contour(source, loaded.direction, loaded.achromatic != 0);
        Require(host.Result().bytes == expected.bytes, "filtered picture");
        fuzz_settings::RequireRecord(fuzz_settings::AfterRun(loaded), "record after the run");
    }

    // The save writes the record's 64 bytes exactly, or nothing at all.
    const std::vector<std::uint8_t> fileBefore = folder.ReadFile();
    const FilterParams saved = params;
    const bool creates = pathFits && c.place != Place::Directory;
    Require(SaveSettings(params, dir.c_str()) == (creates ? 1 : 0), "SaveSettings result");
    const std::vector<std::uint8_t> fileAfter = folder.ReadFile();
    if (creates) {
        Require(fileAfter == fuzz_settings::Bytes(saved), "saved file is not the record");
        // And what was saved loads back unchanged over any record.
        std::memset(&params, 0x5C, sizeof params);
        LoadSettings(params, dir.c_str());
        fuzz_settings::RequireRecord(saved, "saved record does not load back");
    } else {
        Require(fileAfter == fileBefore, "a failed save changed the file");
        fuzz_settings::RequireRecord(saved, "a failed save changed the record");
    }
    folder.Clear();
    return 0;
}
