// The block classifiers by the names the benchmarks print and take: the one javapage picks at
// run time on this processor, and each one by name.
#pragma once

#include <cstring>

#include "convert/byte_classes.h"

namespace javapage::bench {

struct NamedClassifier {
  const char* name;  // "AVX2", "SSE2" or "table"
  ClassifyBlock classify;
};

// The classifier javapage runs here. In a JAVAPAGE_SCALAR_ONLY build, or on a processor without
// the vector instructions, that is the table.
inline NamedClassifier machineClassifier() {
  const ClassifyBlock classify = classifierForThisMachine();
  if (classify == classifyAvx2) return {"AVX2", classify};
  if (classify == classifySse2) return {"SSE2", classify};
  return {"table", classify};
}

// The classifier called name ("avx2", "sse2", "table", or "machine" for machineClassifier()),
// in name.classify; a null classify when there is none of that name or this build and
// processor do not run it (the vector names then stand for the table, which would measure
// the wrong thing).
inline NamedClassifier classifierNamed(const char* name) {
  if (std::strcmp(name, "machine") == 0) return machineClassifier();
  if (std::strcmp(name, "avx2") == 0) return {"AVX2", hasAvx2() ? classifyAvx2 : nullptr};
  if (std::strcmp(name, "sse2") == 0) return {"SSE2", hasSse2() ? classifySse2 : nullptr};
  if (std::strcmp(name, "table") == 0) return {"table", classifyBytes};
  return {name, nullptr};
}

}  // namespace javapage::bench
