// Explorer's order of names, StrCmpLogicalW, beside the portable rule that
// the native build sorts by: both agree on names of letters, digits, dots
// and spaces.
#include <gtest/gtest.h>

#include <string>

#include "host/system/natural_order.h"

namespace {

int Sign(int order) { return (order > 0) - (order < 0); }

TEST(ExplorerOrder, ThePortableRuleAgreesWithTheSystemsOnPlainNames) {
    const wchar_t* names[] = {L"big1.png", L"big2.png", L"big10.png", L"Big3.png", L"big1a.png", L"a.png", L"B.png",
                              L"b10.bmp",  L"b9.bmp",   L"img 2.jpg", L"img 10.jpg", L"x2y3.png", L"x2y10.png",
                              L"x12.png",  L"abc.png",  L"ab.png",    L"2.png",      L"10.png",   L"page100.png"};
    for (const wchar_t* a : names) {
        for (const wchar_t* b : names) {
            EXPECT_EQ(Sign(kzhost::ExplorerCompare(a, b)), Sign(kzhost::NaturalCompare(a, b)))
                << std::string(a, a + std::wcslen(a)) << " / "
                << std::string(b, b + std::wcslen(b));
        }
    }
    EXPECT_LT(kzhost::ExplorerCompare(L"big2.png", L"big10.png"), 0) << "numbers as numbers";
}

}  // namespace
