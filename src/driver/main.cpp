#include "driver/run.h"
#include "platform/console.h"

int main(int argc, char** argv) { return javapage::run(argc, argv, javapage::systemConsole()); }
