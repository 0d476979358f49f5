# The modules without Windows headers: built for the target and, with
# QRT48_NATIVE_PURE, for the host.
include(${CMAKE_CURRENT_LIST_DIR}/NlohmannJson.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/PureSources.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/DevicePureSources.cmake)

list(TRANSFORM QRT48_PURE_SOURCE_FILES PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE PURE_SOURCES)
list(TRANSFORM QRT48_DEVICE_PURE_SOURCE_FILES PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE DEVICE_PURE_SOURCES)
list(APPEND PURE_SOURCES ${DEVICE_PURE_SOURCES})
add_library(qrt48_pure STATIC ${PURE_SOURCES})
include(${CMAKE_CURRENT_LIST_DIR}/ProductVersion.cmake)
target_include_directories(qrt48_pure PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
target_link_libraries(qrt48_pure PUBLIC qrt48_nlohmann_json)
