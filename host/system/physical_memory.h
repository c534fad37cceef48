#pragma once
// The machine's physical memory, for the default number of a batch's
// worker processes.
#include <cstdint>

namespace kzhost {

// In bytes; 0 when the system does not tell.
std::uint64_t PhysicalMemoryBytes();

}  // namespace kzhost
