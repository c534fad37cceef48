/*
 * Fills {name} fields in a message's words, once into a std::string and once into a caller's
 * buffer without allocating. Both scan left to right and copy values in without reading them
 * again, so braces inside a value stay plain text.
 */
#include "host/pictures/fault_fields.h"

#include <cstring>

namespace kzhost {

std::string FillFields(const char* words, const FaultFields& fields) {
    std::string text;
    const char* at = words;
    while (*at != '\0') {
        const char* open = std::strchr(at, '{');
        const char* close = open != nullptr ? std::strchr(open, '}') : nullptr;
        // A brace that is never closed ends the scan, and the rest is copied as it stands.
        if (close == nullptr) {
            text += at;
            break;
        }
        text.append(at, open);
        const std::string name(open + 1, close);
        const FaultField* found = nullptr;
        for (const FaultField& field : fields) {
            // The search runs on after a match, so of two fields with one name the last wins.
            if (name == field.name) found = &field;
        }
        if (found != nullptr) {
            text += found->value;
        } else {
            text.append(open, close + 1);
        }
        at = close + 1;
    }
    return text;
}

void FillFieldsInto(char* out, std::size_t room, const char* words, const char* const* names,
                    const char* const* values, std::size_t count) {
    if (room == 0) return;
    std::size_t used = 0;
    const auto put = [&](const char* from, std::size_t n) {
        // One byte stays free for the ending zero: a `room` of 8 takes 7 characters.
        for (std::size_t i = 0; i < n && from[i] != '\0' && used + 1 < room; ++i) out[used++] = from[i];
    };
    const char* at = words;
    while (*at != '\0') {
        const char* open = std::strchr(at, '{');
        const char* close = open != nullptr ? std::strchr(open, '}') : nullptr;
        if (close == nullptr) {
            put(at, std::strlen(at));
            break;
        }
        put(at, static_cast<std::size_t>(open - at));
        const std::size_t length = static_cast<std::size_t>(close - open - 1);
        const char* value = nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            // The lengths are compared first, as strncmp alone would let a field named "chunks"
            // match {chunk}.
            if (std::strlen(names[i]) == length && std::strncmp(names[i], open + 1, length) == 0) value = values[i];
        }
        if (value != nullptr) {
            put(value, std::strlen(value));
        } else {
            put(open, length + 2);
        }
        at = close + 1;
    }
    out[used] = '\0';
}

}  // namespace kzhost
