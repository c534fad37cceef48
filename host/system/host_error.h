#pragma once
// The one kind of failure kzhost reports: its kind (host_fault.h), a
// one-line message for the user (UTF-8) and the process's exit code.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/pictures/kinded_error.h"
#include "host/system/host_fault.h"

namespace kzhost {

constexpr int kExitFailure = 1;  // the command could not be carried out
constexpr int kExitUsage = 2;    // the command line was not understood
constexpr int kExitCancelled = 3;  // options: the dialog was closed by Cancel, nothing stored
constexpr int kExitInterrupted = 130;  // Ctrl-C, Ctrl-Break or the console closed, as shells report Ctrl-C

class HostError : public KindedError<HostFault, HostFaultText> {
public:
    explicit HostError(HostFault kind, FaultFields fields = {}, int exitCode = kExitFailure)
        : KindedError(kind, std::move(fields)), exitCode_(exitCode) {}
    // The kind's message as the caller has put it (the kind's words within
    // another kind's, as UsageFault does).
    HostError(HostFault kind, FaultFields fields, const std::string& message, int exitCode)
        : KindedError(kind, std::move(fields), message), exitCode_(exitCode) {}
    int exitCode() const { return exitCode_; }

private:
    int exitCode_;
};

// A mistake on the command line: its kind and fields, told with the hint
// (UsageHint, "... (see kzhost --help)"), exit status 2.
inline HostError UsageFault(HostFault kind, FaultFields fields = {}) {
    const std::string problem = HostFaultText(kind, fields);
    return HostError(kind, std::move(fields), HostFaultText(HostFault::UsageHint, {{"problem", problem}}), kExitUsage);
}

}  // namespace kzhost
