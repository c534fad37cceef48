#pragma once
// The whole bytes that libjpeg-turbo's Huffman decoder has taken into its
// bit buffer and not used. It reads up to 8 bytes ahead of the bits it
// decodes, and at a scan's end it leaves those bytes out of its count of
// the stray bytes before the next marker: kzhost counts them itself.
// The buffer is private to libjpeg-turbo, so its layout is mirrored here
// for the versions that share it (checked when built, and by the tests of
// 1 to 5 stray bytes). Plain C++; libjpeg's types stay in the .cpp.

namespace kzhost {

// Of a decoder whose scans are Huffman-coded (sequential or progressive),
// between two MCUs: `cinfo` is its jpeg_decompress_struct.
int UnusedHuffmanBytes(const void* cinfo);

}  // namespace kzhost
