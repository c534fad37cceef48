// JPEG files for the picture tests, written by libjpeg's own encoder (the
// system's): any chroma sampling and any scan script, Huffman- or
// arithmetic-coded, and the cuts that make them damaged.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "native/host/pictures/picture_fixtures.h"

namespace fixtures {

Bytes LibjpegJpeg(const kzhost::PictureFile& picture, int quality, int hSampling, int vSampling,
                  const std::vector<JpegScan>& script, bool arithmetic) {
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    c.err = jpeg_std_error(&errors);  // a fixture libjpeg refuses is a broken test: it exits
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(picture.colour.width);
    c.image_height = static_cast<JDIMENSION>(picture.colour.height);
    c.input_components = picture.grey ? 1 : 3;
    c.in_color_space = picture.grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    if (!picture.grey) {
        c.comp_info[0].h_samp_factor = hSampling;
        c.comp_info[0].v_samp_factor = vSampling;
    }
    std::vector<jpeg_scan_info> scans;
    for (const JpegScan& s : script) {
        jpeg_scan_info info = {};
        info.comps_in_scan = static_cast<int>(s.components.size());
        for (std::size_t i = 0; i < s.components.size(); ++i) info.component_index[i] = s.components[i];
        info.Ss = s.ss;
        info.Se = s.se;
        info.Ah = s.ah;
        info.Al = s.al;
        scans.push_back(info);
    }
    if (!scans.empty()) {
        c.scan_info = scans.data();
        c.num_scans = static_cast<int>(scans.size());
    }
    c.arith_code = arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&c, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.colour.width) * 3);
    while (c.next_scanline < c.image_height) {
        const std::uint8_t* source = picture.colour.row(static_cast<std::int32_t>(c.next_scanline));
        if (picture.grey) {
            for (std::int32_t x = 0; x < picture.colour.width; ++x) row[static_cast<std::size_t>(x)] = source[x * 3];
        } else {
            row.assign(source, source + row.size());
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::vector<JpegScan> OneBandScans(int count) {
    // DC of all three components, first at 1/1024 of its value and then
    // refined bit by bit; then each AC coefficient alone the same way.
    std::vector<JpegScan> scans = {{{0, 1, 2}, 0, 0, 0, 10}};
    for (int ah = 10; ah >= 1; --ah) scans.push_back({{0, 1, 2}, 0, 0, ah, ah - 1});
    for (int component = 0; component < 3; ++component) {
        for (int k = 1; k < 64; ++k) {
            scans.push_back({{component}, k, k, 0, 10});
            for (int ah = 10; ah >= 1; --ah) scans.push_back({{component}, k, k, ah, ah - 1});
        }
    }
    scans.resize(static_cast<std::size_t>(count));
    return scans;
}

namespace {

// Where the entropy-coded data that starts at `at` ends: the next marker
// that is neither a stuffed zero nor a restart.
std::size_t ScanEnd(const Bytes& jpeg, std::size_t at) {
    while (at + 1 < jpeg.size() &&
           !(jpeg[at] == 0xFF && jpeg[at + 1] != 0x00 && !(jpeg[at + 1] >= 0xD0 && jpeg[at + 1] <= 0xD7))) {
        ++at;
    }
    return at;
}

std::size_t SegmentEnd(const Bytes& jpeg, std::size_t marker) {
    return marker + 2 + (static_cast<std::size_t>(jpeg[marker + 2]) << 8 | jpeg[marker + 3]);
}

}  // namespace

Bytes KeepScans(const Bytes& jpeg, int scans) {
    std::size_t at = 2;
    int kept = 0;
    while (at + 4 <= jpeg.size() && jpeg[at + 1] != 0xD9) {
        const bool scan = jpeg[at + 1] == 0xDA;
        if (scan && kept == scans) break;
        at = SegmentEnd(jpeg, at);
        if (scan) {
            ++kept;
            at = ScanEnd(jpeg, at);
        }
    }
    Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at));
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

Bytes CutFirstScan(const Bytes& jpeg, double fraction) {
    std::size_t at = 2;
    while (jpeg[at + 1] != 0xDA) at = SegmentEnd(jpeg, at);
    const std::size_t start = SegmentEnd(jpeg, at);
    const std::size_t end = ScanEnd(jpeg, start);
    std::size_t cut = start + static_cast<std::size_t>(static_cast<double>(end - start) * fraction);
    if (cut > start && jpeg[cut - 1] == 0xFF) --cut;  // not between a byte 0xFF and its stuffed zero
    Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(cut));
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

Bytes ReadTestFile(const std::string& name) {
    const std::string path = std::string(KZ_TEST_DATA_DIR) + name;
    Bytes out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return out;
}

}  // namespace fixtures
