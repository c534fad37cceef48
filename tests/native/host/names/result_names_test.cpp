// The names of kzhost's results: --name's template, a drop's results told
// apart by their sources' extensions, and kzhost's earlier results known
// again in a folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/names/result_names.h"
#include "host/system/host_error.h"

namespace kzhost {
namespace {

TEST(KzhostResultNames, TemplateFieldsAreThePicturesNameAndExtension) {
    const struct {
        const wchar_t* text;
        const wchar_t* picture;
        const wchar_t* name;
    } cases[] = {
        {L"{name}", L"scan.png", L"scan"},
        {L"{name}-{ext}", L"scan.png", L"scan-png"},
        {L"{name}-{ext}", L"Scan.JPEG", L"Scan-JPEG"},
        {L"{ext}_{name}_{name}", L"a.b.bmp", L"bmp_a.b_a.b"},
        {L"{name}-{ext}", L"noext", L"noext-"},
        {L"{name}", L".png", L".png"},  // a name that starts with its only dot is its stem
        {L"edge {name} (v2)", L"\u5199\u771F.jpg", L"edge \u5199\u771F (v2)"},
        {L"fixed", L"a.png", L"fixed"},
        {L"name}{ext", L"a.png", L"name}{ext"},  // no field: taken as it is (CheckNameTemplate refuses it)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
        EXPECT_EQ(ExpandNameTemplate(c.text, c.picture), c.name);
    }
    for (const wchar_t* good : {L"{name}", L"{name}-{ext}", L"{ext}", L"x {name}.v2", L"\u5199 {name}"}) {
        EXPECT_NO_THROW(CheckNameTemplate(good));
    }
}

TEST(KzhostResultNames, OwnResultsAreKnownByTheirSuffixInAnyFormat) {
    const struct {
        const wchar_t* name;
        bool own;
    } cases[] = {
        {L"photo-contour.png", true},
        {L"photo-contour (2).png", true},
        {L"photo-contour (9999).png", true},
        {L"PHOTO-CONTOUR.PNG", true},
        {L"photo-contour.bmp", true},
        {L"photo-contour.jpg", true},
        {L"photo-contour (3).jpeg", true},
        {L"scan.jpg-contour.png", true},
        {L"photo-contour-contour.png", true},
        {L"photo.png", false},
        {L"photo-contour.txt", false},
        {L"photo-contour.tif", false},
        {L"-contour.png", false},            // no picture's name before it
        {L"photo-contour ().png", false},    // no number
        {L"photo-contour (2a).png", false},  // not a number
        {L"photo-contour(2).png", false},    // Explorer's copies have a space
        {L"photo-contours.png", false},
        {L"photo-contour (2) x.png", false},
        {L"contour.png", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsOwnResultName(c.name), c.own) << std::string(c.name, c.name + std::wcslen(c.name));
    }
}

TEST(KzhostResultNames, DroppedPicturesOfOneStemKeepTheirExtensions) {
    const struct {
        std::vector<std::wstring> paths;
        std::vector<std::wstring> bases;
    } cases[] = {
        {{L"C:\\p\\scan.png", L"C:\\p\\scan.jpg", L"C:\\p\\other.png"}, {L"scan.png", L"scan.jpg", L"other"}},
        // The same file twice is one source: its second result gets a number.
        {{L"C:\\p\\scan.png", L"C:\\p\\scan.png"}, {L"scan", L"scan"}},
        // Pictures of other folders write their results elsewhere.
        {{L"C:\\p\\scan.png", L"C:\\q\\scan.jpg"}, {L"scan", L"scan"}},
        // A picture without an extension has nothing more to tell.
        {{L"C:\\p\\scan", L"C:\\p\\scan.bmp"}, {L"scan", L"scan.bmp"}},
        {{L"a.b.png", L"a.b.jpg", L"a.png"}, {L"a.b.png", L"a.b.jpg", L"a"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DroppedResultBases(c.paths, c.paths), c.bases);
    }
    // Names compare in the file system's one case; the bases keep the names' own.
    EXPECT_EQ(DroppedResultBases({L"C:\\P\\SCAN.PNG", L"C:\\P\\SCAN.JPG"}, {L"C:\\p\\Scan.png", L"C:\\p\\scan.JPG"}),
              (std::vector<std::wstring>{L"Scan.png", L"scan.JPG"}));
}

}  // namespace
}  // namespace kzhost
