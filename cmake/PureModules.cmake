# The modules without Windows headers: built for the target and, with
# QRT48_NATIVE_PURE, for the host.
set(PURE_SOURCES
  ${CMAKE_SOURCE_DIR}/pages/chroma/ValueParse.cpp
  ${CMAKE_SOURCE_DIR}/pages/chroma/ColourConversion.cpp
  ${CMAKE_SOURCE_DIR}/pages/common/FocusLoss.cpp
  ${CMAKE_SOURCE_DIR}/app/DeviceIdentity.cpp)
add_library(qrt48_pure STATIC ${PURE_SOURCES})
target_include_directories(qrt48_pure PUBLIC ${CMAKE_SOURCE_DIR})
