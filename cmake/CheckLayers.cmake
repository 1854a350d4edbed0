# Fails when a file includes a folder above it (or beside it) in the stack below. Run as a test:
#   cmake -DLH_SOURCE_DIR=<root> -P cmake/CheckLayers.cmake
# A folder may include itself and any folder of a lower rank; folders of the same rank never include
# each other. Keep this list and the README's stack in step.
#
# Every include of a project file counts, however it is written: quoted or in angle brackets, with or
# without a space after "include", relative to the including file ("../tower/X.h") or to the root.
# A test under tests/<folder>/ stands for that folder: it may include what the folder may include, the
# folder itself, the tests of any folder it may include (their fixtures), and the harness every test
# drives the game with (lh_test_harness). A test that needs a higher folder belongs to that folder's
# tests. Fuzz targets and tests without a folder of their own (tests/platform/jni) may include any
# folder of the program, never tests/ or benchmarks/.
cmake_minimum_required(VERSION 3.25)
set(lh_stack
  "engine=0"
  "server=6"
  "game/text=9" "game/services=10" "game/state=11" "game/common=12" "game/monetisation=13" "game/dialogs=14"
  "game/shops=15" "game/store=16" "game/story=17" "game/settings=18" "game/tower=19" "game/app=20"
  "platform/desktop=21" "platform/android=21" "platform/web=21"
  "hosts=22" "tools=22"
  "testkit=23"
  "benchmarks=24" "tests=24" "fuzz=24")
set(lh_roots engine server game platform hosts tools testkit benchmarks tests fuzz)
# The shared fixtures, the scenario driver that taps screens, the desktop stand-ins for the phone's
# services, the content server as a peer and the host's game session that boots the whole game.
set(lh_test_harness testkit game/app/scenario platform/desktop server hosts/desktop)

# The folder a path belongs to: the longest prefix in the stack.
function(lh_folder_of path out_folder out_rank)
  set(best "")
  set(best_rank -1)
  foreach(entry IN LISTS lh_stack)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 folder)
    list(GET pair 1 rank)
    string(LENGTH "${folder}" len)
    string(LENGTH "${best}" best_len)
    string(SUBSTRING "${path}/" 0 ${len} head)
    string(SUBSTRING "${path}/" ${len} 1 sep)
    if(head STREQUAL folder AND sep STREQUAL "/" AND len GREATER best_len)
      set(best "${folder}")
      set(best_rank ${rank})
    endif()
  endforeach()
  set(${out_folder} "${best}" PARENT_SCOPE)
  set(${out_rank} ${best_rank} PARENT_SCOPE)
endfunction()

# The folder a file stands for in the stack: its own, or for a test the folder its path mirrors.
function(lh_standing_of path out_folder out_rank)
  if(path MATCHES "^tests/(.*)$")
    lh_folder_of("${CMAKE_MATCH_1}" mirror mirror_rank)
    if(mirror_rank GREATER_EQUAL 0 AND NOT mirror STREQUAL "tests")
      set(${out_folder} "${mirror}" PARENT_SCOPE)
      set(${out_rank} ${mirror_rank} PARENT_SCOPE)
      return()
    endif()
  endif()
  lh_folder_of("${path}" folder rank)
  set(${out_folder} "${folder}" PARENT_SCOPE)
  set(${out_rank} ${rank} PARENT_SCOPE)
endfunction()

# The root-relative path an include names, or "" when it names no file of ours (a system header).
function(lh_resolve source target out)
  set(${out} "" PARENT_SCOPE)
  string(REGEX MATCH "^[^/]+" first "${target}")
  get_filename_component(dir "${source}" DIRECTORY)
  if(target MATCHES "^\\.\\.?/" OR EXISTS "${LH_SOURCE_DIR}/${dir}/${target}")
    get_filename_component(full "${LH_SOURCE_DIR}/${dir}/${target}" ABSOLUTE)
    file(RELATIVE_PATH rel "${LH_SOURCE_DIR}" "${full}")
    set(${out} "${rel}" PARENT_SCOPE)
  elseif(first IN_LIST lh_roots)
    set(${out} "${target}" PARENT_SCOPE)
  endif()
endfunction()

set(globs "")
foreach(root IN LISTS lh_roots)
  foreach(ext IN ITEMS h hh hpp hxx inl ipp c cc cpp cxx)
    list(APPEND globs "${LH_SOURCE_DIR}/${root}/*.${ext}")
  endforeach()
endforeach()
file(GLOB_RECURSE sources RELATIVE ${LH_SOURCE_DIR} ${globs})

set(problems 0)
foreach(source IN LISTS sources)
  lh_standing_of("${source}" from from_rank)
  if(from_rank LESS 0)
    continue()
  endif()
  set(is_test FALSE)
  if(source MATCHES "^tests/")
    set(is_test TRUE)
  endif()
  file(STRINGS ${LH_SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" written "${line}")
    lh_resolve("${source}" "${written}" target)
    if(target STREQUAL "")
      continue()
    endif()
    lh_standing_of("${target}" to to_rank)
    lh_folder_of("${target}" to_home to_home_rank)
    if(to_rank LESS 0)
      continue()
    endif()
    if(to_home STREQUAL "tests" AND NOT is_test)
      message(SEND_ERROR "${source}: includes \"${written}\": only tests include tests")
      math(EXPR problems "${problems} + 1")
      continue()
    endif()
    if(to STREQUAL from)
      continue()
    endif()
    if(is_test)
      set(harness FALSE)
      foreach(allowed IN LISTS lh_test_harness)
        string(FIND "${target}" "${allowed}/" at)
        if(at EQUAL 0)
          set(harness TRUE)
        endif()
      endforeach()
      if(harness)
        continue()
      endif()
    endif()
    if(to_rank LESS from_rank)
      continue()
    endif()
    message(SEND_ERROR "${source}: includes \"${written}\": ${from} may include only folders below it")
    math(EXPR problems "${problems} + 1")
  endforeach()
endforeach()

if(problems GREATER 0)
  message(FATAL_ERROR "${problems} include(s) break the folder stack")
endif()
list(LENGTH sources count)
message(STATUS "folder stack holds: ${count} files checked")
