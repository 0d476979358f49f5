# The modules without Windows headers, as paths from the repository's root:
# the lists that the program's build (PureModules.cmake) and the fuzz build
# (tests/fuzz) both take.

# settings/: every rule of the device's settings that needs no window (value
# parse, focus-loss rule, colour conversions, register blocks and their names,
# settings files, device identity, what the key takes).
file(GLOB QRT48_SETTINGS_SOURCE_FILES RELATIVE ${CMAKE_CURRENT_LIST_DIR}/.. CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/../settings/*.cpp ${CMAKE_CURRENT_LIST_DIR}/../settings/key/*.cpp)

# qrt48ctl's own: its command line, help text and output.
set(QRT48_CLI_PURE_SOURCE_FILES
  cli/CtlArguments.cpp
  cli/CtlHelp.cpp
  cli/CtlKeyArguments.cpp
  cli/CtlKeyOutput.cpp
  cli/CtlOutput.cpp)

# framework/'s one: the size a picture file declares, read before any decoder
# is made.
set(QRT48_FRAMEWORK_PURE_SOURCE_FILES framework/PictureHeader.cpp)

set(QRT48_PURE_SOURCE_FILES ${QRT48_SETTINGS_SOURCE_FILES} ${QRT48_CLI_PURE_SOURCE_FILES}
  ${QRT48_FRAMEWORK_PURE_SOURCE_FILES})
