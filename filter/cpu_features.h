#pragma once
// What the processor and the operating system let the vector paths use.

// True when the processor has AVX2 and the operating system saves the YMM
// registers across context switches (OSXSAVE set and XCR0 enabling the SSE
// and AVX state). Asks the processor on every call; callers decide once.
bool CpuHasAvx2();
