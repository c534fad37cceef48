#pragma once
// An error of a kind, as each table of words has one (PictureError,
// RunError, HostError): its kind, the message's fields as the throw site
// gave them, and the message its table makes of them (UTF-8). Plain C++.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/pictures/fault_fields.h"

namespace kzhost {

template <typename Kind, std::string (*Text)(Kind, const FaultFields&)>
class KindedError : public std::runtime_error {
public:
    // The base is made first: the message from the fields before they move.
    explicit KindedError(Kind kind, FaultFields fields = {})
        : std::runtime_error(Text(kind, fields)), kind_(kind),
          fields_(std::make_shared<const FaultFields>(std::move(fields))) {}
    Kind kind() const { return kind_; }
    // The message's variable parts, as the throw site gave them.
    const FaultFields& fields() const { return *fields_; }

protected:
    // The kind's message as the caller has put it.
    KindedError(Kind kind, FaultFields fields, const std::string& message)
        : std::runtime_error(message), kind_(kind), fields_(std::make_shared<const FaultFields>(std::move(fields))) {}

private:
    Kind kind_;
    std::shared_ptr<const FaultFields> fields_;  // shared: an exception's copy does not throw
};

}  // namespace kzhost
