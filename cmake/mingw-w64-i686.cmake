# Cross-builds javapage as a 32-bit Windows console program with the mingw-w64 toolchain
# (Debian package g++-mingw-w64-i686). The runtime is linked statically, so the .exe needs
# no DLL beyond those that come with Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(JAVAPAGE_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${JAVAPAGE_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${JAVAPAGE_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${JAVAPAGE_MINGW_PREFIX}-windres)

# Headers and libraries come from the toolchain's own tree; programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${JAVAPAGE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Lets CMake run built programs (try_run, tests) through the emulator when it is there.
find_program(JAVAPAGE_WINE wine)
if(JAVAPAGE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${JAVAPAGE_WINE})
endif()
