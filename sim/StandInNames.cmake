# The export names of the stand-in libraries' other builds: the names a build
# of the vendor's libraries might give its exports, for the tests, the demo
# and a user to try each. One .def file per library and build.
#
# Namings, each under every prefix (bin/names/NAMING/ under Bridge,
# bin/prefixes/PREFIX/NAMING/ under each of QRT48_STAND_IN_PREFIXES):
#   plain              NAME, as P2pdSCSICommon.def and P2pdUVCCommon.def
#   stdcall            _NAME@N, N the bytes of arguments (one pointer-sized slot each)
#   cpp-cptrarray      C++ names whose list is a class CPtrArray &
#   cpp-vector         ... a class std::vector<void *> &
#   cpp-voidpointer    ... a void *, a type that says nothing of the layout
# The vendor's prefix in the list functions' names is Bridge in bin/ and
# bin/names/; the other prefixes must appear nowhere in the program's own
# sources, so that a test of the built program shows it holds no complete
# list-function name. "none" stands for the empty prefix (GetCDROMHandle).
#
# Shapes, one library each, in bin/shapes/SHAPE/ (QRT48_STAND_IN_SHAPES):
# exports whose C++ signatures or names the program must refuse, and a few it
# must take that the namings above do not show.
#
# The C++ names are MSVC's decoration for the architecture built: on x64 each
# pointer and reference carries __ptr64 ('E').

set(QRT48_STAND_IN_NAMINGS stdcall cpp-cptrarray cpp-vector cpp-voidpointer)
set(QRT48_STAND_IN_PREFIX_NAMINGS plain stdcall cpp-cptrarray)
# The prefixes the tests use (tests/program/TestSupport.h), and any more a
# developer wants to try the tool with.
set(QRT48_EXTRA_STAND_IN_PREFIXES "" CACHE STRING
    "More prefixes to build the stand-in libraries under, in bin/prefixes/PREFIX/ (none: the empty one)")
set(QRT48_STAND_IN_PREFIXES Tarn7 none ${QRT48_EXTRA_STAND_IN_PREFIXES})
list(REMOVE_DUPLICATES QRT48_STAND_IN_PREFIXES)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_ptr64 E)
else()
  set(_ptr64 "")
endif()
set(_reference A${_ptr64}A)            # T &
set(_pointer P${_ptr64}A)              # T *
set(_void_pointer P${_ptr64}AX)        # void *
set(_const_char_pointer P${_ptr64}BD)  # char const *
set(_const_wide_pointer P${_ptr64}B_W) # wchar_t const *
set(_byte_pointer P${_ptr64}AE)        # unsigned char *
set(_vector_of_void_pointers "V?$vector@${_void_pointer}V?$allocator@${_void_pointer}@std@@@std@@")
set(_list_cpp-cptrarray "${_reference}VCPtrArray@@")
set(_list_cpp-vector "${_reference}${_vector_of_void_pointers}")
set(_list_cpp-voidpointer "${_void_pointer}")
# (void *, unsigned char, unsigned char, unsigned int, unsigned short, unsigned char *), returning int
set(_transfer_parameters "${_void_pointer}EEIG${_byte_pointer}@Z")
set(_transfer "H${_transfer_parameters}")

# Each entry point: its name with @P@ for the prefix, its parameters' count,
# and its C++ decoration after "?NAME@@YA", with LIST for the list's type. In
# a C++ name a second char const * is "1", a back reference to the first.
# The function behind each export is the stand-in's, named with Bridge.
set(_entries_P2pdSCSICommon
  "Get@P@CDROMHandle|1|XLIST@Z"
  "Scsi_I2CM_Read|6|${_transfer}"
  "Scsi_I2CM_Write|6|${_transfer}")
set(_entries_P2pdUVCCommon
  "Get@P@UVCHandle|3|XLIST${_const_char_pointer}1@Z"
  "Close@P@UVCHandle|1|XLIST@Z"
  "UVC_I2CM_Read|6|${_transfer}"
  "UVC_I2CM_Write|6|${_transfer}")

# Writes `text` to `out` only when it changes, so that a new configure
# relinks nothing.
function(_qrt48_write_if_changed out text)
  set(old "")
  if(EXISTS "${out}")
    file(READ "${out}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${out}" "${text}")
  endif()
endfunction()

# The export line of one entry point of `library` (P2pdSCSICommon or
# P2pdUVCCommon) under `naming` and `prefix` ("none": the empty one), into
# `line_var`.
function(_qrt48_export_line entry naming prefix line_var)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 pattern)
  list(GET parts 1 parameters)
  list(GET parts 2 decoration)
  if(prefix STREQUAL "none")
    set(prefix "")
  endif()
  string(REPLACE "@P@" "${prefix}" name "${pattern}")
  string(REPLACE "@P@" "Bridge" symbol "${pattern}")
  if(naming STREQUAL "plain")
    set(line "    ${name} = ${symbol}\n")
  elseif(naming STREQUAL "stdcall")
    math(EXPR bytes "${parameters} * ${CMAKE_SIZEOF_VOID_P}")
    # MinGW's 32-bit symbols of __stdcall functions carry the decoration
    # themselves; elsewhere the symbol is the plain name.
    if(MINGW AND CMAKE_SIZEOF_VOID_P EQUAL 4)
      set(symbol "${symbol}@${bytes}")
    endif()
    set(line "    _${name}@${bytes} = ${symbol}\n")
  else()
    string(REPLACE "LIST" "${_list_${naming}}" decoration "${decoration}")
    set(line "    ?${name}@@YA${decoration} = ${symbol}\n")
  endif()
  set(${line_var} "${line}" PARENT_SCOPE)
endfunction()

# Writes the .def file of `library` for `naming` under `prefix` into `out`.
function(qrt48_stand_in_def library naming prefix out)
  set(text "LIBRARY ${library}.dll\nEXPORTS\n")
  foreach(entry ${_entries_${library}})
    _qrt48_export_line("${entry}" ${naming} ${prefix} line)
    string(APPEND text "${line}")
  endforeach()
  _qrt48_write_if_changed("${out}" "${text}")
endfunction()

# ---- Shapes --------------------------------------------------------------
# Each: its folder's name, its library, and its exports ("NAME = SYMBOL",
# separated by "|"). The list functions' names keep Bridge unless the shape
# is about the prefix; Tarn7 and the empty prefix are those of the prefix
# builds.

math(EXPR _five_slots "5 * ${CMAKE_SIZEOF_VOID_P}")
# A class template D<D<...<int>...>> this many levels deep: a name of some
# 21,000 characters.
set(_depth 3000)
string(REPEAT "V?$D@" ${_depth} _deep_open)
string(REPEAT "@@" ${_depth} _deep_close)
set(_deep_list "${_reference}${_deep_open}H${_deep_close}")
# MFC's CString: CStringT<char, StrTraitMFC_DLL<char, ChTraitsCRT<char> > >.
set(_cstring "V?$CStringT@DV?$StrTraitMFC_DLL@DV?$ChTraitsCRT@D@ATL@@@@@ATL@@")

set(_plain_scsi_transfers "Scsi_I2CM_Read = Scsi_I2CM_Read|Scsi_I2CM_Write = Scsi_I2CM_Write")
set(_plain_uvc_rest "CloseBridgeUVCHandle = CloseBridgeUVCHandle|UVC_I2CM_Read = UVC_I2CM_Read|UVC_I2CM_Write = UVC_I2CM_Write")
set(_scsi_search "GetBridgeCDROMHandle")

set(QRT48_STAND_IN_SHAPES
  # The list of another type: std::vector<int> &, CArray<void *, void *> &
  # (both of its arguments written out, as an MSVC-ABI compiler writes
  # them), int *, struct HandleList &.
  "list-vector-int|P2pdSCSICommon|?${_scsi_search}@@YAX${_reference}V?$vector@HV?$allocator@H@std@@@std@@@Z = ${_scsi_search}|${_plain_scsi_transfers}"
  "list-carray|P2pdSCSICommon|?${_scsi_search}@@YAX${_reference}V?$CArray@${_void_pointer}${_void_pointer}@@@Z = ${_scsi_search}|${_plain_scsi_transfers}"
  "list-int-pointer|P2pdSCSICommon|?${_scsi_search}@@YAX${_pointer}H@Z = ${_scsi_search}|${_plain_scsi_transfers}"
  "list-struct|P2pdSCSICommon|?${_scsi_search}@@YAX${_reference}UHandleList@@@Z = ${_scsi_search}|${_plain_scsi_transfers}"
  # A list type nested thousands of templates deep.
  "deep-name|P2pdSCSICommon|?${_scsi_search}@@YAX${_deep_list}@Z = ${_scsi_search}|${_plain_scsi_transfers}"
  # A handle of class type, passed by value.
  "handle-class|P2pdSCSICommon|${_scsi_search} = ${_scsi_search}|?Scsi_I2CM_Read@@YAHVCDevice@@EEIG${_byte_pointer}@Z = Scsi_I2CM_Read|Scsi_I2CM_Write = Scsi_I2CM_Write"
  # Seven parameters: an int after the buffer.
  "seven-parameters|P2pdSCSICommon|${_scsi_search} = ${_scsi_search}|?Scsi_I2CM_Read@@YAH${_void_pointer}EEIG${_byte_pointer}H@Z = Scsi_I2CM_Read|Scsi_I2CM_Write = Scsi_I2CM_Write"
  # An __stdcall name that counts one slot less than the call passes.
  "wrong-stdcall-bytes|P2pdSCSICommon|${_scsi_search} = ${_scsi_search}|_Scsi_I2CM_Read@${_five_slots} = Scsi_I2CM_Read|Scsi_I2CM_Write = Scsi_I2CM_Write"
  # Two search functions under two prefixes, Bridge and Tarn7: the UVC
  # library's prefix settles which, or nothing does.
  "two-prefixes|P2pdSCSICommon|GetBridgeCDROMHandle = ${_scsi_search}|GetTarn7CDROMHandle = ${_scsi_search}|${_plain_scsi_transfers}"
  # The UVC search with CString IDs.
  "cstring-ids|P2pdUVCCommon|?GetBridgeUVCHandle@@YAX${_reference}VCPtrArray@@${_cstring}1@Z = GetBridgeUVCHandle|${_plain_uvc_rest}"
  # A search and a close of different prefixes.
  "search-close-prefixes|P2pdUVCCommon|GetBridgeUVCHandle = GetBridgeUVCHandle|CloseTarn7UVCHandle = CloseBridgeUVCHandle|UVC_I2CM_Read = UVC_I2CM_Read|UVC_I2CM_Write = UVC_I2CM_Write"
  # Transfers whose C++ names declare another return type than int, which
  # fixes how much of the result is read and what a failure is: __int64 and
  # unsigned __int64 (the stand-in returns the success result whole), bool
  # (it says whether the device took the transfer).
  "returns-int64|P2pdSCSICommon|${_scsi_search} = ${_scsi_search}|?Scsi_I2CM_Read@@YA_J${_transfer_parameters} = Scsi_I2CM_Read64|?Scsi_I2CM_Write@@YA_J${_transfer_parameters} = Scsi_I2CM_Write64"
  "returns-uint64|P2pdSCSICommon|${_scsi_search} = ${_scsi_search}|?Scsi_I2CM_Read@@YA_K${_transfer_parameters} = Scsi_I2CM_Read64|?Scsi_I2CM_Write@@YA_K${_transfer_parameters} = Scsi_I2CM_Write64"
  "returns-bool|P2pdSCSICommon|${_scsi_search} = ${_scsi_search}|?Scsi_I2CM_Read@@YA_N${_transfer_parameters} = Scsi_I2CM_ReadBool|?Scsi_I2CM_Write@@YA_N${_transfer_parameters} = Scsi_I2CM_WriteBool"
  "uvc-returns-int64|P2pdUVCCommon|GetBridgeUVCHandle = GetBridgeUVCHandle|CloseBridgeUVCHandle = CloseBridgeUVCHandle|?UVC_I2CM_Read@@YA_J${_transfer_parameters} = UVC_I2CM_Read64|?UVC_I2CM_Write@@YA_J${_transfer_parameters} = UVC_I2CM_Write64"
  # A variable exported under the search's name: data, which must not be called.
  "data-export|P2pdSCSICommon|${_scsi_search} = StandInData DATA|${_plain_scsi_transfers}"
  # The search forwarded to a library that does not exist.
  "forward-missing|P2pdSCSICommon|${_scsi_search} = nosuchdll.${_scsi_search}|${_plain_scsi_transfers}"
  # Taken: the read forwarded to the library's own function under another name.
  "forward-present|P2pdSCSICommon|${_scsi_search} = ${_scsi_search}|Scsi_I2CM_Read = P2pdSCSICommon.StandInRead|StandInRead = Scsi_I2CM_Read|Scsi_I2CM_Write = Scsi_I2CM_Write"
  # Taken: the UVC search declared with const wchar_t * IDs, under Tarn7;
  # its function sees the device only when given L"3E1F" and L"6c2b".
  "wide-ids|P2pdUVCCommon|?GetTarn7UVCHandle@@YAX${_reference}VCPtrArray@@${_const_wide_pointer}1@Z = GetBridgeUVCHandleWide|?CloseTarn7UVCHandle@@YAX${_reference}VCPtrArray@@@Z = CloseBridgeUVCHandle|UVC_I2CM_Read = UVC_I2CM_Read|UVC_I2CM_Write = UVC_I2CM_Write"
)

# One more shape, written by hand rather than by a .def file: a SCSI library
# whose table of export names holds, before three good names, one whose
# address lies far beyond the image (bin/shapes/bad-name-entry). Its export
# table is sim/BadNameEntry.S, which GNU's linker takes for the library's own
# when it exports nothing else; other toolchains do not build it.

# Writes the .def file of one shape into `out`; its library's name into
# `library_var`.
function(qrt48_stand_in_shape_def shape out library_var)
  string(REPLACE "|" ";" parts "${shape}")
  list(GET parts 1 library)
  list(SUBLIST parts 2 -1 exports)
  set(text "LIBRARY ${library}.dll\nEXPORTS\n")
  foreach(export IN LISTS exports)
    string(APPEND text "    ${export}\n")
  endforeach()
  _qrt48_write_if_changed("${out}" "${text}")
  set(${library_var} ${library} PARENT_SCOPE)
endfunction()
