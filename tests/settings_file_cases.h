/*
 * Defines the settings-file checks once, as helpers plus one macro that each including test source
 * expands under its own suite name. A typical check makes a fresh TempFolder, puts known bytes on
 * disk or leaves the file out, fills the shared params with a recognisable pattern, calls
 * LoadSettings or SaveSettings, and compares whole byte images. Comparing bytes shows exactly
 * where the file's content ends and the old memory begins. Since params outlives each test, a test
 * whose outcome depends on the record has to assign it first. One test also switches the process's
 * current directory for a while, so these tests must not share a process with others running at
 * the same time.
 */
#pragma once
// Settings-file behaviour, shared by the native tests (POSIX file layer) and
// the Windows tests (the real Windows file layer), so both are held to the
// same laws.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/filter_params.h"
#include "settings/settings_file.h"

namespace settings_cases {

namespace fs = std::filesystem;

#ifdef _WIN32
// Kept as a plain char because the directory is handed over as a narrow string. fs::path::string()
// puts no separator after the last name, so the helpers below append this one by hand.
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    // The serial alone keeps folders apart within one process, even when a later test's object
    // lands at the same stack address as an earlier one. The object's address only makes a clash
    // with another process less likely. The counter is a plain int, so objects should be made from
    // one thread at a time.
    TempFolder() {
        static int serial = 0;
        path_ = fs::temp_directory_path() /
                ("kz_settings_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "_" +
                 std::to_string(++serial));
        // A run that was killed may have left a folder of this name with a settings file in it,
        // and the no-file cases would then load that file. Removing a path that does not exist is
        // no error. Both calls here are the throwing forms, so a failed setup ends the test at
        // once instead of showing up later as a wrong load result.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    // Uses the error_code form because a destructor is noexcept by default: an exception from
    // remove_all would end the whole test program. A folder that cannot be removed, for instance
    // because Windows still has a file in it open, is simply left behind.
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // Tests use path() to place and inspect files themselves, and dir() for the string given to
    // the code under test. The difference matters because the settings code joins directory and
    // file name without adding a separator: path() / "plug" passed as a directory yields a file
    // called plugkz_edge.dat.
    const fs::path& path() const { return path_; }
    // The folder as a host passes it: with its trailing separator.
    std::string dir() const { return path_.string() + kSeparator; }

private:
    // Set once in the constructor and held without a trailing separator. Pass a TempFolder by
    // reference: a copy would carry the same path, and its destructor would delete the folder
    // while the original is still in use.
    fs::path path_;
};

// A missing file and an empty file both give an empty vector, since a stream that failed to open
// reads as ended. Callers compare with a 64-byte or 100-byte pattern cut to size, or check the
// length, so either case still fails the test.
inline std::vector<unsigned char> ReadAll(const fs::path& file) {
    // Without binary mode Windows would turn CR LF pairs into LF and stop at a 0x1A byte, so the
    // bytes compared would not be the bytes stored.
    std::ifstream in(file, std::ios::binary);
    // istreambuf_iterator takes raw characters; istream_iterator would skip bytes that happen to
    // be whitespace. The braces pick the iterator-pair constructor, because an iterator cannot
    // convert to a single unsigned char element.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening the file already creates it, so an empty vector leaves a file of length 0. The "Empty"
// load case depends on that to differ from "NoFile". The parent folder must exist; a failed open
// or write is not reported here and would only show in the later comparison.
inline void WriteAll(const fs::path& file, const std::vector<unsigned char>& bytes) {
    // trunc drops earlier content, so the file ends up exactly as long as the vector. The stream
    // is flushed and closed when the function returns, before the caller lets the settings code
    // open the same file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Distinct, recognisable bytes: byte k of a file is 0xA0 ^ k.
inline std::vector<unsigned char> FileBytes(std::size_t length) {
    // Bytes 0, 1, 32, 63 and 64 come out as 0xA0, 0xA1, 0x80, 0x9F and 0xE0. XOR with a constant
    // maps different low bytes to different results, so values repeat only from byte 256 on. The
    // pattern byte 0x11 would first appear at k = 177, beyond the longest file used here (100
    // bytes), so a byte from the file cannot be mistaken for one left over in memory.
    std::vector<unsigned char> bytes(length);
    for (std::size_t k = 0; k < length; ++k) bytes[k] = static_cast<unsigned char>(0xA0 ^ k);
    return bytes;
}

// The record the cases load into and save from, as the plug-in's exports
// hand over the module's record.
inline FilterParams params = {};

// What `params` holds before a load: every byte 0x11.
inline FilterParams InMemoryPattern() {
    // Left uninitialised on purpose, as the next step sets the whole object, padding included.
    // That keeps byte comparisons of two such records well defined.
    FilterParams record;
    // 0x11 in every byte differs from the values 0 and 1 that the tests store or expect as
    // defaults, so a field that was wrongly kept or wrongly replaced is visible. A four-byte
    // weight reads as 0x11111111, which is 286331153. Filling by memset requires FilterParams to
    // stay trivially copyable.
    std::memset(&record, 0x11, sizeof record);
    return record;
}

// Gives the record as it lies in memory, in the machine's byte order. The save tests compare this
// directly with the file's content, so they require the file to be a plain copy of the record. Any
// padding would be compared as well.
inline std::vector<unsigned char> Image(const FilterParams& record) {
    // Looking at an object through unsigned char pointers is allowed by the aliasing rules,
    // whatever the record's own field types are.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    return {bytes, bytes + sizeof record};
}

// A directory string of exactly `length` bytes, trailing separator included,
// created on disk below `base`.
inline std::string DirectoryOfLength(const TempFolder& base, std::size_t length) {
    // With a base of 40 bytes and a wanted length of 244, the name gets 244 - 40 - 1 = 203
    // letters, and 40 + 203 + 1 makes 244. The base already counts its own separator; the 1 is for
    // the separator added at the end.
    std::string dir = base.dir();
    // Room is needed for at least a one-letter name and the closing separator. A base of 242 bytes
    // still reaches 244, while one of 243 does not. Without this check the unsigned subtraction
    // below could wrap to a huge size. The empty result shows up in the callers that assert the
    // returned length, which happens when the system's temporary path is very long.
    if (dir.size() + 2 > length) return {};
    std::string name(length - dir.size() - 1, 'd');
    // The folder has to exist, so that a save which fails at 245 bytes fails because of the path's
    // length and not because the directory is missing.
    fs::create_directories(base.path() / name);
    return dir + name + kSeparator;
}

// One row of the parameterised load test. A length of 0 and a length of -1 are different cases: an
// empty file leaves the record untouched, while a missing file sets two defaults.
struct LoadCase {
    // Becomes the last part of the test's name through the macro's name generator, so it has to be
    // unique among the rows and made of letters, digits or underscores only.
    const char* name;
    int fileLength;  // -1: no file
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// LoadCase. Without it a failure message would show the struct as a dump of raw bytes.
inline void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

// After a load from a file of `fileLength` bytes over the in-memory pattern:
// the first min(length, 64) bytes come from the file, the rest stay; with no
// file only direction and achromatic change, to 1.
inline std::vector<unsigned char> ExpectedAfterLoad(int fileLength) {
    // Starting from the pattern means that positions the file does not reach already hold their
    // expected value, 0x11.
    std::vector<unsigned char> expected = Image(InMemoryPattern());
    // Has to come before the cast to size_t below, which would turn -1 into an enormous length.
    // The defaults are set through the fields and not by byte offset, so this expectation follows
    // the record's layout. The tests also use it for a directory in the file's place and for a
    // path that is too long.
    if (fileLength < 0) {
        FilterParams record = InMemoryPattern();
        record.direction = 1;
        record.achromatic = 1;
        return Image(record);
    }
    const std::vector<unsigned char> file = FileBytes(static_cast<std::size_t>(fileLength));
    // Both limits are needed. A 20-byte file supplies bytes 0 to 19 and leaves 20 to 63 at 0x11; a
    // 63-byte file leaves only the last byte, even though that splits a field; a 100-byte file
    // stops at the record's end and its last 36 bytes are ignored.
    for (std::size_t k = 0; k < file.size() && k < expected.size(); ++k) expected[k] = file[k];
    return expected;
}

}  // namespace settings_cases

// Expand this at global namespace scope, once per suite name in a test program, as Suite##Fields,
// Suite##Save and Suite##Path become suites too. Comments inside must use the block form, since a
// line comment would swallow the continued lines. The 244-byte limit follows from the path buffer:
// 244 plus the 11 characters of kz_edge.dat is 255, leaving one byte for the terminator. In the
// empty-directory test the old current directory is restored before the expectations and before
// TempFolder removes its folder, which Windows refuses while the folder is current.
#define KZ_SETTINGS_FILE_TESTS(Suite)                                                         \
    class Suite : public ::testing::TestWithParam<settings_cases::LoadCase> {};               \
                                                                                              \
    TEST_P(Suite, LoadReplacesExactlyTheBytesTheFileDelivers) {                               \
        using namespace settings_cases;                                                       \
        TempFolder folder;                                                                    \
        const LoadCase& c = GetParam();                                                       \
        if (c.fileLength >= 0)                                                                \
            WriteAll(folder.path() / kSettingsFileName,                                       \
                     FileBytes(static_cast<std::size_t>(c.fileLength)));                      \
        params = InMemoryPattern();                                                           \
        EXPECT_EQ(LoadSettings(params, folder.dir().c_str()), 1);                             \
        EXPECT_EQ(Image(params), ExpectedAfterLoad(c.fileLength));                            \
    }                                                                                         \
                                                                                              \
    INSTANTIATE_TEST_SUITE_P(                                                                 \
        FileLengths, Suite,                                                                   \
        ::testing::Values(settings_cases::LoadCase{"NoFile", -1},                             \
                          settings_cases::LoadCase{"Empty", 0},                               \
                          settings_cases::LoadCase{"TwentyBytes", 20},                        \
                          settings_cases::LoadCase{"FiftySixBytes", 56},                      \
                          settings_cases::LoadCase{"SixtyThreeBytes", 63},                    \
                          settings_cases::LoadCase{"SixtyFourBytes", 64},                     \
                          settings_cases::LoadCase{"HundredBytes", 100}),                     \
        [](const ::testing::TestParamInfo<settings_cases::LoadCase>& info) {                  \
            return std::string(info.param.name);                                              \
        });                                                                                   \
                                                                                              \
    TEST(Suite##Fields, TwentyByteFileChangesOnlyTheFirstFiveWeights) {                       \
        using namespace settings_cases;                                                       \
        TempFolder folder;                                                                    \
        FilterParams stored = {};                                                             \
        for (int i = 0; i < 9; ++i) stored.weights[i] = 100 + i;                              \
        std::vector<unsigned char> bytes = Image(stored);                                     \
        bytes.resize(20);                                                                     \
        WriteAll(folder.path() / kSettingsFileName, bytes);                                   \
        params = InMemoryPattern();                                                           \
        LoadSettings(params, folder.dir().c_str());                                           \
        const FilterParams before = InMemoryPattern();                                        \
        for (int i = 0; i < 5; ++i) EXPECT_EQ(params.weights[i], 100 + i);                    \
        for (int i = 5; i < 9; ++i) EXPECT_EQ(params.weights[i], before.weights[i]);          \
        EXPECT_EQ(params.direction, before.direction) << "no default on a short file";        \
        EXPECT_EQ(params.achromatic, before.achromatic);                                      \
    }                                                                                         \
                                                                                              \
    TEST(Suite##Fields, StoredDirectionSevenStaysSeven) {                                     \
        using namespace settings_cases;                                                       \
        TempFolder folder;                                                                    \
        FilterParams stored = {};                                                             \
        stored.direction = 7;                                                                 \
        stored.achromatic = 0;                                                                \
        WriteAll(folder.path() / kSettingsFileName, Image(stored));                           \
        params = InMemoryPattern();                                                           \
        LoadSettings(params, folder.dir().c_str());                                           \
        EXPECT_EQ(params.direction, 7);                                                       \
        EXPECT_EQ(params.achromatic, 0);                                                      \
    }                                                                                         \
                                                                                              \
    TEST(Suite##Save, WritesTheWholeRecordAndCutsALongFileTo64Bytes) {                        \
        using namespace settings_cases;                                                       \
        TempFolder folder;                                                                    \
        const fs::path file = folder.path() / kSettingsFileName;                              \
        WriteAll(file, FileBytes(100));                                                       \
        params = InMemoryPattern();                                                           \
        LoadSettings(params, folder.dir().c_str());                                           \
        EXPECT_EQ(SaveSettings(params, folder.dir().c_str()), 1);                             \
        std::vector<unsigned char> first64 = FileBytes(100);                                  \
        first64.resize(64);                                                                   \
        EXPECT_EQ(ReadAll(file), first64);                                                    \
    }                                                                                         \
                                                                                              \
    TEST(Suite##Save, CreatesA64ByteFileWhenNoneExists) {                                     \
        using namespace settings_cases;                                                       \
        TempFolder folder;                                                                    \
        params = InMemoryPattern();                                                           \
        params.direction = 0;                                                                 \
        EXPECT_EQ(SaveSettings(params, folder.dir().c_str()), 1);                             \
        EXPECT_EQ(ReadAll(folder.path() / kSettingsFileName), Image(params));                 \
    }                                                                                         \
                                                                                              \
    TEST(Suite##Save, FailsWhereTheFileCannotBeCreated) {                                     \
        using namespace settings_cases;                                                       \
        TempFolder folder;                                                                    \
        const std::string missing = folder.dir() + "missing" + kSeparator;                    \
        EXPECT_EQ(SaveSettings(params, missing.c_str()), 0);                                  \
        /* A directory in the file's place: neither loads nor saves. */                       \
        fs::create_directories(folder.path() / kSettingsFileName);                            \
        EXPECT_EQ(SaveSettings(params, folder.dir().c_str()), 0);                             \
        params = InMemoryPattern();                                                           \
        LoadSettings(params, folder.dir().c_str());                                           \
        EXPECT_EQ(Image(params), ExpectedAfterLoad(-1));                                      \
    }                                                                                         \
                                                                                              \
    TEST(Suite##Path, DirectoryLengthLimitIs244Bytes) {                                       \
        using namespace settings_cases;                                                       \
        TempFolder folder;                                                                    \
        for (std::size_t length : {243u, 244u}) {                                             \
            const std::string dir = DirectoryOfLength(folder, length);                        \
            ASSERT_EQ(dir.size(), length);                                                    \
            params = InMemoryPattern();                                                       \
            params.direction = 0;                                                             \
            EXPECT_EQ(SaveSettings(params, dir.c_str()), 1) << length;                        \
            EXPECT_EQ(ReadAll(dir + kSettingsFileName), Image(params)) << length;             \
            params = FilterParams{};                                                          \
            LoadSettings(params, dir.c_str());                                                \
            EXPECT_EQ(Image(params), Image([] {                                               \
                          FilterParams r = InMemoryPattern();                                 \
                          r.direction = 0;                                                    \
                          return r;                                                           \
                      }())) << length;                                                        \
        }                                                                                     \
        /* 245 bytes: the path would not fit; the file is unopenable. */                      \
        const std::string tooLong = DirectoryOfLength(folder, 245);                           \
        ASSERT_EQ(tooLong.size(), 245u);                                                      \
        WriteAll(tooLong + kSettingsFileName, FileBytes(64));                                 \
        params = InMemoryPattern();                                                           \
        EXPECT_EQ(SaveSettings(params, tooLong.c_str()), 0);                                  \
        EXPECT_EQ(ReadAll(tooLong + kSettingsFileName), FileBytes(64)) << "left intact";      \
        LoadSettings(params, tooLong.c_str());                                                \
        EXPECT_EQ(Image(params), ExpectedAfterLoad(-1));                                      \
        char path[kSettingsPathSize];                                                         \
        EXPECT_FALSE(SettingsPath(tooLong.c_str(), path));                                    \
        EXPECT_TRUE(SettingsPath(DirectoryOfLength(folder, 244).c_str(), path));              \
        EXPECT_EQ(std::strlen(path), 255u);                                                   \
    }                                                                                         \
                                                                                              \
    TEST(Suite##Path, NoSeparatorIsInserted) {                                                \
        using namespace settings_cases;                                                       \
        TempFolder folder;                                                                    \
        const std::string bare = (folder.path() / "plug").string();                           \
        params = InMemoryPattern();                                                           \
        EXPECT_EQ(SaveSettings(params, bare.c_str()), 1);                                     \
        EXPECT_TRUE(fs::exists(folder.path() / "plugkz_edge.dat"));                           \
        char path[kSettingsPathSize];                                                         \
        ASSERT_TRUE(SettingsPath(bare.c_str(), path));                                        \
        EXPECT_EQ(std::string(path), bare + "kz_edge.dat");                                   \
    }                                                                                         \
                                                                                              \
    TEST(Suite##Path, EmptyDirectoryMeansTheCurrentDirectory) {                               \
        using namespace settings_cases;                                                       \
        TempFolder folder;                                                                    \
        const fs::path previous = fs::current_path();                                         \
        fs::current_path(folder.path());                                                      \
        params = InMemoryPattern();                                                           \
        params.achromatic = 0;                                                                \
        const std::int32_t saved = SaveSettings(params, "");                                  \
        params = FilterParams{};                                                              \
        LoadSettings(params, "");                                                             \
        fs::current_path(previous);                                                           \
        EXPECT_EQ(saved, 1);                                                                  \
        EXPECT_EQ(params.achromatic, 0);                                                      \
        EXPECT_EQ(ReadAll(folder.path() / kSettingsFileName).size(), 64u);                    \
    }
