# The native build (x86_64 Linux): the layer libraries, the simulated
# handheld, zovsync, the tests, benchmarks and fuzz targets.

# ZOV_SANITIZE: every target built with AddressSanitizer and
# UndefinedBehaviorSanitizer, any report fatal (scripts/test's second run of
# the suite, in a build folder of its own).
option(ZOV_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
if(ZOV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

file(GLOB ZOV_PLATFORM_BUILD_SOURCES CONFIGURE_DEPENDS platform/posix/*.cpp)
list(APPEND ZOV_PLATFORM_BUILD_SOURCES ${PROJECT_SOURCE_DIR}/resources/native_strings.cpp)

enable_testing()
if(ZOV_TESTS STREQUAL "ON")
  find_package(GTest REQUIRED)
elseif(NOT ZOV_TESTS STREQUAL "OFF")
  find_package(GTest QUIET)
endif()
set(ZOV_WITH_TESTS ${GTest_FOUND})
if(ZOV_WITH_TESTS)
  include(GoogleTest)
else()
  message(STATUS "Tests: not built (GoogleTest ${ZOV_TESTS}; Debian package googletest)")
endif()
include(cmake/layers.cmake)

# The host as a library of its own, for zovsync and for the program that
# writes its manual page from the same command table.
file(GLOB ZOV_HOST_NATIVE_SOURCES CONFIGURE_DEPENDS host/native/*.cpp)
set(ZOV_HOST_LIBRARY_SOURCES ${ZOV_HOST_SOURCES} ${ZOV_HOST_NATIVE_SOURCES})
list(FILTER ZOV_HOST_LIBRARY_SOURCES EXCLUDE REGEX "/host/main\\.cpp$")
add_library(zov_host STATIC ${ZOV_HOST_LIBRARY_SOURCES})
target_link_libraries(zov_host PUBLIC zov_conduit zov_handheld)
target_compile_definitions(zov_host PRIVATE ZOV_VERSION="${PROJECT_VERSION}")
add_executable(zovsync host/main.cpp)
target_link_libraries(zovsync PRIVATE zov_host)
add_executable(zov_man_page host/man/man_page_main.cpp)
target_link_libraries(zov_man_page PRIVATE zov_host)

if(ZOV_WITH_TESTS)
# One unit test program per layer, linking that layer and the ones below
# only: a test, or code under test, that reaches a higher layer does not
# link.
foreach(layer ${ZOV_TESTED_LAYERS})
  if(ZOV_${layer}_TESTS)
    add_executable(zov_${layer}_tests ${ZOV_${layer}_TESTS})
    target_link_libraries(zov_${layer}_tests PRIVATE ${ZOV_${layer}_TEST_LIBS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(zov_${layer}_tests PRIVATE ZOV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(zov_${layer}_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  endif()
endforeach()

# The host's own unit tests (host/*_test.cpp), on the in-memory file layer.
add_executable(zov_host_tests ${ZOV_HOST_TESTS})
target_link_libraries(zov_host_tests PRIVATE zov_host GTest::gtest GTest::gtest_main)
gtest_discover_tests(zov_host_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

# The mirror model's random histories (sync/mirror_model_test.cpp) run
# several times slower under the sanitizers: fewer of them there.
if(ZOV_SANITIZE)
  target_compile_definitions(zov_sync_tests PRIVATE ZOV_MIRROR_DEFAULT_HISTORIES=3000)
endif()

# The host's command-line tests, the scenarios through zovsync and the
# interoperability tests with other tools (tests/native/).
file(GLOB ZOV_TEST_NATIVE_SOURCES CONFIGURE_DEPENDS tests/native/*.cpp)
add_executable(zov_tests ${ZOV_TEST_NATIVE_SOURCES})
target_link_libraries(zov_tests PRIVATE zov_host zov_report_test_support zov_loaders_test_support
  GTest::gtest GTest::gtest_main)
target_compile_definitions(zov_tests PRIVATE
  ZOV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  ZOV_ZOVSYNC="$<TARGET_FILE:zovsync>"
  ZOV_VERSION="${PROJECT_VERSION}")
add_dependencies(zov_tests zovsync)
# Each case of a parameterized test is named by its table's name generator;
# without NO_PRETTY_VALUES ctest would append the printed parameter, raw bytes
# and pointers that differ from build to build.
gtest_discover_tests(zov_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

# The sanitized build proves its sanitizers are on: a probe with a heap
# overflow and one with a signed overflow must both fail.
if(ZOV_SANITIZE)
  add_executable(zov_sanitizer_probe tests/sanitizer/probe.cpp)
  foreach(fault heap overflow)
    add_test(NAME SanitizerBuild.Catches_${fault} COMMAND zov_sanitizer_probe ${fault})
    # A plain failing exit, not an abort, which ctest would count as a
    # crash whatever WILL_FAIL says.
    set_tests_properties(SanitizerBuild.Catches_${fault} PROPERTIES WILL_FAIL TRUE
      ENVIRONMENT "ASAN_OPTIONS=abort_on_error=0;UBSAN_OPTIONS=abort_on_error=0")
  endforeach()
endif()

# A temporary Platform handed to an object that keeps a pointer to it does
# not compile (tests/compile/): one test per constructor.
set(ZOV_PLATFORM_KEEPERS SyncRecord SyncRecord CategoryEntry CategoryTable ConduitLog RunMarker
  TextBuffer TextBuffer TextBuffer HandheldStore DesktopStore BackupStore ArchiveStore)
set(keeper_case 0)
foreach(keeper ${ZOV_PLATFORM_KEEPERS})
  math(EXPR keeper_case "${keeper_case} + 1")
  add_test(NAME PlatformLifetime.TemporaryRefused_${keeper_case}_${keeper}
    COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DCASE=${keeper_case} -DCLASS=${keeper} -P ${PROJECT_SOURCE_DIR}/tests/compile/expect_compile.cmake)
endforeach()

if(EXISTS ${PROJECT_SOURCE_DIR}/fuzz/CMakeLists.txt)
  add_subdirectory(fuzz)
endif()
endif()

# Timings of a sanitized build mean nothing: no benchmarks there.
if(ZOV_BENCHMARKS STREQUAL "ON")
  find_package(benchmark REQUIRED)
elseif(NOT ZOV_BENCHMARKS STREQUAL "OFF")
  find_package(benchmark QUIET)
endif()
if(benchmark_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/bench/CMakeLists.txt AND NOT ZOV_SANITIZE)
  add_subdirectory(bench)
elseif(NOT ZOV_SANITIZE)
  message(STATUS "Benchmarks: not built (Google Benchmark ${ZOV_BENCHMARKS}; Debian package libbenchmark-dev)")
endif()
# The layer rule over the include graph, in ctest as well as scripts/test.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME LayerRule.Includes COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-layers ${PROJECT_SOURCE_DIR})
  add_test(NAME LayerRule.SelfTest COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-layers --self-test)
endif()
