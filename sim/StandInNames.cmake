# The export names of the stand-in libraries' other builds: the names a build
# of the vendor's libraries might give its exports, for the tests, the demo
# and a user to try each. One .def file per library and naming:
#   stdcall            _NAME@N, N the bytes of arguments (one pointer-sized slot each)
#   cpp-cptrarray      C++ names whose list is a class CPtrArray &
#   cpp-vector         ... a class std::vector<void *> &
#   cpp-handlelist     ... a struct HandleList &, a type that says nothing of the layout
# The C++ names are MSVC's decoration for the architecture built: on x64 each
# pointer and reference carries __ptr64 ('E').

set(QRT48_STAND_IN_NAMINGS stdcall cpp-cptrarray cpp-vector cpp-handlelist)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_ptr64 E)
else()
  set(_ptr64 "")
endif()
set(_reference A${_ptr64}A)          # T &
set(_void_pointer P${_ptr64}AX)      # void *
set(_const_char_pointer P${_ptr64}BD)  # char const *
set(_byte_pointer P${_ptr64}AE)      # unsigned char *
set(_list_cpp-cptrarray "${_reference}VCPtrArray@@")
set(_list_cpp-vector "${_reference}V?$vector@${_void_pointer}V?$allocator@${_void_pointer}@std@@@std@@")
set(_list_cpp-handlelist "${_reference}UHandleList@@")
# int (void *, unsigned char, unsigned char, unsigned int, unsigned short, unsigned char *)
set(_transfer "H${_void_pointer}EEIG${_byte_pointer}@Z")

# Each entry point: its name, its parameters' count, and its C++ decoration
# after "?NAME@@YA", with LIST for the list's type. In a C++ name a second
# char const * is "1", a back-reference to the first.
set(_entries_P2pdSCSICommon
  "GetBridgeCDROMHandle|1|XLIST@Z"
  "Scsi_I2CM_Read|6|${_transfer}"
  "Scsi_I2CM_Write|6|${_transfer}")
set(_entries_P2pdUVCCommon
  "GetBridgeUVCHandle|3|XLIST${_const_char_pointer}1@Z"
  "CloseBridgeUVCHandle|1|XLIST@Z"
  "UVC_I2CM_Read|6|${_transfer}"
  "UVC_I2CM_Write|6|${_transfer}")

# Writes the .def file of `library` (P2pdSCSICommon or P2pdUVCCommon) for
# `naming` into `out`.
function(qrt48_stand_in_def library naming out)
  set(text "LIBRARY ${library}.dll\nEXPORTS\n")
  foreach(entry ${_entries_${library}})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 parameters)
    list(GET parts 2 decoration)
    if(naming STREQUAL "stdcall")
      math(EXPR bytes "${parameters} * ${CMAKE_SIZEOF_VOID_P}")
      # MinGW's 32-bit symbols of __stdcall functions carry the decoration
      # themselves; elsewhere the symbol is the plain name.
      if(MINGW AND CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(symbol "${name}@${bytes}")
      else()
        set(symbol "${name}")
      endif()
      string(APPEND text "    _${name}@${bytes} = ${symbol}\n")
    else()
      string(REPLACE "LIST" "${_list_${naming}}" decoration "${decoration}")
      string(APPEND text "    ?${name}@@YA${decoration} = ${name}\n")
    endif()
  endforeach()
  # Rewritten only when it changes, so that a new configure relinks nothing.
  set(old "")
  if(EXISTS "${out}")
    file(READ "${out}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${out}" "${text}")
  endif()
endfunction()
