# The folder-stack check's own test: a small good tree passes it, and the same tree with any one bad
# include added fails it. Run as a test:
#   cmake -DLH_CHECK=<CheckLayers.cmake> -DLH_WORK_DIR=<scratch folder> -P cmake/CheckLayersTest.cmake
cmake_minimum_required(VERSION 3.25)

set(good_tree
  "game/state/Wallet.h=#pragma once"
  "game/state/Wallet.cpp=#include \"game/state/Wallet.h\"\n#include <vector>\n#include \"Wallet.h\""
  "game/tower/Roof.h=#pragma once\n#include \"game/state/Wallet.h\""
  "game/tower/Roof.cpp=#include \"Roof.h\"\n#include \"../state/Wallet.h\""
  "testkit/Fixture.h=#include \"game/tower/Roof.h\""
  "tests/game/state/WalletTest.cpp=#include \"game/state/Wallet.h\"\n#include \"testkit/Fixture.h\""
  "tests/game/tower/RoofTest.cpp=#include \"game/tower/Roof.h\"\n#include \"tests/game/state/WalletTest.cpp\""
  "fuzz/WalletFuzz.cpp=#include \"game/state/Wallet.h\"")

# name | file | its text: each one breaks the stack in one way.
set(bad_includes
  "angle brackets|game/state/Ledger.h|#include <game/tower/Roof.h>"
  "a path relative to the file|game/state/Ledger.cpp|#include \"../tower/Roof.h\""
  "no space after include|game/state/Ledger.cpp|#include\"game/tower/Roof.h\""
  "a .hpp header|game/state/Ledger.hpp|#include \"game/tower/Roof.h\""
  "a test above its folder|tests/game/state/LedgerTest.cpp|#include \"game/tower/Roof.h\""
  "a test using a higher folder's fixture|tests/game/state/LedgerTest.cpp|#include \"tests/game/tower/RoofTest.cpp\""
  "a fuzz target using a test|fuzz/LedgerFuzz.cpp|#include \"tests/game/state/WalletTest.cpp\""
  "the game using a test|game/tower/Sign.cpp|#include \"tests/game/tower/RoofTest.cpp\"")

function(write_tree root)
  file(REMOVE_RECURSE "${root}")
  foreach(entry IN LISTS good_tree)
    string(FIND "${entry}" "=" at)
    string(SUBSTRING "${entry}" 0 ${at} path)
    math(EXPR from "${at} + 1")
    string(SUBSTRING "${entry}" ${from} -1 text)
    string(REPLACE "\\n" "\n" text "${text}")
    file(WRITE "${root}/${path}" "${text}\n")
  endforeach()
endfunction()

function(check root out_failed)
  execute_process(COMMAND ${CMAKE_COMMAND} -DLH_SOURCE_DIR=${root} -P ${LH_CHECK}
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    set(${out_failed} FALSE PARENT_SCOPE)
  else()
    set(${out_failed} TRUE PARENT_SCOPE)
  endif()
endfunction()

set(faults 0)
write_tree("${LH_WORK_DIR}/good")
check("${LH_WORK_DIR}/good" failed)
if(failed)
  message(SEND_ERROR "the good tree fails the check")
  math(EXPR faults "${faults} + 1")
endif()

set(n 0)
foreach(case IN LISTS bad_includes)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  list(GET parts 2 text)
  math(EXPR n "${n} + 1")
  set(root "${LH_WORK_DIR}/bad${n}")
  write_tree("${root}")
  file(WRITE "${root}/${path}" "${text}\n")
  check("${root}" failed)
  if(NOT failed)
    message(SEND_ERROR "the check lets through ${name} (${path})")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} case(s) of the folder-stack check went wrong")
endif()
message(STATUS "the folder-stack check refuses all ${n} bad includes and passes the good tree")
