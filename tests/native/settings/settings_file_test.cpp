// The settings file through the POSIX file layer.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "settings_file_cases.h"

// Instantiates the shared settings cases for this suite, then loads a file while another
// descriptor holds its lock.
KZ_SETTINGS_FILE_TESTS(NativeSettingsFile)

TEST(NativeSettingsFileSharing, AFileLockedByAWriterLoadsAsDefaults) {
    using namespace settings_cases;
    TempFolder folder;
    const fs::path file = folder.path() / kSettingsFileName;
    WriteAll(file, FileBytes(64));
    const int writer = ::open(file.c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    // flock ties the lock to this open file description, so even a separate open in the same
    // process conflicts.
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    params = InMemoryPattern();
    LoadSettings(params, folder.dir().c_str());
    ::close(writer);
    EXPECT_EQ(Image(params), ExpectedAfterLoad(-1));
}
