// The PNG file's frame around its strips: the stream's checksum joins the
// strips' checksums for any strip length, one above 4 GiB too (zlib's
// z_off_t, which takes the length, is 32 bits on Windows).
#include <gtest/gtest.h>
#include <zlib.h>

#include "host/pictures/deflate/deflate_format.h"
#include "host/pictures/picture_bytes.h"
#include "host/pictures/png/png_file_writer.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

TEST(PngFileWriter, JoinsTheStripsChecksumsForAnyLength) {
    const std::uint32_t modulus = kzhost::deflate::kAdlerModulus;
    const Bytes text = {'a', 'b', 'c'};
    for (std::uint64_t zeros : {std::uint64_t{0}, std::uint64_t{70000}, std::uint64_t{5'000'000'007}}) {
        Bytes file;
        kzhost::PngFileWriter writer(1, 1, 0, [&](const std::uint8_t* d, std::size_t n) { file.insert(file.end(), d, d + n); });
        kzhost::PngStripCode first;
        first.adler = static_cast<std::uint32_t>(adler32(1, text.data(), static_cast<uInt>(text.size())));
        first.length = text.size();
        // A strip of zeros leaves the first sum as it was and adds it once
        // a byte to the second.
        kzhost::PngStripCode second;
        second.adler = static_cast<std::uint32_t>(zeros % modulus) << 16 | 1;
        second.length = zeros;
        writer.Strip(first);
        writer.Strip(second);
        writer.End();
        const std::uint32_t low = first.adler & 0xFFFF, high = first.adler >> 16;
        const std::uint32_t expected =
            static_cast<std::uint32_t>((high + zeros % modulus * low) % modulus) << 16 | low;
        // The checksum ends the last IDAT's data, before its CRC and IEND.
        ASSERT_GE(file.size(), 20u);
        EXPECT_EQ(kzhost::Be32(&file[file.size() - 12 - 4 - 4]), expected) << zeros;
    }
}

}  // namespace
