# Cross-build for 32-bit Windows with Debian's MinGW-w64 (posix thread model).
# The vendor's I2C libraries are most likely 32-bit, and only a 32-bit program
# can load them.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TOOLCHAIN_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# Tests run as Windows programs under Wine 10 in WoW64 mode (see cmake/wine-run.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
