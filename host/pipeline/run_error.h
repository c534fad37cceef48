#pragma once
// What fails one picture's run: its kind (run_fault.h) and a one-line
// message for the user (UTF-8) that names the file. The host tells it as
// its own error.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/pipeline/run_fault.h"

namespace kzhost {

class RunError : public std::runtime_error {
public:
    explicit RunError(RunFault kind, FaultFields fields = {})
        : std::runtime_error(RunFaultText(kind, fields)), kind_(kind),
          fields_(std::make_shared<const FaultFields>(std::move(fields))) {}
    RunFault kind() const { return kind_; }
    // The message's variable parts, as the throw site gave them.
    const FaultFields& fields() const { return *fields_; }

private:
    RunFault kind_;
    std::shared_ptr<const FaultFields> fields_;  // shared: an exception's copy does not throw
};

}  // namespace kzhost
