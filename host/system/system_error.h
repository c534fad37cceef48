#pragma once
// The system's words for its error codes, and the one way kzhost throws
// them: a HostError of its kind with the system's one-line text as its
// field "system".
#include <string>

#include "host/system/host_fault.h"

namespace kzhost {

// The system's one-line text for an error code, UTF-8.
std::string SystemErrorText(unsigned long code);
// The text for the calling thread's last error.
std::string LastErrorText();

// Throws HostError(kind, fields and "system": the text for `code`).
[[noreturn]] void ThrowSystemError(HostFault kind, FaultFields fields, unsigned long code);
// The same for the calling thread's last error, taken as the call begins:
// `fields` must be made without a system call in between.
[[noreturn]] void ThrowLastError(HostFault kind, FaultFields fields);

}  // namespace kzhost
