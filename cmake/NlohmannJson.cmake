# nlohmann-json (header-only; Debian: nlohmann-json3-dev) as the INTERFACE
# target qrt48_nlohmann_json.
#
# The host's copy lives in /usr/include beside every other host header, and
# the MinGW toolchain confines searches to its own root. So the header is
# looked up on the host explicitly, and its folder is staged alone under the
# build folder: a Windows compile sees nlohmann/ and nothing else of the
# host's include folder. Elsewhere pass -DQRT48_NLOHMANN_JSON_INCLUDE=DIR, the
# folder that holds nlohmann/json.hpp.
if(TARGET qrt48_nlohmann_json)
  return()
endif()

find_path(QRT48_NLOHMANN_JSON_INCLUDE nlohmann/json.hpp
  PATHS /usr/include /usr/local/include
  NO_CMAKE_FIND_ROOT_PATH
  DOC "Folder holding nlohmann/json.hpp")
if(NOT QRT48_NLOHMANN_JSON_INCLUDE)
  message(FATAL_ERROR "nlohmann/json.hpp not found: install nlohmann-json3-dev (scripts/setup.sh), "
                      "or pass -DQRT48_NLOHMANN_JSON_INCLUDE=DIR")
endif()

set(QRT48_NLOHMANN_JSON_STAGED ${CMAKE_BINARY_DIR}/nlohmann-json/include)
file(COPY ${QRT48_NLOHMANN_JSON_INCLUDE}/nlohmann DESTINATION ${QRT48_NLOHMANN_JSON_STAGED})

add_library(qrt48_nlohmann_json INTERFACE)
target_include_directories(qrt48_nlohmann_json SYSTEM INTERFACE ${QRT48_NLOHMANN_JSON_STAGED})
