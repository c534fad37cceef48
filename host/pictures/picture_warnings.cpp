/*
 * Keeps one entry per kind of warning, found by a linear search, so repeats only raise a count and
 * the wording is chosen when Lines is called.
 */
#include "host/pictures/picture_warnings.h"
#include "host/pictures/warning_words.h"

#include <utility>

namespace kzhost {

bool PictureWarnings::Again(const std::string& kind) {
    for (Kind& k : kinds_) {
        if (k.kind == kind) {
            ++k.count;
            return true;
        }
    }
    return false;
}

// Does not look for an entry of the same kind: call it only after Again returned false, or the
// kind gets two lines.
void PictureWarnings::First(const std::string& kind, std::string line, std::string many) {
    kinds_.push_back(Kind{kind, std::move(line), std::move(many), 1});
}

void PictureWarnings::Add(const std::string& kind, std::string line, std::string many) {
    if (!Again(kind)) First(kind, std::move(line), std::move(many));
}

std::vector<std::string> PictureWarnings::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(kinds_.size());
    for (const Kind& k : kinds_) lines.push_back(k.count == 1 ? k.line
                                                   : PictureWarningText(PictureWarning::Counted,
                                                                        {{"count", k.count}, {"many", k.many}}));
    return lines;
}

}  // namespace kzhost
