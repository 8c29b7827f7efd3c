#include "driver/wait_for_enter.h"

namespace javapage {

namespace {
constexpr std::streamsize kMaxDiscarded = 100;
}

void waitForEnter(Console& console) {
  console.out << "Press Enter to exit program...";
  console.out.flush();
  console.in.ignore(kMaxDiscarded, '\n');
}

}  // namespace javapage
