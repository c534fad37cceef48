// The three exports, each a thin shim over the part that does the work,
// handing it the module's record.
#include "plugin/exports.h"

#include <type_traits>

#include "filter/filter_run.h"
#include "filter/run_environment_win32.h"
#include "interface/plugin_exports.h"
#include "plugin/module_state.h"
#include "plugin/title.h"
#include "settings/settings_dialog.h"
#include "settings/settings_file.h"

// The exports are the functions a host calls by these types.
static_assert(std::is_convertible_v<decltype(&FilterGetTitle), FilterGetTitleFunction>);
static_assert(std::is_convertible_v<decltype(&FilterProc), FilterProcFunction>);
static_assert(std::is_convertible_v<decltype(&FilterOption), FilterOptionFunction>);

extern "C" std::int32_t FilterGetTitle(void*, char* title, std::int32_t* first,
                                       std::int32_t* second) noexcept {
    return WriteTitle(title, first, second);
}

extern "C" std::int32_t FilterProc(HWND window, FilterImage* image, RowProc* writeRow,
                                   RowProc* readRow, const char* settingsDir) noexcept {
    return RunFilter(params, image, writeRow, readRow, settingsDir, WindowsRunEnvironment(window));
}

extern "C" std::int32_t FilterOption(HWND parent, const char* settingsDir) noexcept {
    LoadSettings(params, settingsDir);
    // Nonzero is OK, and also -1 when the dialog could not be created: the
    // settings are then written back as loaded. An invalid owner gives 0.
    if (RunSettingsDialog(moduleHandle, parent, params) != 0) SaveSettings(params, settingsDir);
    return 1;
}
