# Precompiled headers and unity builds for the unit tests.
#
# Most of a test file's compile time goes into GoogleTest's and
# nlohmann/json's headers, which every test file includes and which never
# change. They are compiled once, into the precompiled header of
# tamarel_test_pch, and every test target reuses that one file (REUSE_FROM),
# which needs the same compile flags everywhere: the tests all share the
# flags of tests/ (-O0, the sanitizers in the sanitizer build) and link
# GoogleTest, which brings -pthread. GCC checks the flags when it opens the
# file (-Winvalid-pch, added by CMake) and compiles the headers from source
# if they ever differ, so a mismatch costs time, never correctness.
#
# Each test target is also compiled in unity batches (eight files to a
# translation unit): the templates every test file instantiates (GoogleTest's
# assertions, JSON, the fixtures) are then compiled once per batch instead of
# once per file, which halves the tests' compile time. A test file whose
# helpers in an anonymous namespace share a name with a neighbour's is
# compiled on its own (tamarel_test_files_alone below).
#
# Only system headers go in: a header of ours in the precompiled header would
# rebuild every test each time it changes.
#
# ccache caches objects built with a precompiled header only with the
# sloppiness its manual asks for (see "PRECOMPILED HEADERS" in ccache(1)):
# the test targets' launcher sets it, whoever configured the build, so a
# second clone still hits the cache.

set(tamarel_test_pch_source ${CMAKE_CURRENT_BINARY_DIR}/test_pch.cpp)
file(CONFIGURE OUTPUT ${tamarel_test_pch_source} CONTENT "// The precompiled header's own target compiles nothing else.\n")

# Call in tests/ before its folders are added: the launcher is read when a
# target is made.
macro(tamarel_test_compiler_cache)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endmacro()

# The target that owns the precompiled header.
function(tamarel_add_test_pch)
  add_library(tamarel_test_pch OBJECT ${tamarel_test_pch_source})
  target_link_libraries(tamarel_test_pch PRIVATE GTest::gtest nlohmann_json::nlohmann_json)
  target_precompile_headers(tamarel_test_pch PRIVATE
    <gtest/gtest.h>
    <nlohmann/json.hpp>
    <chrono>
    <filesystem>
    <fstream>
    <functional>
    <map>
    <memory>
    <optional>
    <random>
    <sstream>
    <string>
    <thread>
    <vector>)
endfunction()

# Every target of `folder` (and its sub-folders) that links GoogleTest,
# directly or through the updater's test support, reuses the precompiled
# header and is built in unity batches. (The fuzz replays link neither and lack -pthread: the header would
# not fit them.)
function(tamarel_reuse_test_pch folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(libraries MATCHES "GTest::|tamarel_update_test_support" AND NOT target STREQUAL "tamarel_test_pch")
      target_precompile_headers(${target} REUSE_FROM tamarel_test_pch)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder ${subfolders})
    tamarel_reuse_test_pch(${subfolder})
  endforeach()
endfunction()

# The test files compiled outside the unity batches: each defines, in an
# anonymous namespace, a helper or type whose name a neighbouring file of the
# same target also uses.
function(tamarel_test_files_alone)
  foreach(file
      tests/bridge/services_test.cpp
      tests/reports/statements_test.cpp
      tests/store/session_test.cpp
      tests/trade/document_totals_test.cpp
      tests/trade/vouchers_test.cpp
      tests/update/install_composition_test.cpp)
    get_filename_component(folder ${CMAKE_SOURCE_DIR}/${file} DIRECTORY)
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${file} DIRECTORY ${folder}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
