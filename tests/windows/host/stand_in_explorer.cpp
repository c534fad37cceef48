// A process that stands in for Explorer as the parent of the kzhost that a
// test starts: copied into a scratch folder as explorer.exe, it does
// nothing but live until the test ends it (or two minutes have passed, so
// that a test that fails leaves nothing behind for long).
#include <windows.h>

int main() {
    Sleep(120000);
    return 0;
}
