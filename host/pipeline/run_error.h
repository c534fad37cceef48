#pragma once
// What fails one picture's run: a one-line message for the user (UTF-8)
// that names the file. The host tells it as its own error.
#include <stdexcept>
#include <string>

namespace kzhost {

class RunError : public std::runtime_error {
public:
    explicit RunError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kzhost
