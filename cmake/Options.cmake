# Compiler settings shared by every target of the project.
option(LH_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
option(LH_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_library(lh_options INTERFACE)
target_compile_features(lh_options INTERFACE cxx_std_20)
target_compile_options(lh_options INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(lh_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:-Wshadow=local>)
else()
  target_compile_options(lh_options INTERFACE -Wshadow-uncaptured-local)
endif()
if(LH_WARNINGS_AS_ERRORS)
  target_compile_options(lh_options INTERFACE -Werror)
endif()
if(LH_SANITIZE)
  target_compile_options(lh_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(lh_options INTERFACE -fsanitize=address,undefined)
  # The same build makes the fuzz targets (fuzz/), and libFuzzer is steered by the coverage of the code
  # under test, not only of its harness: every library gets the fuzzer's coverage instrumentation. Only
  # the fuzz targets link the fuzzer itself; in every other program the sanitizer runtime answers the
  # instrumentation's calls.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(lh_options INTERFACE -fsanitize=fuzzer-no-link)
  endif()
endif()

# Adds a GoogleTest executable and registers its cases with CTest.
# Usage: lh_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib...)
include(GoogleTest)
function(lh_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main lh_options)
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# Every include is written from the repository root: #include "engine/core/Node.h".
target_include_directories(lh_options INTERFACE ${PROJECT_SOURCE_DIR})

# Adds every direct subfolder of the current folder that has a CMakeLists.txt.
function(lh_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Assets produced by the build (rasterised art, sprite sheets, bitmap fonts, synthesised sounds) land
# here, mirroring the paths the game names ("artwork/GUIIcon.png", "sound/bgm.mp3").
# At run time the resource roots are this folder and the source tree's assets/ folder.
set(LH_GENERATED_ASSETS_DIR ${PROJECT_BINARY_DIR}/generated-assets)
set(LH_SOURCE_ASSETS_DIR ${PROJECT_SOURCE_DIR}/assets)
target_compile_definitions(lh_options INTERFACE
  LH_GENERATED_ASSETS_DIR="${LH_GENERATED_ASSETS_DIR}" LH_SOURCE_ASSETS_DIR="${LH_SOURCE_ASSETS_DIR}")
