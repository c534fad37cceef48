#include "host/session/owner_window.h"

#include "host/system/host_error.h"

namespace kzhost {

UniqueWindow CreateOwnerWindow() {
    // A plain predefined class serves: the window only has to exist, hidden,
    // so that the dialog is modal to something of the host's.
    UniqueWindow window(CreateWindowExA(0, "STATIC", "kzhost", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                        320, 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
    if (!window) throw HostError(HostFault::OwnerWindowNotMade);
    return window;
}

}  // namespace kzhost
