/* Preloaded into the wine processes of scripts/test-package.sh. glibc loads
   libgcc_s for its unwinder when a thread first ends, under the dynamic
   loader's lock; wine may end that thread there when another ends the
   process, and the process then hangs in exit() (docs/reliability.md).
   One backtrace at start loads and keeps the unwinder, so that no thread's
   end takes the lock for it. Native code for Linux, not a Windows test. */
#include <execinfo.h>

__attribute__((constructor)) static void LoadUnwinder(void) {
    void *frame;
    backtrace(&frame, 1);
}
