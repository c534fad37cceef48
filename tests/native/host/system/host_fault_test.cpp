// The host faults' table: every kind's words, each with the sample fields
// filled in, exactly as users read them; a HostError of a kind keeps its
// kind, fields and exit code.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/system/host_error.h"

namespace {

using kzhost::HostFault;

// One set of fields for every kind: each takes the ones it names.
const kzhost::FaultFields kSample = {
    {"message", "the words as given"},
    {"file", "C:\\out\\a.png"},
    {"folder", "C:\\out\\"},
    {"system", "Access is denied."},
    {"plugin", "KZ_EDGE.dll"},
    {"export", "FilterProc"},
    {"most", "247"},
};

TEST(HostFaults, EachKindHasItsWords) {
    const struct {
        HostFault kind;
        const char* text;
    } table[] = {
        {HostFault::Worded, "the words as given"},
        {HostFault::WriteReadOnly, "cannot write C:\\out\\a.png: the file is read-only; it is left as it is"},
        {HostFault::WriteIsFolder, "cannot write C:\\out\\a.png: it is a folder"},
        {HostFault::WriteFolderMissing, "cannot write C:\\out\\a.png: the folder C:\\out\\ does not exist"},
        {HostFault::WriteFailed, "cannot write C:\\out\\a.png: Access is denied."},
        {HostFault::WriteNotMarkedForRemoval,
         "cannot write C:\\out\\a.png: the temporary file cannot be marked for removal (Access is denied.)"},
        {HostFault::WriteNameTaken,
         "cannot write C:\\out\\a.png: a file of that name appeared meanwhile; it is left as it is"},
        {HostFault::ReadBackFailed, "cannot read back C:\\out\\a.png: Access is denied."},
        {HostFault::ReadIsFolder, "cannot read C:\\out\\a.png: it is a folder"},
        {HostFault::ReadFailed, "cannot read C:\\out\\a.png: Access is denied."},
        {HostFault::ReadFileShrank, "cannot read C:\\out\\a.png: the file got shorter while it was read"},
        {HostFault::ListFailed, "cannot list the folder C:\\out\\: Access is denied."},
        {HostFault::CreateFolderFailed, "cannot create the folder C:\\out\\: Access is denied."},
        {HostFault::CreateFolderIsFile, "cannot create the folder C:\\out\\: a file has that name"},
        {HostFault::PluginMissing, "plug-in KZ_EDGE.dll does not exist"},
        {HostFault::PluginIsFolder, "plug-in KZ_EDGE.dll is a folder, not a DLL"},
        {HostFault::PluginNot64Bit, "plug-in KZ_EDGE.dll is not a 64-bit Windows DLL"},
        {HostFault::PluginNeedsDll, "plug-in KZ_EDGE.dll needs a DLL that cannot be found"},
        {HostFault::PluginLoadFailed, "cannot load plug-in KZ_EDGE.dll: Access is denied."},
        {HostFault::PluginExportMissing, "KZ_EDGE.dll is not a filter plug-in: it does not export FilterProc"},
        {HostFault::SettingsDirNotInCodePage,
         "the settings directory C:\\out\\ cannot be named in the system's code page, which the plug-in "
         "takes; give one with --settings-dir whose name it can express"},
        {HostFault::SettingsDirTooLong,
         "the settings directory C:\\out\\ is longer than 247 bytes, which the plug-in cannot use"},
        {HostFault::FilterThreadNotStarted, "cannot start a thread for the plug-in: Access is denied."},
        {HostFault::ProgressClassNotRegistered, "cannot register the progress window's class"},
        {HostFault::ProgressWindowNotMade, "cannot create the progress window"},
        {HostFault::OwnerWindowNotMade, "cannot create a window to own the settings dialog (is a display available?)"},
    };
    // Every kind is in the table once, in the order of the enum.
    ASSERT_EQ(std::size(table), static_cast<std::size_t>(kzhost::kHostFaultCount));
    std::set<std::string> texts;
    for (std::size_t i = 0; i < std::size(table); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(table[i].kind), i) << table[i].text;
        EXPECT_EQ(kzhost::HostFaultText(table[i].kind, kSample), table[i].text);
        EXPECT_TRUE(texts.insert(table[i].text).second) << "two kinds with the words " << table[i].text;
    }
}

TEST(HostFaults, AnErrorKeepsItsKindFieldsAndExitCode) {
    const kzhost::HostError error(HostFault::PluginMissing, {{"plugin", "a.dll"}});
    EXPECT_STREQ(error.what(), "plug-in a.dll does not exist");
    EXPECT_EQ(error.kind(), HostFault::PluginMissing);
    ASSERT_EQ(error.fields().size(), 1u);
    EXPECT_STREQ(error.fields()[0].name, "plugin");
    EXPECT_EQ(error.fields()[0].value, "a.dll");
    EXPECT_EQ(error.exitCode(), kzhost::kExitFailure);
    // Words given at the site, braces and all, are the message as they are.
    const kzhost::HostError usage = kzhost::UsageError("--format takes png, not '{x}'");
    EXPECT_STREQ(usage.what(), "--format takes png, not '{x}'");
    EXPECT_EQ(usage.kind(), HostFault::Worded);
    EXPECT_EQ(usage.exitCode(), kzhost::kExitUsage);
}

}  // namespace
