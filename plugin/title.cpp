#include "plugin/title.h"

#include <cstring>

std::int32_t WriteTitle(char* title, std::int32_t* first, std::int32_t* second) {
    std::memcpy(title, kFilterTitle, sizeof(kFilterTitle));
    *first = kTitleFirstValue;
    *second = kTitleSecondValue;
    return 1;
}
