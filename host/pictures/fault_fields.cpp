#include "host/pictures/fault_fields.h"

#include <cstring>

namespace kzhost {

std::string FillFields(const char* words, const FaultFields& fields) {
    std::string text;
    const char* at = words;
    while (*at != '\0') {
        const char* open = std::strchr(at, '{');
        const char* close = open != nullptr ? std::strchr(open, '}') : nullptr;
        if (close == nullptr) {
            text += at;
            break;
        }
        text.append(at, open);
        const std::string name(open + 1, close);
        const FaultField* found = nullptr;
        for (const FaultField& field : fields) {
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

}  // namespace kzhost
