#include "convert/byte_classes.h"

#include <gtest/gtest.h>

namespace javapage {
namespace {

// The writer picks its classifier from these checks, and the differential fuzzer leaves out
// a classifier they call missing: a check that is wrong either runs AVX2 code where it cannot
// run or never runs it. The compiler's own check reads the same CPUID bits.
TEST(ProcessorCheck, AgreesWithTheCompilersCheck) {
#if defined(JAVAPAGE_SCALAR_ONLY) || !(defined(__x86_64__) || defined(__i386__))
  EXPECT_FALSE(hasSse2());
  EXPECT_FALSE(hasAvx2());
#else
  EXPECT_EQ(hasSse2(), __builtin_cpu_supports("sse2") != 0);
#ifdef __x86_64__
  EXPECT_EQ(hasAvx2(), __builtin_cpu_supports("avx2") != 0);
#else
  EXPECT_FALSE(hasAvx2());  // no AVX2 code in a 32-bit build
#endif
#endif
}

}  // namespace
}  // namespace javapage
