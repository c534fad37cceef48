#pragma once
// A message's variable parts as named fields: the words of a message kind
// hold {name} where a field goes ("the PNG chunk {chunk} has a bad
// checksum (CRC)"), and one formatter fills them in, so that a message's
// words stay whole in its table, in any language, and a throw site names
// only its kind and its fields. Plain C++.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace kzhost {

struct FaultField {
    FaultField(const char* fieldName, std::string fieldValue) : name(fieldName), value(std::move(fieldValue)) {}
    FaultField(const char* fieldName, const char* fieldValue) : name(fieldName), value(fieldValue) {}
    template <typename Number, typename = std::enable_if_t<std::is_integral_v<Number>>>
    FaultField(const char* fieldName, Number number) : name(fieldName), value(std::to_string(number)) {}

    const char* name;
    std::string value;
};

using FaultFields = std::vector<FaultField>;

// `words` with each {name} replaced by the value of the field of that name.
// A {name} without its field is left as it is, so that a missing field
// shows in the message (and fails the table's test) instead of vanishing.
std::string FillFields(const char* words, const FaultFields& fields);

// The same into `out` (at most `room` bytes with its end, cut short when
// longer), taking no memory: for a report made while the heap may be
// spoilt (a plug-in's crash). The fields are `names[i]`, `values[i]`.
void FillFieldsInto(char* out, std::size_t room, const char* words, const char* const* names,
                    const char* const* values, std::size_t count);

}  // namespace kzhost
