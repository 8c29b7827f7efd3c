// Makes exactly one fault that the sanitizers report, chosen by the argument; exits 0 when
// the fault goes unnoticed.
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

int overflow(int step) {
  volatile int value = INT_MAX;
  return value + step;  // signed overflow
}

int heapOverflow(int index) {
  char* bytes = new char[8];
  std::memset(bytes, 0, 8);
  int value = bytes[index];  // one past the end
  delete[] bytes;
  return value;
}

int useAfterFree(int index) {
  char* bytes = new char[8];
  std::memset(bytes, 1, 8);
  delete[] bytes;
  return bytes[index];
}

// The pointer goes through a volatile, so the allocation cannot be optimised away.
[[gnu::noinline]] int leak() {
  char* volatile bytes = new char[64];
  bytes[0] = 1;
  return bytes[0];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  int result = 0;
  if (std::strcmp(argv[1], "overflow") == 0) result = overflow(argc - 1);
  if (std::strcmp(argv[1], "heap-overflow") == 0) result = heapOverflow(argc + 6);
  if (std::strcmp(argv[1], "use-after-free") == 0) result = useAfterFree(argc);
  if (std::strcmp(argv[1], "leak") == 0) result = leak();
  std::printf("no report (%d)\n", result);
  return 0;
}
