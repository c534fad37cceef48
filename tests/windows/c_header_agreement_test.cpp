// The C header for hosts (interface/kz_filter_host.h) against the C++
// contract and the plug-in's own constants: a difference stops the build.
// No test runs here; examples/minimal_host.c uses the header on the real DLL.
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "interface/kz_filter_host.h"
#include "interface/plugin_exports.h"
#include "interface/run_arithmetic.h"
#include "plugin/title.h"
#include "resources/resource_ids.h"
#include "settings/filter_params.h"
#include "settings/settings_file.h"

// Equal size and equal field offsets let a C host fill a KzFilterImage and have the plug-in read
// it as a FilterImage.
static_assert(sizeof(KzFilterImage) == sizeof(FilterImage));
static_assert(offsetof(KzFilterImage, width) == offsetof(FilterImage, width));
static_assert(offsetof(KzFilterImage, height) == offsetof(FilterImage, height));
// Size and offset would not notice a change from signed to unsigned, so the types are compared
// too.
static_assert(std::is_same_v<decltype(KzFilterImage::width), decltype(FilterImage::width)>);
static_assert(std::is_same_v<decltype(KzFilterImage::height), decltype(FilterImage::height)>);

static_assert(std::is_same_v<KzRowProc, RowProc>);
static_assert(std::is_same_v<KzFilterGetTitleFunction, FilterGetTitleFunction>);
static_assert(std::is_same_v<KzFilterOptionFunction, FilterOptionFunction>);
// The same function type but for the image record, whose layout is above.
static_assert(std::is_same_v<FilterProcFunction,
                             std::int32_t (*)(HWND, FilterImage*, RowProc*, RowProc*, const char*)>);
// RowProc can stand in for KzRowProc here because the two were shown above to be the same type.
static_assert(std::is_same_v<KzFilterProcFunction,
                             std::int32_t (*)(HWND, KzFilterImage*, RowProc*, RowProc*, const char*)>);

// string_view compares the characters; a plain == on two character pointers would compare
// addresses.
static_assert(std::string_view(KZ_FILTER_GET_TITLE_NAME) == kFilterGetTitleName);
static_assert(std::string_view(KZ_FILTER_PROC_NAME) == kFilterProcName);
static_assert(std::string_view(KZ_FILTER_OPTION_NAME) == kFilterOptionName);

static_assert(KZ_TITLE_BYTES == sizeof(kFilterTitle));
static_assert(KZ_ROW_RESERVED == kRowReserved);
static_assert(KZ_PROGRESS_MESSAGE == kProgressMessage);
static_assert(KZ_PROGRESS_STEP == kProgressStep);
static_assert(KZ_PROGRESS_END == kProgressEnd);
static_assert(KZ_MAX_RUN_WIDTH == kMaxRunWidth);
static_assert(KZ_MAX_RUN_HEIGHT == kMaxRunHeight);

static_assert(std::string_view(KZ_SETTINGS_FILE_NAME) == kSettingsFileName);
// The record is saved byte for byte, so its size and these offsets also describe the settings file
// to a host that reads or writes it.
static_assert(KZ_SETTINGS_RECORD_BYTES == sizeof(FilterParams));
static_assert(KZ_SETTINGS_DIRECTION_OFFSET == offsetof(FilterParams, direction));
static_assert(KZ_SETTINGS_ACHROMATIC_OFFSET == offsetof(FilterParams, achromatic));
static_assert(KZ_SETTINGS_DIR_MAX_BYTES == kMaxSettingsDirLength);

// The header numbers the direction controls and the resources name them: 0 pairs with down, 1 with
// up. Exchanging the ids on one side stops the build.
static_assert(KZ_DIALOG_DIRECTION0_ID == IDC_DIRECTION_DOWN);
static_assert(KZ_DIALOG_DIRECTION1_ID == IDC_DIRECTION_UP);
static_assert(KZ_DIALOG_ACHROMATIC_ID == IDC_ACHROMATIC);
