// The settings dialog, driven through FilterOption as a user drives it:
// what it shows for a stored settings file, what clicks, keys and closing do
// to the file, where it opens, what it does with a bad owner, and what it
// writes after a run in the same loaded module.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "contour_reference.h"
#include "run_host/run_host.h"
#include "windows/dialog/dialog_driver.h"
#include "windows/dialog/settings_file_image.h"
#include "windows/plugin_module.h"

namespace {

namespace si = settings_image;

// The ids 1 and 2 equal the system's IDOK and IDCANCEL; 100, 110 and 111 are the dialog's own.
constexpr int kOk = 1, kCancel = 2, kBox = 100, kFirst = 110, kSecond = 111;
// The largest value a stored direction can hold, used below as one that matches neither radio
// button.
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

// The three kClick steps leave the dialog open, while kOk, kCancel, kEnter, kEscape and kClose
// each end it. A case therefore carries one of those five, and only as its last step.
enum class Step { kClickBox, kClickFirst, kClickSecond, kOk, kCancel, kEnter, kEscape, kClose };

const char* StepName(Step step) {
    switch (step) {
    case Step::kClickBox: return "click check box";
    case Step::kClickFirst: return "click radio 110";
    case Step::kClickSecond: return "click radio 111";
    case Step::kOk: return "click OK";
    case Step::kCancel: return "click Cancel";
    case Step::kEnter: return "press Enter";
    case Step::kEscape: return "press Escape";
    case Step::kClose: return "system menu Close";
    }
    return "?";
}

// Turns a step into one driver call and passes on whether it succeeded. The caller asserts on that
// result, so a click that could not be delivered stops the test there instead of showing up later
// as a wrong settings file.
bool Perform(DialogSession& session, Step step) {
    switch (step) {
    case Step::kClickBox: return session.Click(kBox);
    case Step::kClickFirst: return session.Click(kFirst);
    case Step::kClickSecond: return session.Click(kSecond);
    case Step::kOk: return session.Click(kOk);
    case Step::kCancel: return session.Click(kCancel);
    case Step::kEnter: return session.PressKey(VK_RETURN);
    case Step::kEscape: return session.PressKey(VK_ESCAPE);
    case Step::kClose: return session.CloseFromSystemMenu();
    }
    // Reached only by a value outside the enumerators, which then counts as a failed step.
    return false;
}

// The cases fill this by position, so the order matters: radio 110, radio 111, then the check box,
// although the box has the lowest id.
struct Shown {
    LRESULT first, second, box;  // BM_GETCHECK of 110, 111 and 100 at opening
};

// Raw values as they stand in the file, not limited to 0 and 1: the cases also store 5, 7, -1 and
// the largest integer. Direction 0 belongs to radio 110 and direction 1 to radio 111; any nonzero
// achromatic value shows a checked box.
struct Stored {
    std::int32_t direction, achromatic;
};

struct DialogCase {
    const char* name;
    std::optional<Stored> file;     // nullopt: no settings file
    Shown shown;
    // Must not be empty: the test calls back() on it to name the step that should have ended the
    // dialog.
    std::vector<Step> steps;        // the last one ends the dialog
    // When set, the file must afterwards be exactly 64 bytes long with these two values in its
    // last eight.
    std::optional<Stored> saved;    // nullopt: the file must stay as it was
};

// The odd stored values show what OK does with them. Achromatic 5 opens checked; one click clears
// the box and stores 0, while two clicks check it again and store 1, so the 5 is lost. Direction
// -1 checks neither button and, with no button clicked, is written back as -1. The cases ending in
// Cancel, Escape or Close change a control first, so that a save by mistake would alter the file.
const DialogCase kCases[] = {
    {"no file opens with defaults; OK creates them", std::nullopt,
     {BST_UNCHECKED, BST_CHECKED, BST_CHECKED}, {Step::kOk}, Stored{1, 1}},
    {"stored 0/0 shows the first button and a clear box", Stored{0, 0},
     {BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED}, {Step::kOk}, Stored{0, 0}},
    {"box clicked twice keeps 0", Stored{0, 0},
     {BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED},
     {Step::kClickBox, Step::kClickBox, Step::kOk}, Stored{0, 0}},
    {"box clicked twice keeps 1", Stored{1, 1},
     {BST_UNCHECKED, BST_CHECKED, BST_CHECKED},
     {Step::kClickBox, Step::kClickBox, Step::kOk}, Stored{1, 1}},
    {"box clicked once turns 0 into 1", Stored{1, 0},
     {BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED}, {Step::kClickBox, Step::kOk}, Stored{1, 1}},
    {"achromatic 5 shows checked; one click stores 0", Stored{0, 5},
     {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}, {Step::kClickBox, Step::kOk}, Stored{0, 0}},
    {"achromatic 5 clicked twice comes back as 1", Stored{0, 5},
     {BST_CHECKED, BST_UNCHECKED, BST_CHECKED},
     {Step::kClickBox, Step::kClickBox, Step::kOk}, Stored{0, 1}},
    {"other radio button then Cancel stores nothing", Stored{0, 1},
     {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}, {Step::kClickSecond, Step::kCancel}, std::nullopt},
    {"other radio button then Escape stores nothing", Stored{1, 0},
     {BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED}, {Step::kClickFirst, Step::kEscape}, std::nullopt},
    {"other radio button then Close stores nothing", Stored{0, 0},
     {BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED},
     {Step::kClickSecond, Step::kClickBox, Step::kClose}, std::nullopt},
    {"Enter ends as OK", Stored{0, 1},
     {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}, {Step::kClickSecond, Step::kEnter}, Stored{1, 1}},
    {"direction 7 checks neither; the second button stores 1", Stored{7, 0},
     {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}, {Step::kClickSecond, Step::kOk}, Stored{1, 0}},
    {"direction 7 checks neither; the first button stores 0", Stored{7, 1},
     {BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED}, {Step::kClickFirst, Step::kOk}, Stored{0, 1}},
    {"direction 2147483647 checks neither; the first button stores 0", Stored{kMaxInt, 0},
     {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}, {Step::kClickFirst, Step::kOk}, Stored{0, 0}},
    {"direction -1 checks neither and is kept when no button is clicked", Stored{-1, 1},
     {BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED}, {Step::kClickBox, Step::kOk}, Stored{-1, 0}},
};

// The settings file after the dialog is the one before it, byte for byte
// (a missing one still missing).
void ExpectUnchanged(const std::optional<std::vector<unsigned char>>& before,
                     const std::optional<std::vector<unsigned char>>& after) {
    // Both must agree on presence before either is dereferenced below. A fatal assertion leaves
    // only this helper, so the caller goes on after it.
    ASSERT_EQ(after.has_value(), before.has_value()) << "the file appeared or vanished";
    // Here both are missing, which is the expected outcome for a case without a file.
    if (!before) return;
    // Files laid down with the default image size have 70 bytes and a save leaves 64, so even a
    // save of identical settings is caught by the size.
    ASSERT_EQ(after->size(), before->size()) << "the file was rewritten";
    EXPECT_TRUE(*after == *before) << "the file's bytes changed";
}

// GoogleTest builds a new fixture for each test, so each test asks for the module anew, but all
// cases looped over inside one test share the same loaded module and whatever state it keeps
// between calls.
class SettingsDialog : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use filterOption_
    // without checking it again.
    void SetUp() override {
        plugin_ = LoadPlugin();
        ASSERT_TRUE(plugin_) << "bin/KZ_EDGE.dll did not load";
        filterOption_ = PluginExport<FilterOptionFn>(plugin_, "FilterOption");
        ASSERT_NE(filterOption_, nullptr);
    }

    // Has to stay loaded for as long as filterOption_ is called, since that pointer leads into the
    // DLL's code.
    UniqueModule plugin_;
    FilterOptionFn filterOption_ = nullptr;
};

}  // namespace

// For each case the file is laid down first, then the dialog is opened on its folder, its controls
// are read before any step changes them, the steps are performed, and the file is read back once
// the dialog has ended.
TEST_F(SettingsDialog, ShowsTheStoredSettingsAndStoresWhatTheUserChose) {
    for (const DialogCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempSettingsFolder folder;
        // Stays empty when the case has no file, which ExpectUnchanged takes to mean that none may
        // appear.
        std::optional<std::vector<unsigned char>> before;
        if (c.file) {
            before = si::Image(c.file->direction, c.file->achromatic);
            si::Write(folder.FilePath(), *before);
        }

        DialogSession session(filterOption_, folder.Path());
        ASSERT_EQ(session.OwnerWindow(), nullptr) << "these cases pass a NULL owner";
        const HWND dialog = session.WaitForDialog();
        ASSERT_NE(dialog, nullptr) << "no dialog appeared";
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), nullptr);
        // No button state is -1, so a query that reports success without storing a state fails the
        // comparisons below.
        LRESULT first = -1, second = -1, box = -1;
        ASSERT_TRUE(session.CheckState(kFirst, &first));
        ASSERT_TRUE(session.CheckState(kSecond, &second));
        ASSERT_TRUE(session.CheckState(kBox, &box));
        EXPECT_EQ(first, c.shown.first) << "radio 110";
        EXPECT_EQ(second, c.shown.second) << "radio 111";
        EXPECT_EQ(box, c.shown.box) << "check box 100";
        // The last step closes the dialog, so no control can be queried after this loop.
        for (Step step : c.steps) ASSERT_TRUE(Perform(session, step)) << StepName(step);
        ASSERT_TRUE(session.WaitForEnd()) << "the dialog did not end after " << StepName(c.steps.back());
        // The result is 1 whether the user saved or cancelled, so only the file tells the two
        // apart.
        EXPECT_EQ(session.Result(), 1);

        const auto after = si::Read(folder.FilePath());
        if (!c.saved) {
            ExpectUnchanged(before, after);
            continue;
        }
        ASSERT_TRUE(after.has_value()) << "no settings file was written";
        // The 70 bytes laid down must have shrunk to the 64-byte record: 56 leading bytes and two
        // four-byte settings. The size also has to be settled before the reads at offsets 56 and
        // 60, because GetInt does not check its range.
        ASSERT_EQ(after->size(), 64u);
        EXPECT_EQ(si::GetInt(*after, si::kDirectionOffset), c.saved->direction);
        EXPECT_EQ(si::GetInt(*after, si::kAchromaticOffset), c.saved->achromatic);
        // Compares bytes 0 to 55 only. Without an earlier file there is nothing to compare with;
        // what those bytes hold then is the subject of SettingsDialogAfterARun.
        if (before) {
            // The rest of the record goes back as it was loaded.
            EXPECT_TRUE(std::equal(after->begin(), after->begin() + si::kDirectionOffset, before->begin()));
        }
    }
}

TEST_F(SettingsDialog, OpensCentredOnTheScreenWhereverTheOwnerIs) {
    // Two positions, because a dialog placed relative to its owner would land in a different spot
    // for each, while the expected rectangle below depends only on the screen.
    const POINT owners[] = {{0, 0}, {610, 420}};
    for (const POINT& at : owners) {
        SCOPED_TRACE("owner at " + std::to_string(at.x) + "," + std::to_string(at.y));
        TempSettingsFolder folder;
        DialogSession session(filterOption_, folder.Path(), {DialogOwner::kWindowAt, at});
        ASSERT_NE(session.OwnerWindow(), nullptr);
        HWND dialog = session.WaitForDialog();
        ASSERT_NE(dialog, nullptr);
        // The owner is really attached, so the placement is not merely that of a dialog without an
        // owner.
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), session.OwnerWindow());
        RECT rect;
        ASSERT_TRUE(GetWindowRect(dialog, &rect));
        const int width = rect.right - rect.left, height = rect.bottom - rect.top;
        // The outer width, frame included, is centred on the primary screen with integer division:
        // a dialog 301 wide on a screen of 1024 starts at 723 / 2 = 361.
        EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
        EXPECT_EQ(rect.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
        // An empty rectangle could satisfy the centring formula too, so the size is checked on its
        // own.
        EXPECT_GT(width, 0);
        EXPECT_GT(height, 0);
        ASSERT_TRUE(session.Click(kCancel));
        ASSERT_TRUE(session.WaitForEnd());
    }
}

TEST_F(SettingsDialog, AnInvalidOwnerShowsNothingAndStoresNothing) {
    // Covers both ways a save could show: a file appearing where there was none, and a 70-byte
    // file being cut to 64.
    const std::optional<Stored> files[] = {std::nullopt, Stored{0, 0}};
    for (const auto& file : files) {
        SCOPED_TRACE(file ? "with a settings file" : "without a settings file");
        TempSettingsFolder folder;
        std::optional<std::vector<unsigned char>> before;
        if (file) {
            before = si::Image(file->direction, file->achromatic);
            si::Write(folder.FilePath(), *before);
        }
        DialogSession session(filterOption_, folder.Path(), {DialogOwner::kStaleHandle, {}});
        // Confirms the precondition: the handle must not name a living window, or the case would
        // test an ordinary owner.
        ASSERT_FALSE(IsWindow(session.OwnerWindow()));
        // Nothing is clicked here, so the call can only end by itself; a dialog that did open
        // would stay up and make this wait fail.
        ASSERT_TRUE(session.WaitForEnd()) << "a dialog opened for an invalid owner";
        // The failure to open is not reported to the host: the result is the same 1 as after a
        // normal dialog.
        EXPECT_EQ(session.Result(), 1);
        ExpectUnchanged(before, si::Read(folder.FilePath()));
    }
}

TEST_F(SettingsDialog, StillOpensAfterAnotherThreadStartedAndEnded) {
    // The loader notifies the module of the thread's start and end.
    std::thread([] {}).join();
    TempSettingsFolder folder;
    DialogSession session(filterOption_, folder.Path());
    ASSERT_NE(session.WaitForDialog(), nullptr);
    ASSERT_TRUE(session.Click(kOk));
    ASSERT_TRUE(session.WaitForEnd());
    // The folder started without a settings file, so its presence shows that the dialog not only
    // opened but also carried out OK.
    const auto after = si::Read(folder.FilePath());
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->size(), 64u);
}

namespace {

// The record's first 14 fields (bytes 0 to 55): nine weights, bias,
// divisor and the three byte switches.
using LeadingFields = std::vector<std::int32_t>;

// Reads 56 / 4 = 14 integers. The file must hold at least 56 bytes, as GetInt indexes without a
// check.
LeadingFields LeadingFieldsOf(const std::vector<unsigned char>& file) {
    LeadingFields fields;
    for (std::size_t offset = 0; offset < si::kDirectionOffset; offset += 4) fields.push_back(si::GetInt(file, offset));
    return fields;
}

// The parentheses matter: braces would make a list of the two numbers 14 and 0 instead of fourteen
// zeros.
const LeadingFields kZeros(14, 0);
// The nine weights add up to 4 * 2 - 8 = 0, so an evenly coloured area gives 0 before the bias.
// After them come bias 0, divisor 1 and the three switches, all 1.
const LeadingFields kKernelOfDirection0 = {0, 2, 0, 2, -8, 2, 0, 2, 0, 0, 1, 1, 1, 1};
// The same kernel with the sign of every weight turned; bias, divisor and switches are equal. The
// two directions can therefore be told apart by the weights alone.
const LeadingFields kKernelOfDirection1 = {0, -2, 0, -2, 8, -2, 0, -2, 0, 0, 1, 1, 1, 1};

}  // namespace

// A run puts its contour kernel into the module's record; the dialog's OK
// then writes it in bytes 0 to 55, unless the file the dialog loaded held
// them. The run and the dialog each have a folder of their own, and every
// case a freshly loaded module, whose record starts at zeros.
TEST(SettingsDialogAfterARun, WritesTheLastRunsKernelUnlessTheFileHeldIt) {
    // What happens in the module before the dialog opens. Only kDirection0 gets a settings file
    // for its run; kWithoutFile and kRefused run on the defaults, direction 1 and achromatic 1.
    enum class Run { kNone, kWithoutFile, kDirection0, kRefused };
    struct Case {
        const char* name;
        Run run;
        bool dialogFile;          // a 64-byte file in the dialog's folder
        LeadingFields written;    // bytes 0 to 55 after OK
        Stored settings;          // bytes 56 to 63 after OK
    };
    // Size 64 is passed explicitly, so the file is exactly one record. Its byte pattern starts
    // 0x11, 0x18, 0x1F, 0x26, which reads as the field 0x261F1811, so it cannot be taken for zeros
    // or a kernel. Its settings 0/0 also differ from the defaults 1/1.
    const std::vector<unsigned char> heldFile = si::Image(0, 0, 64);
    const Case cases[] = {
        {"no run, no file: zeros", Run::kNone, false, kZeros, {1, 1}},
        {"a run without a file: the kernel of direction 1", Run::kWithoutFile, false, kKernelOfDirection1, {1, 1}},
        {"a run with direction 0, the dialog without a file: that run's kernel", Run::kDirection0, false,
         kKernelOfDirection0, {1, 1}},
        {"a run, then a 64-byte file: the file's own bytes", Run::kWithoutFile, true, LeadingFieldsOf(heldFile), {0, 0}},
        {"a run that refused its picture: its kernel all the same", Run::kRefused, false, kKernelOfDirection1, {1, 1}},
    };
    contour_reference::Picture picture;
    picture.width = 3;
    picture.height = 2;
    // Three bytes for each of the 3 * 2 pixels, 18 in all.
    picture.bytes = {10, 20, 30, 50, 60, 70, 20, 0, 255, 200, 100, 0, 0, 0, 0, 255, 255, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UniqueModule plugin = LoadPlugin();
        ASSERT_TRUE(plugin);
        auto filterProc = PluginExport<FilterProcFn>(plugin, "FilterProc");
        auto filterOption = PluginExport<FilterOptionFn>(plugin, "FilterOption");
        ASSERT_NE(filterProc, nullptr);
        ASSERT_NE(filterOption, nullptr);
        if (c.run != Run::kNone) {
            TempSettingsFolder runFolder;
            // The settings the run is expected to work with, needed for the reference picture
            // below. They do not carry over to the dialog, which finds no file and saves 1/1 even
            // after a run with direction 0.
            const Stored used = c.run == Run::kDirection0 ? Stored{0, 0} : Stored{1, 1};
            if (c.run == Run::kDirection0) si::Write(runFolder.FilePath(), si::Image(0, 0, 64));
            run_host::Host host(picture);
            // A width of 0 makes FilterProc return 0. The case expects the kernel of direction 1
            // in the record nevertheless, so the kernel is in place even when the picture is
            // turned down.
            if (c.run == Run::kRefused) host.image.width = 0;
            const std::int32_t done =
                filterProc(nullptr, &host.image, &host.writeCell, &host.readCell, runFolder.Path().c_str());
            if (c.run == Run::kRefused) {
                ASSERT_EQ(done, 0);
            } else {
                ASSERT_EQ(done, 1);
                // Matching the reference shows that the run really used the intended direction, so
                // that the kernel expected after OK is tied to a run that took place as planned.
                ASSERT_EQ(host.Result().bytes,
                          contour_reference::Contour(picture, used.direction, used.achromatic != 0).bytes);
            }
        }
        TempSettingsFolder folder;
        if (c.dialogFile) si::Write(folder.FilePath(), heldFile);
        DialogSession session(filterOption, folder.Path());
        ASSERT_NE(session.WaitForDialog(), nullptr) << "no dialog appeared";
        ASSERT_TRUE(session.Click(kOk));
        ASSERT_TRUE(session.WaitForEnd());
        const auto after = si::Read(folder.FilePath());
        ASSERT_TRUE(after.has_value()) << "no settings file was written";
        ASSERT_EQ(after->size(), 64u);
        // Checked apart from the settings below because the two parts have different sources:
        // without a file these fields come from the module's record, while the two settings are
        // the defaults.
        EXPECT_EQ(LeadingFieldsOf(*after), c.written);
        EXPECT_EQ(si::GetInt(*after, si::kDirectionOffset), c.settings.direction);
        EXPECT_EQ(si::GetInt(*after, si::kAchromaticOffset), c.settings.achromatic);
    }
}
