/* A minimal host of the filter plug-in interface in plain C, written from
 * docs/plugin-interface.md and interface/kz_filter_host.h alone (sdk/ in the
 * release ZIP holds all three; sdk/README.txt says how to build it): it loads a
 * plug-in by path, prints its title, filters a binary PPM picture through
 * FilterProc and writes the result as a binary PPM.
 *
 *   minimal_host PLUGIN.dll IN.ppm OUT.ppm [SETTINGS_DIR]
 *
 * SETTINGS_DIR ends with a separator; without it the plug-in's own folder
 * is used. Prints the title with its two integers (the title converted from
 * code page 932: UTF-16 to a console, UTF-8 to a file or pipe), then the per
 * cents the run reported. Exit code 0 when done, 1 for a usage or file error, 2 when
 * the plug-in cannot be loaded, 3 when FilterProc did not run. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <windows.h>

#include "kz_filter_host.h"

/* The row callbacks take no context: the picture of the run is here. */
static struct {
    int width;
    int height;
    const unsigned char *source;
    unsigned char *result;
} picture;

static int InPicture(int row, int firstColumn, int lastColumn) {
    return row >= 0 && row < picture.height && firstColumn >= 0 && firstColumn <= lastColumn &&
           lastColumn < picture.width;
}

static size_t ByteAt(int row, int column) {
    return ((size_t)row * (size_t)picture.width + (size_t)column) * KZ_BYTES_PER_PIXEL;
}

/* The plug-in's buffer is valid during the call only: copy in or out. */
static int ReadRow(int row, int firstColumn, int lastColumn, void *pixels, int reserved) {
    (void)reserved;
    if (!InPicture(row, firstColumn, lastColumn)) return 0;
    memcpy(pixels, picture.source + ByteAt(row, firstColumn),
           (size_t)(lastColumn - firstColumn + 1) * KZ_BYTES_PER_PIXEL);
    return 1;
}

static int WriteRow(int row, int firstColumn, int lastColumn, void *pixels, int reserved) {
    (void)reserved;
    if (!InPicture(row, firstColumn, lastColumn)) return 0;
    memcpy(picture.result + ByteAt(row, firstColumn), pixels,
           (size_t)(lastColumn - firstColumn + 1) * KZ_BYTES_PER_PIXEL);
    return 1;
}

/* FilterProc sends its progress from the calling thread, so the window
 * procedure runs inside the call and needs no message loop. */
static LRESULT CALLBACK ProgressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == KZ_PROGRESS_MESSAGE) {
        if (wParam == KZ_PROGRESS_STEP) printf(" %d", (int)lParam);
        if (wParam == KZ_PROGRESS_END) printf(" end");
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

static HWND CreateProgressWindow(void) {
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = ProgressProcedure;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "minimal_host.progress";
    if (RegisterClassA(&windowClass) == 0) return NULL;
    /* Message-only: no screen needed. */
    return CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                           windowClass.hInstance, NULL);
}

/* The title is Shift-JIS (code page 932) whatever the system's code page,
 * so it is converted from 932, not printed as bytes. A console takes it as
 * UTF-16, which reads right under any console code page; a file or pipe
 * gets UTF-8. */
static void PrintTitle(const char *title, int first, int second) {
    WCHAR wide[KZ_TITLE_BYTES]; /* never more characters than bytes */
    char utf8[3 * KZ_TITLE_BYTES];
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode, written;
    int characters = MultiByteToWideChar(932, 0, title, -1, wide, KZ_TITLE_BYTES);
    if (characters <= 0) {
        /* No code page 932 on this system: the bytes as they are. */
        printf("%s %d %d\n", title, first, second);
        return;
    }
    if (GetConsoleMode(out, &mode)) {
        fflush(stdout);
        WriteConsoleW(out, wide, (DWORD)(characters - 1), &written, NULL);
        printf(" %d %d\n", first, second);
        return;
    }
    if (WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, NULL, NULL) <= 0) utf8[0] = '\0';
    printf("%s %d %d\n", utf8, first, second);
}

/* The next number of a PPM header, past white space and comments. */
static int ReadHeaderNumber(FILE *file, long *value) {
    int c = fgetc(file);
    for (;;) {
        while (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = fgetc(file);
        if (c != '#') break;
        while (c != '\n' && c != EOF) c = fgetc(file);
    }
    if (c < '0' || c > '9') return 0;
    *value = 0;
    while (c >= '0' && c <= '9') {
        if (*value > 100000000L) return 0;
        *value = *value * 10 + (c - '0');
        c = fgetc(file);
    }
    /* One white space character ends the number (and the header). */
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/* A binary PPM with maxval 255 into `picture`: its size and source bytes. */
static int ReadPpm(const char *path) {
    FILE *file = fopen(path, "rb");
    long width = 0, height = 0, maxval = 0;
    size_t bytes;
    int ok = 0;
    if (file == NULL) return 0;
    if (fgetc(file) == 'P' && fgetc(file) == '6' && ReadHeaderNumber(file, &width) &&
        ReadHeaderNumber(file, &height) && ReadHeaderNumber(file, &maxval) && maxval == 255 &&
        width > 0 && height > 0 && width <= KZ_MAX_RUN_WIDTH && height <= KZ_MAX_RUN_HEIGHT &&
        (size_t)width <= (size_t)-1 / KZ_BYTES_PER_PIXEL / (size_t)height) {
        bytes = (size_t)width * (size_t)height * KZ_BYTES_PER_PIXEL;
        picture.width = (int)width;
        picture.height = (int)height;
        picture.source = malloc(bytes);
        picture.result = calloc(bytes, 1);
        ok = picture.source != NULL && picture.result != NULL &&
             fread((void *)picture.source, 1, bytes, file) == bytes;
    }
    fclose(file);
    return ok;
}

static int WritePpm(const char *path) {
    FILE *file = fopen(path, "wb");
    const size_t bytes = ByteAt(picture.height, 0);
    int ok;
    if (file == NULL) return 0;
    ok = fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height) > 0 &&
         fwrite(picture.result, 1, bytes, file) == bytes;
    return fclose(file) == 0 && ok;
}

int main(int argc, char **argv) {
    HMODULE plugin;
    KzFilterGetTitleFunction getTitle;
    KzFilterProcFunction filterProc;
    char title[KZ_TITLE_BYTES + 1];
    int first = 0, second = 0;
    char settingsDir[MAX_PATH];
    const char *separator;
    KzFilterImage image;
    /* FilterProc takes the addresses of cells holding the callbacks. */
    KzRowProc writeCell = WriteRow;
    KzRowProc readCell = ReadRow;
    HWND window;
    int done;

    if (argc < 4 || argc > 5) {
        fprintf(stderr, "usage: minimal_host PLUGIN.dll IN.ppm OUT.ppm [SETTINGS_DIR]\n");
        return 1;
    }
    /* The settings folder: as given, or the plug-in's folder, separator
     * included ("" is the current folder). */
    separator = strrchr(argv[1], '\\');
    if (strrchr(argv[1], '/') > separator) separator = strrchr(argv[1], '/');
    if (argc == 5) {
        strncpy(settingsDir, argv[4], sizeof settingsDir - 1);
        settingsDir[sizeof settingsDir - 1] = '\0';
    } else {
        const size_t length = separator != NULL ? (size_t)(separator - argv[1] + 1) : 0;
        if (length >= sizeof settingsDir) return 1;
        memcpy(settingsDir, argv[1], length);
        settingsDir[length] = '\0';
    }
    if (strlen(settingsDir) > KZ_SETTINGS_DIR_MAX_BYTES) {
        fprintf(stderr, "the settings folder is longer than %d bytes\n", KZ_SETTINGS_DIR_MAX_BYTES);
        return 1;
    }
    if (!ReadPpm(argv[2])) {
        fprintf(stderr, "cannot read %s as a binary PPM (maxval 255)\n", argv[2]);
        return 1;
    }

    plugin = LoadLibraryA(argv[1]);
    if (plugin == NULL) {
        fprintf(stderr, "cannot load %s\n", argv[1]);
        return 2;
    }
    getTitle = (KzFilterGetTitleFunction)(void (*)(void))GetProcAddress(plugin, KZ_FILTER_GET_TITLE_NAME);
    filterProc = (KzFilterProcFunction)(void (*)(void))GetProcAddress(plugin, KZ_FILTER_PROC_NAME);
    if (getTitle == NULL || filterProc == NULL) {
        fprintf(stderr, "%s lacks %s or %s\n", argv[1], KZ_FILTER_GET_TITLE_NAME, KZ_FILTER_PROC_NAME);
        return 2;
    }

    memset(title, 0, sizeof title);
    getTitle(NULL, title, &first, &second);
    PrintTitle(title, first, second);

    image.width = picture.width;
    image.height = picture.height;
    window = CreateProgressWindow(); /* NULL would only lose the messages */
    printf("progress");
    done = filterProc(window, &image, &writeCell, &readCell, settingsDir);
    printf("\n");
    if (window != NULL) DestroyWindow(window);
    FreeLibrary(plugin);
    if (!done) {
        fprintf(stderr, "FilterProc did not run\n");
        return 3;
    }
    if (!WritePpm(argv[3])) {
        fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
