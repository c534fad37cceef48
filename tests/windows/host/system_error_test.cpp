// The system's words for an error, as every "cannot ...: <reason>" message
// of kzhost ends: one line, no closing full stop, a number when the system
// has no text; and the last-error throw that words them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/system/host_error.h"
#include "host/system/system_error.h"

namespace {

TEST(SystemError, TextIsOneLineWithoutItsFullStop) {
    for (const unsigned long code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL}) {
        const std::string text = kzhost::SystemErrorText(code);
        ASSERT_FALSE(text.empty()) << code;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        EXPECT_NE(text.back(), '.') << text;
        EXPECT_NE(text.back(), ' ') << text;
        EXPECT_EQ(text.find("system error"), std::string::npos) << text;
    }
    EXPECT_EQ(kzhost::SystemErrorText(0x2000FFFFul), "system error 536936447");
}

// The system's words in the messages' language: wine, like a Japanese
// Windows, has Japanese texts for its errors, asked for whatever the locale.
TEST(SystemError, TextFollowsTheMessagesLanguage) {
    kzhost::SetMessageLanguage(kzhost::Language::Japanese);
    const std::string japanese = kzhost::SystemErrorText(ERROR_FILE_NOT_FOUND);
    const std::string unknown = kzhost::SystemErrorText(0x2000FFFFul);
    kzhost::SetMessageLanguage(kzhost::Language::English);
    EXPECT_EQ(japanese, "ファイルが見つかりません") << "without its full stop, 。";
    EXPECT_EQ(unknown, "システムエラー 536936447");
    EXPECT_EQ(kzhost::SystemErrorText(ERROR_FILE_NOT_FOUND).find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz '"),
              std::string::npos);
}

TEST(SystemError, TheLastErrorThrowWordsTheErrorOfItsCall) {
    for (const unsigned long code : {static_cast<unsigned long>(ERROR_ACCESS_DENIED), 0x2000FFFFul}) {
        SetLastError(code);
        try {
            kzhost::ThrowLastError(kzhost::HostFault::WriteFailed, {{"file", "out.png"}});
            ADD_FAILURE() << "nothing thrown";
        } catch (const kzhost::HostError& error) {
            EXPECT_EQ(std::string(error.what()), "cannot write out.png: " + kzhost::SystemErrorText(code));
            EXPECT_EQ(error.kind(), kzhost::HostFault::WriteFailed);
            EXPECT_EQ(error.exitCode(), kzhost::kExitFailure);
        }
    }
    try {
        kzhost::ThrowSystemError(kzhost::HostFault::PluginLoadFailed, {{"plugin", "x.dll"}}, ERROR_FILE_NOT_FOUND);
        ADD_FAILURE() << "nothing thrown";
    } catch (const kzhost::HostError& error) {
        EXPECT_EQ(std::string(error.what()), "cannot load plug-in x.dll: " + kzhost::SystemErrorText(ERROR_FILE_NOT_FOUND));
    }
}

}  // namespace
