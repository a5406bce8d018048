# The windows build (32-bit x86, mingw-w64; toolchain cmake/mingw-i686.cmake):
#   ZOVDietConduit.dll  the conduit with its six exports and its resources
#   SYNC20.dll          our stand-in Sync Manager (the simulated handheld)
#   HSLOG20.dll         our stand-in HotSync log
#   zovhost.exe         the host, loading the conduit as the desktop host does
#   zov_tests.exe       the unit tests, run under Wine
#   zov_wine_tests.exe  the tests of the platform bindings against the stand-ins
# All binaries land in one folder, as the desktop host's installation has them.

enable_language(RC)
include(${PROJECT_SOURCE_DIR}/cmake/unloadable_module.cmake)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
# No "lib" prefix and no import libraries of our own DLLs: the conduit's
# imports come from the platform's .def files below.
set(CMAKE_SHARED_LIBRARY_PREFIX "")

file(GLOB ZOV_CONDUIT_WIN_SOURCES CONFIGURE_DEPENDS conduit/win/*.cpp)
file(GLOB ZOV_HOST_WIN_SOURCES CONFIGURE_DEPENDS host/win/*.cpp)
file(GLOB ZOV_TEST_WINE_SOURCES CONFIGURE_DEPENDS tests/wine/*.cpp)

# Import libraries of SYNC20.dll and HSLOG20.dll from our own .def files: by
# ordinal where the call has one, by name otherwise. -k drops any @N suffix.
set(ZOV_IMPORT_LIBS)
foreach(dll SYNC20 HSLOG20)
  string(TOLOWER ${dll} lower)
  set(def ${PROJECT_SOURCE_DIR}/platform/win/${lower}.def)
  set(lib ${CMAKE_BINARY_DIR}/lib/lib${lower}.a)
  add_custom_command(OUTPUT ${lib}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/lib
    COMMAND ${CMAKE_DLLTOOL} -k -d ${def} -l ${lib} -D ${dll}.dll
    DEPENDS ${def}
    COMMENT "Import library for ${dll}.dll")
  list(APPEND ZOV_IMPORT_LIBS ${lib})
endforeach()
add_custom_target(zov_import_libs DEPENDS ${ZOV_IMPORT_LIBS})

# A target that calls the platform DLLs through the import libraries.
function(zov_link_platform_imports target)
  add_dependencies(${target} zov_import_libs)
  target_link_libraries(${target} PRIVATE ${ZOV_IMPORT_LIBS})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ZOV_IMPORT_LIBS})
endfunction()

# Third-party code keeps its own warnings to itself.
function(zov_quiet_third_party)
  foreach(target ${ARGN})
    if(TARGET ${target})
      target_compile_options(${target} PRIVATE -w)
    endif()
  endforeach()
endfunction()

# GoogleTest from Debian's sources (package googletest), for the tests.
set(ZOV_GTEST_SOURCES /usr/src/googletest)
if(ZOV_TESTS STREQUAL "ON" AND NOT EXISTS ${ZOV_GTEST_SOURCES}/CMakeLists.txt)
  message(FATAL_ERROR "ZOV_TESTS=ON needs GoogleTest's sources in ${ZOV_GTEST_SOURCES} (Debian package googletest)")
endif()
if(NOT ZOV_TESTS STREQUAL "OFF" AND EXISTS ${ZOV_GTEST_SOURCES}/CMakeLists.txt)
  set(ZOV_WITH_TESTS ON)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ZOV_GTEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  zov_quiet_third_party(gtest gtest_main gmock gmock_main)
else()
  set(ZOV_WITH_TESTS OFF)
  message(STATUS "Tests: not built (GoogleTest ${ZOV_TESTS}; Debian package googletest)")
endif()

# The layer libraries with the windows bindings; the platform calls the
# stand-in DLLs through the import libraries.
file(GLOB ZOV_PLATFORM_BUILD_SOURCES CONFIGURE_DEPENDS platform/win/*.cpp)
include(cmake/layers.cmake)
zov_link_platform_imports(zov_platform)

# The conduit: the conduit layer (its .def exports pull in what they use)
# with its windows glue and resources.
add_library(ZOVDietConduit SHARED
  ${ZOV_CONDUIT_WIN_SOURCES}
  resources/zovdiet.rc
  conduit/win/ZOVDietConduit.def)
target_link_libraries(ZOVDietConduit PRIVATE zov_conduit)
zov_link_platform_imports(ZOVDietConduit)
target_link_libraries(ZOVDietConduit PRIVATE comctl32 gdi32 user32)
zov_unloadable_module(ZOVDietConduit)

# The stand-ins, each exporting the platform's calls at the ordinals and
# names the conduit imports, plus our control interface.
add_library(SYNC20 SHARED handheld/dll/sync20_exports.cpp handheld/dll/sync20_standin.def)
target_link_libraries(SYNC20 PRIVATE zov_handheld)
zov_unloadable_module(SYNC20)
add_library(HSLOG20 SHARED handheld/sim_log.cpp handheld/dll/hslog20_exports.cpp
  handheld/dll/hslog20_standin.def)
target_link_libraries(HSLOG20 PRIVATE zov_platform)
zov_unloadable_module(HSLOG20)

# The host, with the system's string table for the command that runs the
# system linked in (mirror).
add_executable(zovhost ${ZOV_HOST_SOURCES} ${ZOV_HOST_WIN_SOURCES} resources/strings.rc)
target_link_libraries(zovhost PRIVATE zov_conduit zov_handheld)
target_compile_definitions(zovhost PRIVATE ZOV_VERSION="${PROJECT_VERSION}")
add_dependencies(zovhost ZOVDietConduit SYNC20 HSLOG20)

# The timing program of the host's jobs (bench/jobs_timing.cpp), the same
# host without its main, run under Wine from the folder of the DLLs it loads.
set(ZOV_HOST_TIMED_SOURCES ${ZOV_HOST_SOURCES})
list(FILTER ZOV_HOST_TIMED_SOURCES EXCLUDE REGEX "/host/main\\.cpp$")
add_executable(zov_jobs_timing bench/jobs_timing.cpp bench/jobs.cpp ${ZOV_HOST_TIMED_SOURCES} ${ZOV_HOST_WIN_SOURCES}
  resources/strings.rc)
target_link_libraries(zov_jobs_timing PRIVATE zov_conduit zov_handheld)
target_compile_definitions(zov_jobs_timing PRIVATE ZOV_VERSION="${PROJECT_VERSION}")
add_dependencies(zov_jobs_timing ZOVDietConduit SYNC20 HSLOG20)

# The program scripts/screenshot-dialog opens the dialog with, loading the
# conduit (and through it the stand-ins) from this folder.
add_executable(dialog_show tests/wine/dialog_show/main.cpp)
target_include_directories(dialog_show PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(dialog_show ZOVDietConduit SYNC20 HSLOG20)

if(NOT ZOV_WITH_TESTS)
  return()
endif()

# Paths the tests open: Wine serves the Linux root as drive Z:.
set(ZOV_SOURCE_DIR_WINDOWS "Z:${PROJECT_SOURCE_DIR}")

# The unit tests of every layer in one program run under Wine, with the
# simulated handheld (each test hands it in) and the string table in the
# executable, where the resources binding finds it when no module instance
# is recorded. The native build links each layer's tests on their own.
set(ZOV_UNIT_TEST_SOURCES)
set(ZOV_UNIT_TEST_LIBS)
foreach(layer ${ZOV_TESTED_LAYERS})
  list(APPEND ZOV_UNIT_TEST_SOURCES ${ZOV_${layer}_TESTS})
  list(APPEND ZOV_UNIT_TEST_LIBS ${ZOV_${layer}_TEST_LIBS})
endforeach()
add_executable(zov_tests ${ZOV_UNIT_TEST_SOURCES} resources/zovdiet.rc)
target_link_libraries(zov_tests PRIVATE ${ZOV_UNIT_TEST_LIBS} GTest::gtest GTest::gtest_main)
target_compile_definitions(zov_tests PRIVATE ZOV_SOURCE_DIR="${ZOV_SOURCE_DIR_WINDOWS}")

# The bindings against the stand-in DLLs (tests/wine/).
add_executable(zov_wine_tests ${ZOV_TEST_WINE_SOURCES} host/win/standin_control.cpp resources/zovdiet.rc)
target_link_libraries(zov_wine_tests PRIVATE zov_conduit zov_test_support GTest::gtest GTest::gtest_main)
zov_link_platform_imports(zov_wine_tests)
target_link_libraries(zov_wine_tests PRIVATE version)
add_dependencies(zov_wine_tests SYNC20 HSLOG20 ZOVDietConduit)

# The conduit in a long-running host (tests/wine/host_process/).
add_subdirectory(tests/wine/host_process)
