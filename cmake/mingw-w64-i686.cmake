# Cross-build for 32-bit Windows with Debian's MinGW-w64 (posix thread model).
# The vendor's I2C libraries are most likely 32-bit, and only a 32-bit program
# can load them. This machine cannot run 32-bit Windows programs, so this
# build's tests are its PE checks (run from the 64-bit tests) and the pure
# modules built for i386 Linux (cmake/linux-i386.cmake).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TOOLCHAIN_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
