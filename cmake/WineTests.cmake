# Windows test programs run under Wine, each under every Wine of the build's
# list, split into shards that run side by side: each shard a gtest shard
# (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX) in a Wine prefix, wineserver and
# virtual display of its own (cmake/wine-run.sh). A test is named
# PROGRAM.wineN.K (or PROGRAM.wineN with one shard) and labelled "wine" and
# "wineN".
#
# The x64 build runs its tests under Wine 8 and Wine 10, the x86 build under
# Wine 10 (WoW64): two emulators catch behaviour that holds under one only.
# Built on Windows, the programs run as they are, once.
if(NOT CMAKE_CROSSCOMPILING)
  set(QRT48_WINES "native")
elseif(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(QRT48_WINES "8;10" CACHE STRING "The Wines that run the Windows tests (8: the host's; 10: scripts/wine10.sh)")
else()
  set(QRT48_WINES "10" CACHE STRING "The Wines that run the Windows tests (10: scripts/wine10.sh)")
endif()
set(QRT48_TEST_SHARDS 4 CACHE STRING "Shards of each large Windows test program (scripts/build.sh sets it from the job limit)")

# qrt48_add_wine_test(TARGET [SHARDS N] [TIMEOUT SECONDS] [ARGUMENTS ...])
function(qrt48_add_wine_test target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHARDS;TIMEOUT" "ARGUMENTS")
  if(NOT arg_SHARDS)
    set(arg_SHARDS 1)
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 900)
  endif()
  math(EXPR last "${arg_SHARDS} - 1")
  foreach(wine ${QRT48_WINES})
    foreach(shard RANGE ${last})
      set(name ${target}.wine${wine})
      set(environment "QRT48_OWN_DISPLAY=1")
      if(arg_SHARDS GREATER 1)
        set(name ${name}.${shard})
        list(APPEND environment "GTEST_TOTAL_SHARDS=${arg_SHARDS}" "GTEST_SHARD_INDEX=${shard}")
      endif()
      list(APPEND environment "QRT48_PREFIX_COPY=${target}-${shard}")
      if(CMAKE_CROSSCOMPILING)
        add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh --wine=${wine} $<TARGET_FILE:${target}>
                                      ${arg_ARGUMENTS})
      else()
        # Built on Windows: the program runs as it is.
        add_test(NAME ${name} COMMAND ${target} ${arg_ARGUMENTS})
      endif()
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${arg_TIMEOUT}
                                              LABELS "wine;wine${wine}")
    endforeach()
  endforeach()
endfunction()
