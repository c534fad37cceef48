#pragma once
// A reader's warnings, counted by kind: a damaged piece that comes again
// and again (a file of two million bad chunks) is said once, with its
// count, and what is held does not grow with the file. Plain C++.
#include <cstdint>
#include <string>
#include <vector>

namespace kzhost {

class PictureWarnings {
public:
    // One more of `kind` ("sRGB") when one came before: true, counted, and
    // the caller words nothing; else false.
    bool Again(const std::string& kind);
    // The first of `kind`: `line` as it is said when it stays the only one,
    // `many` what follows the count when more come ("damaged sRGB chunks
    // are left out; the first has a bad checksum (CRC)").
    void First(const std::string& kind, std::string line, std::string many);
    // Again, or else First.
    void Add(const std::string& kind, std::string line, std::string many);

    // One line per kind, in the order each kind first came: the line
    // itself for one, "312 " and `many` for more.
    std::vector<std::string> Lines() const;

private:
    struct Kind {
        std::string kind, line, many;
        std::uint64_t count;
    };
    std::vector<Kind> kinds_;  // a few: one per kind a reader words
};

}  // namespace kzhost
