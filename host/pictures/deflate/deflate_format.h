#pragma once
// The facts of the deflate format (RFC 1951) that kzhost's coders, the PNG
// writer and their tests share, each named once. Plain C++.
#include <cstdint>

namespace kzhost::deflate {

// The literal/length alphabet: the 256 byte values, the end of a block,
// then the length codes; 286 symbols in all, and 30 distance codes.
constexpr int kEndOfBlock = 256;
constexpr int kFirstLengthCode = 257;  // also the fewest literal/length codes a block declares (HLIT + 257)
constexpr int kLiteralLengthCodes = 286;
constexpr int kDistanceCodes = 30;
constexpr int kFewestDistanceCodes = 1;  // HDIST + 1

// The longest code of the literal/length and distance codes, and of the
// code-length code that stores their lengths.
constexpr int kMaxCodeBits = 15;
constexpr int kMaxLengthCodeBits = 7;

// The code-length alphabet: lengths 0-15, then the runs (16: the last
// length again 3-6 times, 2 extra bits; 17: 3-10 zeros, 3 bits; 18: 11-138
// zeros, 7 bits). Its own code lengths are stored 3 bits each in this
// order, at least four of them (HCLEN + 4).
constexpr int kLengthCodes = 19;
constexpr int kLengthOrder[kLengthCodes] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
constexpr int kLengthBits = 3;
constexpr int kFewestStoredLengths = 4;
constexpr int kRepeatLast = 16, kRepeatZeros = 17, kRepeatManyZeros = 18;

// A block's header: the final bit, then the type in two bits.
enum BlockType : std::uint32_t { kStored = 0, kFixed = 1, kDynamic = 2 };

// The window of 32 KiB, as zlib's windowBits (negative: raw deflate, with
// no zlib header or checksum).
constexpr int kWindowBits = 15;

// An empty stored block's LEN and NLEN, after its header bits and the
// padding to a byte: how a zlib sync flush ends a piece of the stream.
constexpr std::uint8_t kSyncFlushEnd[4] = {0x00, 0x00, 0xFF, 0xFF};
// An empty final block of fixed codes: ends a stream after a sync flush.
constexpr std::uint8_t kEmptyFinalBlock[2] = {0x03, 0x00};

// The zlib header before the deflate data: deflate with a 32 KiB window
// (0x78), no preset dictionary, the lowest level hint, and the check bits
// that make the pair a multiple of 31.
constexpr std::uint8_t kZlibHeader[2] = {0x78, 0x01};
// The zlib stream's checksum, Adler-32: two sums modulo this prime.
constexpr std::uint32_t kAdlerModulus = 65521;

}  // namespace kzhost::deflate
