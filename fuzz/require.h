#pragma once
// A fuzz target's checks: any law broken aborts, and libFuzzer keeps the
// input.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "run_host/run_host.h"

namespace fuzz {

[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
}

inline void Require(bool holds, const char* what) {
    if (!holds) Fail(what);
}

// REQUIRE(condition): a broken one is named by its text and its line.
inline void Check(bool holds, const char* what, int line) {
    if (!holds) Fail("check failed at line " + std::to_string(line) + ": " + what);
}
#define REQUIRE(condition) ::fuzz::Check((condition), #condition, __LINE__)

// The first rule of the host contract the test host saw broken, if any.
inline void RequireNoFault(const run_host::Host& host) {
    if (!host.faults.empty()) Fail("host: " + host.faults.front());
}

}  // namespace fuzz
