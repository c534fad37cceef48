// The settings file through the real Windows file layer.
#include "settings_file_cases.h"

KZ_SETTINGS_FILE_TESTS(WindowsSettingsFile)
