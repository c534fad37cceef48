// kz_picture_read: one picture file decoded once as kzhost reads it, from
// the file in its pieces (never held whole), natively; its size, warnings
// and decode time printed. For the memory and time of hostile files under
// /usr/bin/time -v (scripts/bench-metadata-flood.py).
//   kz_picture_read PICTURE
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "host/pictures/picture_codec.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kz_picture_read PICTURE\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "kz_picture_read: cannot open %s\n", argv[1]);
        return 1;
    }
    file.seekg(0, std::ios::end);
    const auto size = static_cast<std::uint64_t>(file.tellg());
    const kzhost::ByteSource source = [&file](std::uint64_t offset, std::uint8_t* data, std::size_t count) {
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(count));
        if (!file) throw std::runtime_error("the file could not be read");
    };
    const auto start = std::chrono::steady_clock::now();
    try {
        const kzhost::PictureFile picture = kzhost::OpenPicture(source, size, {})->Decode({});
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        for (const std::string& line : picture.warnings) std::printf("warning: %s\n", line.c_str());
        std::printf("%d x %d, %zu warning lines, %.1f ms\n", picture.colour.width, picture.colour.height,
                    picture.warnings.size(), ms);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kz_picture_read: %s\n", error.what());
        return 1;
    }
    return 0;
}
