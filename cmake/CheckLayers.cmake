# Fails when a folder includes a folder above it (or beside it) in the stack below. Run as a test:
#   cmake -DLH_SOURCE_DIR=<root> -P cmake/CheckLayers.cmake
# A folder may include itself and any folder of a lower rank; folders of the same rank never include
# each other. Keep this list and the README's stack in step.
set(lh_stack
  "engine=0"
  "server=6"
  "game/services=10" "game/state=11" "game/common=12" "game/monetisation=13" "game/dialogs=14"
  "game/shops=15" "game/store=16" "game/story=17" "game/settings=18" "game/tower=19" "game/app=20"
  "platform/desktop=21" "platform/android=21" "platform/web=21"
  "hosts=22" "tools=22"
  "testkit=23"
  "benchmarks=24" "tests=24")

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

file(GLOB_RECURSE sources RELATIVE ${LH_SOURCE_DIR}
  ${LH_SOURCE_DIR}/engine/*.h ${LH_SOURCE_DIR}/engine/*.cpp
  ${LH_SOURCE_DIR}/server/*.h ${LH_SOURCE_DIR}/server/*.cpp
  ${LH_SOURCE_DIR}/game/*.h ${LH_SOURCE_DIR}/game/*.cpp
  ${LH_SOURCE_DIR}/platform/*.h ${LH_SOURCE_DIR}/platform/*.cpp
  ${LH_SOURCE_DIR}/hosts/*.h ${LH_SOURCE_DIR}/hosts/*.cpp
  ${LH_SOURCE_DIR}/tools/*.h ${LH_SOURCE_DIR}/tools/*.cpp
  ${LH_SOURCE_DIR}/testkit/*.h ${LH_SOURCE_DIR}/testkit/*.cpp
  ${LH_SOURCE_DIR}/benchmarks/*.h ${LH_SOURCE_DIR}/benchmarks/*.cpp)

set(problems 0)
foreach(source IN LISTS sources)
  lh_folder_of("${source}" from from_rank)
  if(from_rank LESS 0)
    continue()
  endif()
  file(STRINGS ${LH_SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" target "${line}")
    lh_folder_of("${target}" to to_rank)
    if(to_rank LESS 0 OR to STREQUAL from)
      continue()
    endif()
    if(NOT to_rank LESS from_rank)
      message(SEND_ERROR "${source}: includes \"${target}\": ${from} may include only folders below it")
      math(EXPR problems "${problems} + 1")
    endif()
  endforeach()
endforeach()

if(problems GREATER 0)
  message(FATAL_ERROR "${problems} include(s) break the folder stack")
endif()
list(LENGTH sources count)
message(STATUS "folder stack holds: ${count} files checked")
