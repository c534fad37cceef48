/*
 * Tells whether AVX2 code may run, combining CPUID feature bits with the register state the
 * operating system has enabled. Each compiler branch supplies its own Cpuid and Xcr0, and the
 * checks run in an order that makes each later query valid.
 */
#include "filter/cpu_features.h"

#include <cstdint>

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#elif defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

struct CpuidResult {
    std::uint32_t eax, ebx, ecx, edx;
};

#if defined(_MSC_VER) && !defined(__clang__)

CpuidResult Cpuid(std::uint32_t leaf, std::uint32_t subleaf) {
    int r[4];
    __cpuidex(r, static_cast<int>(leaf), static_cast<int>(subleaf));
    return {static_cast<std::uint32_t>(r[0]), static_cast<std::uint32_t>(r[1]),
            static_cast<std::uint32_t>(r[2]), static_cast<std::uint32_t>(r[3])};
}

std::uint64_t Xcr0() { return _xgetbv(0); }

#elif defined(__x86_64__) || defined(__i386__)

CpuidResult Cpuid(std::uint32_t leaf, std::uint32_t subleaf) {
    CpuidResult r{};
    __cpuid_count(leaf, subleaf, r.eax, r.ebx, r.ecx, r.edx);
    return r;
}

// XGETBV by its encoding: no target attribute or -mxsave needed.
std::uint64_t Xcr0() {
    std::uint32_t lo = 0, hi = 0;
    // ECX = 0 selects XCR0; the value comes back split across EDX:EAX.
    __asm__ volatile(".byte 0x0f, 0x01, 0xd0" : "=a"(lo), "=d"(hi) : "c"(0));
    return (static_cast<std::uint64_t>(hi) << 32) | lo;
}

#endif

}  // namespace

bool CpuHasAvx2() {
#if defined(_MSC_VER) || defined(__x86_64__) || defined(__i386__)
    // Leaf 0 returns the highest basic leaf in EAX; leaf 7, read last, means nothing above that.
    if (Cpuid(0, 0).eax < 7) return false;
    const CpuidResult leaf1 = Cpuid(1, 0);
    const bool osxsave = (leaf1.ecx >> 27) & 1;
    const bool avx = (leaf1.ecx >> 28) & 1;
    // Must come before Xcr0: XGETBV raises an invalid-opcode fault when OSXSAVE is clear.
    if (!osxsave || !avx) return false;
    // Bits 1 and 2 of XCR0: the OS saves XMM and YMM state.
    if ((Xcr0() & 0x6) != 0x6) return false;
    return (Cpuid(7, 0).ebx >> 5) & 1;
#else
    return false;
#endif
}
