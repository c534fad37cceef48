#pragma once
// The system's words for its error codes, and the one way kzhost throws
// them: a HostError "what: <the system's one-line text>".
#include <string>

namespace kzhost {

// The system's one-line text for an error code, UTF-8.
std::string SystemErrorText(unsigned long code);
// The text for the calling thread's last error.
std::string LastErrorText();

// Throw HostError(what + ": " + the text for `code`).
[[noreturn]] void ThrowSystemError(const std::string& what, unsigned long code);
// The same for the calling thread's last error, taken as the call begins:
// `what` must be made without a system call in between.
[[noreturn]] void ThrowLastError(const std::string& what);

}  // namespace kzhost
