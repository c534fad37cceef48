#pragma once
// The one kind of failure kzhost reports: a one-line message for the user
// (UTF-8) and the process's exit code.
#include <stdexcept>
#include <string>

namespace kzhost {

constexpr int kExitFailure = 1;  // the command could not be carried out
constexpr int kExitUsage = 2;    // the command line was not understood
constexpr int kExitInterrupted = 130;  // Ctrl-C, Ctrl-Break or the console closed, as shells report Ctrl-C

class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message, int exitCode = kExitFailure)
        : std::runtime_error(message), exitCode_(exitCode) {}
    int exitCode() const { return exitCode_; }

private:
    int exitCode_;
};

inline HostError UsageError(const std::string& message) { return HostError(message, kExitUsage); }

}  // namespace kzhost
