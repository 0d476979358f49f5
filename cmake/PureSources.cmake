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

# The key's rules (what a range keys, a picture keyed, a range fitted to a
# sample): their own list, which both builds take beside the one above.
set(QRT48_KEY_SOURCE_FILES
  settings/KeyRule.cpp
  settings/KeyedColours.cpp
  settings/KeyShare.cpp
  settings/KeyPicture.cpp
  settings/KeyFit.cpp
  settings/KeyPlane.cpp
  settings/NamedColours.cpp)

# The device layer's modules without Windows headers: how the vendor's
# libraries name their exports, and what their handle list holds.
set(QRT48_DEVICE_PURE_SOURCE_FILES
  device/ExportNames.cpp
  device/HandleListLayout.cpp)
