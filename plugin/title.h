#pragma once
#include <cstdint>

// "輪郭線" in Shift-JIS (code page 932), NUL-terminated: exactly 7 bytes.
constexpr unsigned char kFilterTitle[7] = {0x97, 0xD6, 0x8A, 0x73, 0x90, 0xFC, 0x00};
// The two host-defined integers that go with the title.
constexpr std::int32_t kTitleFirstValue = 1;
constexpr std::int32_t kTitleSecondValue = 10;

// Copies the 7 title bytes and stores the two integers; always 1.
std::int32_t WriteTitle(char* title, std::int32_t* first, std::int32_t* second);
