// The names kzhost refuses before it opens anything, and the wildcard rules
// of IN arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/system/path_names.h"

namespace kzhost {
namespace {

// Tables of names are run through CheckName, HasWildcard and MatchesWildcard, which work on the
// text alone, so no row needs a file on disk. ExpectFaults walks a NameCase table and compares
// both the kind of fault and the path component it is blamed on. The first test runs its table for
// reading and for writing, while the trailing space and dot table expects its faults for writing
// only. The last two tests cover finding a wildcard in a path and matching one name against a
// pattern.
struct NameCase {
    std::wstring path;
    NameFault fault;
    // The whole component at fault, spelled as typed and without separators: "NUL.png" rather than
    // "NUL". Empty when the fault is None.
    std::wstring component;
};

// Each case's first fault, for a name to read, or to write.
void ExpectFaults(const std::vector<NameCase>& cases, bool forWriting) {
    for (const NameCase& c : cases) {
        // Names the row in a failure message. Narrowing the wide characters affects this text
        // only, not the path under test.
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        const NameCheck check = CheckName(c.path, forWriting);
        EXPECT_EQ(check.fault, c.fault);
        EXPECT_EQ(check.component, c.component);
    }
}

// Near misses sit beside the faults: COM1 is a device but COM10 and LPT0 are not, and the colon of
// "C:a.png" marks a drive while that of "note.txt:evil.png" marks a stream. A device name counts
// in a folder's place too.
TEST(KzhostPathNames, FaultsOfTypedNames) {
    // One past the limit of 255 for a single component. The limit is not on the path: "out\" plus
    // 255 characters makes 259 and passes.
    const std::wstring longName(256, L'n');
    const std::wstring longestName(255, L'n');
    const std::vector<NameCase> cases = {
        {L"pictures\\a.png", NameFault::None, L""},
        {L"C:\\pictures\\a.png", NameFault::None, L""},
        {L"C:a.png", NameFault::None, L""},
        {L"\\\\?\\C:\\pictures\\a.png", NameFault::None, L""},
        {L"\\\\?\\UNC\\server\\share\\a.png", NameFault::None, L""},
        {L"\\\\server\\share\\a.png", NameFault::None, L""},
        {L"console.png", NameFault::None, L""},
        {L"COM10.png", NameFault::None, L""},
        {L"LPT0.bmp", NameFault::None, L""},
        {L"nullity\\x.png", NameFault::None, L""},
        {L"out\\" + longestName, NameFault::None, L""},
        {L"NUL.png", NameFault::DeviceName, L"NUL.png"},
        {L"nul", NameFault::DeviceName, L"nul"},
        {L"CON.png", NameFault::DeviceName, L"CON.png"},
        {L"aux.png", NameFault::DeviceName, L"aux.png"},
        {L"Prn.tar.gz", NameFault::DeviceName, L"Prn.tar.gz"},
        {L"COM1.png", NameFault::DeviceName, L"COM1.png"},
        {L"lpt9.bmp", NameFault::DeviceName, L"lpt9.bmp"},
        {L"LPT1.bmp", NameFault::DeviceName, L"LPT1.bmp"},
        {L"com\u00B9.png", NameFault::DeviceName, L"com\u00B9.png"},
        {L"NUL .png", NameFault::DeviceName, L"NUL .png"},
        {L"C:\\work\\con\\a.png", NameFault::DeviceName, L"con"},
        {L"\\\\.\\NUL", NameFault::DeviceName, L"NUL"},
        {L"sub\\aux.txt\\x\\", NameFault::DeviceName, L"aux.txt"},  // a folder as kzhost hands it on
        {L"note.txt:evil.png", NameFault::StreamPart, L"note.txt:evil.png"},
        {L"C:\\notes\\note.txt:evil.png", NameFault::StreamPart, L"note.txt:evil.png"},
        {L"\\\\?\\C:\\a.png:hidden", NameFault::StreamPart, L"a.png:hidden"},
        {L"out\\" + longName + L".png", NameFault::TooLong, longName + L".png"},
        {L"C:\\" + longName + L"\\a.png", NameFault::TooLong, longName},
        {L"p*\\a.png", NameFault::FolderWildcard, L"p*"},
        {L"shots?/", NameFault::FolderWildcard, L"shots?"},
    };
    ExpectFaults(cases, false);
    // A row added above must give the same result both ways; one whose fault depends on writing
    // belongs in the next test's table.
    ExpectFaults(cases, true);  // none of them ends in a space or dot
}

// Windows drops a trailing space or dot from a name: what is written under
// such a name is not what the name says. Names to read keep the system's
// own reading.
TEST(KzhostPathNames, TrailingSpacesAndDotsAreFaultsOfNamesToWrite) {
    // "." and ".." are exempt as path steps, but "..." is an ordinary name ending in a dot.
    // Leading and inner spaces pass.
    const std::vector<NameCase> cases = {
        {L"res \\a.png", NameFault::TrailingSpace, L"res "},
        {L"C:\\out\\a.png ", NameFault::TrailingSpace, L"a.png "},
        {L"res.\\a.png", NameFault::TrailingDot, L"res."},
        {L"a.png.", NameFault::TrailingDot, L"a.png."},
        {L"...\\a.png", NameFault::TrailingDot, L"..."},
        {L".\\out\\..\\a.png", NameFault::None, L""},
        {L"res\\", NameFault::None, L""},
        {L"cfg.\\", NameFault::TrailingDot, L"cfg."},  // a folder as kzhost hands it on
        {L"cfg \\", NameFault::TrailingSpace, L"cfg "},
        {L" lead\\a b.png", NameFault::None, L""},
    };
    ExpectFaults(cases, true);
    // Only the path is used here: the faults listed in the table must all vanish when the same
    // names are read.
    for (const NameCase& c : cases) EXPECT_EQ(CheckName(c.path).fault, NameFault::None);
}

TEST(KzhostPathNames, WildcardsInTheLastComponentOnly) {
    EXPECT_TRUE(HasWildcard(L"*.png"));
    EXPECT_TRUE(HasWildcard(L"C:\\shots\\p000?.jpg"));
    EXPECT_TRUE(HasWildcard(L"\\\\?\\C:\\shots\\*"));
    EXPECT_FALSE(HasWildcard(L"\\\\?\\C:\\shots\\a.png")) << "the prefix's '?' is no wildcard";
    EXPECT_FALSE(HasWildcard(L"shots\\a.png"));
    // CheckName reports this same path as FolderWildcard, so a false here does not mean the path
    // holds no wildcard.
    EXPECT_FALSE(HasWildcard(L"p*\\a.png"));
}

// '*' may stand for nothing, '?' takes exactly one character, and the pattern must cover the whole
// name. "*.*" also matches a name without a dot. For "*A*B*" against "XBYAZ", the only A comes
// after the B, so nothing is left to match B.
TEST(KzhostPathNames, WildcardMatching) {
    const struct {
        // Case counts, as the last row shows, so a caller wanting Windows' case-blind matching
        // must bring pattern and name to one case first.
        const wchar_t* pattern;
        const wchar_t* name;
        bool matches;
    } cases[] = {
        {L"*.PNG", L"A.PNG", true},
        {L"*.PNG", L".PNG", true},
        {L"*.PNG", L"A.PNGX", false},
        {L"*.PNG", L"A.PNG.BAK", false},
        {L"*.PNG", L"A.PN", false},
        {L"P000*.PNG", L"P0001.PNG", true},
        {L"P000*.PNG", L"P000.PNG", true},
        {L"P000*.PNG", L"P001.PNG", false},
        {L"A?.BMP", L"AB.BMP", true},
        {L"A?.BMP", L"A.BMP", false},
        {L"A?.BMP", L"ABC.BMP", false},
        {L"*", L"ANYTHING", true},
        {L"*.*", L"NODOT", true},
        {L"*.*", L"A.B", true},
        {L"A*.*", L"B", false},
        {L"*A*B*", L"XAYBZ", true},
        {L"*A*B*", L"XBYAZ", false},
        {L"**.JPG", L"X.JPG", true},
        {L"EXACT.PNG", L"EXACT.PNG", true},
        {L"EXACT.PNG", L"exact.png", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches)
            << std::string(c.pattern, c.pattern + wcslen(c.pattern)) << " on "
            << std::string(c.name, c.name + wcslen(c.name));
    }
}

}  // namespace
}  // namespace kzhost
