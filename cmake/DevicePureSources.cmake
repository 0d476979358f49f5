# The device layer's modules without Windows headers, as paths from the
# repository's root: how the vendor's libraries name their exports, what a
# C++ name says of the function behind it, and what their handle list holds.
# Built beside the pure modules of PureSources.cmake, for the target,
# natively and for fuzzing.
set(QRT48_DEVICE_PURE_SOURCE_FILES
  device/DecoratedSignature.cpp
  device/ExportNames.cpp
  device/HandleListLayout.cpp)
