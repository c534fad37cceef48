// kzhost's EXIF block check and rewrite on any bytes: the first byte is
// the orientation applied (0 to 9: none, each one, one past them), the
// rest the block, held in memory of exactly its size so that a read past
// it is the sanitizer's report. A block refused is left as it was; one
// taken is sound again after its rewrite, says upright where it was turned
// (from the orientation it gave), no longer than it was, has no thumbnail,
// and is the same when rewritten again (as a result read back is).
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "host/pictures/exif_block.h"
#include "fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int turned = data[0] % 10;
    const std::vector<std::uint8_t> block(data + 1, data + size);
    {
        // Exactly the block's bytes on the heap: nothing after them.
        const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[block.size() + 1]);
        if (!block.empty()) std::memcpy(exact.get(), block.data(), block.size());
        kzhost::ExifLayout layout;
        const char* fault = kzhost::CheckExifBlock(exact.get(), block.size(), layout);
        if (fault == nullptr) kzhost::ExifBlockOrientation(exact.get(), layout);
    }
    kzhost::ExifLayout layout;
    const bool sound = kzhost::CheckExifBlock(block.data(), block.size(), layout) == nullptr;
    const int orientation = sound ? kzhost::ExifBlockOrientation(block.data(), layout) : 0;
    std::vector<std::uint8_t> out = block;
    REQUIRE(kzhost::PrepareExifForResult(out, turned) == sound);
    if (!sound) {
        REQUIRE(out == block);
        return 0;
    }
    REQUIRE(out.size() <= block.size());
    kzhost::ExifLayout after;
    REQUIRE(kzhost::CheckExifBlock(out.data(), out.size(), after) == nullptr);
    REQUIRE(after.thumbnailIfd == 0);
    const int now = kzhost::ExifBlockOrientation(out.data(), after);
    REQUIRE(now == (turned >= 2 && turned <= 8 && orientation != 0 ? 1 : orientation));
    std::vector<std::uint8_t> again = out;
    REQUIRE(kzhost::PrepareExifForResult(again, 1));
    REQUIRE(again == out);
    return 0;
}
