# The modules without Windows headers, as paths from the repository's root:
# the one list that the program's build (PureModules.cmake) and the fuzz
# build (tests/fuzz) both take.
set(QRT48_PURE_SOURCE_FILES
  pages/chroma/ValueParse.cpp
  pages/chroma/ColourConversion.cpp
  pages/common/FocusLoss.cpp
  app/DeviceIdentity.cpp
  app/SettingsBlocks.cpp
  app/SettingsJson.cpp
  app/JsonWithLines.cpp
  app/ProfileChecks.cpp
  app/SettingsProfile.cpp
  cli/Utf8.cpp
  cli/ByteArgument.cpp
  cli/CtlArguments.cpp
  cli/CtlHelp.cpp
  cli/CtlOutput.cpp)
