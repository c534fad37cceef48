/*
 * Orders two names in one pass from the left, with an index into each. Where both indexes stand at
 * a digit, DigitRun takes both whole runs and they compare as numbers; otherwise one character of
 * each is compared, A to Z folded. The first difference decides, and no run is turned into an
 * integer, so a long number cannot overflow.
 */
#include "host/system/natural_order.h"

#include <cstddef>

namespace kzhost {
namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

wchar_t Folded(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// The digits from `at` on, leading zeros passed over: [first, end).
void DigitRun(const std::wstring& text, std::size_t& at, std::size_t& first) {
    while (at < text.size() && text[at] == L'0') ++at;
    first = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
}

}  // namespace

int NaturalCompare(const std::wstring& a, const std::wstring& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = IsDigit(a[i]);
        const bool digitB = IsDigit(b[j]);
        if (digitA && digitB) {
            std::size_t firstA = 0;
            std::size_t firstB = 0;
            DigitRun(a, i, firstA);
            DigitRun(b, j, firstB);
            // Without leading zeros the longer number is the larger.
            const std::size_t lengthA = i - firstA;
            const std::size_t lengthB = j - firstB;
            // "big2" against "big10" has runs of 1 and 2 digits, so it gives -1. A run of zeros
            // alone has length 0 and comes before any other number.
            if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;
            const int digits = a.compare(firstA, lengthA, b, firstB, lengthB);
            if (digits != 0) return digits < 0 ? -1 : 1;
            continue;
        }
        if (digitA != digitB) return digitA ? -1 : 1;
        const wchar_t ca = Folded(a[i++]);
        const wchar_t cb = Folded(b[j++]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // One name is the start of the other here, and the shorter comes first: "a" before "a1".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace kzhost
