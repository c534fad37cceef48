// kzhost in the user's language: Japanese under a Japanese UI language
// (ja_JP, code page 932), English otherwise (C.UTF-8), --lang choosing
// either; the same exit status in both. Run under both locales.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "windows/host/kzhost_process.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "windows/plugin_module.h"

namespace {

const std::string kPlugin = ProgramFolder() + "KZ_EDGE.dll";

bool JapaneseUser() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

struct Expected {
    std::vector<std::string> arguments;  // {folder} stands for the scratch folder
    DWORD exitCode;
    const char* english;   // in stderr, or in stdout for a summary
    const char* japanese;
};

std::vector<std::string> WithFolder(const std::vector<std::string>& arguments, const ScratchFolder& folder) {
    std::vector<std::string> out;
    for (const std::string& a : arguments) out.push_back(a == "{folder}" ? folder.Path() : a.rfind("{folder}", 0) == 0 ? folder / a.substr(8) : a);
    return out;
}

const Expected kCases[] = {
    {{"run", kPlugin}, 2, "kzhost: 'run' takes 2 arguments, IN and OUT, not 0: [PLUGIN.dll] IN OUT (see kzhost --help)",
     "kzhost: 'run' の引数は IN と OUT の 2 つです（0 個ではありません）: [PLUGIN.dll] IN OUT（kzhost --help を見てください）"},
    {{"run", kPlugin, "{folder}nothere.png", "{folder}out.png"}, 1, "nothere.png: ",
     "nothere.png を読み込めません: "},
    {{"run", kPlugin, "{folder}a.png", "{folder}nothere.png", "--out-dir", "{folder}out"}, 1,
     "1 of 2 pictures filtered into ", "2 枚のうち 1 枚を処理（出力先 "},
};

std::string Both(const KzhostOutcome& outcome) { return outcome.out + outcome.err; }

TEST(KzhostLanguage, MessagesFollowTheUsersLanguage) {
    ScratchFolder folder;
    WriteBytes(folder / "a.png", EncodePicture(FixturePicture(), "png"));
    for (const Expected& c : kCases) {
        SCOPED_TRACE(c.english);
        const KzhostOutcome outcome = RunKzhost(WithFolder(c.arguments, folder));
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_NE(Both(outcome).find(JapaneseUser() ? c.japanese : c.english), std::string::npos) << Both(outcome);
    }
}

TEST(KzhostLanguage, LangChoosesEitherAnywhereOnTheLine) {
    ScratchFolder folder;
    WriteBytes(folder / "a.png", EncodePicture(FixturePicture(), "png"));
    for (const Expected& c : kCases) {
        SCOPED_TRACE(c.english);
        std::vector<std::string> english = WithFolder(c.arguments, folder);
        english.insert(english.begin() + 1, "--lang");
        english.insert(english.begin() + 2, "en");
        std::vector<std::string> japanese = WithFolder(c.arguments, folder);
        japanese.push_back("--lang=ja");
        const KzhostOutcome inEnglish = RunKzhost(english);
        const KzhostOutcome inJapanese = RunKzhost(japanese);
        EXPECT_EQ(inEnglish.exitCode, c.exitCode);
        EXPECT_EQ(inJapanese.exitCode, c.exitCode);
        EXPECT_NE(Both(inEnglish).find(c.english), std::string::npos) << Both(inEnglish);
        // UTF-8 whole through a redirect, under code page 1252 too.
        EXPECT_NE(Both(inJapanese).find(c.japanese), std::string::npos) << Both(inJapanese);
    }
}

TEST(KzhostLanguage, WindowsOwnWordsComeInTheSameLanguage) {
    ScratchFolder folder;
    const KzhostOutcome outcome = RunKzhost({"run", "--lang", "ja", kPlugin, folder / "nothere.png", folder / "o.png"});
    EXPECT_EQ(outcome.exitCode, 1u);
    // Wine's Japanese text for a missing file, where it has one.
    if (JapaneseUser()) EXPECT_NE(outcome.err.find("ファイルが見つかりません"), std::string::npos) << outcome.err;
    const KzhostOutcome english = RunKzhost({"run", "--lang", "en", kPlugin, folder / "nothere.png", folder / "o.png"});
    EXPECT_EQ(english.err.find("ファイル"), std::string::npos) << english.err;
}

// Without a console, the redirect is UTF-8 under any code page (1252 too):
// the Japanese arrives whole, not as '?'.
TEST(KzhostLanguage, JapaneseReachesARedirectWithoutAConsoleWhole) {
    const KzhostOutcome outcome = KzhostProcess({"--lang", "ja", "run", kPlugin}, "", "kzhost.exe", DETACHED_PROCESS).Wait();
    EXPECT_EQ(outcome.exitCode, 2u);
    EXPECT_EQ(outcome.err, std::string(kCases[0].japanese) + "\n");
}

TEST(KzhostLanguage, AWrongLangIsBadUsage) {
    const KzhostOutcome outcome = RunKzhost({"--lang", "fr", "title", kPlugin});
    EXPECT_EQ(outcome.exitCode, 2u);
    EXPECT_NE(outcome.err.find("fr"), std::string::npos) << outcome.err;
}

}  // namespace
