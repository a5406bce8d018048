# The native build (x86_64 Linux): the system as a static library, the
# simulated handheld, zovsync, the tests, benchmarks and fuzz targets.

file(GLOB ZOV_PLATFORM_POSIX_SOURCES CONFIGURE_DEPENDS platform/posix/*.cpp)

add_library(zovcore STATIC ${ZOV_CORE_SOURCES} ${ZOV_PLATFORM_POSIX_SOURCES} resources/native_strings.cpp)
target_include_directories(zovcore PUBLIC ${PROJECT_SOURCE_DIR})

add_library(zovhandheld STATIC ${ZOV_HANDHELD_SOURCES})
target_link_libraries(zovhandheld PUBLIC zovcore)

file(GLOB ZOV_HOST_NATIVE_SOURCES CONFIGURE_DEPENDS host/native/*.cpp)
add_executable(zovsync ${ZOV_HOST_SOURCES} ${ZOV_HOST_NATIVE_SOURCES})
target_link_libraries(zovsync PRIVATE zovhandheld zovcore)

enable_testing()
find_package(GTest REQUIRED)
file(GLOB ZOV_TEST_NATIVE_SOURCES CONFIGURE_DEPENDS tests/native/*.cpp)
add_executable(zov_tests ${ZOV_TEST_SOURCES} ${ZOV_TEST_NATIVE_SOURCES})
target_link_libraries(zov_tests PRIVATE zovhandheld zovcore GTest::gtest GTest::gtest_main)
target_compile_definitions(zov_tests PRIVATE
  ZOV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  ZOV_ZOVSYNC="$<TARGET_FILE:zovsync>")
add_dependencies(zov_tests zovsync)
include(GoogleTest)
# Each case of a parameterized test is named by its table's name generator;
# without NO_PRETTY_VALUES ctest would append the printed parameter, raw bytes
# and pointers that differ from build to build.
gtest_discover_tests(zov_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

if(EXISTS ${PROJECT_SOURCE_DIR}/bench/CMakeLists.txt)
  add_subdirectory(bench)
endif()
if(EXISTS ${PROJECT_SOURCE_DIR}/fuzz/CMakeLists.txt)
  add_subdirectory(fuzz)
endif()
