// Prints the block classifier that javapage's conversion runs on this processor, as javapage
// picks it at run time: AVX2, SSE2 or table (byte by byte, the only one of a build with
// JAVAPAGE_SCALAR_ONLY). bench/compare runs it beside every javapage it times, natively and
// under valgrind, whose processor may lack what the real one has.
//
//   classifier

#include <cstdio>

#include "classifiers.h"

int main() {
  std::puts(javapage::bench::machineClassifier().name);
  return 0;
}
