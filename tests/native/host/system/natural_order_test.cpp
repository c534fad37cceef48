// The portable rule of Explorer's order of names: digits as numbers, the
// rest without regard to case.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/system/natural_order.h"

namespace kzhost {
namespace {

TEST(KzhostNaturalOrder, DigitRunsCompareAsNumbers) {
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        int order;
    } cases[] = {
        {L"big2", L"big10", -1},
        {L"big10", L"big2", 1},
        {L"big1", L"big1", 0},
        {L"Big1", L"big1", 0},
        {L"a2b", L"a2c", -1},
        {L"a10b", L"a9z", 1},
        {L"x007", L"x7", 0},  // leading zeros weigh nothing; the caller breaks the tie
        {L"x007", L"x8", -1},
        {L"page99999999999999999999", L"page100000000000000000000", -1},  // any length
        {L"a1", L"ab", -1},  // a digit before any other character
        {L"a_", L"a1", 1},
        {L"ABC", L"abd", -1},
        {L"abc", L"abcd", -1},
        {L"", L"a", -1},
        {L"2.png", L"10.png", -1},
        {L"img 2 (1)", L"img 2 (10)", -1},
    };
    for (const auto& c : cases) {
        const int order = NaturalCompare(c.a, c.b);
        EXPECT_EQ((order > 0) - (order < 0), c.order) << std::string(c.a, c.a + std::wcslen(c.a)) << " / "
                                                       << std::string(c.b, c.b + std::wcslen(c.b));
    }
}

TEST(KzhostNaturalOrder, SortsAsExplorerLists) {
    std::vector<std::wstring> names = {L"big10.png", L"Big2.png", L"big1.png", L"a.png", L"big1a.png", L"B.png"};
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return NaturalCompare(a, b) < 0; });
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L"a.png", L"B.png", L"big1.png", L"big1a.png", L"Big2.png", L"big10.png"}));
}

}  // namespace
}  // namespace kzhost
