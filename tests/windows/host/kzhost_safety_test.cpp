// kzhost against files made to break it: damaged, cut-off and lying
// pictures, size bombs, names that a code page would map to other names,
// paths past the classic limit, and a run killed half way. Every case ends
// in a clear error or a correct result; none leaves an output, a temporary
// file or a changed file behind. Run under code page 1252.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "windows/host/kzhost_process.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "windows/plugin_module.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ProgramFolder() ends in a separator, so the file's name is appended as it is.
const std::string kPlugin = ProgramFolder() + "KZ_EDGE.dll";

// The CRC-32 of PNG chunks, worked out bit by bit without a table: the register starts as all
// ones, takes each byte at its low end and is inverted at the end. The nine ASCII bytes
// "123456789" give 0xCBF43926, a quick check after a change here.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the bit about to be shifted out is 1 and zero
        // otherwise, so the polynomial is mixed in for a 1 bit alone, without a branch. The
        // unsigned wrap is well defined.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Reads a PNG number, most significant byte first: 00 00 00 0D gives 13. The caller must make sure
// that at + 3 lies inside `b`. The first three bytes are widened before the shift, since a byte of
// 0x80 or more shifted by 24 as an int would reach its sign bit.
std::uint32_t BigEndian(const Bytes& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Overwrites four bytes in place and never makes `b` longer. The shifts run 24, 16, 8, 0, so 20000
// (0x4E20) is stored as 00 00 4E 20.
void PutBigEndian(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The same for BMP fields, lowest byte first: 20000 is stored as 20 4E 00 00.
void PutLittleEndian(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The offset of the first chunk of `type` (its length field) in a PNG.
std::size_t FindChunk(const Bytes& png, const char* type) {
    // The walk starts behind the 8-byte signature. A chunk takes 12 bytes (length, type and CRC, 4
    // each) plus its data, so IHDR at 8 with 13 bytes of data puts the next chunk at 33. The
    // condition keeps the reads of length and type inside the file.
    for (std::size_t at = 8; at + 12 <= png.size(); at += 12 + BigEndian(png, at)) {
        if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
    }
    // An offset made up for a missing chunk would let the callers damage other bytes than the case
    // is about, so the search throws instead.
    throw std::runtime_error(std::string("no chunk ") + type);
}

// Makes a changed chunk valid again. The CRC covers the type and the data but not the length
// field, and stands right behind the data. For IHDR at 8 it is taken over the 17 bytes 12 to 28
// and stored at 29. The length field must be right and the whole chunk present, so call this after
// the last change to the chunk.
void FixChunkCrc(Bytes& png, std::size_t chunk) {
    const std::uint32_t length = BigEndian(png, chunk);
    PutBigEndian(png, chunk + 8 + length, Crc32(&png[chunk + 4], length + 4));
}

Bytes PngOf(const RgbPicture& picture) { return EncodePicture(picture, "png"); }

// Changes of a valid file into a broken one.
Bytes Cut(Bytes file, double share) {
    // The new size is rounded down: 101 bytes at a share of 0.5 leave 50. The share must stay
    // below 1, as resize would otherwise append zeros instead of cutting.
    file.resize(static_cast<std::size_t>(static_cast<double>(file.size()) * share));
    return file;
}

// A small valid picture whose header names another size. Width and height are the first two fields
// of IHDR's data, at 8 and 12 from the chunk's start. The CRC is made right again so that the
// claimed size, not a checksum error, is what the reader meets; the pixel data still belongs to
// the 7 x 5 fixture.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes png = PngOf(FixturePicture());
    const std::size_t ihdr = FindChunk(png, "IHDR");
    PutBigEndian(png, ihdr + 8, width);
    PutBigEndian(png, ihdr + 12, height);
    FixChunkCrc(png, ihdr);
    return png;
}

Bytes PngWithBadCrc() {
    Bytes png = PngOf(FixturePicture());
    // Behind the length, the type and the 13 bytes of data comes the first byte of the CRC. The
    // header itself stays intact, so the mismatch is the one thing wrong with the file.
    png[FindChunk(png, "IHDR") + 8 + 13] ^= 0x01;
    return png;
}

// A bit flipped in the compressed pixels at `share` of them, the chunk's
// CRC made right again: only the zlib stream's own checks can find it, as
// the decode comes to it.
Bytes PngWithFlippedIdatBit(const RgbPicture& picture, double share) {
    Bytes png = PngOf(picture);
    const std::size_t idat = FindChunk(png, "IDAT");
    // The data starts 8 bytes into the chunk, and a share below 1 keeps the changed byte inside
    // it. FindChunk gives the first IDAT, so the share is of that chunk's length. The CRC has to
    // be fixed after this line, as it covers the changed byte.
    png[idat + 8 + static_cast<std::size_t>(BigEndian(png, idat) * share)] ^= 0x10;
    FixChunkCrc(png, idat);
    return png;
}

// Width and height stand at 18 and 22, just behind the 14-byte file header and the info header's
// own size field. BMP has no checksum, so nothing needs repair. No pixel bytes are added: a larger
// claim leaves the file shorter than its header says.
Bytes BmpClaiming(std::int32_t width, std::int32_t height, const Bytes& base) {
    Bytes bmp = base;
    PutLittleEndian(bmp, 18, static_cast<std::uint32_t>(width));
    PutLittleEndian(bmp, 22, static_cast<std::uint32_t>(height));
    return bmp;
}

Bytes BmpHeaderOnly() {
    Bytes bmp = EncodePicture(FixturePicture(), "bmp");
    // 54 is the 14-byte file header plus the 40-byte info header, so not one byte of pixels is
    // left.
    bmp.resize(54);
    return bmp;
}

// Looks for the frame header of a baseline (FF C0) or progressive (FF C2) JPEG and overwrites its
// size. Behind the marker come two bytes of length and one of precision, then the height at +5 and
// the width at +7, in that order and high byte first. The search begins behind the two-byte start
// marker, and its bound keeps at + 8 inside the file.
Bytes JpegClaiming(std::uint16_t width, std::uint16_t height) {
    Bytes jpeg = EncodePicture(PatternPicture(64, 48), "jpg");
    for (std::size_t at = 2; at + 9 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && (jpeg[at + 1] == 0xC0 || jpeg[at + 1] == 0xC2)) {
            jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[at + 6] = static_cast<std::uint8_t>(height);
            jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[at + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    throw std::runtime_error("no SOF");
}

// Both verdicts follow the file's path in the error line and end with the bracket that opens the
// reason. The broken-file test joins them to the path and compares the whole beginning, so a
// change of wording in kzhost has to be made here too.
constexpr const char* kUnreadable = " is not a picture that can be read (";
constexpr const char* kTooLarge = " is too large to filter (";

// One broken file and the error it must give. `make` is a function, so the bytes are built when
// the test runs and an exception in it fails that case rather than the start of the program.
struct BrokenCase {
    const char* name;
    std::function<Bytes()> make;
    std::vector<std::string> extraOptions;
    const char* reasonPart;  // a phrase of the reason, after the file's name
    // Rows that stop before this field expect the file to be called unreadable; the size cases
    // name kTooLarge.
    const char* verdict = kUnreadable;
};

// An empty reason asks for nothing beyond the verdict. The numbers sit close to what they test: 34
// is one below the fixture's 7 x 5 = 35 pixels, and the 12 bytes taken off a PNG's end are its
// IEND chunk, which has no data. A 24-bit BMP row of 7 pixels is 21 bytes padded to 24, so 46 rows
// hold 1104 bytes where 30000 rows would need 720000. The bytes C3 97 are the multiplication sign
// in UTF-8, as kzhost prints it.
const BrokenCase kBroken[] = {
    {"empty file", [] { return Bytes(); }, {}, ""},
    {"TGA, not a format kzhost vouches for", [] { return EncodePicture(FixturePicture(), "tga"); }, {}, ""},
    {"PNG cut inside the header", [] { return Cut(PngOf(FixturePicture()), 0.3); }, {}, ""},
    {"PNG cut inside the pixels", [] { return Cut(PngOf(PatternPicture(64, 48)), 0.6); }, {}, ""},
    {"PNG without its end", [] { Bytes p = PngOf(FixturePicture()); p.resize(p.size() - 12); return p; }, {}, ""},
    {"PNG with a bad chunk CRC", PngWithBadCrc, {}, "CRC"},
    {"PNG with a bit flipped inside IDAT", [] { return PngWithFlippedIdatBit(PatternPicture(64, 48), 0.5); }, {}, ""},
    // Found as the plug-in reads the rows above it: the rows after the
    // fault read as zeros, and the result is not written.
    {"PNG damaged far down a large picture", [] { return PngWithFlippedIdatBit(PatternPicture(1500, 1000), 0.9); }, {},
     ""},
    {"PNG header that claims 20000 x 20000", [] { return PngClaiming(20000, 20000); }, {}, ""},
    {"PNG size bomb", [] { return PngClaiming(100000, 100000); }, {}, "100000 \xC3\x97 100000 pixels", kTooLarge},
    {"PNG above --max-pixels", [] { return PngOf(FixturePicture()); }, {"--max-pixels", "34"},
     "7 \xC3\x97 5 pixels", kTooLarge},
    {"PNG wider than the plug-in interface takes", [] { return PngClaiming(76695820, 1); }, {}, "76695820 pixels wide",
     kTooLarge},
    {"BMP header of 54 bytes that claims 20000 x 20000",
     [] { return BmpClaiming(20000, 20000, BmpHeaderOnly()); }, {}, ""},
    {"BMP that claims 30000 rows and holds 46",
     [] { return BmpClaiming(7, 30000, EncodePicture(PatternPicture(7, 46), "bmp")); }, {}, ""},
    {"JPEG cut before its end", [] { return Cut(EncodePicture(PatternPicture(64, 48), "jpg"), 0.7); }, {}, ""},
    {"JPEG header that claims 20000 x 20000", [] { return JpegClaiming(20000, 20000); }, {}, ""},
};

// GoogleTest finds this by its parameter type and prints the case's name; without it a failure
// would show the struct as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest refuses parameter names with spaces or punctuation, so "empty file" becomes
// "empty_file". Two cases whose names differ in punctuation alone would end up with the same name,
// which it refuses as well.
std::string TestName(const char* text) {
    std::string name = text;
    for (char& ch : name) {
        // isalnum is undefined for negative values other than EOF, which a plain char may hold,
        // hence the cast.
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

class KzhostSafetyBroken : public ::testing::TestWithParam<BrokenCase> {};

// Runs kzhost on one broken file with an output already in place, then checks the exit status, the
// wording of the error and that the folder is as it was.
TEST_P(KzhostSafetyBroken, IsAnErrorNamingTheFileAndLeavesAnExistingOutputAsItWas) {
    const BrokenCase& c = GetParam();
    ScratchFolder folder;
    // The name stays in.png for BMP, JPEG and TGA bytes too, so the extension gives no hint of
    // what the file holds.
    WriteBytes(folder / "in.png", c.make());
    WriteBytes(folder / "out.png", std::string("an older result"));
    // Listed after both files are written and before the run. The settings directory is this same
    // folder, so a settings file created by the run would show up as well.
    const std::vector<std::string> namesBefore = NamesIn(folder.Path());

    std::vector<std::string> arguments = {"run", kPlugin, folder / "in.png", folder / "out.png", "--settings-dir",
                                          folder.Path()};
    arguments.insert(arguments.end(), c.extraOptions.begin(), c.extraOptions.end());
    const KzhostOutcome outcome = RunKzhost(arguments);

    EXPECT_EQ(outcome.exitCode, 1u) << outcome.err;
    const std::string expected = "kzhost: " + (folder / "in.png") + c.verdict;
    // rfind with position 0 matches at the very beginning or not at all, so nothing may be printed
    // ahead of the expected text.
    EXPECT_EQ(outcome.err.rfind(expected, 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(c.reasonPart), std::string::npos) << outcome.err;
    // The first line break must be the last character. Empty text would pass this check, since
    // npos equals 0 - 1 in size_t, but it fails the check of the beginning above.
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
    // These are terse reasons of the stb image code. One of them alone between the brackets would
    // tell a user nothing, so kzhost must put its own words there. A row whose expected reason
    // contains such a word is let off that word.
    for (const char* stbWord : {"outofdata", "bad", "corrupt", "only", "too large"}) {
        if (std::string(c.reasonPart).find(stbWord) == std::string::npos) {
            EXPECT_EQ(outcome.err.find(std::string("(") + stbWord + ")"), std::string::npos) << outcome.err;
        }
    }
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(NamesIn(folder.Path()), namesBefore) << "an output or temporary file was left";
    // The list of names would not show an output that was emptied or rewritten under its old name,
    // so the content is compared too.
    EXPECT_EQ(ReadText(folder / "out.png"), "an older result");
}

// The last argument gives each case a readable name in place of its index, so a single one can be
// picked with a test filter, for example by the ending empty_file.
INSTANTIATE_TEST_SUITE_P(Cases, KzhostSafetyBroken, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return TestName(info.param.name); });

// Under code page 1252 "ｘ" (full width) best-fits to "x": an ANSI host
// would read and replace the wrong files.
TEST(KzhostSafetyNames, NamesOutsideTheCodePageNameThoseFilesAndNoOthers) {
    // Under code page 932 the three output names could all be expressed, and a host using ANSI
    // calls would pass as well.
    ASSERT_EQ(GetACP(), 1252u) << "these cases are about a non-Japanese code page";
    ScratchFolder folder;
    // Direction 0 and grey off, the values handed to ExpectedContour below. Without a file the
    // plug-in would use direction 1 and grey.
    WriteSettings(folder.Path(), 0, 0);
    const RgbPicture wide = FixturePicture();
    // 9 x 4 against the fixture's 7 x 5: if xin.png were read by mistake, the result could not
    // equal the expected picture even in size.
    const RgbPicture plain = PatternPicture(9, 4);
    WriteBytes(folder / "\xEF\xBD\x98in.png", PngOf(wide));  // ｘin.png
    WriteBytes(folder / "xin.png", PngOf(plain));
    WriteBytes(folder / "x.png", std::string("not to be replaced"));

    // The first output would best-fit to the existing x.png; the kanji and the Cyrillic letters
    // have no place in code page 1252 at all.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"\xEF\xBD\x98in.png", "\xEF\xBD\x98.png"},                         // ｘin.png into ｘ.png
        {"\xEF\xBD\x98in.png", "\xE8\xBC\xAA\xE9\x83\xAD.png"},             // into 輪郭.png
        {"\xEF\xBD\x98in.png", "\xD0\xBA\xD0\xBE\xD0\xBD\xD1\x82\xD1\x83\xD1\x80.bmp"},  // into контур.bmp
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        const KzhostOutcome outcome =
            RunKzhost({"run", kPlugin, folder / c.in, folder / c.out, "--settings-dir", folder.Path()});
        // Fatal, because without a finished run there is no output to decode.
        ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
        EXPECT_NE(outcome.out.find(c.out), std::string::npos) << "the message names the file as given: " << outcome.out;
        EXPECT_EQ(DecodePictureFile(folder / c.out), ExpectedContour(wide, 0, false));
    }
    EXPECT_EQ(ReadText(folder / "x.png"), "not to be replaced");
    // The full list, in the order of the names' UTF-8 bytes, so the ASCII names come first. It
    // also rules out stray temporary files and outputs written under a substituted name.
    EXPECT_EQ(NamesIn(folder.Path()),
              (std::vector<std::string>{"kz_edge.dat", "x.png", "xin.png", "\xD0\xBA\xD0\xBE\xD0\xBD\xD1\x82\xD1\x83\xD1\x80.bmp",
                                        "\xE8\xBC\xAA\xE9\x83\xAD.png", "\xEF\xBD\x98.png", "\xEF\xBD\x98in.png"}));
}

// The plug-in takes its settings path in the system's code page. A folder that cannot be expressed
// there must be refused, since a best-fit name would point to another folder.
TEST(KzhostSafetyNames, ASettingsFolderThatTheCodePageCannotNameIsRefused) {
    ASSERT_EQ(GetACP(), 1252u);
    ScratchFolder folder;
    WriteBytes(folder / "in.png", PngOf(FixturePicture()));
    const std::string settings = folder / "\xE8\xA8\xAD\xE5\xAE\x9A";  // 設定
    MakeFolder(settings);
    for (const std::string& dir : {settings, folder / "\xEF\xBD\x98"}) {  // and ｘ, which would best-fit to x
        // The first folder exists already and the second is made here. Both must exist, or the
        // refusal could be about a missing folder instead of its name.
        if (!Exists(dir)) MakeFolder(dir);
        const KzhostOutcome outcome =
            RunKzhost({"run", kPlugin, folder / "in.png", folder / "out.png", "--settings-dir", dir});
        EXPECT_EQ(outcome.exitCode, 1u) << outcome.err;
        // The whole message is compared, with the separator that kzhost adds to the directory as
        // it was given.
        EXPECT_EQ(outcome.err, "kzhost: the settings directory " + dir +
                                   "\\ cannot be named in the system's code page, which the plug-in takes; give one "
                                   "with --settings-dir whose name it can express\n");
        EXPECT_FALSE(Exists(folder / "out.png"));
    }
}

TEST(KzhostSafetyPaths, OutputsPastTheClassicPathLimitAreWritten) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 0);
    WriteBytes(folder / "in.png", PngOf(FixturePicture()));
    // Folders of 245 to 320 characters: the output's path crosses 248-259
    // (where a fixed temporary-name buffer broke) and 260.
    std::vector<std::string> outputs;
    // Each output path is 7 characters longer than its folder, for "out.png": 252, 257, 262, 277
    // and 327.
    for (const std::size_t length : {245u, 250u, 255u, 270u, 320u}) {
        std::string deep = folder.Path();
        // A single folder name may have at most 255 characters, so the length is built from
        // several. With a scratch path of 60 characters and a target of 320, two rounds of 101
        // reach 262, and the last name takes 57 letters and the separator. The scratch path must
        // be shorter than the target, as the subtraction is unsigned.
        while (length - deep.size() > 150) {
            deep += std::string(100, 'd') + "\\";
            // Targets of different length share these upper folders, so one may be there already.
            // The last folder differs in length for each target and is always new.
            if (!Exists(deep)) MakeFolder(deep);
        }
        deep += std::string(length - deep.size() - 1, 'e') + "\\";
        MakeFolder(deep);
        outputs.push_back(deep + "out.png");
    }
    for (const std::string& out : outputs) {
        SCOPED_TRACE(std::to_string(out.size()) + " characters");
        const KzhostOutcome outcome = RunKzhost({"run", kPlugin, folder / "in.png", out, "--settings-dir", folder.Path()});
        ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
        EXPECT_EQ(DecodePictureFile(out), ExpectedContour(FixturePicture(), 0, false));
        const std::string outFolder = out.substr(0, out.find_last_of('\\') + 1);
        // The temporary file would lie beside the output, so the output's own folder is the one to
        // list.
        for (const std::string& name : NamesIn(outFolder)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

TEST(KzhostSafetyOrder, TheOutputIsCheckedBeforeTheInputIsRead) {
    ScratchFolder folder;
    // A folder with a picture's extension, so the refusal has to come from what it is and not from
    // its name.
    MakeFolder(folder / "sub.png");
    const struct {
        // A std::string, because the paths are put together at run time and a pointer into a
        // temporary would dangle.
        std::string out;
        const char* part;
    } cases[] = {
        {folder / "nowhere\\out.png", "does not exist"},
        {folder / "sub.png", "it is a folder"},
    };
    for (const auto& c : cases) {
        // IN is missing too; the message is about OUT.
        const KzhostOutcome outcome = RunKzhost({"run", kPlugin, folder / "missing.png", c.out});
        EXPECT_EQ(outcome.exitCode, 1u);
        EXPECT_NE(outcome.err.find("cannot write " + c.out), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(c.part), std::string::npos) << outcome.err;
    }
}

// `head` followed by zeros up to `size` bytes, a sparse file that takes no
// disk space.
void WriteLongFile(const std::string& path, const Bytes& head, std::uint64_t size) {
    WriteBytes(path, head);
    // Opened without sharing, so the handle must be closed before kzhost can read the file. The
    // ASSERT below leaves this function alone; the calling test goes on.
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
    // SetEndOfFile sets the size to the current file position, which is why the pointer is moved
    // first. A `size` equal to the head's length changes nothing; a smaller one would cut the
    // head.
    EXPECT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
}

// A PNG's signature and header chunk alone (RGB, or `colourType`), then
// the `after` chunks.
Bytes PngHead(std::uint32_t width, std::uint32_t height, std::uint8_t colourType = 2, const Bytes& after = {}) {
    Bytes png = PngClaiming(width, height);
    // 33 is the 8-byte signature plus the 25 bytes of the IHDR chunk; everything from the next
    // chunk on goes.
    png.resize(33);
    // IHDR's data starts at 16: width, height and bit depth take 9 bytes, so the colour type is at
    // 25 (2 is RGB, 6 is RGBA). PngClaiming fixed the CRC before this change, so it has to be
    // fixed once more. Chunks in `after` must bring a valid CRC of their own.
    png[25] = colourType;
    FixChunkCrc(png, 8);
    png.insert(png.end(), after.begin(), after.end());
    return png;
}

// A transparency chunk (tRNS) that keys out one RGB colour.
Bytes ColourKeyChunk() {
    // Six bytes of data: three 16-bit samples, 1, 2 and 3. The last four zeros only hold the place
    // of the CRC, which the next line fills in.
    Bytes chunk = {0, 0, 0, 6, 't', 'R', 'N', 'S', 0, 1, 0, 2, 0, 3, 0, 0, 0, 0};
    FixChunkCrc(chunk, 0);
    return chunk;
}

// A file's format, its picture's size and whether the result fits the
// output's format are told from its first bytes, before the rest is read or
// memory taken for it: a 64 GB file is refused at once.
TEST(KzhostSafetyOrder, AFileIsRefusedFromItsFirstBytes) {
    constexpr std::uint64_t kHuge = std::uint64_t{64} << 30;
    // Each limit is passed narrowly or singled out. 1999999 is one below 2000 x 1000. The BMP rows
    // raise --max-pixels so that the 32-bit size of the file is what stops them: 40000 x 36000 x 3
    // + 54 = 4320000054, above 4294967295. With alpha, 36000 x 30000 x 4 + 122 = 4320000122, where
    // 3 bytes a pixel would come to about 3.24 GB and fit.
    const struct {
        const char* name;
        Bytes head;
        std::uint64_t size;
        const char* out;
        std::vector<std::string> options;
        std::string message;  // after "kzhost: "; @ stands for the folder
    } cases[] = {
        {"zeros", Bytes(16, 0), kHuge, "out.png", {},
         "@in is not a picture that can be read (the file is not a PNG, BMP or JPEG picture)"},
        {"a PNG above the limit", PngHead(100000, 100000),
         kHuge, "out.png", {}, "@in is too large to filter (the picture is 100000 \xC3\x97 100000 pixels"},
        {"a PNG above --max-pixels", PngHead(2000, 1000), kHuge,
         "out.png", {"--max-pixels", "1999999"}, "@in is too large to filter (the picture is 2000 \xC3\x97 1000 pixels"},
        {"a BMP result above 4 GB", PngHead(40000, 36000),
         33, "out.bmp", {"--max-pixels", "2000000000"},
         "cannot write @out.bmp: the result, 40000 \xC3\x97 36000 pixels (1440 megapixels), takes 4320000054 bytes as BMP"},
        // With alpha, 4 bytes a pixel: above 4 GB where 3 would not be.
        {"a BMP result of RGBA above 4 GB", PngHead(36000, 30000, 6),
         33, "out.bmp", {"--max-pixels", "2000000000"},
         "cannot write @out.bmp: the result, 36000 \xC3\x97 30000 pixels (1080 megapixels), takes 4320000122 bytes as BMP"},
        {"a BMP result of a colour-keyed PNG above 4 GB", PngHead(36000, 30000, 2, ColourKeyChunk()),
         kHuge, "out.bmp", {"--max-pixels", "2000000000"},
         "cannot write @out.bmp: the result, 36000 \xC3\x97 30000 pixels (1080 megapixels), takes 4320000122 bytes as BMP"},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        // The input has no extension, so its format can be told from its bytes alone.
        WriteLongFile(folder / "in", c.head, c.size);
        std::vector<std::string> arguments = {"run", kPlugin, folder / "in", folder / c.out, "--settings-dir", folder.Path()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const KzhostOutcome outcome = RunKzhost(arguments, "");
        std::string message = c.message;
        // The table is built before the scratch folder exists, so each @ is replaced here by the
        // path, which ends in its separator.
        for (std::size_t at; (at = message.find('@')) != std::string::npos;) message.replace(at, 1, folder.Path());
        EXPECT_EQ(outcome.exitCode, 1u) << c.name;
        EXPECT_EQ(outcome.err.rfind("kzhost: " + message, 0), 0u) << c.name << ": " << outcome.err;
        // The input must be the one file left: no output, no temporary file, no settings file.
        EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"in"}) << c.name;
    }
}

// A hard kill runs no handler in kzhost: the temporary output goes because
// the system removes it, not because kzhost cleans up.
TEST(KzhostSafetyKill, AKilledRunLeavesNoTemporaryFileAndTheOldOutput) {
    ScratchFolder folder;
    // 4000 x 3000 pixels make 36 MB of BMP, to keep the run busy long enough for its temporary
    // file to be seen.
    WriteBytes(folder / "in.bmp", EncodePicture(PatternPicture(4000, 3000), "bmp"));
    WriteBytes(folder / "out.png", std::string("an older result"));
    const std::vector<std::string> namesBefore = NamesIn(folder.Path());
    KzhostProcess run({"run", kPlugin, folder / "in.bmp", folder / "out.png", "--settings-dir", folder.Path()});
    bool sawTemporary = false;
    // Polls up to 2000 times with pauses of 2 ms and stops at the first name that contains .tmp,
    // so the kill falls while the output is being written.
    for (int i = 0; i < 2000 && !sawTemporary; ++i) {
        for (const std::string& name : NamesIn(folder.Path())) sawTemporary = sawTemporary || name.find(".tmp") != std::string::npos;
        if (!sawTemporary) Sleep(2);
    }
    // Without a temporary file seen, a clean folder afterwards would prove nothing, so the test
    // fails here.
    ASSERT_TRUE(sawTemporary) << "the run ended before it could be killed";
    TerminateProcess(run.process(), 9);
    // TerminateProcess returns before the process is gone, so the folder may be listed only after
    // this wait.
    const KzhostOutcome outcome = run.Wait(20000);
    // 9 is the status handed to TerminateProcess; any other value would mean that the run ended by
    // itself before the kill.
    EXPECT_EQ(outcome.exitCode, 9u);
    EXPECT_EQ(NamesIn(folder.Path()), namesBefore);
    EXPECT_EQ(ReadText(folder / "out.png"), "an older result");
}

}  // namespace
