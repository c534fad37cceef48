/* The plug-in interface for a host written in C (C89 or later): the three
 * exports' types and names, the row callback, the image record, the
 * progress message and the settings file. docs/plugin-interface.md says
 * what each means; interface/host_contract.h and plugin_exports.h are the
 * same contract for C++, and tests/windows/c_header_agreement_test.cpp
 * holds the two to each other. */
#ifndef KZ_FILTER_HOST_H
#define KZ_FILTER_HOST_H

#include <windows.h>

/* The host's image record; the plug-in reads only these two fields, once,
 * at the start of a run. int is 32 bits on Windows. */
typedef struct KzFilterImage {
    int width;
    int height;
} KzFilterImage;

/* Row transfer, for reading and for writing: row, first column, last column
 * (inclusive), the plug-in's buffer of (last - first + 1) * 3 bytes, valid
 * during the call only, and -1. The result is ignored. FilterProc takes the
 * address of a cell that holds the function's address. */
typedef int (*KzRowProc)(int row, int firstColumn, int lastColumn, void *pixels, int reserved);

/* The title (Shift-JIS, KZ_TITLE_BYTES with its NUL) into `title`, and two
 * integers; returns 1. */
typedef int (*KzFilterGetTitleFunction)(void *unused, char *title, int *first, int *second);
/* The run; 1 when done, 0 when it did not run. */
typedef int (*KzFilterProcFunction)(HWND window, KzFilterImage *image, KzRowProc *writeRow,
                                    KzRowProc *readRow, const char *settingsDir);
/* The settings dialog, owned by `parent`; returns 1, OK or not. */
typedef int (*KzFilterOptionFunction)(HWND parent, const char *settingsDir);

/* Export names, for GetProcAddress. */
#define KZ_FILTER_GET_TITLE_NAME "FilterGetTitle"
#define KZ_FILTER_PROC_NAME "FilterProc"
#define KZ_FILTER_OPTION_NAME "FilterOption"

#define KZ_TITLE_BYTES 7       /* the title with its NUL */
#define KZ_BYTES_PER_PIXEL 3   /* a row is 3 x width bytes, no padding */
#define KZ_ROW_RESERVED (-1)   /* the fifth argument of every row call */

/* Progress, sent (SendMessageA) to the run's window; the answer is ignored. */
#define KZ_PROGRESS_MESSAGE WM_USER /* 0x0400 */
#define KZ_PROGRESS_STEP 3          /* lParam: row * 100 / height, before every fifth row */
#define KZ_PROGRESS_END 0           /* lParam: 0, once, after the last row */
#define KZ_PROGRESS_ROWS 5          /* steps come before rows 0, 5, 10, ... */

/* The largest picture a run counts right in its signed 32-bit arithmetic. */
#define KZ_MAX_RUN_WIDTH 76695819L
#define KZ_MAX_RUN_HEIGHT 21474836L

/* The settings file in settingsDir: a 64-byte record of little-endian
 * signed 32-bit fields, of which a run uses two. settingsDir is an ANSI
 * code page string with its trailing separator, at most 244 bytes. */
#define KZ_SETTINGS_FILE_NAME "kz_edge.dat"
#define KZ_SETTINGS_RECORD_BYTES 64
#define KZ_SETTINGS_DIRECTION_OFFSET 56  /* 0: -8 kernel, anything else: negated */
#define KZ_SETTINGS_ACHROMATIC_OFFSET 60 /* nonzero: the result turned grey */
#define KZ_SETTINGS_DIR_MAX_BYTES 244

/* The settings dialog's controls (resources/resource_ids.h). */
#define KZ_DIALOG_DIRECTION0_ID 110 /* radio button: direction 0 */
#define KZ_DIALOG_DIRECTION1_ID 111 /* radio button: direction 1 */
#define KZ_DIALOG_ACHROMATIC_ID 100 /* check box */

#endif /* KZ_FILTER_HOST_H */
