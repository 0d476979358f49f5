# The modules without Windows headers: built for the target and, with
# QRT48_NATIVE_PURE, for the host.
include(${CMAKE_CURRENT_LIST_DIR}/NlohmannJson.cmake)

set(PURE_SOURCES
  ${CMAKE_SOURCE_DIR}/pages/chroma/ValueParse.cpp
  ${CMAKE_SOURCE_DIR}/pages/chroma/ColourConversion.cpp
  ${CMAKE_SOURCE_DIR}/pages/common/FocusLoss.cpp
  ${CMAKE_SOURCE_DIR}/app/DeviceIdentity.cpp
  ${CMAKE_SOURCE_DIR}/app/SettingsBlocks.cpp
  ${CMAKE_SOURCE_DIR}/app/SettingsJson.cpp
  ${CMAKE_SOURCE_DIR}/app/JsonWithLines.cpp
  ${CMAKE_SOURCE_DIR}/app/ProfileChecks.cpp
  ${CMAKE_SOURCE_DIR}/app/SettingsProfile.cpp
  ${CMAKE_SOURCE_DIR}/cli/Utf8.cpp
  ${CMAKE_SOURCE_DIR}/cli/CtlArguments.cpp
  ${CMAKE_SOURCE_DIR}/cli/CtlHelp.cpp
  ${CMAKE_SOURCE_DIR}/cli/CtlOutput.cpp)
add_library(qrt48_pure STATIC ${PURE_SOURCES})
target_include_directories(qrt48_pure PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(qrt48_pure PUBLIC qrt48_nlohmann_json)
# qrt48ctl --version tells the project's version.
set_source_files_properties(${CMAKE_SOURCE_DIR}/cli/CtlHelp.cpp PROPERTIES
  COMPILE_DEFINITIONS "QRT48_VERSION=\"${PROJECT_VERSION}\"")
